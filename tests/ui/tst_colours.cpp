// The text colours the layout fixes stay readable whatever colour scheme the
// desktop gives: each such text is checked on the screen, against the ground
// it is drawn on.
#include "uitest.h"

#include "widgets/about.h"
#include "sheet/registrationsheet.h"
#include "mainwindow/mainwindow.h"

#include <QPalette>

#include <cmath>

namespace {

// A dark scheme of the kind desktops give Fusion: light text on dark grounds.
QPalette darkScheme()
{
    QPalette p(QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Window, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::WindowText, Qt::white);
    p.setColor(QPalette::Base, QColor(0x3d, 0x3d, 0x3d));
    p.setColor(QPalette::AlternateBase, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::Text, Qt::white);
    p.setColor(QPalette::Button, QColor(0x35, 0x35, 0x35));
    p.setColor(QPalette::ButtonText, Qt::white);
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x82, 0xda));
    p.setColor(QPalette::HighlightedText, Qt::black);
    return p;
}

// A high-contrast scheme: yellow on black, where black and blue text vanish.
QPalette blackScheme()
{
    QPalette p(Qt::black);
    for (QPalette::ColorRole ground : {QPalette::Window, QPalette::Base, QPalette::Button, QPalette::AlternateBase})
        p.setColor(ground, Qt::black);
    for (QPalette::ColorRole text : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(text, Qt::yellow);
    return p;
}

// Relative luminance, as contrast ratios are defined on it.
double luminance(QRgb rgb)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

double contrast(QRgb a, QRgb b)
{
    const double la = luminance(a), lb = luminance(b);
    return (qMax(la, lb) + 0.05) / (qMin(la, lb) + 0.05);
}

// What a patch of the screen shows: its ground (the commonest colour) and its
// text (the colour that stands out from the ground most).
struct Patch {
    QRgb ground = 0, text = 0;
    int textPixels = 0; // how many pixels differ from the ground
};

Patch look(const QImage &image)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000];
    Patch patch;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most) {
            most = it.value();
            patch.ground = it.key();
        }
    patch.text = patch.ground;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.key() != patch.ground)
            patch.textPixels += it.value();
        if (contrast(it.key(), patch.ground) > contrast(patch.text, patch.ground))
            patch.text = it.key();
    }
    return patch;
}

QWidget *windowNamed(const QString &name)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->objectName() == name)
            return window;
    return nullptr;
}

// Where the window shows the control: its rectangle, cut to those of the widgets around it.
QRect seenIn(QWidget *top, QWidget *widget)
{
    QRect seen(widget->mapTo(top, QPoint(0, 0)), widget->size());
    for (QWidget *around = widget->parentWidget(); around != top; around = around->parentWidget())
        seen &= QRect(around->mapTo(top, QPoint(0, 0)), around->size());
    return seen;
}

QString hex(QRgb rgb)
{
    return QColor(rgb).name();
}

} // namespace

class TestColours : public QObject {
    Q_OBJECT
    QPalette m_start; // the scheme the run began with

private slots:
    void initTestCase()
    {
        UiTest::initialiseOnce();
        m_start = QApplication::palette();
    }
    void cleanup()
    {
        UiTest::endCase();
        QApplication::setPalette(m_start);
    }

    // The scheme is the desktop's at start, or changes while the windows are open.
    void fixedTextStaysReadable_data()
    {
        QTest::addColumn<QPalette>("scheme");
        QTest::addColumn<bool>("changedWhileOpen");
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("control");
        QTest::addColumn<QColor>("designed"); // the text's colour in the layout
        const struct {
            const char *window, *control;
            QColor designed;
        } fixed[] = {
            {"LSheet", "LyricPad", Qt::black},  {"RegSheet", "Label3", Qt::black},   {"AboutBox", "Label1", Qt::blue},
            {"AboutBox", "ProductName", Qt::blue}, {"AboutBox", "Version", Qt::black}, {"AboutBox", "Copyright", Qt::black},
            {"AboutBox", "Label2", Qt::black},  {"AboutBox", "Memo1", Qt::black},
        };
        for (const auto &f : fixed) {
            QTest::addRow("dark at start: %s", f.control) << darkScheme() << false << f.window << f.control << f.designed;
            QTest::addRow("black, changed while open: %s", f.control)
                << blackScheme() << true << f.window << f.control << f.designed;
        }
    }
    void fixedTextStaysReadable()
    {
        QFETCH(QPalette, scheme);
        QFETCH(bool, changedWhileOpen);
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QColor, designed);
        if (!changedWhileOpen)
            QApplication::setPalette(scheme);
        QVERIFY(UiTest::startWithMainWindow());
        RegSheet->show();
        Application::aboutBox()->show();
        QVERIFY(QTest::qWaitForWindowExposed(RegSheet));
        QVERIFY(QTest::qWaitForWindowExposed(Application::aboutBox()));
        if (changedWhileOpen) {
            QApplication::setPalette(scheme);
            QCoreApplication::processEvents();
        }

        QWidget *top = windowNamed(window);
        QVERIFY(top);
        auto *widget = top->findChild<QWidget *>(control);
        QVERIFY(widget);
        // The caret is drawn as the inverse of what it covers, not in the text's colour: out of the picture.
        if (QWidget *focus = top->focusWidget())
            focus->clearFocus();
        // What the screen shows of the control: the window's picture, where the control is seen.
        const QRect seen = seenIn(top, widget);
        QVERIFY(!seen.isEmpty());
        const Patch patch = look(top->grab().toImage().copy(seen));
        const QString found = QString("%1 on %2").arg(hex(patch.text), hex(patch.ground));
        QVERIFY2(patch.textPixels >= 20, qPrintable("no text to be seen: " + found));
        QVERIFY2(contrast(patch.text, patch.ground) >= 4.5,
                 qPrintable(QString("%1: %2:1").arg(found).arg(contrast(patch.text, patch.ground), 0, 'f', 2)));
        // Still the layout's colour, not the scheme's: within a shade of it.
        const QColor text(patch.text);
        QVERIFY2(qAbs(text.red() - designed.red()) <= 48 && qAbs(text.green() - designed.green()) <= 48
                     && qAbs(text.blue() - designed.blue()) <= 48,
                 qPrintable(found + ", drawn as " + designed.name()));
    }
};

QTEST_MAIN(TestColours)
#include "tst_colours.moc"

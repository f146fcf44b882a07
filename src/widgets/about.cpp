#include "widgets/about.h"

#include "widgets/controls.h"
#include "widgets/fixedcolours.h"
#include "widgets/glyphs.h"
#include "widgets/windowfont.h"

#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

namespace {

QLabel *fontLabel(QWidget *parent, const char *name, const QString &text, int left, int top, const char *family,
                  int pixels, bool bold, Qt::GlobalColor colour)
{
    QLabel *l = plainLabel(parent, name, text);
    l->setAccessibleName(text);
    QFont font = windowFont(family, pixels);
    font.setBold(bold);
    l->setFont(font);
    fixTextColour(l, colour); // on the panel's fixed ground
    // Not resized here: Qt sizes a child to its text when the box first shows. Measuring
    // the text now would load the label's font while the program starts.
    l->move(left, top);
    return l;
}

} // namespace

TAboutBox::TAboutBox()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowCloseButtonHint)
{
    setObjectName("AboutBox");
    setWindowTitle("About it");
    setAccessibleName("About it");
    setFont(windowFont("System", 13));
    setFixedSize(298, 173);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameStyle(QFrame::Box | QFrame::Sunken); // lowered outside, raised inside
    Panel1->setGeometry(8, 8, 281, 161);
    fixGround(Panel1); // under the labels and the note, whose text colours are fixed

    ProgramIcon = new QLabel(Panel1);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setAccessibleName("A cartoon fish in blue water");
    ProgramIcon->setPixmap(fishPicture());
    ProgramIcon->setGeometry(24, 16, 80, 67);

    Label1 = fontLabel(Panel1, "Label1", "Versidra team", 120, 12, "Times New Roman", 13, true, Qt::blue);
    ProductName = fontLabel(Panel1, "ProductName", "Versidra", 120, 24, "Arial", 21, false, Qt::blue);
    Version = fontLabel(Panel1, "Version", "First Release", 120, 48, "MS Sans Serif", 11, true, Qt::black);
    // Short enough for the panel beside the picture: 159 pixels at this font.
    Copyright = fontLabel(Panel1, "Copyright", "© 2026 The Versidra developers", 120, 64, "MS Serif", 11, false, Qt::black);
    Label2 = fontLabel(Panel1, "Label2", "I'd like to extent my grateful appreciation to :", 8, 96, "MS Serif", 11, true,
                   Qt::black);

    Memo1 = new QPlainTextEdit(Panel1);
    Memo1->setObjectName("Memo1");
    Memo1->setAccessibleName("Acknowledgements");
    Memo1->setGeometry(8, 112, 265, 41);
    Memo1->setFrameStyle(QFrame::NoFrame);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Memo1->setFont(windowFont("MS Serif", 11));
    QPalette face = Memo1->palette(); // the panel's
    face.setColor(QPalette::Base, face.color(QPalette::Button));
    Memo1->setPalette(face);
    fixTextColour(Memo1, Qt::black);
    Memo1->setPlainText("everyone who ever wrote down a lyric to sing along,\n"
                        "the testers who rolled every song to its very end,\n"
                        "and the fish in the picture, for its patience.\n\n\n");
    Memo1->installEventFilter(this);
    Memo1->setFocus();
}

int TAboutBox::exec()
{
    if (!m_placed) {
        m_centring = true;
        centre();
        m_placed = true;
    }
    Memo1->setFocus();
    const int result = QDialog::exec();
    m_centring = false;
    return result;
}

void TAboutBox::centre()
{
    // By the outer size: the frame counts, as far as it is known yet.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QSize outer = frameGeometry().size();
    move(qMax(0, (screen.width() - outer.width()) / 2), qMax(0, (screen.height() - outer.height()) / 2));
}

void TAboutBox::moveEvent(QMoveEvent *event)
{
    // The window manager tells the frame's size only once it has drawn the
    // frame around the first showing; centre again then, once.
    QDialog::moveEvent(event);
    if (m_centring && frameGeometry().size() != size()) {
        m_centring = false;
        centre();
    }
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
    // Only the window's own Close command closes the box; Esc and Enter do nothing.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Memo1 && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            return true; // the note takes no line breaks
        if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
            // Nor tabs: Tab moves the focus, here back to the note itself, its only control.
            focusNextPrevChild(key == Qt::Key_Tab && !(static_cast<QKeyEvent *>(event)->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

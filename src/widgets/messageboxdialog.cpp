/*
 * Builds the whole box in the constructor, then waits for one of three ways out: a button, Esc
 * through reject(), or the window's frame through closeEvent(). All three meet in finish(), which
 * stores the answer before ending the modal loop. The caller reads it with result() once exec()
 * returns.
 */
#include "widgets/messageboxdialog.h"

#include "widgets/windowfont.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

namespace {

QStyle::StandardPixmap iconFor(MessageBox::Kind kind)
{
    switch (kind) {
    case MessageBox::Kind::Warning: return QStyle::SP_MessageBoxWarning;
    case MessageBox::Kind::Error: return QStyle::SP_MessageBoxCritical;
    case MessageBox::Kind::Information: return QStyle::SP_MessageBoxInformation;
    case MessageBox::Kind::Confirmation: return QStyle::SP_MessageBoxQuestion;
    }
    return QStyle::SP_MessageBoxInformation;
}

} // namespace

MessageBoxDialog::MessageBoxDialog(const QString &caption, MessageBox::Kind kind, const QString &text,
                                   MessageBox::Buttons buttons)
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
    setObjectName("MessageBox");
    setWindowTitle(caption);
    setWindowModality(Qt::ApplicationModal);
    setAccessibleName(caption);

    auto *icon = new QLabel(this);
    icon->setObjectName("Icon");
    icon->setPixmap(style()->standardIcon(iconFor(kind)).pixmap(32, 32));
    icon->setAccessibleName(caption);

    auto *message = new QLabel(this);
    message->setObjectName("Text");
    // Without this the label would guess the format, and text that looks like HTML would lose its
    // tags.
    message->setTextFormat(Qt::PlainText);
    message->setText(text);
    message->setWordWrap(true);
    QFont font = windowFont("MS Sans Serif", 11);
    font.setBold(true);
    message->setFont(font);
    message->setAccessibleName(text);
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Stands in at 320 when there is no screen. With a screen 1920 wide the limit is 960: a
    // natural width of 300 gives a label of 302, 959 is held to 960, and 5 is raised to 10.
    const int halfScreen = screen ? screen->geometry().width() / 2 : 320;
    // A label that wraps asks for little width; let it use what it needs up to half the screen.
    const int natural = QFontMetrics(font).boundingRect(QRect(0, 0, halfScreen, 10000), Qt::TextWordWrap, text).width();
    message->setFixedWidth(qMin(qMax(natural + 2, 10), halfScreen));

    auto *textRow = new QHBoxLayout;
    textRow->setSpacing(16);
    textRow->addWidget(icon, 0, Qt::AlignTop);
    textRow->addWidget(message, 1);

    auto *buttonRow = new QHBoxLayout;
    buttonRow->setSpacing(8);
    buttonRow->addStretch();
    // The inner caption hides the constructor's; its "&" marks the shortcut key and is dropped
    // from the accessible name.
    const auto addButton = [&](const QString &name, const QString &caption, MessageBox::Result result) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAccessibleName(QString(caption).remove('&'));
        b->setFixedSize(77, 27);
        connect(b, &QPushButton::clicked, this, [this, result] { finish(result); });
        buttonRow->addWidget(b);
        return b;
    };
    QPushButton *first;
    if (buttons == MessageBox::Buttons::YesNo) {
        first = addButton("Yes", "&Yes", MessageBox::Result::Yes);
        addButton("No", "&No", MessageBox::Result::No);
        // Each branch must set m_escape, which has no initial value and is read by reject().
        m_escape = MessageBox::Result::No;
    } else if (buttons == MessageBox::Buttons::YesNoCancel) {
        first = addButton("Yes", "&Yes", MessageBox::Result::Yes);
        addButton("No", "&No", MessageBox::Result::No);
        addButton("Cancel", "&Cancel", MessageBox::Result::Cancel);
        m_escape = MessageBox::Result::Cancel;
    } else {
        first = addButton("OK", "&OK", MessageBox::Result::Ok);
        m_escape = MessageBox::Result::Ok;
    }
    buttonRow->addStretch();

    auto *layout = new QVBoxLayout(this);
    // Keeps the dialog at the size its contents ask for, so the user can't resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->setContentsMargins(16, 16, 16, 12);
    layout->setSpacing(16);
    layout->addLayout(textRow);
    layout->addLayout(buttonRow);

    first->setDefault(true);
    first->setFocus();
    adjustSize();
    // Comes after adjustSize(), since centring needs the final size: a 300 x 150 box on a 1920 x
    // 1080 screen at the origin goes to 810, 465.
    if (screen)
        move(screen->geometry().center() - rect().center());
}

// The dialog code is Accepted whatever was chosen, so only result() tells the answers apart.
void MessageBoxDialog::finish(MessageBox::Result result)
{
    m_result = result;
    done(Accepted);
}

void MessageBoxDialog::reject()
{
    finish(m_escape);
}

// Doesn't call the base handler, which would go through reject() and give No or OK in boxes
// without a Cancel button.
void MessageBoxDialog::closeEvent(QCloseEvent *event)
{
    event->accept();
    finish(MessageBox::Result::Cancel);
}

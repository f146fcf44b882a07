/*
 * Sees the application's events before their receivers do and takes the few that its key rules
 * cover. eventFilter() asks routeKey() first: a true result ends the event there, and whatever is
 * left goes to the Tab watch and then on to its receiver. Both letter rules find their button
 * through buttonFor(), which compares the mnemonic in a button's text with an Alt+letter key.
 */
#include "desktop/inputrouting.h"

#include "desktop/otherprogram.h"
#include "widgets/tabfocus.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcutEvent>

InputRouting::InputRouting(QList<QKeySequence> menuKeys, QObject *parent)
    : QObject(parent), m_menuKeys(std::move(menuKeys))
{
    qApp->installEventFilter(this);
}

QAbstractButton *InputRouting::buttonFor(QWidget *window, const QKeySequence &key)
{
    if (!window)
        return nullptr;
    // The search also finds buttons in child windows, so b->window() keeps the match to this one.
    // Hidden and disabled buttons are passed over, and the first match wins.
    for (QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisible() && b->isEnabled() && b->window() == window && QKeySequence::mnemonic(b->text()) == key)
            return b;
    return nullptr;
}

bool InputRouting::eventFilter(QObject *watched, QEvent *event)
{
    if (routeKey(watched, event))
        return true;
    TabFocus::see(watched, event);
    return QObject::eventFilter(watched, event);
}

bool InputRouting::routeKey(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        auto *ke = static_cast<QKeyEvent *>(event);
        // The keypad flag is dropped, so that a key from the keypad compares equal to the same
        // menu key.
        const QKeySequence key(QKeyCombination(ke->modifiers() & ~Qt::KeypadModifier, Qt::Key(ke->key())));
        if (!m_menuKeys.contains(key))
            break;
        if (OtherProgram::holds(watched)) {
            ke->accept(); // the help window and the stage keep their own keys, as a separate program would
            return true;
        }
        if (!QApplication::activeModalWidget()) {
            ke->ignore(); // the editor gives the key up, so the menu's shortcut fires
            return true;
        }
        break;
    }
    case QEvent::Shortcut: {
        auto *se = static_cast<QShortcutEvent *>(event);
        auto *w = qobject_cast<QWidget *>(watched);
        // A key that several widgets claim arrives as ambiguous, and one the menu bar would take
        // arrives there; in both cases a matching button goes first.
        if (w && (se->isAmbiguous() || qobject_cast<QMenuBar *>(watched))) {
            if (QAbstractButton *b = buttonFor(w->window(), se->key())) {
                b->setFocus(Qt::ShortcutFocusReason);
                b->animateClick();
                return true;
            }
        }
        break;
    }
    case QEvent::KeyPress: {
        auto *button = qobject_cast<QPushButton *>(watched);
        if (!button)
            break;
        auto *ke = static_cast<QKeyEvent *>(event);
        // Enter presses the focused button as Space does; no button of ours is a default button.
        if ((ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter) && !button->autoDefault()
            && (ke->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            button->animateClick();
            return true;
        }
        const Qt::KeyboardModifiers mods = ke->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
        // Shift was masked out as well, so both a and A become Alt+A, the form in which mnemonic()
        // gives the letter of "&Add".
        if (mods != Qt::NoModifier || ke->key() < Qt::Key_A || ke->key() > Qt::Key_Z)
            break;
        const QKeySequence alt(QKeyCombination(Qt::AltModifier, Qt::Key(ke->key())));
        if (QAbstractButton *b = buttonFor(static_cast<QWidget *>(watched)->window(), alt)) {
            b->setFocus(Qt::ShortcutFocusReason);
            b->animateClick();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

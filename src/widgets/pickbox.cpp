#include "widgets/pickbox.h"

#include <QKeyEvent>
#include <QScopedValueRollback>
#include <QWheelEvent>

PickBox::PickBox(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    // Typing neither adds an item nor is completed to one.
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    connect(this, &QComboBox::activated, this, [this] {
        if (!m_typingEnds)
            emit picked();
    });
}

void PickBox::focusOutEvent(QFocusEvent *event)
{
    const QScopedValueRollback typing(m_typingEnds, true);
    QComboBox::focusOutEvent(event);
}

void PickBox::keyPressEvent(QKeyEvent *event)
{
    // Enter ends the typing; in the open list it is a pick, which the list handles.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void PickBox::wheelEvent(QWheelEvent *event)
{
    event->ignore(); // left to the window, which has nothing to scroll
}

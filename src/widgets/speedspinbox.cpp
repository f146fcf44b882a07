/*
 * Sorts key presses before QSpinBox sees them: one that would edit the text ends here with a beep,
 * and the rest, such as Up and Down, go on to step the value.
 */
#include "widgets/speedspinbox.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

SpeedSpinBox::SpeedSpinBox(QWidget *parent) : QSpinBox(parent)
{
    // A read-only editor still lets the value step.
    lineEdit()->setReadOnly(true);
}

void SpeedSpinBox::keyPressEvent(QKeyEvent *event)
{
    // Ctrl with a letter gives no printable text, so paste and cut have to be named apart.
    const bool edits = (!event->text().isEmpty() && event->text().at(0).isPrint())
                       || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                       || event->matches(QKeySequence::Paste) || event->matches(QKeySequence::Cut);
    if (edits) {
        QApplication::beep();
        event->accept();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

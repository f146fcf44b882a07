#pragma once
// The program's windows that stand for another program: the help window (a
// help program of its own on the old desktop) and the stage (the performer's
// view). Focus in them counts as focus outside the program, and the main
// menu's keys do not act there. Each such window is marked so by whoever
// makes it, so that this rule needs to know none of them.
class QObject;
class QWidget;

namespace OtherProgram {

void mark(QWidget *window);

// Whether the object, a window or a widget in one, is in such a window.
bool holds(const QObject *windowOrWidget);

} // namespace OtherProgram

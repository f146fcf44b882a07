#pragma once
// What the stage needs of the lyric pad it shows, and nothing more: its text,
// its view's place, its roll (whether it runs, its tick, its two buttons) and
// the operator's window. The main window gives it (mainwindow/mainwindowpad.h).
#include <QObject>

class QScrollBar;
class QTextDocument;
class QWidget;

class StagePad : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual QTextDocument *document() const = 0;
    // The pad's view: its place from the text's top, and its moves.
    virtual QScrollBar *position() const = 0;
    virtual bool rolling() const = 0;
    virtual int tickMilliseconds() const = 0;
    // The main window's roll (from the top) and its pause and resume.
    virtual void roll() = 0;
    virtual void pauseOrResume() = 0;
    // The operator's window, whose screen the stage stays off when it can.
    virtual QWidget *operatorWindow() const = 0;

signals:
    // After each of the roll's ticks, once the main window has made its move.
    void ticked();
    // The main window's roll or pause button was pressed (by click or key).
    void rollPressed();
};

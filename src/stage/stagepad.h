#pragma once
// What the stage needs of the lyric pad it shows, and nothing more: its text,
// its view's place, its roll (whether it runs, its tick, its two buttons), the
// set's titles with pick-and-Show, and the operator's window. The main window
// gives it (mainwindow/mainwindowpad.h).
#include <QObject>
#include <QString>

#include <string>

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
    // While the stage shows the text, the pad taking the focus moves no view; while the
    // stage leads, the caret moves none either: only a move on purpose moves the singer.
    virtual void setFocusMovesView(bool moves) = 0;
    virtual void setCaretMovesView(bool moves) = 0;
    // The operator's window, whose screen the stage stays off when it can.
    virtual QWidget *operatorWindow() const = 0;

    // The set: the catalogue's titles in its order, and where it stands: the title last shown or
    // tried (a missing lyric is passed by the next press); -1 before any.
    virtual int titleCount() const = 0;
    virtual int setPlace() const = 0;
    virtual QString title(int index) const = 0;
    // Whether the pad holds edits made since its lyric was shown (or saved).
    virtual bool unsavedEdits() const = 0;
    // Picks the title in the main window's title box and shows its lyric, exactly as the operator
    // would; false when it could not be shown (the main window has said why).
    virtual bool show(int index) = 0;
    // The lyric file shown, by its absolute name as the system's bytes; empty when none.
    virtual std::string songFile() const = 0;

signals:
    // After each of the roll's ticks, once the main window has made its move.
    void ticked();
    // The main window's roll or pause button was pressed (by click or key).
    void rollPressed();
    // A lyric was shown (by the operator's Show or the stage's song keys).
    void songShown();
};

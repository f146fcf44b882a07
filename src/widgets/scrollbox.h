#pragma once
// The lyric pad's scroll box: a one-pixel frame and 16-pixel bars, so a
// 377 x 185 box has a 375 x 183 view, or 359 x 167 with both bars; the
// arrows move the view by 2 pixels. Every rule of where the pad's text shows
// lives here:
// - the pad taking the focus from another control (a click, or a Tab or
//   Shift+Tab key press) brings its top-left corner into view;
// - toTop() shows the text's first line, the box's view and the pad's own;
// - while the roll's timer is stopped, the view follows the caret as the
//   keys move it or edit at it, so that an edit is never out of sight;
// - Page Down and Page Up move the caret by the lines the view shows, and
//   the view with it.
#include <QScrollArea>
#include <QTextCursor>

class QTimer;
class LyricPadEdit;

class ScrollBox : public QScrollArea {
public:
    explicit ScrollBox(QWidget *parent);
    void setContent(LyricPadEdit *pad);
    // While roll runs, the view is the roll's: it does not follow the caret.
    void setRoll(const QTimer *roll) { m_roll = roll; }
    // While another view leads this one (the stage shows the text, or rolls it), the focus
    // coming to the pad, or the caret, moves no view: the performer's line is not the operator's.
    void setFocusMovesView(bool moves) { m_focusMovesView = moves; }
    void setCaretMovesView(bool moves) { m_caretMovesView = moves; }

    // The text's top: the box's view at its top, and the pad's own text view
    // (which scrolls inside the pad once edits make the text longer than the
    // pad) at its first line and the start of its lines.
    void toTop();
    // Brings the caret into view, the pad's own view and the box's, as the keys
    // do, wherever the focus is: for the edits the menu makes at the caret.
    void showCaret();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void followCaret();
    void caretIntoView(); // the box's view only
    bool rolling() const;
    void turnPage(QTextCursor::MoveOperation direction, QTextCursor::MoveMode mode);

    LyricPadEdit *m_pad = nullptr;
    const QTimer *m_roll = nullptr;
    bool m_focusMovesView = true;
    bool m_caretMovesView = true;
};

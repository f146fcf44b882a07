#pragma once
// The lyric pad's scroll box: a one-pixel frame and 16-pixel bars, so a
// 377 x 185 box has a 375 x 183 view, or 359 x 167 with both bars; the
// arrows move the view by 2 pixels.
#include <QScrollArea>

class ScrollBox : public QScrollArea {
public:
    explicit ScrollBox(QWidget *parent);
    // Holds content; when it takes the keyboard focus from another control,
    // its top-left corner is brought into view.
    void setContent(QWidget *content);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};

#include "widgets/scrollbox.h"

#include "widgets/lyricpadedit.h"
#include "widgets/tabfocus.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>
#include <QTextBlock>
#include <QTimer>

namespace {

class Bars16Style : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        return metric == PM_ScrollBarExtent ? 16 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// A bar that repaints on a move of the view only when the picture changes:
// the roll moves the view a few pixels every 50 ms, while the handle moves
// a pixel only every few ticks, and the style's drawing of a bar is dear.
class ScrollBar : public QScrollBar {
public:
    ScrollBar(Qt::Orientation orientation, QWidget *parent) : QScrollBar(orientation, parent) {}

protected:
    void sliderChange(SliderChange change) override
    {
        if (change == SliderValueChange && look() == m_painted)
            return;
        QScrollBar::sliderChange(change);
    }
    void paintEvent(QPaintEvent *event) override
    {
        m_painted = look();
        QScrollBar::paintEvent(event);
    }

private:
    // What a value shows: where the handle is, and whether an arrow stands at its end.
    struct Look {
        QRect handle;
        bool atMinimum = false, atMaximum = false;
        bool operator==(const Look &other) const
        {
            return handle == other.handle && atMinimum == other.atMinimum && atMaximum == other.atMaximum;
        }
    };
    Look look() const
    {
        QStyleOptionSlider option;
        initStyleOption(&option);
        return {style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this),
                value() == minimum(), value() == maximum()};
    }

    Look m_painted;
};

// Moves bar so that the span from..to (to excluded) lies within its view of length view, as little as it can.
void bringIntoView(QScrollBar *bar, int view, int from, int to)
{
    if (from < bar->value())
        bar->setValue(from);
    else if (to > bar->value() + view)
        bar->setValue(qMin(from, to - view));
}

} // namespace

ScrollBox::ScrollBox(QWidget *parent) : QScrollArea(parent)
{
    setVerticalScrollBar(new ScrollBar(Qt::Vertical, this));
    setHorizontalScrollBar(new ScrollBar(Qt::Horizontal, this));
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    setWidgetResizable(false);
    setFocusPolicy(Qt::NoFocus);
    auto *style = new Bars16Style;
    style->setParent(this);
    verticalScrollBar()->setStyle(style);
    horizontalScrollBar()->setStyle(style);
    verticalScrollBar()->setSingleStep(2);
}

void ScrollBox::setContent(LyricPadEdit *pad)
{
    m_pad = pad;
    setWidget(pad); // the scroll area watches its events: eventFilter below
    connect(pad, &QTextEdit::cursorPositionChanged, this, &ScrollBox::followCaret);
    connect(pad, &QTextEdit::textChanged, this, &ScrollBox::followCaret);
}

void ScrollBox::toTop()
{
    verticalScrollBar()->setValue(0);
    m_pad->verticalScrollBar()->setValue(0);
    m_pad->horizontalScrollBar()->setValue(0);
}

bool ScrollBox::rolling() const
{
    return m_roll && m_roll->isActive();
}

void ScrollBox::followCaret()
{
    // Keys only: a click puts the caret where the user looks, and the program's own
    // changes of the text (Show, New) set the view themselves.
    if (rolling() || !m_caretMovesView || !m_pad->hasFocus() || QGuiApplication::mouseButtons() != Qt::NoButton)
        return;
    caretIntoView();
}

void ScrollBox::showCaret()
{
    if (rolling())
        return;
    m_pad->ensureCursorVisible(); // the pad's own view, for a caret past the pad's height
    caretIntoView();
}

void ScrollBox::caretIntoView()
{
    // The caret's whole line, its fixed height, not the glyphs' box.
    const QTextCursor caret = m_pad->textCursor();
    const QRectF line = m_pad->document()->documentLayout()->blockBoundingRect(caret.block());
    const int top = qRound(line.top()) - m_pad->verticalScrollBar()->value();
    const QRect glyph = m_pad->cursorRect(caret);
    bringIntoView(verticalScrollBar(), viewport()->height(), top, top + qRound(line.height()));
    bringIntoView(horizontalScrollBar(), viewport()->width(), glyph.left(), glyph.right() + 1);
}

void ScrollBox::turnPage(QTextCursor::MoveOperation direction, QTextCursor::MoveMode mode)
{
    // A page is the whole lines the view shows. The view moves first, by as much as
    // the caret will, so that the caret keeps its place in the view; where the view
    // meets the text's end, the caret goes on and the view follows it as for any key.
    const int lines = qMax(1, viewport()->height() / LyricPadEdit::LineHeight);
    if (!rolling()) {
        const int step = lines * LyricPadEdit::LineHeight;
        verticalScrollBar()->setValue(verticalScrollBar()->value() + (direction == QTextCursor::Down ? step : -step));
    }
    QTextCursor caret = m_pad->textCursor();
    caret.movePosition(direction, mode, lines);
    m_pad->setTextCursor(caret);
    m_pad->ensureCursorVisible();
}

bool ScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::KeyPress) {
        // The pad is as high as its text: its own paging would go to the text's end.
        const auto *key = static_cast<QKeyEvent *>(event);
        const bool select = key->matches(QKeySequence::SelectNextPage) || key->matches(QKeySequence::SelectPreviousPage);
        const QTextCursor::MoveMode mode = select ? QTextCursor::KeepAnchor : QTextCursor::MoveAnchor;
        if (key->matches(QKeySequence::MoveToNextPage) || key->matches(QKeySequence::SelectNextPage)) {
            turnPage(QTextCursor::Down, mode);
            return true;
        }
        if (key->matches(QKeySequence::MoveToPreviousPage) || key->matches(QKeySequence::SelectPreviousPage)) {
            turnPage(QTextCursor::Up, mode);
            return true;
        }
    }
    if (watched == widget() && event->type() == QEvent::FocusIn) {
        // The focus came from another control, not back with the window
        // (activation, a closed box or menu): only then does the view move.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (m_focusMovesView && (reason == Qt::MouseFocusReason || TabFocus::cameByTab(watched))) {
            horizontalScrollBar()->setValue(0);
            verticalScrollBar()->setValue(0);
        }
    }
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::Resize) {
        // Show or hide the bars now, not later from the event loop, so that the
        // ranges that follow from them hold before the next line of code reads them.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    return handled;
}

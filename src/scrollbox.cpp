#include "scrollbox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QProxyStyle>
#include <QScrollBar>
#include <QStyleOptionSlider>

namespace {

class Bars16Style : public QProxyStyle {
public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        return metric == PM_ScrollBarExtent ? 16 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// The focus came by a click or Tab from another control, not back with the
// window (activation, a closed box or menu): only then does the view move.
bool fromAnotherControl(const QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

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

void ScrollBox::setContent(QWidget *content)
{
    setWidget(content);
    content->installEventFilter(this);
}

bool ScrollBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == widget() && event->type() == QEvent::FocusIn && fromAnotherControl(static_cast<QFocusEvent *>(event))) {
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    const bool handled = QScrollArea::eventFilter(watched, event);
    if (watched == widget() && event->type() == QEvent::Resize) {
        // Show or hide the bars now, not later from the event loop, so that the
        // ranges that follow from them hold before the next line of code reads them.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    }
    return handled;
}

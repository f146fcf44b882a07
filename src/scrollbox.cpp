#include "scrollbox.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QProxyStyle>
#include <QScrollBar>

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

} // namespace

ScrollBox::ScrollBox(QWidget *parent) : QScrollArea(parent)
{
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

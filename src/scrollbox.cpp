#include "scrollbox.h"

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

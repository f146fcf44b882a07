/*
 * Gives Qt's accessibility a value interface on top of the usual widget one, reading the stage's
 * line and line count afresh at each query. The factory, once installed, makes the interface for a
 * stage window and leaves other objects to Qt.
 */
#include "stage/stageaccessible.h"

#include "stage/stagewindow.h"

#include <QAccessibleWidget>

namespace Stage {

namespace {

class StageAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit StageAccessible(StageWindow *stage) : QAccessibleWidget(stage, QAccessible::Window) {}

    void *interface_cast(QAccessible::InterfaceType type) override
    {
        // The cast must come before the pointer turns into void *: the value interface is a second
        // base, at another address than the object's first one.
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface *>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QVariant currentValue() const override { return stage()->readingLine(); }
    void setCurrentValue(const QVariant &) override {} // read only: the stage moves by its keys
    // Never below the minimum of 1, even with no lines.
    QVariant maximumValue() const override { return qMax(1, stage()->lineCount()); }
    QVariant minimumValue() const override { return 1; }
    QVariant minimumStepSize() const override { return 1; }

private:
    StageWindow *stage() const { return static_cast<StageWindow *>(widget()); }
};

QAccessibleInterface *stageFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("StageWindow") && object && object->isWidgetType())
        return new StageAccessible(static_cast<StageWindow *>(object));
    return nullptr;
}

} // namespace

void installAccessible()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(stageFactory);
        installed = true;
    }
}

} // namespace Stage

#pragma once
// Minimising the main window takes a companion window with it: a shown
// companion is hidden while the main window is minimised and shown again,
// without taking the focus, when it is restored. The two stay free of each
// other in the stacking order (the companion is never made transient for it).
#include <QObject>
#include <QPointer>

class QWidget;

class MinimiseTogether : public QObject {
public:
    MinimiseTogether(QWidget *mainWindow, QWidget *companion);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *m_main;
    QPointer<QWidget> m_companion;
    bool m_hiddenWithMain = false;
};

#pragma once
// An editable combo box whose only picks are choices from its list: with the
// mouse or Enter in the drop-down list, or the arrow keys while it has the
// focus. Qt also reports an "activation" when typing ends (Enter, or the box
// losing the focus) on a text that equals an item; that is typing, no pick.
// Nor does the mouse wheel step through the items: it changes nothing here.
#include <QComboBox>

class PickBox : public QComboBox {
    Q_OBJECT
public:
    explicit PickBox(QWidget *parent);

signals:
    void picked();

protected:
    void focusOutEvent(QFocusEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool m_typingEnds = false;
};

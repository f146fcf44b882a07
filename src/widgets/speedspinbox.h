#pragma once
// A spin box that steps by its buttons, the Up/Down keys and the wheel, but
// refuses typed keys with a beep.
#include <QSpinBox>

class SpeedSpinBox : public QSpinBox {
public:
    explicit SpeedSpinBox(QWidget *parent);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

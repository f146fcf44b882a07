#pragma once
// The Stage settings window: the stage's looks, its screen, count-in, time
// and band view, each a control that changes the stage at once. It shows on the
// operator's screen, over the main window, never over the stage, and works
// from the keyboard alone (each control has its mnemonic; Esc closes).
#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QSpinBox;
class StageLooks;
namespace Stage {
struct Settings;
}

class StageSettingsWindow : public QDialog {
    Q_OBJECT
public:
    StageSettingsWindow(StageLooks *stage, QWidget *operatorWindow);

    // Shown over the operator's window, the controls showing the stage's settings now.
    void present();

protected:
    bool event(QEvent *event) override;

private:
    // The controls from the stage's settings, and back: each change goes to the stage at once,
    // set on its settings as they stand then.
    void showSettings();
    void change(const std::function<void(Stage::Settings &)> &set);
    // A screen chosen here is kept, as S in the stage keeps one; the others leave the kept screen as it is.
    void screenChosen();

    StageLooks *m_stage;
    QWidget *m_operatorWindow;
    bool m_showing = false; // the controls are being set from the stage: no change of theirs goes back
    QComboBox *m_screen;
    QComboBox *m_mirror;
    QSpinBox *m_lines;
    QComboBox *m_weight;
    QDoubleSpinBox *m_spacing;
    QSpinBox *m_margins;
    QComboBox *m_colours;
    QComboBox *m_alignment;
    QComboBox *m_reading;
    QComboBox *m_countIn;
    QCheckBox *m_time;
    QCheckBox *m_band;
};

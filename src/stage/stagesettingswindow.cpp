/*
 * Builds a form of controls and ties each one to a single field of the stage's settings. The stage
 * holds the settings; the window keeps no copy, only what its controls show. showSettings() copies
 * the stage's values into the controls when the window is presented or becomes active. In the
 * other direction, a control's signal reaches change(), which takes the stage's current settings,
 * sets one field and hands them back. m_showing separates the two: while it is set, signals from
 * the controls are ignored.
 */
#include "stage/stagesettingswindow.h"

#include "desktop/otherprogram.h"
#include "stage/stagelooks.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>

#include <algorithm>

namespace {

// A control named for the tests and the accessibility tree, in a row of the form with its label.
template <class Control> Control *row(QFormLayout *form, const QString &label, const char *name, const QString &accessible)
{
    // Made without a parent: adding the row to the form, which is the dialog's layout, gives
    // control and label to the dialog, which deletes them.
    auto *control = new Control;
    control->setObjectName(name);
    control->setAccessibleName(accessible);
    auto *text = new QLabel(label);
    text->setObjectName(QString(name) + "Label");
    // The buddy makes the label's mnemonic work: Alt+S on "&Screen:" moves the focus to the box.
    text->setBuddy(control);
    form->addRow(text, control);
    return control;
}

// The order of the items carries meaning: the handlers and showSettings() go by index, not by
// text, so a new item must take the same place here as its value has there.
QComboBox *choices(QFormLayout *form, const QString &label, const char *name, const QString &accessible,
                   const QStringList &items)
{
    QComboBox *box = row<QComboBox>(form, label, name, accessible);
    box->addItems(items);
    return box;
}

// Seconds for each item of the count-in box, in the box's order: index 2, "5 s", gives 5.
const int kCountIns[] = {0, 3, 5, 10};

} // namespace

StageSettingsWindow::StageSettingsWindow(StageLooks *stage, QWidget *operatorWindow)
    : QDialog(operatorWindow, Qt::Dialog), m_stage(stage), m_operatorWindow(operatorWindow)
{
    setObjectName("StageSettings");
    setWindowTitle("Stage settings");
    setAccessibleName("Stage settings");
    setModal(false);
    OtherProgram::mark(this); // the performer's settings, as the stage: no main-menu keys here
    auto *form = new QFormLayout(this);
    m_screen = row<QComboBox>(form, "&Screen:", "StageScreen", "Screen");
    m_mirror = choices(form, "&Mirror:", "StageMirror", "Mirror", {"none", "horizontal", "vertical", "both"});
    m_lines = row<QSpinBox>(form, "Type si&ze:", "StageLines", "Type size in lines");
    m_lines->setRange(Stage::Settings::MinLines, Stage::Settings::MaxLines);
    m_lines->setSuffix(" lines");
    m_weight = choices(form, "Type &weight:", "StageWeight", "Type weight", {"regular", "bold"});
    m_spacing = row<QDoubleSpinBox>(form, "&Line spacing:", "StageSpacing", "Line spacing");
    m_spacing->setRange(Stage::Settings::MinSpacing, Stage::Settings::MaxSpacing);
    m_spacing->setDecimals(1);
    m_spacing->setSingleStep(0.1);
    m_margins = row<QSpinBox>(form, "Side ma&rgins:", "StageMargins", "Side margins in per cent of the width");
    m_margins->setRange(0, Stage::Settings::MaxMargins);
    m_margins->setSuffix(" %");
    m_colours = choices(form, "&Colours:", "StageColours", "Colours",
                        {"white on black", "yellow on black", "black on white", "green on black"});
    m_alignment = choices(form, "&Alignment:", "StageAlignment", "Alignment", {"start", "centre"});
    m_reading = choices(form, "Rea&ding line:", "StageReadingLine", "Reading line height",
                        {"1/4 of the height", "1/3 of the height", "2/5 of the height", "1/2 of the height"});
    m_countIn = choices(form, "Co&unt-in:", "StageCountIn", "Count-in", {"off", "3 s", "5 s", "10 s"});
    m_time = new QCheckBox("Show the &time");
    m_time->setObjectName("StageTime");
    m_time->setAccessibleName("Show the time");
    form->addRow(m_time);
    m_band = new QCheckBox("&Band view: the stage on the band's phones");
    m_band->setObjectName("StageBandView");
    m_band->setAccessibleName("Band view on the local network");
    form->addRow(m_band);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    buttons->setObjectName("StageSettingsButtons");
    QPushButton *close = buttons->button(QDialogButtonBox::Close);
    close->setObjectName("StageSettingsClose");
    close->setAccessibleName("Close");
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);

    // Connected only once items and ranges are in: the first item added to an empty box becomes
    // current and emits currentIndexChanged, which would write index 0 over the stage's setting.
    connect(m_screen, &QComboBox::currentIndexChanged, this, &StageSettingsWindow::screenChosen);
    // Each control changes its own setting alone: the stage's wheel or a phone's next song may have
    // changed the others since the controls were shown, with this window still the active one.
    const auto sets = [this](auto set) {
        // The setter is captured by value because the connection outlives this constructor; the
        // inner lambda may use references, as change() runs it before returning.
        return [this, set](auto value) { change([&](Stage::Settings &s) { set(s, value); }); };
    };
    using S = Stage::Settings;
    // The index is cast straight to the enum: "vertical" is item 2, and Mirror::Vertical is 2.
    connect(m_mirror, &QComboBox::currentIndexChanged, this, sets([](S &s, int i) { s.mirror = Stage::Mirror(i); }));
    connect(m_lines, &QSpinBox::valueChanged, this, sets([](S &s, int lines) { s.lines = lines; }));
    connect(m_weight, &QComboBox::currentIndexChanged, this, sets([](S &s, int i) { s.bold = i == 1; }));
    connect(m_spacing, &QDoubleSpinBox::valueChanged, this, sets([](S &s, double spacing) { s.spacing = spacing; }));
    connect(m_margins, &QSpinBox::valueChanged, this, sets([](S &s, int margins) { s.margins = margins; }));
    connect(m_colours, &QComboBox::currentIndexChanged, this, sets([](S &s, int i) { s.colours = Stage::Colours(i); }));
    connect(m_alignment, &QComboBox::currentIndexChanged, this, sets([](S &s, int i) { s.centred = i == 1; }));
    connect(m_reading, &QComboBox::currentIndexChanged, this,
            sets([](S &s, int i) { s.reading = Stage::ReadingHeight(i); }));
    connect(m_countIn, &QComboBox::currentIndexChanged, this, sets([](S &s, int i) { s.countIn = kCountIns[i]; }));
    connect(m_time, &QCheckBox::toggled, this, sets([](S &s, bool shown) { s.timeShown = shown; }));
    connect(m_band, &QCheckBox::toggled, this, sets([](S &s, bool on) { s.band = on; }));
}

void StageSettingsWindow::present()
{
    // Filled before adjustSize(), so that the size allows for the screen names, and the centring
    // below uses that size.
    showSettings();
    adjustSize();
    // On the operator's screen, over the middle of their window.
    setScreen(m_operatorWindow->screen());
    // With the operator's window centred on (960, 540) and this one 400 by 500, the top left
    // corner goes to (760, 290).
    move(m_operatorWindow->frameGeometry().center() - QPoint(width() / 2, height() / 2));
    show();
    raise();
    activateWindow();
}

bool StageSettingsWindow::event(QEvent *event)
{
    // Back in it: the stage's keys may have changed what it shows.
    if (event->type() == QEvent::WindowActivate)
        showSettings();
    return QDialog::event(event);
}

void StageSettingsWindow::showSettings()
{
    const Stage::Settings &s = m_stage->settings();
    m_showing = true;
    // Rebuilt each time, since screens come and go while the program runs.
    m_screen->clear();
    for (QScreen *screen : QGuiApplication::screens())
        m_screen->addItem(screen->name());
    // findText() gives -1 when the stage's screen is not in the list; the first entry is shown
    // then.
    m_screen->setCurrentIndex(std::max(0, m_screen->findText(m_stage->shownOn())));
    m_mirror->setCurrentIndex(int(s.mirror));
    m_lines->setValue(s.lines);
    m_weight->setCurrentIndex(s.bold ? 1 : 0);
    m_spacing->setValue(s.spacing);
    m_margins->setValue(s.margins);
    m_colours->setCurrentIndex(int(s.colours));
    m_alignment->setCurrentIndex(s.centred ? 1 : 0);
    m_reading->setCurrentIndex(int(s.reading));
    // A count-in of 5 is found at index 2. One not in the table, say 7, gives the end, 4, and 4 %
    // 4 is 0: "off".
    m_countIn->setCurrentIndex(int(std::find(std::begin(kCountIns), std::end(kCountIns), s.countIn) - std::begin(kCountIns)) % 4);
    m_time->setChecked(s.timeShown);
    m_band->setChecked(s.band);
    m_showing = false;
}

void StageSettingsWindow::change(const std::function<void(Stage::Settings &)> &set)
{
    // Without this, filling the controls would send half-shown values back to the stage.
    if (m_showing)
        return;
    Stage::Settings s = m_stage->settings();
    set(s);
    m_stage->change(s);
    // A band view that could not start is off: the check says so (the stage says why).
    m_showing = true;
    // Unticking the box emits toggled, which would call change() again from within itself; the
    // flag stops that.
    m_band->setChecked(m_stage->settings().band);
    m_showing = false;
}

void StageSettingsWindow::screenChosen()
{
    // An emptied list has index -1 and no text, and an empty name would mean that no screen is
    // kept.
    if (m_screen->currentIndex() >= 0)
        change([this](Stage::Settings &s) { s.screen = m_screen->currentText(); });
}

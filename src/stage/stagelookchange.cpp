// The Stage settings window's changes, and O, which opens it on the operator's screen.
#include "stage/stagewindow.h"

#include "stage/stagepad.h"
#include "stage/stagescreen.h"
#include "stage/stagesettingswindow.h"

#include <QScreen>

StageSettingsWindow *StageWindow::settingsWindow() const
{
    return m_settingsWindow.data();
}

QString StageWindow::shownOn() const
{
    return m_screen ? m_screen->name() : m_settings.screen;
}

void StageWindow::change(const Stage::Settings &next)
{
    const Stage::Settings was = m_settings;
    // The pace and the songs' own values are the stage's keys' own.
    m_settings.screen = next.screen;
    m_settings.mirror = next.mirror;
    m_settings.lines = std::clamp(next.lines, Stage::Settings::MinLines, Stage::Settings::MaxLines);
    m_settings.bold = next.bold;
    m_settings.spacing = std::clamp(next.spacing, Stage::Settings::MinSpacing, Stage::Settings::MaxSpacing);
    m_settings.margins = std::clamp(next.margins, 0, Stage::Settings::MaxMargins);
    m_settings.colours = next.colours;
    m_settings.centred = next.centred;
    m_settings.reading = next.reading;
    m_settings.countIn = CountIn::isStep(next.countIn) ? next.countIn : 0;
    m_settings.timeShown = next.timeShown;
    if (m_settings.lines != was.lines)
        rememberSong();
    m_keeper.keep(m_settings);
    if (m_settings.screen != was.screen && isVisible())
        if (QScreen *screen = Stage::screenNamed(m_settings.screen))
            placeOn(screen);
    applyLook();
    m_clock.showTime();
    if (m_link.band() && next.band != m_link.running())
        toggleBand(); // says so on the value line, and keeps it
    describe();
}

void StageWindow::applyLook()
{
    QPalette p = palette();
    p.setColor(QPalette::Window, Stage::paper(m_settings.colours));
    setPalette(p);
    applyGeometry(size()); // the look goes to the text there, at the same place of it
    m_clock.forgetTime(); // drawn again in the new colours
    update();
}

void StageWindow::openSettings()
{
    if (!m_settingsWindow) {
        m_settingsWindow = new StageSettingsWindow(this, m_pad->operatorWindow());
        // Closed: the keys are the stage's again, as before O.
        connect(m_settingsWindow, &QDialog::finished, this, [this] {
            if (isVisible()) {
                activateWindow();
                setFocus(Qt::ActiveWindowFocusReason);
            }
        });
    }
    m_settingsWindow->present();
    tell("Stage settings: on the operator's screen");
}

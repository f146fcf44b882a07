#pragma once
// Where the stage stands in the text and who moves it: the pad (by hand, Show,
// its roll, which the stage glides after between its ticks) or the stage's own
// roll and keys, which then move the pad's view along. Its frames come at the
// screen's pace, only while something moves; the stage's place is kept through
// each new layout of its text. The window paints what it is told moved.
#include "core/linemap.h"
#include "core/padglide.h"
#include "core/stageroll.h"
#include "stage/stageframes.h"
#include "stage/stagesettings.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QSize>

class QScrollBar;
class StageLayout;
class StagePad;

class StageMotion : public QObject {
    Q_OBJECT
public:
    // Follows pad over the text laid out by layout, at the pace and lines on the stage of settings.
    StageMotion(StagePad *pad, StageLayout &layout, const Stage::Settings &settings);

    // Seconds on the clock every frame and roll of the stage is timed by.
    double now() const { return m_frames.now(); }
    // The stage's place, whoever leads, and its own roll.
    const StageRoll &roll() const { return m_roll; }
    // The pad's place as the stage shows it while it follows the pad's roll.
    const PadGlide &glide() const { return m_glide; }
    // Where the picture is drawn: pixels from the top of the text to the reading line, as the last frame found it.
    int offset() const { return m_offset; }
    // Whether the stage's roll or keys lead; while they do, the pad's caret moves no view.
    bool stageLeads() const { return m_stageLeads; }

    // The stage shows or not: frames only while it does.
    void setShown(bool shown) { m_shown = shown; }
    void setRefreshRate(qreal hz) { m_frames.setRefreshRate(hz); }
    // At the pad's place at this moment, following it (an opening).
    void followThePad();
    // Hidden: no frames, the roll paused, the pad leads again.
    void stop();
    // The place now, shown; the next frame asked for while something moves.
    void frame();

    // The stage's size, type size or look changed: laid out again at size, at the same place of the text.
    void resize(QSize size);
    // The pad's whole text read again, at the same place of it.
    void relayout();
    // The pad's text changed while the stage shows (the document's contentsChange).
    void textChanged(int position, int added);

    // The stage's own commands: it leads, and the pad goes with it.
    void toggle();
    void start();
    void home();
    // A page on (pages > 0) or back, less a line, as the page keys do.
    void pageBy(int pages);
    // A line on (lines > 0) or back, by the stage's keys or wheel: rolling or not, it goes on from there.
    void stepLines(double t, int lines);
    void setPace(int pace);
    // Paused where it is (the stage blacked out), when it rolls.
    void pause();
    // From now, no time rolled yet (a new song).
    void resetRolled() { m_roll.resetRolled(now()); }
    // A song could not be shown: the pad back at the place y, where the stage stays.
    void stayAt(double y);
    // The pad's roll or pause button was pressed.
    void padRollStarted();

signals:
    // The picture's place moved by pixels at this frame (0: it stood still).
    void movedBy(int pixels);
    // The text was laid out again and the place kept: the whole picture is new.
    void relaidOut();
    // The stage's roll started or stopped, or the pad's roll it followed ended.
    void leadChanged();
    // The pad's roll moved the view at its first tick: the stage moves now.
    void padRollMoving();

private:
    QScrollBar *padPosition() const;
    void padMoved();
    void padTicked();
    // Moved by the stage's own keys: it leads, and the pad goes with it.
    void stageMoved();
    void setStageLeads(bool leads);
    double yOfPad(double padPosition) const;
    void moveThePad(double y);
    void wake();

    void placeChanged(LineMap::Place place);
    void layOutAround(LineMap::Place place);
    void layOut(std::size_t first, std::size_t last, QDeadlineTimer deadline);
    void layOutSlice();

    StagePad *m_pad;
    StageLayout &m_layout;
    const Stage::Settings &m_settings;
    StageFrames m_frames;
    StageRoll m_roll; // the stage's place, whoever leads
    PadGlide m_glide; // the pad's place the picture shows, smoothly between the pad's ticks
    int m_offset = 0;
    bool m_shown = false;
    bool m_wasRolling = false;
    bool m_stageLeads = false; // the stage's roll or keys moved last: the pad follows the stage
    bool m_padJumped = false;  // moved since the last frame: a glide if a tick did it, else the stage goes there
    bool m_movingPad = false;  // the stage is moving the pad: not a move from elsewhere
};

#include "stage/stagemotion.h"

#include "stage/stagelayout.h"
#include "stage/stagepad.h"
#include "widgets/lyricpadedit.h"

#include <QScrollBar>

#include <cmath>
#include <utility>

namespace {
// A slice of the laying out that waits: short enough that a frame or a key is hardly held up.
constexpr int kSliceMs = 4;
} // namespace

StageMotion::StageMotion(StagePad *pad, StageLayout &layout, const Stage::Settings &settings)
    : m_pad(pad), m_layout(layout), m_settings(settings), m_roll(1, 0)
{
    m_roll.setPace(0, m_settings.pace);
    connect(&m_frames, &StageFrames::due, this, &StageMotion::frame);
    connect(&m_layout, &StageLayout::sliceDue, this, &StageMotion::layOutSlice);
    connect(padPosition(), &QScrollBar::valueChanged, this, &StageMotion::padMoved);
    connect(pad, &StagePad::ticked, this, &StageMotion::padTicked);
}

QScrollBar *StageMotion::padPosition() const
{
    return m_pad->position();
}

void StageMotion::followThePad()
{
    setStageLeads(false);
    m_padJumped = true;
}

void StageMotion::stop()
{
    m_frames.stop();
    m_layout.stopLater(); // the text may change while hidden: laid out again at the next opening
    m_roll.pause(now());
    setStageLeads(false);
}

// The pad's view moved: by the stage's roll, or from elsewhere (a hand scroll, Show, the pad's roll).
void StageMotion::padMoved()
{
    if (m_movingPad)
        return;
    m_padJumped = true;
    wake();
}

// Just after the pad's roll ticked: the stage glides to where it moved the view, over the next tick.
void StageMotion::padTicked()
{
    const double t = now();
    const bool moved = std::exchange(m_padJumped, false); // by this tick: a glide, not a jump
    // At the roll's end the pad's last lines are still below the reading line: the glide runs out to the stage's end.
    const LineMap &map = m_layout.map();
    m_glide.tick(t, padPosition()->value(), m_pad->tickMilliseconds() / 1000.0,
                 LineMap::padOf(map.placeAt(map.end()), LyricPadEdit::LineHeight));
    if (!moved) {
        emit leadChanged(); // the stage no longer follows a roll
        wake();
        return;
    }
    emit padRollMoving(); // the first tick of the pad's roll: it moves now
    if (m_stageLeads) {
        m_roll.padRollStarted(t);
        setStageLeads(false);
    }
    wake();
}

void StageMotion::padRollStarted()
{
    if (!m_pad->rolling() || !m_stageLeads)
        return;
    m_roll.padRollStarted(now());
    setStageLeads(false);
    m_padJumped = true;
    wake();
}

void StageMotion::setStageLeads(bool leads)
{
    m_stageLeads = leads;
    m_pad->setCaretMovesView(!leads); // an edit while the stage leads holds no one back
}

double StageMotion::yOfPad(double padPosition) const
{
    return m_layout.map().yOf(LineMap::placeOfPad(padPosition, LyricPadEdit::LineHeight));
}

void StageMotion::wake()
{
    if (m_shown)
        m_frames.wake();
}

void StageMotion::frame()
{
    const double t = now();
    const bool padJumped = std::exchange(m_padJumped, false);
    if (padJumped) {
        m_glide.jump(padPosition()->value()); // by hand, Show or an edit: there at once
        if (!m_roll.rollingAt(t))
            setStageLeads(false); // a paused stage follows the pad again
    }
    // The pad leads, or moved last: a hand scroll during the stage's roll, which goes on from there.
    if (padJumped || !m_stageLeads)
        m_roll.moveTo(t, yOfPad(m_glide.placeAt(t)));
    // Whatever comes into view, or near it, laid out before it is drawn.
    layOutAround(m_layout.map().placeAt(m_roll.positionAt(t)));
    const bool rolling = m_roll.rollingAt(t);
    const double y = m_roll.positionAt(t);
    if (m_stageLeads)
        moveThePad(y);
    const int was = std::exchange(m_offset, int(std::lround(y)));
    emit movedBy(m_offset - was);
    if (rolling != m_wasRolling) {
        m_wasRolling = rolling;
        emit leadChanged();
    }
    if (!rolling && !m_glide.glidingAt(t) && !m_padJumped) {
        m_frames.stop(); // nothing moves: no frames, no work
        return;
    }
    // The stage's own roll draws its next frame once that shows the next pixel, never sooner
    // than the screen's next frame: no frame that moves nothing, nor a gap of two.
    m_frames.next(t, m_stageLeads && rolling ? m_roll.nextPixelAt(t) : t);
}

// The pad's view goes with the stage's roll, as a hand scroll would take it.
void StageMotion::moveThePad(double y)
{
    const int value = int(std::lround(LineMap::padOf(m_layout.map().placeAt(y), LyricPadEdit::LineHeight)));
    m_glide.jump(value); // the pad's next tick glides on from here
    if (value == padPosition()->value())
        return;
    m_movingPad = true;
    padPosition()->setValue(value);
    m_movingPad = false;
}

void StageMotion::stageMoved()
{
    setStageLeads(true);
    m_padJumped = false; // what the pad did before is overtaken
    wake();
    frame();
}

void StageMotion::toggle()
{
    m_roll.toggle(now());
    stageMoved();
}

void StageMotion::start()
{
    m_roll.start(now());
    stageMoved();
}

void StageMotion::home()
{
    m_roll.home(now());
    stageMoved();
}

void StageMotion::pageBy(int pages)
{
    // The stage's height less one line, in whole lines: a page turn lands on a line as the last one did.
    m_roll.page(now(), pages, (m_settings.lines - 1) * m_layout.text().rowHeight());
    stageMoved();
}

void StageMotion::stepLines(double t, int lines)
{
    m_roll.page(t, lines, m_layout.text().rowHeight());
    stageMoved();
}

void StageMotion::setPace(int pace)
{
    m_roll.setPace(now(), pace);
}

void StageMotion::pause()
{
    if (!m_roll.rollingAt(now()))
        return;
    m_roll.pause(now());
    m_padJumped = false;
}

void StageMotion::stayAt(double y)
{
    m_padJumped = false;
    moveThePad(y);
}

void StageMotion::resize(QSize size)
{
    const double t = now();
    const LineMap::Place place = m_layout.map().placeAt(m_roll.positionAt(t));
    m_layout.setGeometry(size, m_settings);
    m_roll.setRowHeight(t, m_layout.text().rowHeight());
    placeChanged(place);
}

void StageMotion::relayout()
{
    const LineMap::Place place = m_layout.map().placeAt(m_roll.positionAt(now()));
    m_layout.readAll();
    placeChanged(place);
}

void StageMotion::textChanged(int position, int added)
{
    const LineMap::Place place = m_layout.map().placeAt(m_roll.positionAt(now()));
    // The whole text replaced (Show): the pad leads again, as after its own Show.
    if (m_layout.readChange(position, added) && m_stageLeads) {
        m_roll.pause(now());
        setStageLeads(false);
    }
    placeChanged(place);
}

// Laid out again: the stage stays at the same place of the text, or goes to the pad's when it follows the pad.
// What shows there is laid out now, the rest after, from the event loop.
void StageMotion::placeChanged(LineMap::Place place)
{
    layOutAround(place);
    const double t = now();
    m_roll.laidOut(t, m_layout.map().yOf(place), m_layout.map().end());
    m_offset = int(std::lround(m_roll.positionAt(t)));
    emit relaidOut();
    wake();
    m_layout.layOutLater();
}

// What can show with place at the reading line, and a screen's worth more above and below it, laid out.
void StageMotion::layOutAround(LineMap::Place place)
{
    while (const auto waiting = m_layout.waitingAround(place, m_settings.lines))
        layOut(waiting->first, waiting->second, QDeadlineTimer::Forever);
}

// Lays out the lines waiting in [first, last) until the deadline. Nothing that shows moves: they are not
// among what is drawn, and what is drawn and the stage's place go with the lines above them.
void StageMotion::layOut(std::size_t first, std::size_t last, QDeadlineTimer deadline)
{
    const LineMap &map = m_layout.map();
    const double t = now();
    const LineMap::Place place = map.placeAt(m_roll.positionAt(t));
    const std::size_t shown = map.placeAt(m_offset).line;
    const double shownTop = map.top(shown);
    m_layout.layOut(first, last, deadline);
    m_offset += int(std::lround(map.top(shown) - shownTop));
    m_roll.laidOut(t, map.yOf(place), map.end());
}

// The lines that wait, from the stage's place on, then those above it.
void StageMotion::layOutSlice()
{
    const LineMap &map = m_layout.map();
    const std::size_t next = map.nextEstimated(map.placeAt(m_offset).line);
    if (next >= map.lineCount())
        return;
    layOut(next, map.lineCount(), QDeadlineTimer(kSliceMs, Qt::PreciseTimer));
    m_layout.layOutLater();
}

#pragma once
// The stage following the pad's roll, which moves the pad's view in ticks (a
// tick every 50 ms): the stage glides between them instead of jumping. At a
// tick that moves the view it glides from where its last glide was going (an
// even pace across the ticks) to the pad's new place, over the next tick
// interval: one tick behind at most. A move by hand, Show, an edit or the
// stage's own roll is shown at once. Times are in seconds from any origin,
// places in the pad's pixels.
#include <limits>

class PadGlide {
public:
    // The pad's roll ticked and its view is at place; the next tick is due interval
    // seconds on. A tick that did not move the view is the roll's end: no next tick
    // is waited for, and the glide goes on at the roll's pace to runOutTo (the
    // pad's view stops while its last lines are still below the stage's reading
    // line: the place of the stage's own end), or finishes where it was going.
    void tick(double t, double place, double interval, double runOutTo = 0);
    // Moved otherwise: shown there at once; the next tick glides from there.
    void jump(double place);

    // Where the stage shows the pad at t.
    double placeAt(double t) const;
    // Frames are wanted at t: a glide is under way, or the roll's next tick is due
    // (up to one interval late). Frames that stopped at a glide's end would start
    // again only a frame after the next tick, a gap of two.
    bool glidingAt(double t) const;
    // The pace of the glide under way at t, in pixels a second (that of the roll's ticks, however late
    // one comes); 0 when none is (before a tick, after a jump, once the ticks stopped).
    double paceAt(double t) const;

private:
    double m_from = 0, m_to = 0;
    double m_padAt = 0; // the pad's place at the last tick or jump: past it only in a run-out
    // The last tick that moved the view; none yet.
    double m_tickTime = -std::numeric_limits<double>::infinity(), m_interval = 0;
    bool m_ticking = false; // the roll's ticks go on
};

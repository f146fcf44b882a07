#pragma once
// The stage's own roll: where it stands at each moment, at a pace in lines
// (the stage's rows) per minute. Times are in seconds from any origin, places
// in pixels from the top of the text; the roll stops at the end. The last
// mover leads: a move from elsewhere (a hand scroll in the pad, a page key)
// puts the roll there and it goes on from there; the pad's own roll
// starting stops it.
class StageRoll {
public:
    static constexpr int MinPace = 2, MaxPace = 200, DefaultPace = 20;

    StageRoll(int rowHeight, double end);

    double positionAt(double t) const;
    // Rolling at t: started, and not yet at the end.
    bool rollingAt(double t) const;
    // When the place, rounded to whole pixels, next moves on from where it is
    // at t: a frame sooner would show nothing new. Infinity when not rolling.
    double nextPixelAt(double t) const;
    int pace() const { return m_pace; }
    // How long it has rolled, in seconds, since it was made or reset: pauses and the time at its end count not.
    double rolledSecondsAt(double t) const;
    // From now, none rolled yet (a new song).
    void resetRolled(double t);

    void start(double t);
    void pause(double t);
    void toggle(double t);
    // A pace out of 2..200 is taken as the nearest in it.
    void setPace(double t, int linesPerMinute);

    // Moved from elsewhere: the roll, if it runs, goes on from y.
    void moveTo(double t, double y);
    // Forward (pages > 0) or back by pages of pageHeight pixels; home to the top.
    void page(double t, int pages, double pageHeight);
    void home(double t);
    // The pad's own roll started: it leads, this roll stops where it is.
    void padRollStarted(double t);

    // The row height changed: the pace in pixels with it.
    void setRowHeight(double t, int rowHeight);
    // Laid out again: the place it stood at is now at y, the text ends at end; a roll goes on from y.
    void laidOut(double t, double y, double end);

    // One step faster or slower: about a tenth, at least one line per minute.
    static int nextPace(int pace);
    static int previousPace(int pace);

private:
    void anchor(double t);
    // The rolled time since the anchor goes into m_rolled: before the anchor, the end or the pace change.
    void accrue(double t);
    double rolledSinceAnchor(double t) const;
    double speed() const; // pixels per second

    int m_rowHeight;
    double m_end;
    int m_pace = DefaultPace;
    bool m_rolling = false;
    double m_anchorTime = 0, m_anchorY = 0;
    double m_rolled = 0; // seconds rolled before the anchor
};

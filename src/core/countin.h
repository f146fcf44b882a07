#pragma once
// The count before the stage's roll: off, or 3, 5 or 10 seconds, stepped
// through by a key; while it runs, the figure to show (the whole seconds still
// to go) and when that figure changes, so that it is drawn once a second and
// not at every frame. Times are in seconds from any origin.
#include <array>
#include <limits>

class CountIn {
public:
    // Off, then the lengths a count may have, in the order the key steps through them.
    static constexpr std::array<int, 4> Steps = {0, 3, 5, 10};

    // The step after seconds: off (0), 3, 5, 10, off again; anything else goes to off.
    static int next(int seconds);
    // Whether seconds is one of the steps.
    static bool isStep(int seconds);

    // Counts seconds down from t (0: no count, it has ended at once).
    void start(double t, int seconds);
    void stop();

    bool countingAt(double t) const;
    // Started, and the count has run out at t: the roll may begin.
    bool endedAt(double t) const;
    // The whole seconds still to go (rounded up: 3, 2, 1), 0 when not counting.
    int figureAt(double t) const;
    // When the figure next changes or the count ends; infinity when not counting.
    double nextChangeAt(double t) const;

private:
    bool m_started = false;
    double m_end = -std::numeric_limits<double>::infinity();
};

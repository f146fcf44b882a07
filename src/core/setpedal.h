#pragma once
// Going from song to song in the set from the stage (Right, N, Shift+Page Down
// on; Left, P, Shift+Page Up back): which title comes next, the set's ends,
// and the pad's unsaved edits, which a pedal never drops at the first press:
// that press only warns, and a second press of the same way within a few
// seconds goes on without them. Times are in seconds from any origin.
#include <limits>

class SetPedal {
public:
    static constexpr double ConfirmSeconds = 3;

    struct Move {
        enum class Kind { Go, AtFirst, AtLast, UnsavedEdits } kind;
        int title = -1; // with Go: the title to pick and show, from 0
    };

    // A press at t going step (+1 on, -1 back) in a set of count titles, standing
    // on title current (-1: none picked yet, when on goes to the first).
    Move press(double t, int step, int current, int count, bool unsavedEdits);

private:
    double m_warnedAt = -std::numeric_limits<double>::infinity();
    int m_warnedStep = 0;
};

#pragma once
// The time a roll shows a performer: how long it has rolled, how long it
// still takes to its end at the current pace, and how far along it is.
#include <string>

namespace RollTime {

// Seconds from position to end (pixels) at pace lines a minute of rowHeight pixels; 0 at or past the end.
double secondsLeft(double position, double end, int rowHeight, int pace);
// How far along the text position is, from 0 at the top to 1 at the end (1 for a text of no length).
double progress(double position, double end);
// Whole seconds as a clock: "0:05", "12:34", "1:02:03"; a negative time is 0.
std::string clock(long long seconds);

} // namespace RollTime

/*
 * Plain arithmetic on pixel positions and seconds, with out-of-range input clamped rather than
 * reported.
 */
#include "core/rolltime.h"

#include <algorithm>
#include <cstdio>

namespace RollTime {

double secondsLeft(double position, double end, int rowHeight, int pace)
{
    // Pace 30 with rows of 40 pixels is 20 pixels a second, so 600 pixels take 30 seconds; the
    // floors of 1 keep the divisor above zero.
    const double speed = double(std::max(1, pace)) * std::max(1, rowHeight) / 60.0; // pixels a second
    return std::max(0.0, end - position) / speed;
}

double progress(double position, double end)
{
    if (end <= 0)
        return 1;
    return std::clamp(position / end, 0.0, 1.0);
}

std::string clock(long long seconds)
{
    seconds = std::max(0LL, seconds);
    char text[32];
    if (seconds >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", seconds / 60, seconds % 60);
    return text;
}

} // namespace RollTime

#pragma once
// The stage as a screen reader (and a test) sees it: a window named "Stage"
// whose value is the line at its reading line.
namespace Stage {

// Once, before the stage's first accessible interface is asked for.
void installAccessible();

} // namespace Stage

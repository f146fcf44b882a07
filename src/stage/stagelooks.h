#pragma once
// What the Stage settings window may do to the stage, and nothing more: read
// its settings, and change them, which the stage shows at once and keeps.
// The stage's pace and each song's own values are its keys' and stay as they are.
#include "stage/stagesettings.h"

class StageLooks {
public:
    virtual ~StageLooks() = default;
    virtual const Stage::Settings &settings() const = 0;
    // The name of the screen it shows on now (kept or not).
    virtual QString shownOn() const = 0;
    virtual void change(const Stage::Settings &settings) = 0;
};

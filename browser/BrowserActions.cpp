#include "browser/QuavBrowser.h"

#include "processor/PluginProcessor.h"

// The browser's poll timer. Hearing, the pool, kits, drops, pins, stars and types have
// files of their own.

using namespace quav::browser;

QuavBrowser::PollTimer::~PollTimer()
{
    onTick = nullptr;
    stopTimer();
}

void QuavBrowser::PollTimer::timerCallback()
{
    if (onTick)
        onTick();
}

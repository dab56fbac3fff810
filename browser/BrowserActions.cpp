#include "browser/QuavBrowser.h"

#include "processor/PluginProcessor.h"

// The timer of the cloud wait. Hearing, the pool, kits, drops, pins, stars and types have
// files of their own.

using namespace quav::browser;

QuavBrowser::CloudWait::~CloudWait()
{
    onTick = nullptr;
    stopTimer();
}

void QuavBrowser::CloudWait::timerCallback()
{
    if (onTick)
        onTick();
}

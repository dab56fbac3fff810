#pragma once

#include "processor/PluginProcessor.h"

namespace quav::test
{
// The clock the lanes record against: recording with the transport running, the last block
// ran at step 0 a moment ago.
inline void armRecording (QUAVAudioProcessor& p)
{
    p.recording.store (true);
    p.transportRunning.store (true);
    p.lastBlockRan.store (true);
    p.lastBlockStep.store (0.0);
    p.lastBlockTimeMs.store (juce::Time::getMillisecondCounterHiRes());
}
} // namespace quav::test

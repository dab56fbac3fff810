#pragma once

// What a track reset or a random roll touches: one flag per tick box or chip. The processor
// names these as its own nested types (QUAVAudioProcessor::ResetParts and so on).
namespace quav
{
// The reset panel's parts; all false in a default record.
struct ResetParts
{
    bool resetSound = false;
    bool resetAutomation = false;
    bool resetLfos = false;
    bool resetStepLocks = false;
    bool resetStepTiming = false;
    bool resetSteps = false;
    bool resetSlices = false;
    bool resetSamples = false;
};

// The random dock's chips, in dock order.
struct RandomParts
{
    bool rollFilter = false;
    bool rollAmp = false;
    bool rollFx = false;
    bool rollSends = false;
    bool rollGrain = false;
    bool rollEq = false;
    bool rollPan = false;
    bool rollLfo = false;
    bool rollPitch = false;
    bool rollSteps = false;
    bool rollTools = false;
    bool rollLocks = false;
    bool rollSlices = false;
};

// What one LFO roll may change.
struct LfoRandomParts
{
    bool newShape = false;
    bool newRate = false;
    bool newDestinations = false;
    bool newDepths = false;
};
} // namespace quav

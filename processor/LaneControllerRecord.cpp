#include "PluginProcessor.h"

// Until automation lanes exist, a learned controller moved while recording with motion
// set to lanes changes the sound but writes no lane; the step-lock path works already.
void QUAVAudioProcessor::recordControllerToTrackLane (int track, int row, float value, double positionSteps) noexcept
{
    juce::ignoreUnused (track, row, value, positionSteps);
}

void QUAVAudioProcessor::recordControllerToGlobalLane (int row, float value, int lengthSteps,
                                                       double positionSteps) noexcept
{
    juce::ignoreUnused (row, value, lengthSteps, positionSteps);
}

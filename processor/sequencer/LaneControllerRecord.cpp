#include "processor/PluginProcessor.h"

// Audio thread: a learned controller moved while recording with motion set to lanes writes
// at its own position inside the block.
void QUAVAudioProcessor::recordControllerToTrackLane (int track, int row, float value, double positionSteps) noexcept
{
    writeTrackLaneValue (track, row, value, positionSteps);
}

void QUAVAudioProcessor::recordControllerToGlobalLane (int row, float value, int lengthSteps,
                                                       double positionSteps) noexcept
{
    writeGlobalLaneValue (row, value, lengthSteps, positionSteps);
}

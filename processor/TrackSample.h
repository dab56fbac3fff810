#pragma once

#include "QuavConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>
#include <vector>

namespace quav
{
// A decoded sample shared between a pool slot and the voices that play it. The audio is
// immutable once published, so a voice may keep reading it after the slot lets it go.
struct PoolSample
{
    juce::String path;
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
};

// What one track plays: the file, its decoded audio, the QUAV window and the slice layout.
// Every field is guarded by the processor's sample lock. Voice state joins this record
// with the voices.
struct TrackSample
{
    juce::String path;
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
    std::vector<float> transients;
    float quavStart = 0.0f;
    float quavEnd = 1.0f;

    bool sliceMap = false;
    int sliceMode = 1; // 0 GRID, 1 TRANSIENT, 2 FREE
    int sliceCount = 16;
    std::vector<float> sliceStarts;
    std::vector<float> sliceEdits;
    std::vector<float> sliceFree;
    float sliceEditStart = 0.0f;
    float sliceEditEnd = 1.0f;
    int sliceEditCount = 0;
    int sliceEditMode = -1;
};
} // namespace quav

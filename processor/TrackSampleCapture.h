#pragma once

#include "processor/QuavConstants.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <vector>

class QUAVAudioProcessor;

// A track's sample as it stood at one moment, to be put back later: trying sounds on a
// track (the sonic map) must be undoable without losing what a plain reload resets, the
// QUAV window, the slice layout and its edits, the slice pitches and live input.
namespace quav
{
struct TrackSampleSnapshot
{
    bool captured = false;
    juce::String path;
    // The sample's own audio (the one kept aside while live input runs); empty when the
    // track had none, or when the sample kept changing while it was copied.
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
    std::vector<float> transients, transientStrengths;
    float quavStart = 0.0f, quavEnd = 1.0f;
    bool sliceMap = false;
    int sliceMode = 0, sliceCount = 16;
    std::vector<float> sliceStarts, sliceEdits, sliceFree;
    float sliceEditStart = -1.0f, sliceEditEnd = -1.0f;
    int sliceEditCount = 0, sliceEditMode = 1;
    std::array<float, kMaxSlices> slicePitches {};
    int liveMode = 0;
};

// Copies the track's sample and its settings. The audio is copied in chunks, each under a
// short hold of the sample lock, so the render never waits long. Message thread.
TrackSampleSnapshot captureTrackSample (QUAVAudioProcessor& processor, int track);

// Puts a captured sample back on the track, audio and settings as they were (a track that
// had no sample is cleared). When the audio could not be copied the file is decoded again.
// False for a bad track or an empty snapshot. Message thread.
bool restoreTrackSample (QUAVAudioProcessor& processor, int track, TrackSampleSnapshot snapshot);
} // namespace quav

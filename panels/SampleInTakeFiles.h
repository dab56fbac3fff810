#pragma once

#include "processor/samples/SampleInRecorder.h"

#include <juce_audio_formats/juce_audio_formats.h>

// Filing a finished SAMPLE IN take: the silent tail of a free take is cut, listening gives
// it a sound type, and it is written as a 24-bit stereo WAV file below the recordings
// folder, in a folder named after the type, under a name that never replaces an older
// take. Every write is checked: a take that cannot be written whole leaves no file behind.
// Message thread (or any thread that owns the buffer); touches files, allocates.
namespace quav::samplein
{
inline constexpr float kTailSilence = 0.001f;
inline constexpr double kTailKeepSeconds = 0.02;

// The frames a free take keeps: everything up to the last frame at least 0.001 loud on
// either side (the first frame when none is), plus 20 ms, never more than it has, at least 1.
int trimmedLength (const juce::AudioBuffer<float>& audio, double rate);

// The name without extension: "REC T3 KICK 2024-05-01 21-07-45" (no type: "REC T3 2024-…").
juce::String takeStem (bool resample, int track, const juce::String& typeName, const juce::Time& when);

// `stem`.wav in `folder`, or the first of stem_2.wav, stem_3.wav … that does not exist.
juce::File uniqueTakeFile (const juce::File& folder, const juce::String& stem);

// Writes both channels as a 24-bit stereo WAV file. On any failure (the file cannot be
// opened, no writer, a short write, a failed flush) the file is deleted and false returned.
bool writeTakeFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double rate);

struct FiledTake
{
    bool written = false;
    juce::File file;
    juce::String description; // "REC T3 KICK 2024-05-01 21-07-45  |  2.00 s"
    juce::String failure;     // the status line when not written
    juce::AudioBuffer<float> audio; // when not written: the take as it was to be written
};

// Trims (free takes only), types, names and writes the take below `recordings`.
FiledTake fileTake (juce::AudioBuffer<float> audio, double rate, const SampleInTake& take,
                    const juce::File& recordings, const juce::Time& when);
} // namespace quav::samplein

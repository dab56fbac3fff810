#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <optional>
#include <vector>

// Measuring sounds for the sonic map and laying them out: how bright and how punchy each
// sound is, from at most its first two seconds, and positions by rank so that the dots
// always spread evenly over the map. Pure functions apart from the file reads; any thread.
namespace quav::sonic
{
// One analysed sound, in memory only.
struct MapDot
{
    juce::String path;
    float brightness = 0.0f;
    float punch = 0.0f;
    float duration = 0.0f; // seconds of the whole file
    float x = 0.0f;        // 0..1, brightness rank
    float y = 0.0f;        // 0..1, punch rank
    int type = 0;          // a quav::SampleType value, 0 while none is known
};

// A type chip's rectangle in map pixels, as painted last.
struct TypeChip
{
    int type = 0;
    int x = 0, y = 0, width = 0, height = 0;
};

inline constexpr int kMaxMapFiles = 2000;
inline constexpr int kPublishEvery = 24;
inline constexpr double kSecondsRead = 2.0;

using ShouldStop = std::function<bool()>;

struct SoundMeasures
{
    double brightness = 0.0;
    double punch = 0.0;
};

// Brightness and punch of a mono signal of `n` frames at `rate`, in double precision; none
// for a silent signal (largest value after the first below 0.0001, or no energy) or fewer
// than two frames.
std::optional<SoundMeasures> measureSound (const float* mono, int n, double rate);

// The audio files below `folder` (hidden ones skipped, links to folders followed as
// subfolders, link cycles not), at most `cap`, in the walk's order. Only regular files of
// a plausible size are taken: a FIFO would block the reader that opens it and a link to a
// device would never end; each one named like a sound counts in `skipped`. None when
// `shouldStop` fires during the walk (`stopped` tells).
juce::Array<juce::File> collectMapFiles (const juce::File& folder, int cap, const ShouldStop& shouldStop, bool& stopped,
                                         int& skipped);
inline juce::Array<juce::File> collectMapFiles (const juce::File& folder, int cap, const ShouldStop& shouldStop,
                                                bool& stopped)
{
    int skipped = 0;
    return collectMapFiles (folder, cap, shouldStop, stopped, skipped);
}

// Reads at most the first two seconds of one file (its first two channels mixed), a few
// thousand frames at a time with `shouldStop` asked in between, and measures it. None for
// an unreadable, empty or silent file, or when stopped; the dot's type is left 0.
std::optional<MapDot> analyseMapFile (juce::AudioFormatManager& formats, const juce::File& file,
                                      const ShouldStop& shouldStop = {});

// Fills x and y of every dot from its rank in brightness and in punch; equal values keep
// their order in the list.
void layoutByRank (std::vector<MapDot>& dots);
} // namespace quav::sonic

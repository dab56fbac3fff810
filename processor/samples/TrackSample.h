#pragma once

#include "processor/QuavConstants.h"
#include "processor/TrackModes.h"
#include "processor/render/Voices.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>
#include <deque>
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

// A load generation no sample of this process had before; any thread.
inline uint64_t nextSampleGeneration() noexcept
{
    static std::atomic<uint64_t> counter { 0 };
    return counter.fetch_add (1) + 1;
}

// What one track plays: the file, its decoded audio, the QUAV window and the slice layout.
// Every field is guarded by the processor's sample lock.
struct TrackSample
{
    juce::String path;
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
    std::vector<float> transients;
    // The strength of each transient marker (the RMS around it), scored with the markers
    // outside the lock; empty (or of another length) means "score when needed".
    std::vector<float> transientStrengths;
    float quavStart = 0.0f;
    float quavEnd = 1.0f;

    // Rises whenever `audio` is replaced (a load, a clear, live input on or off). A reader
    // that works on the audio in several lock sections compares it to see whether it still
    // looks at the same audio; the data address alone can be reused by a new buffer.
    uint64_t audioGeneration = 0;

    // Which loaded sample `audio` is: a number no other load of this process ever gets
    // (0 for none). Unlike audioGeneration it travels with the sample while live input
    // keeps it aside, so the sample that comes back is the same sample again.
    uint64_t sampleGeneration = 0;

    bool sliceMap = false;
    int sliceMode = sliceTransient; // a SliceMode
    int sliceCount = 16;
    std::vector<float> sliceStarts;
    std::vector<float> sliceEdits;
    std::vector<float> sliceFree;
    // The window, count and mode in force when sliceEdits was taken; the edits apply only
    // while all four still match.
    float sliceEditStart = -1.0f;
    float sliceEditEnd = -1.0f;
    int sliceEditCount = 0;
    int sliceEditMode = 1;

    // Live input: while a live mode is on, `audio` is the input ring and the sample waits here.
    juce::AudioBuffer<float> keptAudio;
    double keptSampleRate = 0.0;
    uint64_t keptSampleGeneration = 0;
    int ringWrite = 0;      // ring frame the render writes next
    int ringBlockStart = 0; // ring write position at the start of the current block

    // Written by the warp worker: the sample re-stretched to the tempo. It counts only while
    // both source marks (frames and sampleGeneration, 0 for none) still match the audio.
    juce::AudioBuffer<float> warpedAudio;
    int warpSourceFrames = 0;
    uint64_t warpSourceId = 0;
    TrackVoice voice;
};

// What a single track sample load did: loaded, refused before anything was read (no such
// regular file, a bad track), or read but decoded into nothing. The last two change nothing.
enum class SampleLoadResult
{
    loaded,
    refused,
    decodeFailed
};

// A track's decoded sample without its place on a track: what a state rewrite hands from
// one track to another, and what the released-audio store keeps.
struct TrackAudio
{
    juce::String path;
    juce::AudioBuffer<float> audio;
    double sampleRate = 44100.0;
    std::vector<float> transients, transientStrengths;
};

// Audio that tracks let go of (a new load, an unload, a state rewrite), kept for a while:
// when undo or redo names such a sample again, the track gets the same sound back instead
// of decoding a file that may have gone since (a renamed folder, an unplugged drive).
// Bounded by count and by bytes; the oldest goes first. Any thread but the audio thread,
// which never touches it; its own lock guards only list operations (moves, no copies).
class ReleasedTrackAudio
{
public:
    static constexpr size_t kMaxEntries = 16;
    static constexpr size_t kMaxBytes = size_t { 256 } << 20;

    // Keeps the audio (an empty path or empty audio is dropped). An older entry for the
    // same path is replaced.
    void keep (TrackAudio&& released);
    // Moves the newest entry for exactly this path into `out`; false when there is none.
    bool take (const juce::String& path, TrackAudio& out);
    size_t size() const;

private:
    static size_t bytesOf (const TrackAudio& a) noexcept;
    juce::CriticalSection lock;
    std::deque<TrackAudio> entries; // newest first
    size_t bytes = 0;
};

// The strength of each marker (0..1 positions) of `audio`: the RMS of the channel mean over
// 6 ms from a quarter of that before the marker. Any thread; reads only its arguments.
float scoreTransient (const juce::AudioBuffer<float>& audio, double sampleRate, float marker) noexcept;
std::vector<float> scoreTransients (const juce::AudioBuffer<float>& audio, double sampleRate,
                                    const std::vector<float>& markers);

// The browser's preview player: the first seconds of a file, played into the main output.
// Guarded by the processor's preview lock.
struct PreviewRecord
{
    juce::AudioBuffer<float> audio;
    double step = 1.0;     // audio frames per output frame
    double position = 0.0; // frames
    int playedCount = 0;   // output frames played so far (fade-in)
    bool stopping = false;
    float gain = 1.0f; // fade-out gain while stopping
};
} // namespace quav

#pragma once

#include "processor/PluginProcessor.h"

#include <atomic>

// Helpers for rendering a processor offline, faster than real time, on a thread of its own:
// what the live instrument leaves to wall-clock timers (the 33 ms processor timer, the 16 ms
// XY drive clock, the warp worker's 40 ms poll and 120 ms settle time) is driven here from
// render time, so the same state renders the same samples however fast the machine is.
namespace quav::offline
{
inline constexpr int kRenderBlockFrames = 512;
inline constexpr double kMinRenderBpm = 20.0;
inline constexpr double kMaxRenderBpm = 999.0;

// The tempo a render runs at: clamped once, and used both for the positions and the
// play head's tempo, so the two cannot disagree.
double clampRenderBpm (double bpm) noexcept;

// Message thread: readies a freshly built processor for an offline render: every bus on,
// the given rate and 512-frame blocks, the state blob loaded, the voice random generator
// at its fixed seed, and its wall-clock timers and warp worker stopped (the render thread
// drives that work through RenderClock instead).
void prepareProcessor (QUAVAudioProcessor& p, const juce::MemoryBlock& state, double rate);

// Message thread: prepareProcessor for an export of `live`: the samples `live` holds (its
// tracks' decoded audio and its pool) are handed to `p` before the state is loaded, so the
// export plays what the instrument plays even where a sample's file has gone since it was
// loaded. Returns the samples `live` plays that `p` still lacks after the load ("T3
// Kick.wav", "POOL 2 Hat.wav"); empty when the render holds everything.
juce::StringArray prepareProcessorFrom (QUAVAudioProcessor& live, QUAVAudioProcessor& p, const juce::MemoryBlock& state,
                                        double rate);

// Message thread: engages on `render` the XY drives that run on `live`, around the same
// centres, so an export carries a drive the user hears; their clocks are left stopped.
void mirrorXyDrives (const QUAVAudioProcessor& live, QUAVAudioProcessor& render);

// Render thread, before the first block: makes every warp result the tempo `bpm` needs,
// without waiting on a clock. Returns false when `cancel` was raised first.
bool settleWarp (QUAVAudioProcessor& p, double bpm, const std::atomic<bool>& cancel);

// The timer work of one offline processor, due by render time. Call `advanceTo` before
// every block with the time the block starts at.
class RenderClock
{
public:
    static constexpr double kTimerMs = 33.0;
    static constexpr double kDriveMs = 16.0;
    static constexpr double kWarpMs = 40.0;

    void advanceTo (QUAVAudioProcessor& p, double renderMs, const std::atomic<bool>& cancel);

    double nextTimerMs = kTimerMs;
    double nextDriveMs = kDriveMs;
    double nextWarpMs = kWarpMs;
};

// The loop length in steps: the longest sequence (1..64) among tracks with a step on
// within their length; with none anywhere, the longest of all.
int loopLengthSteps (const QUAVAudioProcessor& p) noexcept;

// Frames of `steps` 16th notes at the rate and (clamped) tempo.
double stepsToFrames (double steps, double rate, double bpm) noexcept;
} // namespace quav::offline

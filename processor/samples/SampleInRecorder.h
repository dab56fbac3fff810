#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

namespace quav
{
// States of the SAMPLE IN take.
enum RecordState : int
{
    recordIdle = 0,
    recordArmed = 1,
    recordRecording = 2,
    recordComplete = 3
};

// When an armed take starts.
enum RecordStartMode : int
{
    recordStartAtOnce = 0,
    recordStartNextBar = 1,
    recordStartOnSound = 2
};

inline constexpr float kRecordThresholdMinDb = -70.0f;
inline constexpr float kRecordThresholdMaxDb = 0.0f;
inline constexpr float kRecordThresholdDefaultDb = -40.0f;
inline constexpr double kRecordPreRollSeconds = 0.003;
inline constexpr int kStepsPerBar = 16;

// The recorder's fields as the processor holds them. The atomics are shared with the
// SAMPLE IN panel; writePos and maxLength belong to the take under the sample-in lock.
struct SampleInFields
{
    std::atomic<int>& state;
    std::atomic<int>& startMode;
    std::atomic<int>& bars;
    std::atomic<float>& thresholdDb;
    std::atomic<bool>& stopRequest;
    std::atomic<int>& recordedLength;
    int& writePos;
    int& maxLength;
};

// Where a take goes and how it was made. Fixed when the take is armed and kept with the
// processor's capture, so a take that outlives the panel that armed it is still filed on
// the armed track with the armed choices.
struct SampleInTake
{
    int track = 0;           // 0..15
    bool toPool = false;     // into the pool only
    bool slice = false;      // cut into 16 slices on the track
    bool alsoToPool = false; // a track take also goes into the pool
    bool resample = false;   // recorded from the main output
    int bars = 0;            // 0 = free (its silent tail is trimmed)

    bool operator== (const SampleInTake&) const = default;
};

// A finished take waiting outside the record buffer: one an engine restart moved aside, or
// one whose file could not be written.
struct KeptTake
{
    juce::AudioBuffer<float> audio;
    double rate = 44100.0;
    SampleInTake take;
};

// The block's clock as the recorder needs it.
struct SampleInClock
{
    bool stepping = false;        // the transport advances this block
    double positionSteps = 0.0;   // block start, in steps from the song origin
    double samplesPerStep = 0.0;  // at the block's tempo
    double bpm = 120.0;           // the tempo shown when the transport stands
    double recordRate = 44100.0;  // the rate the record buffer was prepared for
};

// One block of the SAMPLE IN take. Audio thread; the caller holds the sample-in lock (the
// render only tries it and skips the call when it is taken). `left` and `right` hold
// `length` source samples (right may be the same array as left). Allocation-free.
//
// A block without source samples starts nothing, but still honours a stop request, so a
// take armed or running while no input arrives (a plug-in whose side-chain is off) can be
// cancelled or ended.
void recordSampleInBlock (SampleInFields& fields, const float* left, const float* right, int length,
                          const SampleInClock& clock, juce::AudioBuffer<float>& recordBuffer) noexcept;

// Where an armed take starts in a block of `length` samples, or −1 for no start yet.
int findRecordStart (int mode, const float* left, const float* right, int length, float thresholdDb,
                     const SampleInClock& clock) noexcept;

// The take's length limit in samples for `bars` bars (0 for none).
int recordLengthLimit (int bars, const SampleInClock& clock) noexcept;

// Adds the captured input to the main channels (monitoring). Audio thread.
void monitorInput (const juce::AudioBuffer<float>& input, int captured, float* mainLeft, float* mainRight,
                   int numSamples) noexcept;
} // namespace quav

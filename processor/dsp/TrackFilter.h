#pragma once

#include "processor/QuavConstants.h"

#include <array>
#include <cmath>
#include <limits>

namespace quav
{
// The seven filter kinds in `filterKind` order.
enum FilterKind : int
{
    fkLowPass,
    fkHighPass,
    fkBandPass,
    fkCombPlus,
    fkCombMinus,
    fkLowPass24,
    fkHighPass24
};
inline constexpr int kNumFilterKinds = 7;

// What one sample of a track filter is computed from: the track's modulated CUTOFF, RESO,
// F.ENV AMT and DRIVE, its kind and its plain cutoff LFO (rate in Hz, depth in octaves).
struct TrackFilterControls
{
    int kind = fkLowPass;
    float cutoff = 20000.0f;
    float resonance = 0.707f;
    float envAmount = 0.0f;
    float drive = 0.0f;
    float lfoRate = 0.0f;
    float lfoDepth = 0.0f;
};

// The per-sample coefficients, shared by both channels of the track.
struct TrackFilterCoefficients
{
    int kind = fkLowPass;
    float g = 0.0f;                               // prewarped frequency
    float k = 1.0f, k1 = 1.0f, k2 = 1.0f;         // dampings: one stage, HP24's two stages
    float a1 = 1.0f, a2 = 0.0f, a3 = 0.0f;        // first state-variable stage
    float a1b = 1.0f, a2b = 0.0f, a3b = 0.0f;     // HP24's second stage
    float G = 0.0f, q = 0.0f;                     // ladder stage gain and feedback
    float preGain = 1.0f, bias = 0.0f, postGain = 1.0f, stateDrive = 0.0f;
    double combDelay = 1.0;                       // samples
    float combFeedback = 0.0f;
};

// What `prepareTrackFilter` hands the voice for one sample, shared by both channels: the
// track filter's own coefficients.
using TrackFilterSetup = TrackFilterCoefficients;

// One track's filter with its drive: cutoff smoothing, the plain cutoff LFO, two channels of
// state-variable and ladder memory, and the two comb lines.
//
// The comb lines are not owned: the processor keeps all sixteen tracks' lines in one block
// (2 × 96000 floats per track) with a write index per line, and `attachCombLines` points a
// filter at its pair. Everything else is the filter's own.
//
// Threading: `prepare` and `attachCombLines` run while no block is processed; the rest runs
// on the audio thread. A clear asked for from another thread goes through the processor's
// per-track request flag, which the render turns into a call of `clear` at a block start.
class TrackFilter
{
public:
    static constexpr int kMemoryValues = 8; // per channel: stage 1 (2), stage 2 (2), ladder (4)
    static constexpr float kLowestCutoff = 20.0f; // Hz

    // Null lines (or a length below 4) leave the comb kinds passing their input through.
    void attachCombLines (float* left, float* right, int* writeLeft, int* writeRight, int length) noexcept;

    // New rate (0 or below means 44100): memories and comb lines zeroed, write indices 0,
    // cutoff unset, LFO phase 0.
    void prepare (double rate) noexcept;

    // Zeroes the stage memories and the part of each comb line that a read can still reach
    // (rate / 20 + a few samples behind the write index), which sounds the same as zeroing
    // the whole line and restarting its write index, at a fraction of the cost. The smoothed
    // cutoff and the LFO phase stay.
    void clear() noexcept;

    // Once per sample the track renders. Always advances the cutoff LFO; with the filter on,
    // also moves the smoothed cutoff and computes this sample's coefficients.
    void prepareSample (const TrackFilterControls& controls, float filterEnvelope, bool filterOn) noexcept
    {
        // The phase runs on while the filter is off; its sine is needed only while it is on.
        const double phase = lfoPhase;
        if (std::isfinite (controls.lfoRate))
        {
            // advancePhase (DspShared.h), which this header does not include.
            lfoPhase += controls.lfoRate / rate;
            if (lfoPhase >= 1.0 || lfoPhase < 0.0)
                lfoPhase -= std::floor (lfoPhase);
        }
        if (filterOn)
            prepareFilteredSample (controls, filterEnvelope, phase);
    }

    // One sample of one channel (0 or 1) with the coefficients of the last `prepareSample`
    // that had the filter on. Other channels return the input.
    float process (int channel, float input) noexcept;

    // `count` samples of both channels in place, each exactly as `prepareSample` followed
    // by `process` on each channel (the channels untouched while the filter is off). While
    // the cutoff has settled and nothing modulates it, the run leaves the per-sample
    // preparation out and filters each channel in one loop.
    void processRun (const TrackFilterControls& controls, const float* filterEnvelope, float* left, float* right,
                     int count, bool filterOn) noexcept;

    const TrackFilterCoefficients& coefficients() const noexcept { return coeffs; }
    // Smoothed cutoff in Hz; 0 or below = unset.
    float cutoffNow() const noexcept { return voiceCutoff; }
    double lfoPhaseNow() const noexcept { return lfoPhase; }
    double sampleRate() const noexcept { return rate; }
    // Highest cutoff at this rate: min(0.45 × rate, 20000) Hz.
    float cutoffCeiling() const noexcept;

private:
    float processStateVariable (std::array<float, kMemoryValues>& m, float y) const noexcept;
    float processHighPass24 (std::array<float, kMemoryValues>& m, float y) const noexcept;
    float processLadder (std::array<float, kMemoryValues>& m, float y) const noexcept;
    float processComb (int channel, float y) noexcept;
    // The drive's shaping of the input (every kind but the ladder, while DRIVE is up).
    float driveInput (float y) const noexcept;

    // The run's parts (TrackFilterRun.cpp).
    void advanceLfo (const TrackFilterControls& controls, int count) noexcept;
    bool holdsSteady (const TrackFilterControls& controls, const float* filterEnvelope, int count) const noexcept;
    void runChannel (int channel, float* data, int count) noexcept;

    // prepareSample with the filter on; `phase` is the LFO phase before this sample's step.
    void prepareFilteredSample (const TrackFilterControls& controls, float filterEnvelope, double phase) noexcept;
    void computeCoefficients (int kind, float reso, float drive) noexcept;

    double rate = kFallbackSampleRate;
    float cutoffGlide = 0.0f;
    float voiceCutoff = -1.0f;
    // The last glide step and coefficient set with what they were computed from: a cutoff
    // that has settled repeats both exactly, so they are reused instead of recomputed
    // (their libm calls are most of a filtered voice's cost). NaN keys match nothing.
    struct GlideStep
    {
        float from = std::numeric_limits<float>::quiet_NaN();
        float target = 0.0f;
        float result = 0.0f;
    } lastGlide;
    struct CoefficientKey
    {
        float cutoff = std::numeric_limits<float>::quiet_NaN();
        float resonance = 0.0f;
        float drive = 0.0f;
        int kind = -1;
    } madeFor;
    double lfoPhase = 0.0;
    TrackFilterCoefficients coeffs;
    std::array<std::array<float, kMemoryValues>, 2> memory {};

    std::array<float*, 2> combLine { nullptr, nullptr };
    std::array<int*, 2> combWrite { nullptr, nullptr };
    int combLength = 0;
};
} // namespace quav

#include "processor/PluginProcessor.h"

#include <cmath>

// The three LFOs of every track: their clocks, kept by the render on the audio thread, the
// eleven waves, the trigger modes with start and fade, and the per-row offsets they add to
// the sound. An LFO never changes a stored value; it only writes the track's lfoOffset.

using namespace quav;

namespace
{
// Division lengths in quarter notes, "1/64" to "16 BAR".
constexpr double kDivisionQuarters[] = { 0.0625, 0.125, 1.0 / 6.0, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0,
                                         1.0,    2.0,   4.0,       8.0,  16.0,       32.0, 64.0 };
constexpr int kNumDivisions = static_cast<int> (std::size (kDivisionQuarters));
static_assert (kNumDivisions == kNumLfoDivisions);
static_assert (kNumTrackParams <= 64, "lfoRowsMoving holds one bit per row");

// The phase is kept below this so that it never loses its fraction.
constexpr double kPhaseWrap = 10000000.0;
constexpr double kMaxSinceTrigger = 1000000.0;
// A fade of 1 spans this many cycles.
constexpr double kFadeCycles = 16.0;
// e^−5, so that EXP falls from exactly 1 to exactly 0.
constexpr double kExpFloor = 0.006737947;
constexpr double kExpSpan = 0.99326205;

size_t lfoAt (int track, int lfo) noexcept
{
    return static_cast<size_t> (track * kLfosPerTrack + lfo);
}

bool validLfo (int track, int lfo) noexcept
{
    return validTrack (track) && lfo >= 0 && lfo < kLfosPerTrack;
}

double divisionQuarters (int division) noexcept
{
    return kDivisionQuarters[std::clamp (division, 0, kNumDivisions - 1)];
}

// A fixed random level −1..1 for each cycle of one track's LFO.
float cycleLevel (int64_t cycle, uint32_t seed) noexcept
{
    uint32_t h = static_cast<uint32_t> (static_cast<int32_t> (cycle)) * 0x9E3779B1u;
    h ^= seed;
    h ^= h >> 15;
    h *= 0x85EBCA77u;
    const uint32_t r = (h & 0xFFFFFFu) ^ (h >> 13);
    return static_cast<float> (r / 8388607.5 - 1.0);
}

float smoothStep (float a, float b, float t) noexcept
{
    return a + (b - a) * (3.0f - 2.0f * t) * t * t;
}
} // namespace

//==============================================================================
float QUAVAudioProcessor::getLfoWave (int track, int lfo, double x) const noexcept
{
    if (! validLfo (track, lfo) || ! std::isfinite (x))
        return 0.0f;
    const auto i = lfoAt (track, lfo);
    const double k = std::floor (x);
    const auto f = static_cast<float> (x - k);
    const auto cycle = static_cast<int64_t> (k);
    const uint32_t seed = static_cast<uint32_t> (track * 97 + lfo + 1) * 40503u;

    switch (lfoWave[i].load (std::memory_order_relaxed))
    {
        case waveTri:
            return f < 0.25f ? 4.0f * f : (f < 0.75f ? 2.0f - 4.0f * f : 4.0f * f - 4.0f);
        case waveSine:
            return std::sin (juce::MathConstants<float>::twoPi * f);
        case waveSquare:
            return f < 0.5f ? 1.0f : -1.0f;
        case waveSaw:
            return 1.0f - 2.0f * f;
        case waveRamp:
            return f;
        case waveExp:
            return static_cast<float> ((std::exp (-5.0 * f) - kExpFloor) / kExpSpan);
        case waveRandom:
            return cycleLevel (cycle, seed);
        case waveDrift:
            return smoothStep (cycleLevel (cycle, seed), cycleLevel (cycle + 1, seed), f);
        case waveFollow:
        {
            const int follower = lfoFollower[i].load (std::memory_order_relaxed);
            const int source = validTrack (follower) ? follower : track;
            return std::clamp (2.0f * followLevel[static_cast<size_t> (source)], 0.0f, 1.0f);
        }
        case waveDesign:
        case waveDesignSmooth:
        {
            const float scaled = 16.0f * f;
            const int j = std::clamp (static_cast<int> (std::floor (scaled)), 0, kLfoDesignPoints - 1);
            const auto point = [this, i] (int n) {
                return lfoDesign[i * kLfoDesignPoints + static_cast<size_t> (n)].load (std::memory_order_relaxed);
            };
            if (lfoWave[i].load (std::memory_order_relaxed) == waveDesign)
                return point (j);
            return smoothStep (point (j), point ((j + 1) % kLfoDesignPoints), scaled - static_cast<float> (j));
        }
        default:
            return 0.0f;
    }
}

float QUAVAudioProcessor::getLfoValue (int track, int lfo, int sampleOffset) const noexcept
{
    if (! validLfo (track, lfo))
        return 0.0f;
    const auto i = lfoAt (track, lfo);
    const double f = sampleOffset * lfoIncrement[i];
    const double g = lfoSinceTrigger[i] + f;
    const double p0 = lfoStart[i].load (std::memory_order_relaxed);

    float v = 0.0f;
    switch (lfoTrig[i].load (std::memory_order_relaxed))
    {
        case trigFree: v = getLfoWave (track, lfo, lfoPhase[i] + f + p0); break;
        case trigRestart: v = getLfoWave (track, lfo, std::max (g, 0.0) + p0); break;
        case trigHold: v = lfoHeld[i]; break;
        case trigOne: v = getLfoWave (track, lfo, std::clamp (g, 0.0, 0.999999) + p0); break;
        case trigHalf: v = getLfoWave (track, lfo, std::clamp (g, 0.0, 0.5) + p0); break;
        default: break;
    }

    // A negative fade fades in over |fade| × 16 cycles after each hit, a positive one out.
    const float u = lfoFade[i].load (std::memory_order_relaxed);
    if (u != 0.0f && std::isfinite (u))
    {
        const auto w = static_cast<float> (std::clamp (std::max (g, 0.0) / (std::abs (u) * kFadeCycles), 0.0, 1.0));
        v *= u < 0.0f ? w : 1.0f - w;
    }
    return v;
}

void QUAVAudioProcessor::applyLfos (int track, int sampleOffset) noexcept
{
    if (! validTrack (track))
        return;
    const size_t rows = static_cast<size_t> (track) * kNumTrackParams;
    auto& zeroStored = lfoOffsetsZero[static_cast<size_t> (track)];
    // Which LFOs move something. An LFO that is off or moves nothing costs no wave
    // evaluation, and a track with none keeps its offsets at zero: once they are stored,
    // the control periods after that store nothing. This test runs for every track in
    // every control period, so it only tests (a destination with no row, the usual case,
    // costs one compare) and the destinations are read for use only when something moves.
    unsigned effective = 0;
    // Unrolled: the three LFOs' tests are independent, and a loop of three costs its count.
    const auto* on = &lfoOn[lfoAt (track, 0)];
    const auto* places = &lfoParam[lfoAt (track, 0) * kLfoDestinations];
    const auto* depths = &lfoDepthAmount[lfoAt (track, 0) * kLfoDestinations];
#pragma GCC unroll 3
    for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
    {
        if (! on[lfo].load (std::memory_order_relaxed))
            continue;
        // No destination has a row (all are −1, the usual case): their sign bits ANDed.
        static_assert (kLfoDestinations == 4);
        const auto* place = places + lfo * kLfoDestinations;
        if ((place[0].load (std::memory_order_relaxed) & place[1].load (std::memory_order_relaxed) &
             place[2].load (std::memory_order_relaxed) & place[3].load (std::memory_order_relaxed)) < 0)
            continue;
        for (int k = 0; k < kLfoDestinations; ++k)
            if (place[k].load (std::memory_order_relaxed) >= 0 &&
                depths[lfo * kLfoDestinations + k].load (std::memory_order_relaxed) != 0.0f)
            {
                effective |= 1u << lfo;
                break;
            }
    }
    if (effective == 0 && zeroStored.load (std::memory_order_relaxed))
        return;

    // The sums and stores out of line: the test above, which is all most periods run,
    // then keeps a small frame.
    const auto storeOffsets = [ this, track, sampleOffset, rows, effective, &zeroStored ]() __attribute__ ((noinline))
    {
        std::array<float, kNumTrackParams> sum {};
        for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
        {
            if ((effective & (1u << lfo)) == 0)
                continue;
            const auto i = lfoAt (track, lfo);
            const float v = getLfoValue (track, lfo, sampleOffset);
            for (size_t k = 0; k < kLfoDestinations; ++k)
            {
                const auto at = i * kLfoDestinations + k;
                const int param = lfoParam[at].load (std::memory_order_relaxed);
                if (param >= 0 && param < kNumTrackParams)
                    sum[static_cast<size_t> (param)] += v * lfoDepthAmount[at].load (std::memory_order_relaxed);
            }
        }

        bool allZero = true;
        for (const float s : sum)
            allZero = allZero && s == 0.0f;
        if (allZero && zeroStored.load (std::memory_order_relaxed))
            return;
        // Only rows that move now or moved last time are stored: every other row already holds
        // its zero (a sum is never −0, so a zero written and a zero kept read the same).
        auto& moving = lfoRowsMoving[static_cast<size_t> (track)];
        uint64_t nowMoving = 0;
        for (size_t row = 0; row < sum.size(); ++row)
        {
            const float value = std::isfinite (sum[row]) ? sum[row] : 0.0f;
            const uint64_t bit = uint64_t { 1 } << row;
            if (value != 0.0f || (moving & bit) != 0)
                lfoOffset[rows + row].store (value, std::memory_order_relaxed);
            if (value != 0.0f)
                nowMoving |= bit;
        }
        moving = nowMoving;
        zeroStored.store (allZero, std::memory_order_relaxed);
    };
    storeOffsets();
}

//==============================================================================
void QUAVAudioProcessor::startLfoBlock (int numSamples, const TransportPosition& position, bool stepping) noexcept
{
    juce::ignoreUnused (numSamples);
    const double rate = std::max (sampleRate.load (std::memory_order_relaxed), 1.0);
    const double tempo = std::isfinite (position.bpm) ? std::max (position.bpm, 1.0) : 1.0;
    const double samplesPerBeat = 60.0 * rate / tempo;
    // Synced LFOs stay locked to the song position while the transport runs.
    const bool locked = stepping && position.hasPpq && std::isfinite (position.ppq);

    for (int t = 0; t < kNumTracks; ++t)
        for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
        {
            const auto i = lfoAt (t, lfo);
            if (lfoSync[i].load (std::memory_order_relaxed))
            {
                const double length = divisionQuarters (lfoDivision[i].load (std::memory_order_relaxed));
                lfoIncrement[i] = 1.0 / (samplesPerBeat * length);
                if (locked)
                    lfoPhase[i] = std::fmod (std::max (position.ppq, 0.0) / length, kPhaseWrap);
            }
            else
            {
                const float hz = lfoFreeRate[i].load (std::memory_order_relaxed);
                lfoIncrement[i] = std::isfinite (hz) ? std::max (hz, 0.0f) / rate : 0.0;
            }
        }
}

void QUAVAudioProcessor::retriggerLfos (int track, int sampleOffset) noexcept
{
    if (! validTrack (track))
        return;
    for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
    {
        const auto i = lfoAt (track, lfo);
        if (lfoTrig[i].load (std::memory_order_relaxed) == trigHold)
            lfoHeld[i] = getLfoWave (track, lfo,
                                     sampleOffset * lfoIncrement[i] + lfoPhase[i]
                                         + lfoStart[i].load (std::memory_order_relaxed));
        // Reads 0 at the hit's own sample.
        lfoSinceTrigger[i] = -lfoIncrement[i] * sampleOffset;
    }
    applyLfos (track, sampleOffset);
}

void QUAVAudioProcessor::syncAuditionLfos (int track, int step) noexcept
{
    if (! validTrack (track) || ! validStep (step))
        return;
    for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
    {
        const auto i = lfoAt (track, lfo);
        if (lfoSync[i].load (std::memory_order_relaxed) && lfoTrig[i].load (std::memory_order_relaxed) == trigFree)
            lfoPhase[i] = (step * 0.25) / divisionQuarters (lfoDivision[i].load (std::memory_order_relaxed));
    }
}

void QUAVAudioProcessor::finishLfoBlock (int numSamples) noexcept
{
    const int length = std::max (numSamples, 0);
    for (int t = 0; t < kNumTracks; ++t)
        for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
        {
            const auto i = lfoAt (t, lfo);
            lfoDisplay[i].store (getLfoValue (t, lfo, std::max (length - 1, 0)));
            double phase = lfoPhase[i] + lfoIncrement[i] * length;
            if (phase > kPhaseWrap)
                phase -= kPhaseWrap;
            lfoPhase[i] = phase;
            lfoSinceTrigger[i] = std::min (lfoSinceTrigger[i] + lfoIncrement[i] * length, kMaxSinceTrigger);
        }
}

#include "processor/PluginProcessor.h"
#include "processor/render/TrackRowFields.h"
#include "processor/render/VoiceParameters.h"

#include "processor/dsp/FastMath.h"

#include <bit>
#include <cmath>

using namespace quav;

float quav::readCubicAtEdge (const float* data, int frames, double position) noexcept
{
    if (frames < 1)
        return 0.0f;
    const double fl = std::floor (position);
    const auto i = static_cast<int> (juce::jlimit (-2.0, static_cast<double> (frames) + 2.0, fl));
    const auto t = static_cast<float> (position - fl);
    const int last = frames - 1;
    const auto at = [data, last] (int k) { return data[k < 0 ? 0 : (k > last ? last : k)]; };
    return catmullRomPoint (at (i - 1), at (i), at (i + 1), at (i + 2), t);
}

//==============================================================================
float quav::snapToZeroPoint (const juce::AudioBuffer<float>& audio, double sampleRate, float p) noexcept
{
    const int n = audio.getNumSamples();
    if (n < 4 || audio.getNumChannels() < 1 || ! std::isfinite (p))
        return p;

    const float* x = audio.getReadPointer (0);
    const double span = static_cast<double> (n - 1);
    const int c = juce::jlimit (1, n - 2, static_cast<int> (std::lround (std::clamp (static_cast<double> (p), 0.0, 1.0) * span)));
    const int limit = std::max (static_cast<int> (std::floor (0.0015 * sampleRate)), 4);
    const auto isChange = [x] (int k) { return (x[k - 1] <= 0.0f) != (x[k] <= 0.0f); };

    for (int i = 0; i <= limit; ++i)
        for (const int k : { c - i, c + i })
            if (k >= 1 && k <= n - 1 && isChange (k))
                return static_cast<float> (k / span);
    return p;
}

//==============================================================================
float QUAVAudioProcessor::getBaseTrackParam (int track, int row) const noexcept
{
    if (! validTrack (track) || row < 0 || row >= kNumTrackParams)
        return 0.0f;
    const auto t = static_cast<size_t> (track);
    const uint64_t bit = uint64_t { 1 } << row;

    if ((heldTrackMask (track) & bit) != 0)
        return getTrackParam (track, row);

    const float locked = stepLockNow[t * kNumTrackParams + static_cast<size_t> (row)].load (std::memory_order_relaxed);
    if (! std::isnan (locked))
        return locked;

    const double lane = lanePosition[t].load (std::memory_order_relaxed);
    if (lane >= 0.0 && (trackLaneMask[t].load (std::memory_order_relaxed) & bit) != 0)
        return getTrackLaneValue (track, row, lane);

    return getTrackParam (track, row);
}

namespace
{
// A base value moved by a normalised LFO offset along its row's curve, kept in range.
float offsetAlongRow (int row, float base, float o) noexcept
{
    if (o == 0.0f || ! std::isfinite (o))
        return base;

    const auto& range = trackParamRanges[row];
    const float lo = range.minimum, hi = range.maximum;
    switch (range.curve)
    {
        case Curve::exponential:
        {
            const float n = std::clamp (std::log (std::max (base, lo) / lo) / std::log (hi / lo), 0.0f, 1.0f);
            return lo * std::pow (hi / lo, std::clamp (n + o, 0.0f, 1.0f));
        }
        case Curve::cubic:
        {
            const float n = std::clamp (std::cbrt (std::max (base, 0.0f) / hi), 0.0f, 1.0f);
            const float m = std::clamp (n + o, 0.0f, 1.0f);
            return hi * m * m * m;
        }
        case Curve::linear:
        default:
        {
            const float n = std::clamp ((base - lo) / (hi - lo), 0.0f, 1.0f);
            return lo + std::clamp (n + o, 0.0f, 1.0f) * (hi - lo);
        }
    }
}
} // namespace

float QUAVAudioProcessor::getModulatedTrackParam (int track, int row) const noexcept
{
    const float base = getBaseTrackParam (track, row);
    if (! validTrack (track) || row < 0 || row >= kNumTrackParams)
        return base;
    return offsetAlongRow (row, base, lfoOffset[static_cast<size_t> (track * kNumTrackParams + row)].load (std::memory_order_relaxed));
}

//==============================================================================
void QUAVAudioProcessor::prepareVoices (double rate)
{
    const juce::ScopedLock lock (sampleLock);
    for (int t = 0; t < kNumTracks; ++t)
    {
        auto& v = trackSamples[static_cast<size_t> (t)].voice;
        for (auto* env : { &v.ampEnvelope, &v.filterEnvelope })
        {
            env->sampleRate = rate;
            env->dirty = true;
            env->stage = 0;
            env->level = 0.0f;
        }
        v.ampEnvelope.setParameters (getTrackParam (t, tpAmpAttack), getTrackParam (t, tpAmpDecay),
                                     getTrackParam (t, tpAmpSustain), getTrackParam (t, tpAmpRelease));
        v.filterEnvelope.setParameters (getTrackParam (t, tpFilterAttack), getTrackParam (t, tpFilterDecay),
                                        getTrackParam (t, tpFilterSustain), getTrackParam (t, tpFilterRelease));
    }
    trackLevel.fill (0.0f);
    followLevel.fill (0.0f);
    insertTailSamples.fill (0);
}

void QUAVAudioProcessor::updateVoiceParameters (int track, VoiceParams& p, bool audible) noexcept
{
    readVoiceParameters (*this, track, p, audible, VoiceParamNeeds {});
}

namespace
{
// One control period's rows of a track. `direct` is the usual case, known before any row is
// read: no row held, laned or moved by an LFO, so each row is its step lock or its stored
// value and the tests for the rarer sources are left out of every row.
template <bool direct>
void readRows (QUAVAudioProcessor& proc, int track, VoiceParams& p, bool audible, const VoiceParamNeeds& needs,
               uint64_t held, double lane, uint64_t laned, bool noOffsets) noexcept
{
    const auto t = static_cast<size_t> (track);
    auto& voice = proc.trackSamples[t].voice;
    auto& results = voice.controlResults;
    const double rate = std::max (proc.sampleRate.load (std::memory_order_relaxed), 1.0);

    const size_t rows = t * kNumTrackParams;
    // getTrackParam without its bounds tests, which the rows here pass by construction, and
    // with each row's field found from the row at compile time.
    const auto stored = [&](int row) __attribute__ ((always_inline))
    {
        const auto* field = storedTrackRow (proc, t, row);
        if (field == nullptr)
            return 0.0f;
        const float v = field->load (std::memory_order_relaxed);
        if (row == tpVolume)
            return proc.songMorphed (track, tpVolume, v);
        return row == tpGrainPos ? std::clamp (v, 0.0f, 1.0f) : v;
    };
    const auto m = [&](int row) __attribute__ ((always_inline))
    {
        if constexpr (direct)
        {
            const float locked = proc.stepLockNow[rows + static_cast<size_t> (row)].load (std::memory_order_relaxed);
            return std::isnan (locked) ? stored (row) : locked;
        }
        else
        {
            const uint64_t bit = uint64_t { 1 } << row;
            float base = 0.0f;
            if ((held & bit) != 0)
                base = stored (row);
            else if (const float locked =
                         proc.stepLockNow[rows + static_cast<size_t> (row)].load (std::memory_order_relaxed);
                     ! std::isnan (locked))
                base = locked;
            else if ((laned & bit) != 0)
                base = proc.getTrackLaneValue (track, row, lane);
            else
                base = stored (row);
            if (noOffsets)
                return base;
            const float o = proc.lfoOffset[rows + static_cast<size_t> (row)].load (std::memory_order_relaxed);
            return o == 0.0f ? base : offsetAlongRow (row, base, o);
        }
    };

    if (proc.liveMode[t].load (std::memory_order_relaxed) != liveOff)
    {
        p.rate = 1.0;
    }
    else
    {
        float semitones = m (tpPitch) + m (tpFine) / 100.0f + voice.noteOffset + voice.slicePitch +
                          proc.masterTranspose.load (std::memory_order_relaxed);
        if (proc.pitchBendTrack.load (std::memory_order_relaxed) == track)
            semitones += proc.pitchBendValue.load (std::memory_order_relaxed);
        const double r =
            results.pitchRatio (static_cast<double> (semitones) / 12.0, [] (double x) { return exp2Fast (x); }) *
            voice.playedRate / rate;
        p.rate = std::isfinite (r) ? r : 1.0;
    }

    p.volumeTarget = audible ? m (tpVolume) : 0.0f;

    const float w = (std::clamp (m (tpPan), -1.0f, 1.0f) + 1.0f) * juce::MathConstants<float>::pi / 4.0f;
    p.panLeft = juce::MathConstants<float>::sqrt2 *
                static_cast<float> (
                    results.panLeft (w, [] (double x) { return sinFast (x + juce::MathConstants<double>::halfPi); }));
    p.panRight = juce::MathConstants<float>::sqrt2 *
                 static_cast<float> (results.panRight (w, [] (double x) { return sinFast (x); }));

    // Rows read only by a part that is off keep their last values: nothing reads them.
    if (needs.filter)
    {
        p.cutoff = m (tpCutoff);
        p.resonance = m (tpReso);
        p.drive = m (tpDrive);
        p.envAmount = m (tpFilterEnvAmount);
        p.filterAttack = m (tpFilterAttack);
        p.filterDecay = m (tpFilterDecay);
        p.filterSustain = m (tpFilterSustain);
        p.filterRelease = m (tpFilterRelease);
    }
    if (needs.grains)
    {
        p.grainMix = m (tpGrainMix);
        p.grainSizeMs = m (tpGrainSize);
        p.grainPosition = m (tpGrainPos);
        p.grainSpray = m (tpGrainSpray);
        p.grainDensity = m (tpGrainDensity);
        p.grainPitch = m (tpGrainPitch);
        p.grainStereo = m (tpGrainStereo);
    }

    // QUAV IN and QUAV OUT hold no value: only their LFO offsets move the window edges; a
    // track whose offsets are all marked zero has nothing there to read.
    const auto offsetOf = [&proc, t, noOffsets] (int row)
    {
        return noOffsets
                   ? 0.0f
                   : proc.lfoOffset[t * kNumTrackParams + static_cast<size_t> (row)].load (std::memory_order_relaxed);
    };
    p.windowInOffset = offsetOf (tpQuavIn);
    p.windowOutOffset = offsetOf (tpQuavOut);
    p.windowScan = m (tpQuavScan);

    if (needs.insert1)
    {
        p.fx1A = m (tpFx1A);
        p.fx1B = m (tpFx1B);
        p.fx1Mix = m (tpFx1Mix);
    }
    if (needs.insert2)
    {
        p.fx2A = m (tpFx2A);
        p.fx2B = m (tpFx2B);
        p.fx2Mix = m (tpFx2Mix);
    }
    p.sendEcho = m (tpSendEcho);
    p.sendSpace = m (tpSendSpace);

    if (needs.insertSpace)
        proc.setInsertSpaceValues (track, m (tpSpacePre), m (tpSpaceLow), m (tpSpaceHigh));

    const float gainDb = m (tpSampleGain);
    p.sampleGain =
        gainDb <= -100.0f
            ? 0.0f
            : static_cast<float> (results.sampleGain (gainDb / 20.0f, [] (double x) { return pow10Fast (x); }));

    // The EQ's eighteen rows sit side by side in one array; without a hold, lane or LFO on
    // any of them only their step locks can stand in for the stored values.
    constexpr uint64_t eqRows = ((uint64_t { 1 } << kEqValues) - 1) << tpEqLowFreq;
    const bool eqPlain = noOffsets && ((held | laned) & eqRows) == 0;
    const auto* locks = &proc.stepLockNow[rows + tpEqLowFreq];
    const auto* eqStored = &proc.eq[t * kEqValues];
    const auto eqValue = [ locks, eqStored ](size_t i) __attribute__ ((always_inline))
    {
        // Both read, so the choice takes no branch.
        const float locked = locks[i].load (std::memory_order_relaxed);
        const float kept = eqStored[i].load (std::memory_order_relaxed);
        return std::isnan (locked) ? kept : locked;
    };
    if (eqPlain)
    {
        // Compared bit for bit with the values the EQ was made from, as updateTrackEq
        // would: an EQ that did not change, the usual case, costs no call and no copy.
        const auto& madeFrom = proc.trackEqs[t].madeFrom;
        uint32_t differ = 0;
#pragma GCC unroll 18
        for (size_t i = 0; i < kEqValues; ++i)
            differ |= std::bit_cast<uint32_t> (eqValue (i)) ^ std::bit_cast<uint32_t> (madeFrom[i]);
        if (differ == 0 && proc.trackEqs[t].valid)
            return;
    }
    std::array<float, kEqValues> eqValues;
    for (size_t i = 0; i < eqValues.size(); ++i)
        eqValues[i] = eqPlain ? eqValue (i) : m (tpEqLowFreq + static_cast<int> (i));
    proc.updateTrackEq (track, eqValues);
}
} // namespace

void quav::readVoiceParameters (QUAVAudioProcessor& proc, int track, VoiceParams& p, bool audible,
                                const VoiceParamNeeds& needs) noexcept
{
    if (! validTrack (track))
        return;
    const auto t = static_cast<size_t> (track);
    // The same order as getModulatedTrackParam, with the track's masks read once for the
    // forty-odd rows of one control period.
    const uint64_t held = proc.heldTrackMask (track);
    const double lane = proc.lanePosition[t].load (std::memory_order_relaxed);
    const uint64_t laned = lane >= 0.0 ? proc.trackLaneMask[t].load (std::memory_order_relaxed) : 0;
    // The LFOs store every offset before they mark them all zero, so a marked track has
    // nothing to add.
    const bool noOffsets = proc.lfoOffsetsZero[t].load (std::memory_order_relaxed);
    if (noOffsets && (held | laned) == 0)
        readRows<true> (proc, track, p, audible, needs, held, lane, laned, noOffsets);
    else
        readRows<false> (proc, track, p, audible, needs, held, lane, laned, noOffsets);
}

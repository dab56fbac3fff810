/*
 * Picks a type for a measured sound by comparing its features with fixed limits. The first rule
 * that fits wins, so the order of the tests is part of the result. Repeated onsets are tested
 * first, then the length selects one of two rule lists.
 */
#include "SoundFeatures.h"

namespace quav
{
namespace
{
// Up to 1.5 s: drums and one-shots.
SampleType classifyShort (const SoundFeatures& f)
{
    if (f.attack <= 120.0f && f.lowRatio > 0.45f && f.brightness < 700.0f && ! (f.duration > 0.6f && f.sustain > 0.3f))
        return SampleType::kick;
    // With a quick attack, lowRatio 0.4, brightness 600, 0.8 s and sustain 0.35, a tonal sound
    // fits this rule and the bass rule below; it becomes a kick because this test runs first.
    if (f.attack <= 120.0f && f.lowRatio > 0.3f && f.brightness < 2200.0f && f.periodicity >= 0.55f &&
        f.duration < 1.2f && f.sustain < 0.4f)
        return SampleType::kick;

    if (f.periodicity < 0.5f)
    {
        if (f.brightness > 4500.0f && f.lowRatio < 0.03f)
            return f.duration < 1.0f ? SampleType::hat : SampleType::cymbal;
        if (f.lowRatio < 0.02f && f.brightness > 900.0f)
            return SampleType::clap;
        if (f.brightness > 1000.0f)
            return SampleType::snare;
        return SampleType::perc;
    }

    if (f.brightness < 700.0f && f.lowRatio > 0.35f && f.duration > 0.6f && f.sustain > 0.3f)
        return SampleType::bass;
    return SampleType::perc;
}

// Longer than 1.5 s: tonal sounds, textures and effects.
SampleType classifyLong (const SoundFeatures& f)
{
    if (f.attack > 120.0f && f.periodicity > 0.4f)
        return SampleType::pad;
    if (f.lowRatio > 0.4f && f.periodicity > 0.5f)
        return SampleType::bass;
    if (f.periodicity > 0.55f)
        return f.sustain > 0.5f && f.brightness < 2500.0f ? SampleType::pad : SampleType::synth;
    if (f.periodicity < 0.35f && f.duration > 4.0f)
        return SampleType::texture;
    return SampleType::fx;
}
} // namespace

SampleType classifyByFeatures (const SoundFeatures& f)
{
    // The rate covers the analysed audio alone: 9 onsets in the first 6 s give 1.5, however long
    // the file is.
    if (f.duration > 1.2f && f.onsets >= 4 && f.onsetRate >= 1.5f)
        return SampleType::loop;
    return f.duration <= 1.5f ? classifyShort (f) : classifyLong (f);
}
} // namespace quav

/*
 * Turns a linear level into decibels, readout text, a lamp state or a pixel offset, keeping no
 * state between calls.
 */
#include "editor/sound/OutputReadout.h"

#include <algorithm>
#include <cmath>

namespace quav::output
{
namespace
{
constexpr float kFloorDb = -100.0f, kInfinityDb = -99.0f, kCeilingDb = -1.0f;
constexpr float kScaleDb = 48.0f, kSilentOffsetDb = -52.0f;
} // namespace

float peakDb (float peak) noexcept
{
    return peak > 0.0f ? std::max (20.0f * std::log10 (peak), kFloorDb) : kFloorDb;
}

juce::String readoutText (float db)
{
    return db <= kInfinityDb ? juce::String ("-inf dB") : juce::String (db, 1) + " dB";
}

bool ceilingLit (float db) noexcept
{
    return db > kCeilingDb;
}

float meterOffset (float level) noexcept
{
    // Adding 48 puts -48 dB at 0: level 0.5 is about -6.02 dB, so q is 41.98 and the offset about
    // 194.
    const float q = level > 0.0f ? std::max (20.0f * std::log10 (level), kFloorDb) + kScaleDb : kSilentOffsetDb;
    return kMeterLength * std::clamp (q / kScaleDb, 0.0f, 1.0f);
}
} // namespace quav::output

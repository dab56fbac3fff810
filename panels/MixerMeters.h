#pragma once

#include <algorithm>
#include <cmath>

// How the mixer's meters follow the peaks the render raised, one 33 ms tick at a time.
namespace quav::mixer
{
inline constexpr int kPeakHoldTicks = 30;
inline constexpr float kMeterFall = 0.86f, kTrackPeakFall = 0.02f, kMasterPeakFall = 0.01f;
// Above this share of its height a bar is drawn in the hot colour.
inline constexpr float kHotLevel = 0.9f;

// A peak level as a share of the meter: -48 dB and below empty, 0 dB at 48/54, +6 dB full.
inline float meterTarget (float peak) noexcept
{
    if (! (peak > 0.0f))
        return 0.0f;
    const float db = std::max (20.0f * std::log10 (peak), -60.0f);
    return std::clamp ((db + 48.0f) / 54.0f, 0.0f, 1.0f);
}

// A track meter: the bar jumps up and falls by 14 % a tick; the peak line holds for 30 ticks
// after its last new maximum, then falls by 0.02 a tick.
inline void followTrackMeter (float target, float& meter, float& peak, int& hold) noexcept
{
    meter = std::max (meter * kMeterFall, target);
    if (target >= peak)
    {
        peak = target;
        hold = kPeakHoldTicks;
        return;
    }
    hold = std::max (hold - 1, -1);
    if (hold < 0)
        peak = std::max (peak - kTrackPeakFall, 0.0f);
}

// A master side: the same bar, and a peak line that falls by 0.01 a tick at once.
inline void followMasterMeter (float target, float& meter, float& peak) noexcept
{
    meter = std::max (meter * kMeterFall, target);
    peak = target >= peak ? target : std::max (peak - kMasterPeakFall, 0.0f);
}
} // namespace quav::mixer

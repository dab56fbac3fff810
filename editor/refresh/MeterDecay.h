#pragma once

#include <atomic>

// How the panel's meters, pad pulses and slice flashes rise and fall, one refresh tick at a
// time. The audio thread only raises peaks and counters; these turn them into display values.
namespace quav::meters
{
// Takes a peak the render raised and leaves 0 behind in one exchange, so every peak between
// two ticks is seen exactly once. Any thread.
inline float takePeakLevel (std::atomic<float>& field) noexcept
{
    return field.exchange (0.0f);
}

inline constexpr int kOutputPeakHoldTicks = 30;
inline constexpr int kLoadPeakHoldTicks = 60;

// One side of the output meter. A new peak jumps in and holds for 29 more ticks; an equal
// peak holds again.
inline void followOutputSide (float peak, float& level, float& held, int& holdTicks) noexcept
{
    level = peak > level ? peak : level * 0.88f;
    if (peak >= held)
    {
        held = peak;
        holdTicks = kOutputPeakHoldTicks;
        return;
    }
    if (holdTicks-- <= 1)
        held *= 0.92f;
}

// The CPU meter: the load as the render smooths it and its held peak, which holds for 59
// more ticks, then falls by 5 % a tick but never below the load. True when either shown
// value changed.
inline bool followLoad (float load, float peak, float& shownLoad, float& shownPeak, int& holdTicks) noexcept
{
    const float before[] = { shownLoad, shownPeak };
    shownLoad = load;
    if (peak >= shownPeak)
    {
        shownPeak = peak;
        holdTicks = kLoadPeakHoldTicks;
    }
    else if (holdTicks-- <= 1)
    {
        const float fallen = shownPeak * 0.95f;
        shownPeak = fallen > load ? fallen : load;
    }
    return shownLoad != before[0] || shownPeak != before[1];
}

// A pad's pulse: 1 on a trigger, then x0.78 a tick and 0 once below 0.03.
inline float nextPulse (bool triggered, float pulse) noexcept
{
    if (triggered)
        return 1.0f;
    return pulse < 0.03f ? 0.0f : pulse * 0.78f;
}

// A slice's flash: x0.82 a tick while above 0.02, then 0.
inline float nextFlash (float flash) noexcept
{
    return flash > 0.02f ? flash * 0.82f : 0.0f;
}
} // namespace quav::meters

/*
 * Prepares recent audio from a ring buffer for a Fourier transform and turns the resulting
 * magnitudes into smoothed band levels. The caller runs the transform between takeWindowedSamples
 * and bandTargetDb, then passes each target through smoothBand.
 */
#include "editor/refresh/SpectrumBands.h"

#include <algorithm>
#include <cmath>

namespace quav::spectrum
{
namespace
{
constexpr double kLowestHz = 20.0, kSpanRatio = 1000.0, kMinimumRate = 8000.0;
constexpr int kHighestBin = 1023;
constexpr float kFullScaleMagnitude = 512.0f; // a unit sine's peak bin under this window
// Masking wraps an index correctly only while kRingSize is a power of two.
constexpr std::uint32_t kRingMask = kRingSize - 1;
} // namespace

double bandFrequency (int band) noexcept
{
    // Bands are spaced by equal ratios, from 20 Hz at band 0 to 20000 Hz at the last.
    return kLowestHz * std::pow (kSpanRatio, (double)band / (double)(kBands - 1));
}

int bandBin (int band, double sampleRate) noexcept
{
    const double rate = sampleRate < kMinimumRate ? kMinimumRate : sampleRate;
    const int bin = (int)(bandFrequency (band) / rate * kFftSize);
    // Bin 0, the constant offset, is never shown.
    return std::clamp (bin, 1, kHighestBin);
}

void takeWindowedSamples (const std::atomic<float>* ring, std::uint32_t writePosition,
                          std::array<float, 2 * kFftSize>& data) noexcept
{
    // Unsigned arithmetic: the first index may lie "before" zero and must wrap, not go negative.
    const std::uint32_t first = writePosition - (std::uint32_t)kFftSize;
    // Dividing by the size less one brings the window to zero at both ends.
    const double step = 2.0 * 3.14159265358979323846 / (double)(kFftSize - 1);
    for (int k = 0; k < kFftSize; ++k)
    {
        const float sample = ring[(first + (std::uint32_t)k) & kRingMask].load (std::memory_order_relaxed);
        const float window = 0.5f - 0.5f * (float)std::cos (step * k);
        data[(size_t)k] = sample * window;
    }
    std::fill (data.begin() + kFftSize, data.end(), 0.0f);
}

float bandTargetDb (const std::array<float, 2 * kFftSize>& magnitudes, int band, double sampleRate) noexcept
{
    const float m = magnitudes[(size_t)bandBin (band, sampleRate)] / kFullScaleMagnitude;
    // The test keeps zero away from the logarithm. A magnitude of 256 is half of full scale, about
    // -6 dB before the limits.
    const float db = m > 0.0f ? std::max (20.0f * std::log10 (m), kFloorDb) : kFloorDb;
    return std::min (db, kCeilingDb);
}

float smoothBand (float current, float target) noexcept
{
    // Rising and falling bands close a different share of the gap per call.
    return current + (target - current) * (current < target ? kRise : kFall);
}
} // namespace quav::spectrum

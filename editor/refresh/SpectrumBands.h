#pragma once

#include <array>
#include <atomic>
#include <cstdint>

// The analyser's arithmetic: the newest samples of the processor's ring, windowed for the
// FFT, and the 200 logarithmic bands the EQ graph draws, in dB and smoothed over time.
// Allocation-free: the refresh tick runs it 30 times a second.
namespace quav::spectrum
{
inline constexpr int kFftOrder = 11;
inline constexpr int kFftSize = 1 << kFftOrder; // 2048
inline constexpr int kRingSize = 4096;
inline constexpr int kBands = 200;
inline constexpr float kFloorDb = -100.0f;
inline constexpr float kCeilingDb = 6.0f;
inline constexpr float kRise = 0.6f;
inline constexpr float kFall = 0.15f;

// Band j's frequency: 20 × 1000^(j / 199) Hz.
double bandFrequency (int band) noexcept;

// The FFT bin that stands for a band at a rate (below 8000 Hz counts as 8000): 1..1023.
int bandBin (int band, double sampleRate) noexcept;

// Copies the kFftSize samples written last before `writePosition` into data[0..2047],
// oldest first, with a Hann window that is 0 at both ends, and zeroes data[2048..4095].
// The position wraps into the ring by its low 12 bits, whatever its value.
void takeWindowedSamples (const std::atomic<float>* ring, std::uint32_t writePosition,
                          std::array<float, 2 * kFftSize>& data) noexcept;

// A band's level from the FFT magnitudes: the magnitude of its bin scaled so a full-scale
// sine reads 0 dB, in dB within -100..+6.
float bandTargetDb (const std::array<float, 2 * kFftSize>& magnitudes, int band, double sampleRate) noexcept;

// One tick of smoothing: 60 % of the way up to a higher target, 15 % of the way down.
float smoothBand (float current, float target) noexcept;
} // namespace quav::spectrum

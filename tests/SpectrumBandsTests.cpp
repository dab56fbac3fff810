// Guards the analyser's arithmetic: a full-scale sine that does not read 0 dB at its band,
// a read position that goes negative or past the ring instead of wrapping, smoothing that
// rises or falls at the wrong rate, levels above +6 dB or below -100 dB, a rate below
// 8000 Hz mapping bands to bins past the spectrum, and a tick that takes memory.
#include "editor/refresh/SpectrumBands.h"
#include "tests/support/AllocationCounter.h"

#include <juce_dsp/juce_dsp.h>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace quav::spectrum;

namespace
{
using Ring = std::array<std::atomic<float>, kRingSize>;
using FftData = std::array<float, 2 * kFftSize>;

// Fills the ring as the render would, sample n at position n (wrapped), for the positions
// before `end`, with a sine of `bin` cycles per 2048 samples at the given amplitude.
void writeSine (Ring& ring, std::uint32_t end, double bin, float amplitude)
{
    for (std::uint32_t k = 0; k < (std::uint32_t)kRingSize; ++k)
    {
        const std::uint32_t position = end - (std::uint32_t)kRingSize + k;
        const double phase = 2.0 * juce::MathConstants<double>::pi * bin * (double)position / kFftSize;
        ring[position & (kRingSize - 1)].store (amplitude * (float)std::sin (phase));
    }
}

int bandAtBin (int bin, double rate)
{
    for (int band = 0; band < kBands; ++band)
        if (bandBin (band, rate) == bin)
            return band;
    return -1;
}

float levelAfterFft (const Ring& ring, std::uint32_t position, int band, double rate)
{
    FftData data {};
    takeWindowedSamples (ring.data(), position, data);
    juce::dsp::FFT fft (kFftOrder);
    fft.performFrequencyOnlyForwardTransform (data.data());
    return bandTargetDb (data, band, rate);
}
} // namespace

TEST (SpectrumBands, FullScaleSineAtABinCentreReadsAboutZeroDbWhereverTheWritePositionIs)
{
    constexpr double rate = 44100.0;
    constexpr int bin = 93; // about 2 kHz
    const int band = bandAtBin (bin, rate);
    ASSERT_GE (band, 0);
    auto ring = std::make_unique<Ring>();
    // Early positions wrap back across the ring's start; the last one is where the render's
    // count wraps to zero.
    for (const std::uint32_t position : { 0u, 100u, 2048u, 4096u + 37u, 0x7fffffffu })
    {
        SCOPED_TRACE (position);
        writeSine (*ring, position, bin, 1.0f);
        EXPECT_NEAR (levelAfterFft (*ring, position, band, rate), 0.0f, 0.2f);
        // Half the amplitude is 6 dB down; another band far away stays near the floor.
        writeSine (*ring, position, bin, 0.5f);
        EXPECT_NEAR (levelAfterFft (*ring, position, band, rate), -6.02f, 0.2f);
        EXPECT_LT (levelAfterFft (*ring, position, 180, rate), -60.0f); // about 10 kHz
    }
}

TEST (SpectrumBands, TheNewestSamplesComeOldestFirstUnderAWindowClosedAtBothEnds)
{
    auto ring = std::make_unique<Ring>();
    for (int i = 0; i < kRingSize; ++i)
        (*ring)[(size_t)i].store (1.0f);
    FftData data;
    data.fill (7.0f);
    takeWindowedSamples (ring->data(), 10u, data);
    EXPECT_FLOAT_EQ (data[0], 0.0f);
    EXPECT_NEAR (data[kFftSize - 1], 0.0f, 1.0e-6f);
    EXPECT_NEAR (data[kFftSize / 2], 1.0f, 1.0e-5f);
    for (int k = kFftSize; k < 2 * kFftSize; ++k)
        ASSERT_EQ (data[(size_t)k], 0.0f) << k;

    // The last sample written (position 9) is the newest; one written at 10 is not taken.
    (*ring)[9].store (0.0f);
    (*ring)[10].store (100.0f);
    takeWindowedSamples (ring->data(), 10u, data);
    EXPECT_EQ (data[kFftSize - 1], 0.0f);
    for (int k = 0; k < kFftSize; ++k)
        ASSERT_LT (data[(size_t)k], 1.5f) << k;
}

TEST (SpectrumBands, BandsMapToBinsWithinTheSpectrumAtEveryRate)
{
    EXPECT_NEAR (bandFrequency (0), 20.0, 1.0e-9);
    EXPECT_NEAR (bandFrequency (kBands - 1), 20000.0, 1.0e-6);
    for (const double rate : { 0.0, 4000.0, 8000.0, 44100.0, 192000.0 })
        for (int band = 0; band < kBands; ++band)
        {
            const int bin = bandBin (band, rate);
            ASSERT_GE (bin, 1);
            ASSERT_LE (bin, 1023);
        }
    // Below 8000 Hz the mapping is that of 8000 Hz: 20 kHz lies past its spectrum.
    for (int band : { 0, 120, 199 })
    {
        EXPECT_EQ (bandBin (band, 4000.0), bandBin (band, 8000.0));
        EXPECT_EQ (bandBin (band, 0.0), bandBin (band, 8000.0));
    }
    EXPECT_EQ (bandBin (199, 8000.0), 1023);
    EXPECT_EQ (bandBin (0, 44100.0), 1); // the lowest bands all read bin 1
}

TEST (SpectrumBands, LevelsStayBetweenTheFloorAndPlusSix)
{
    FftData magnitudes {};
    const int band = 150;
    const auto bin = (size_t)bandBin (band, 48000.0);
    const struct
    {
        float magnitude, db;
    } cases[] = { { 0.0f, -100.0f },         { 1.0e-9f, -100.0f }, { 512.0f, 0.0f },
                  { 512.0f * 100.0f, 6.0f }, { -3.0f, -100.0f },   { std::nanf (""), -100.0f } };
    for (const auto& c : cases)
    {
        magnitudes[bin] = c.magnitude;
        EXPECT_NEAR (bandTargetDb (magnitudes, band, 48000.0), c.db, 1.0e-4f) << c.magnitude;
    }
}

TEST (SpectrumBands, RisesSixtyPercentAndFallsFifteenPercentOfTheWayPerTick)
{
    const struct
    {
        float from, to, next;
    } cases[] = { { -100.0f, 0.0f, -40.0f },
                  { -40.0f, 0.0f, -16.0f },
                  { 0.0f, -100.0f, -15.0f },
                  { -15.0f, -100.0f, -27.75f },
                  { -20.0f, -20.0f, -20.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (smoothBand (c.from, c.to), c.next, 1.0e-4f) << c.from << " -> " << c.to;

    // Silence: each tick covers 15 % of what is left towards the floor.
    float level = 0.0f;
    for (int tick = 0; tick < 30; ++tick)
        level = smoothBand (level, kFloorDb);
    EXPECT_NEAR (level, -100.0f * (1.0f - std::pow (0.85f, 30.0f)), 1.0e-3f);
}

TEST (SpectrumBands, ATickOfTheAnalyserTakesNoMemory)
{
    auto ring = std::make_unique<Ring>();
    writeSine (*ring, 5000u, 40.0, 0.8f);
    FftData data {};
    std::array<float, kBands> levels {};
    juce::dsp::FFT fft (kFftOrder);
    fft.performFrequencyOnlyForwardTransform (data.data()); // a first run may set up tables

    quav::test::ScopedAllocationCounter counter;
    takeWindowedSamples (ring->data(), 5000u, data);
    fft.performFrequencyOnlyForwardTransform (data.data());
    for (int band = 0; band < kBands; ++band)
        levels[(size_t)band] = smoothBand (levels[(size_t)band], bandTargetDb (data, band, 44100.0));
    EXPECT_EQ (counter.count(), 0u);
}

#pragma once

#include "processor/QuavConstants.h"

#include <array>

// The four-band EQ with low and high cuts that every track and the master bus carry, and
// the response curve the EQ page draws. Coefficients and filter memory are doubles; the
// samples passed in and out are floats.
namespace quav
{
inline constexpr int kMaxEqSections = 12;
inline constexpr int kEqCurvePoints = 261;

// The eighteen EQ settings, in the order the designer reads them.
struct EqParams
{
    float lowFreq = 100.0f, lmidFreq = 400.0f, hmidFreq = 2500.0f, highFreq = 8000.0f;
    float lowGain = 0.0f, lmidGain = 0.0f, hmidGain = 0.0f, highGain = 0.0f;
    float lowQ = 0.71f, lmidQ = 0.9f, hmidQ = 0.9f, highQ = 0.71f;
    bool lowBell = false;
    bool highBell = false;
    float lowCutHz = 30.0f;
    float highCutHz = 18000.0f;
    int lowCutSlope = 0;  // 0 off, 1 12 dB, 2 24 dB, 3 48 dB per octave
    int highCutSlope = 0;

    // Field by field, floats compared exactly.
    bool operator== (const EqParams&) const = default;
};

// One biquad, normalised by a0, in transposed direct form II with a state per channel.
// The default section passes its input through.
struct EqSection
{
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    std::array<double, 2> z1 {};
    std::array<double, 2> z2 {};
};

using EqSections = std::array<EqSection, kMaxEqSections>;

// One EQ unit: the active sections (the first `count`), the settings they were designed
// from and the rate they were designed for. Invalid until the first update after a prepare.
struct EqFilter
{
    EqSections sections {};
    int count = 0;
    EqParams params {};
    bool flat = true;
    bool valid = false;
    double sampleRate = kFallbackSampleRate;
    // The row values the settings were last made from, for callers that update every
    // control period: equal values (bit for bit) leave the filter as it is at once.
    std::array<float, kEqValues> madeFrom {};
};

// The record from the eighteen values as the rows store them (TrackParam order from
// EQ LOW FREQ, the same order as the master rows): shapes on at 0.5 or more, slopes rounded
// to the nearest whole number (halves to even) and clamped to 0..3.
EqParams eqParamsFromValues (const std::array<float, kEqValues>& values) noexcept;

// Replaces every non-finite value by its default, so a NaN can neither reach the
// coefficients nor force a redesign on every update.
EqParams sanitisedEqParams (const EqParams& params) noexcept;

// Writes the cascade (low cut, LOW, LMID, HMID, HIGH, high cut) into the first sections
// and returns how many it wrote (0..12); their states are zeroed, the others untouched.
// Any thread: it touches only the array it is given.
int designEqSections (const EqParams& params, double sampleRate, EqSections& sections) noexcept;

// Brings the filter up to date: nothing when the settings did not change; otherwise a
// redesign in which every part of the cascade (low cut, each band, high cut) that keeps its
// number of sections keeps its filter memory, and a part that gains or loses sections
// starts from zero. Audio thread.
void updateEqSections (EqFilter& filter, const EqParams& params) noexcept;

// New rate (0 or below means 44100); invalid until the next update; memories zeroed.
void prepareEqFilter (EqFilter& filter, double sampleRate) noexcept;

// Filters one stereo sample in place through the active sections; nothing when flat.
void processEqSample (EqFilter& filter, float& left, float& right) noexcept;

// |H| of one section at a frequency.
double eqSectionMagnitude (const EqSection& section, double hertz, double sampleRate) noexcept;

// The display's frequencies: 20 × 1000^(i / 260) Hz for i = 0..260.
double eqCurveFrequency (int index) noexcept;

// The linear magnitude of the whole EQ at the display's 261 frequencies, designed at the
// given rate (at least 8000 Hz). Any thread; designs into its own scratch sections.
void computeEqCurve (const EqParams& params, double sampleRate, std::array<float, kEqCurvePoints>& magnitudes) noexcept;
} // namespace quav

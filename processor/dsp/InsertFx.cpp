/*
 * Sizes an insert slot for its sample rate and clears it to silence, and holds the type table and
 * the per-thread audio mark. Preparation derives the coefficients and line lengths, passes the
 * rate to the engines and ends in the reset. The reset allocates nothing here and keeps sizes and
 * coefficients, so the sample path can also run it when a wet pair is not finite.
 */
#include "processor/dsp/InsertFx.h"

#include "processor/dsp/DspShared.h"

#include <algorithm>
#include <cmath>

namespace quav
{
// Indexed by InsertType, so the rows must keep the enum's order; too few rows would still compile
// and leave null names at the end.
const InsertTypeInfo insertTypeInfo[itCount] = {
    { "OFF", "A", "B", false },
    { "DRIVE", "DRIVE", "TONE", true },
    { "FOLD", "FOLD", "BIAS", true },
    { "LOFI", "BITS", "RATE", false },
    { "CHORUS", "SPEED", "DEPTH", false },
    { "PHASER", "SPEED", "FEEDBK", true },
    { "FLANGER", "SPEED", "FEEDBK", true },
    { "RING", "FREQ", "SHAPE", false },
    { "STUTTER", "LENGTH", "REPEAT", false },
    { "RESONATOR", "PITCH", "DECAY", true },
    { "TAPE STOP", "TIME", "STOP", false },
    { "FREQ SHIFT", "SHIFT", "FEEDBK", true },
    { "ECHO", "TIME", "FEEDBK", false },
    { "SPACE", "SIZE", "DECAY", false },
    { "FILTER", "CUTOFF", "RESO", false },
    { "DJ FILTER", "LP <> HP", "RESO", false },
};

const InsertTypeInfo& getInsertTypeInfo (int type) noexcept
{
    return insertTypeInfo[type > itOff && type < itCount ? type : itOff];
}

//==============================================================================
namespace
{
constinit thread_local bool markedAudioThread = false;

// Lines in seconds of audio plus a guard for the interpolated reads.
constexpr double kShortLineSeconds = 0.05;
// STUTTER and TAPE STOP share these lines. A whole beat fits down to about 80 BPM (60 / 0.75);
// slower ones are cut to the line length less 4.
constexpr double kLongLineSeconds = 0.75;
constexpr int kLineGuard = 8;
} // namespace

ScopedAudioThread::ScopedAudioThread() noexcept : previous (markedAudioThread)
{
    markedAudioThread = true;
}

ScopedAudioThread::~ScopedAudioThread() noexcept
{
    // Restoring the earlier value, not false, keeps the mark set when guards are nested.
    markedAudioThread = previous;
}

bool onAudioThread() noexcept
{
    return markedAudioThread;
}

//==============================================================================
void InsertFx::prepare (double rate)
{
    const double fs = rate > 0.0 ? rate : 44100.0;
    // One-pole step for a 0.3 s time constant: at 48000 it is about 1 / 14400 per sample.
    autoGainCoef = static_cast<float> (1.0 - std::exp (-1.0 / (0.3 * fs)));
    shelfLowCoef = static_cast<float> (1.0 - std::exp (-2.0 * kPi * 250.0 / fs));
    shelfHighCoef = static_cast<float> (1.0 - std::exp (-2.0 * kPi * 4000.0 / fs));
    driveToneCoef = static_cast<float> (1.0 - std::exp (-2.0 * kPi * 1200.0 / fs));
    cutoffGlideCoef = static_cast<float> (1.0 - std::exp (-1.0 / (0.008 * fs)));

    prepareEngines (fs); // stores the rate under the engine lock that creators read it under

    const auto shortLength = static_cast<size_t> (std::ceil (kShortLineSeconds * fs)) + kLineGuard;
    const auto longLength = static_cast<size_t> (std::ceil (kLongLineSeconds * fs)) + kLineGuard;
    shortLineL.assign (shortLength, 0.0f);
    shortLineR.assign (shortLength, 0.0f);
    longLineL.assign (longLength, 0.0f);
    longLineR.assign (longLength, 0.0f);
    // A arrives within 0..1, so −1 never matches it and the next RESONATOR pair recomputes.
    resonatorPitch = -1.0f; // the loop lengths depend on the rate and the line length
    tanOfGlide.forget();    // it divides by the rate
    reset();
}

void InsertFx::reset() noexcept
{
    powerIn = 0.0f;
    powerOut = 0.0f;
    autoGain = 1.0f;
    modPhase = 0.0;
    ringPhase = 0.0;
    driveTone = {};
    foldPrev = {};
    foldDc = {};
    lofiHeld = {};
    lofiCountdown = 0;
    shortWrite = 0;
    flangerFeedback = {};
    phaserStage = {};
    phaserFeedback = {};
    phaserSpan = {};
    for (auto* line : { &shortLineL, &shortLineR, &longLineL, &longLineR })
        std::fill (line->begin(), line->end(), 0.0f);
    stutterCount = 0;
    stutterLength = 0;
    // A total of 0 makes the next STUTTER pair start a new recording.
    stutterTotal = 0;
    tapeWrite = 0;
    tapeRead = 0.0;
    tapeSpeed = 1.0;
    svfIc1 = {};
    svfIc2 = {};
    // Negative means no cutoff yet: the filter then takes its target at once instead of gliding.
    // Real values start at ln 20, about 3.
    logCutoff = -1.0f; // damping keeps its value, so a reset does not jump the resonance
    shelfLow = {};
    shelfHigh = {};
    resonatorDamp = {};
    shifterState = {};
    shifterDelayed = {};
    shifterFeedback = {};
    shiftPhase = 0.0;
    resetEngines();
}

void InsertFx::setSpaceValues (float preMs, float lowDb, float highDb) noexcept
{
    // NaN would pass through the later std::clamp, so it is stopped here; range limits are applied
    // on use.
    spacePreMs = std::isfinite (preMs) ? preMs : 0.0f;
    spaceLowDb = std::isfinite (lowDb) ? lowDb : 0.0f;
    spaceHighDb = std::isfinite (highDb) ? highDb : 0.0f;
}
} // namespace quav

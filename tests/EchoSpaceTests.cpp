// Guards the shared ECHO and SPACE against delays outside their lines, glides that jump or
// crawl, runaway DIGITAL feedback, old audio replayed after a change of kind, a reverb whose
// decay strays from its setting, a freeze that loses or takes in sound, a clicking modulation,
// records built wrongly from the master settings, a NaN or an infinity kept for ever in the
// feedback, and allocation on the audio thread.

#include "processor/dsp/EchoEngine.h"
#include "processor/dsp/SpaceEngine.h"
#include "support/AllocationCounter.h"
#include "support/ToneMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kPi = 3.14159265358979323846;

struct Stereo
{
    std::vector<float> left, right;
    explicit Stereo (size_t n, float value = 0.0f) : left (n, value), right (n, value) {}
};

EchoParams echoParams (int kind, double delay, float feedback = 0.0f, float wow = 0.0f)
{
    EchoParams p;
    p.kind = kind;
    p.delaySamples = delay;
    p.feedback = feedback;
    p.toneHz = 16000.0f;
    p.wow = wow;
    p.level = 1.0f;
    return p;
}

// Runs the echo over the input in blocks of 256 and returns what it added.
Stereo runEcho (EchoEngine& echo, const Stereo& in, const EchoParams& p)
{
    Stereo out (in.left.size());
    for (size_t start = 0; start < in.left.size(); start += 256)
    {
        const int n = static_cast<int> (std::min<size_t> (256, in.left.size() - start));
        echo.process (in.left.data() + start, in.right.data() + start, out.left.data() + start,
                      out.right.data() + start, n, p);
    }
    return out;
}

Stereo impulse (size_t n, float amplitude = 1.0f)
{
    Stereo s (n);
    s.left[0] = s.right[0] = amplitude;
    return s;
}

float peakOf (const std::vector<float>& v, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < std::min (to, v.size()); ++i)
        peak = std::max (peak, std::abs (v[i]));
    return peak;
}

SpaceParams spaceParams (int kind, float decay, float damping = 0.0f)
{
    SpaceParams p;
    p.kind = kind;
    p.size = 0.5f;
    p.decaySeconds = decay;
    p.damping = damping;
    p.predelayMs = 0.0f;
    p.level = 1.0f;
    return p;
}

Stereo runSpace (SpaceEngine& space, const Stereo& in, const SpaceParams& p)
{
    Stereo out (in.left.size());
    for (size_t start = 0; start < in.left.size(); start += 512)
    {
        const int n = static_cast<int> (std::min<size_t> (512, in.left.size() - start));
        space.process (in.left.data() + start, in.right.data() + start, out.left.data() + start,
                       out.right.data() + start, n, p);
    }
    return out;
}

// Noise through two one-pole low-passes at 600 Hz, for `seconds`: a burst whose energy lies
// where the lines' linear reads lose next to nothing per pass, so what the tests measure is
// the network's own decay.
Stereo lowNoiseBurst (size_t length, double seconds)
{
    Stereo s (length);
    const double c = 1.0 - std::exp (-2.0 * kPi * 600.0 / kRate);
    double a = 0.0, b = 0.0;
    uint32_t state = 12345;
    for (size_t i = 0; i < std::min (length, static_cast<size_t> (seconds * kRate)); ++i)
    {
        state = state * 1664525u + 1013904223u;
        a += (static_cast<double> (state >> 8) / 16777216.0 - 0.5 - a) * c;
        b += (a - b) * c;
        s.left[i] = s.right[i] = static_cast<float> (4.0 * b);
    }
    return s;
}

double energy (const Stereo& s, size_t from, size_t to)
{
    double e = 0.0;
    for (size_t i = from; i < std::min (to, s.left.size()); ++i)
        e += static_cast<double> (s.left[i]) * s.left[i] + static_cast<double> (s.right[i]) * s.right[i];
    return e;
}
} // namespace

//==============================================================================
TEST (EchoEngine, PrepareSizesFourSecondLines)
{
    EchoEngine echo;
    EXPECT_EQ (echo.lineLength(), 0);
    echo.prepare (kRate);
    EXPECT_EQ (echo.lineLength(), 4 * 48000 + 16);
    echo.prepare (0.0);
    EXPECT_EQ (echo.getSampleRate(), 44100.0);
    EXPECT_EQ (echo.lineLength(), 4 * 44100 + 16);

    // An unprepared engine adds nothing and does not crash.
    EchoEngine fresh;
    Stereo out (64, 0.25f);
    const Stereo in = impulse (64);
    fresh.process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 64, echoParams (0, 10.0));
    EXPECT_EQ (out.left[10], 0.25f);
}

// The first echo of an impulse falls exactly on the delay (a whole number of samples reads
// the line without interpolation); below one sample acts as one; beyond the line is held at
// its length minus 8 (REVERSE: half of it minus 8); a NaN acts as one sample.
TEST (EchoEngine, DelayLimits)
{
    struct Case
    {
        int kind;
        double given;
        double expected;
    };
    const double N = 4 * 48000 + 16;
    const Case cases[] = {
        { ekDigital, 4800.0, 4800.0 },     { ekDigital, 0.3, 1.0 },          { ekTape, -5.0, 1.0 },
        { ekDigital, 1.0e9, N - 8.0 },     { ekBucket, N, N - 8.0 },         { ekReverse, 1.0e9, N / 2 - 8.0 },
        { ekReverse, 200.0, 200.0 },       { ekDigital, std::numeric_limits<double>::quiet_NaN(), 1.0 },
    };
    for (const auto& c : cases)
    {
        EchoEngine echo;
        echo.prepare (kRate);
        runEcho (echo, Stereo (1), echoParams (c.kind, c.given));
        EXPECT_DOUBLE_EQ (echo.currentDelay(), c.expected) << c.kind << " " << c.given;
    }

    for (const double delay : { 1.0, 4800.0 })
    {
        EchoEngine echo;
        echo.prepare (kRate);
        const auto out = runEcho (echo, impulse (6000), echoParams (ekDigital, delay));
        const auto at = static_cast<size_t> (delay);
        EXPECT_FLOAT_EQ (out.left[at], 1.0f);
        EXPECT_FLOAT_EQ (out.right[at], 1.0f);
        EXPECT_EQ (peakOf (out.left, 0, at), 0.0f);
    }
}

// After a fresh start the delay glides to a new target with a 120 ms time constant (10 ms
// for DIGITAL); a change of kind jumps straight to the target.
TEST (EchoEngine, DelayGlides)
{
    for (const auto& [kind, tau] : { std::pair { ekTape, 0.12 }, std::pair { ekDigital, 0.01 } })
    {
        EchoEngine echo;
        echo.prepare (kRate);
        runEcho (echo, Stereo (1), echoParams (kind, 4800.0));
        EXPECT_DOUBLE_EQ (echo.currentDelay(), 4800.0);
        runEcho (echo, Stereo (static_cast<size_t> (tau * kRate)), echoParams (kind, 9600.0));
        EXPECT_NEAR ((echo.currentDelay() - 4800.0) / 4800.0, 1.0 - std::exp (-1.0), 0.002) << kind;
        runEcho (echo, Stereo (static_cast<size_t> (10.0 * tau * kRate)), echoParams (kind, 9600.0));
        EXPECT_NEAR (echo.currentDelay(), 9600.0, 1.0);

        // Another kind starts fresh at its own target.
        runEcho (echo, Stereo (1), echoParams (kind == ekTape ? ekBucket : ekTape, 2000.0));
        EXPECT_DOUBLE_EQ (echo.currentDelay(), 2000.0);
    }
}

// DIGITAL with feedback up to 1 clips its feedback hard at ±2; above 1 it saturates softly
// like the other kinds, below 1 / 1.1 (their saturator's ceiling). The second echo of a loud
// impulse is the clipped feedback itself.
TEST (EchoEngine, DigitalFeedbackClipsAtTwo)
{
    struct Case
    {
        int kind;
        float feedback;
        float expectedPeak;
    };
    const Case cases[] = {
        { ekDigital, 1.0f, 2.0f },
        { ekDigital, 1.05f, 1.0f / 1.1f },
        { ekTape, 1.0f, 1.0f / 1.1f },
        { ekReverse, 1.0f, 1.0f / 1.1f },
    };
    for (const auto& c : cases)
    {
        EchoEngine echo;
        echo.prepare (kRate);
        EchoParams p = echoParams (c.kind, 1000.0, c.feedback);
        const auto out = runEcho (echo, impulse (2100, 100.0f), p);
        if (c.kind == ekReverse)
        {
            EXPECT_LE (peakOf (out.left, 0, out.left.size()), 100.0f * 1.0001f);
            continue;
        }
        EXPECT_NEAR (out.left[1000], 100.0f, 1.0e-3f);
        EXPECT_NEAR (peakOf (out.left, 1500, 2100), c.expectedPeak, 1.0e-3f) << c.kind << " " << c.feedback;
    }

    // Full feedback for a minute of signal stays bounded.
    EchoEngine echo;
    echo.prepare (kRate);
    Stereo noise (48000 * 20);
    uint32_t state = 1;
    for (size_t i = 0; i < noise.left.size(); ++i)
    {
        state = state * 1664525u + 1013904223u;
        noise.left[i] = noise.right[i] = static_cast<float> (state >> 8) / 16777216.0f - 0.5f;
    }
    for (const int kind : { ekTape, ekDigital, ekBucket, ekReverse })
    {
        const auto out = runEcho (echo, noise, echoParams (kind, 3000.0, 1.05f, 1.0f));
        EXPECT_LT (peakOf (out.left, 0, out.left.size()), 50.0f) << kind;
    }
}

TEST (EchoEngine, KindChangeClearsTheLines)
{
    EchoEngine echo;
    echo.prepare (kRate);
    runEcho (echo, impulse (100), echoParams (ekTape, 2000.0, 0.8f));

    // The same kind plays the echo 2000 samples after the impulse ...
    EchoEngine same;
    same.prepare (kRate);
    runEcho (same, impulse (100), echoParams (ekTape, 2000.0, 0.8f));
    EXPECT_GT (peakOf (runEcho (same, Stereo (4000), echoParams (ekTape, 2000.0, 0.8f)).left, 0, 4000), 0.5f);

    // ... another kind starts from silence.
    const auto out = runEcho (echo, Stereo (8000), echoParams (ekDigital, 2000.0, 0.8f));
    EXPECT_EQ (peakOf (out.left, 0, 8000), 0.0f);
    EXPECT_EQ (peakOf (out.right, 0, 8000), 0.0f);
    EXPECT_EQ (echo.currentKind(), ekDigital);

    // Kinds outside 0..3 are clamped.
    runEcho (echo, Stereo (1), echoParams (17, 100.0));
    EXPECT_EQ (echo.currentKind(), ekReverse);
}

// A level of 0 still runs the engine; null inputs are silence; outputs are added to.
TEST (EchoEngine, LevelZeroKeepsRunningAndOutputsAreAdded)
{
    EchoEngine echo;
    echo.prepare (kRate);
    EchoParams quiet = echoParams (ekDigital, 1000.0, 0.5f);
    quiet.level = 0.0f;
    const auto silent = runEcho (echo, impulse (600), quiet);
    EXPECT_EQ (peakOf (silent.left, 0, 600), 0.0f);

    Stereo out (1000, 0.25f);
    echo.process (nullptr, nullptr, out.left.data(), out.right.data(), 1000, echoParams (ekDigital, 1000.0, 0.5f));
    EXPECT_FLOAT_EQ (out.left[0], 0.25f);
    EXPECT_FLOAT_EQ (out.left[400], 1.25f); // the impulse, 1000 samples after it went in
    EXPECT_FLOAT_EQ (out.right[400], 1.25f);
}

// Ping-pong: the mono sum enters the left line, and each line's feedback crosses over.
TEST (EchoEngine, PingPongCrossesTheFeedback)
{
    EchoEngine echo;
    echo.prepare (kRate);
    EchoParams p = echoParams (ekDigital, 1000.0, 0.9f);
    p.pingPong = true;
    Stereo in (2600);
    in.left[0] = 1.0f;
    const auto out = runEcho (echo, in, p);
    EXPECT_FLOAT_EQ (out.left[1000], 0.5f);
    EXPECT_EQ (peakOf (out.right, 0, 1990), 0.0f);
    EXPECT_GT (peakOf (out.right, 1990, 2100), 0.3f);
    EXPECT_LT (peakOf (out.left, 1990, 2100), 1.0e-6f);
}

// TAPE wobbles its delay, DIGITAL never does.
TEST (EchoEngine, WowMovesOnlyTheAnalogueKinds)
{
    const auto echoPeakAt = [] (int kind, float wow) {
        EchoEngine echo;
        echo.prepare (kRate);
        const auto out = runEcho (echo, impulse (30000), echoParams (kind, 24000.0, 0.0f, wow));
        size_t at = 0;
        for (size_t i = 0; i < out.left.size(); ++i)
            if (std::abs (out.left[i]) > std::abs (out.left[at]))
                at = i;
        return static_cast<long> (at);
    };
    EXPECT_EQ (echoPeakAt (ekDigital, 1.0f), 24000);
    EXPECT_EQ (echoPeakAt (ekTape, 0.0f), 24000);
    EXPECT_GT (std::abs (echoPeakAt (ekTape, 1.0f) - 24000), 20);
}

// REVERSE reads its window backwards: a rising ramp comes back falling, through the second
// tap, weighted by its triangular window.
TEST (EchoEngine, ReverseReadsBackwards)
{
    const int C = 1000;
    EchoEngine echo;
    echo.prepare (kRate);
    Stereo in (static_cast<size_t> (2 * C));
    for (int n = 0; n < C; ++n)
        in.left[static_cast<size_t> (n)] = in.right[static_cast<size_t> (n)] = static_cast<float> (n) / C;
    const auto out = runEcho (echo, in, echoParams (ekReverse, C));
    for (int n = C / 2 + 2; n < C - 2; ++n)
    {
        const double phase = static_cast<double> (n) / C - 0.5;
        const double weight = 1.0 - std::abs (2.0 * phase - 1.0);
        const double expected = weight * static_cast<double> (C - 1 - n) / C;
        ASSERT_NEAR (out.left[static_cast<size_t> (n)], expected, 1.0e-4) << n;
    }
}

TEST (EchoEngine, SharedRecordFromTheMasterSettings)
{
    struct Case
    {
        bool sync;
        double tempo;
        int division;
        float timeMs;
        double expected;
    };
    const Case cases[] = {
        { true, 120.0, 5, 0.0f, 24000.0 },      // 1/4 at 120 bpm: half a second
        { true, 120.0, 8, 0.0f, 96000.0 },      // 1 BAR
        { true, 120.0, 0, 0.0f, 6000.0 },       // 1/16
        { true, 120.0, 1, 0.0f, 8000.0 },       // 1/8T
        { true, 90.0, 99, 0.0f, 128000.0 },     // division clamped to 1 BAR
        { true, 0.0, 5, 0.0f, 48000.0 * 60.0 }, // tempo below 1 counts as 1
        { false, 120.0, 5, 350.0f, 16800.0 },
        { false, 120.0, 5, 5.0f, 480.0 },       // ECHO TIME limited to 10..2000 ms
    };
    for (const auto& c : cases)
    {
        const EchoParams p = makeSharedEchoParams (kRate, c.tempo, c.sync, c.division, c.timeMs, 0.4f, 0.0f, 0.2f,
                                                   true, 0.8f, 2);
        EXPECT_NEAR (p.delaySamples, c.expected, 1.0e-6) << c.division << " " << c.timeMs;
    }
    const EchoParams low = makeSharedEchoParams (kRate, 120.0, true, 5, 0.0f, 0.4f, 0.0f, 0.2f, true, 0.8f, 2);
    const EchoParams high = makeSharedEchoParams (kRate, 120.0, true, 5, 0.0f, 0.4f, 1.0f, 0.2f, false, 0.8f, 2);
    EXPECT_FLOAT_EQ (low.toneHz, 400.0f);
    EXPECT_NEAR (high.toneHz, 14000.0f, 0.05f);
    EXPECT_TRUE (low.pingPong);
    EXPECT_EQ (low.kind, 2);
    EXPECT_FLOAT_EQ (low.level, 0.8f);
}

//==============================================================================
// The measured decay (Schroeder, −5 to −35 dB, extrapolated to −60 dB) of each kind's
// response to a short low burst, without damping, against its limited setting: within 5 %.
// (Broadband, the tail falls faster: every pass through a line's linear read takes a little
// of the highs.) The shortest decay, 0.2 s, may measure up to 40 % longer: the diffusers
// ring for about that long on their own.
TEST (SpaceEngine, MeasuredDecayFollowsTheSetting)
{
    struct Case
    {
        int kind;
        float setting;
        double expected;
        double below;
        double above;
    };
    const Case cases[] = {
        { skHall, 1.5f, 1.5, 0.05, 0.05 },     { skHall, 4.0f, 4.0, 0.05, 0.05 },
        { skRoom, 1.5f, 1.5, 0.05, 0.05 },     { skRoom, 10.0f, 2.5, 0.05, 0.05 },  // ROOM at most 2.5 s
        { skPlate, 1.5f, 1.5, 0.05, 0.05 },    { skSpring, 1.5f, 1.5, 0.05, 0.05 },
        { skSpring, 12.0f, 6.0, 0.05, 0.05 },  { skShimmer, 1.5f, 1.5, 0.05, 0.05 }, // SPRING at most 6 s
        { skCloud, 1.5f, 1.5, 0.05, 0.05 },    { skHall, 0.2f, 0.2, 0.05, 0.4 },
    };
    for (const auto& c : cases)
    {
        SpaceEngine space;
        space.prepare (kRate);
        const auto length = static_cast<size_t> ((2.5 * c.expected + 0.5) * kRate);
        const auto out = runSpace (space, lowNoiseBurst (length, 0.01), spaceParams (c.kind, c.setting));
        std::vector<float> mono (length);
        for (size_t i = 0; i < length; ++i)
            mono[i] = out.left[i] + out.right[i];
        const double measured = test::decayTimeSeconds (mono, kRate);
        EXPECT_GT (measured, c.expected * (1.0 - c.below)) << "kind " << c.kind << " setting " << c.setting;
        EXPECT_LT (measured, c.expected * (1.0 + c.above)) << "kind " << c.kind << " setting " << c.setting;
    }
}

// A decay below 0.2 s acts as 0.2 s: the responses are the same sample for sample.
TEST (SpaceEngine, DecayBelowItsFloorActsAsTheFloor)
{
    SpaceEngine a, b;
    a.prepare (kRate);
    b.prepare (kRate);
    const auto shortest = runSpace (a, impulse (24000), spaceParams (skPlate, 0.2f));
    const auto below = runSpace (b, impulse (24000), spaceParams (skPlate, 0.01f));
    EXPECT_EQ (shortest.left, below.left);
    EXPECT_EQ (shortest.right, below.right);
}

// Damping takes the highs out much faster than the lows.
TEST (SpaceEngine, DampingShortensTheHighs)
{
    const auto tailAt = [] (float damping, double hz) {
        SpaceEngine space;
        space.prepare (kRate);
        Stereo in (static_cast<size_t> (1.5 * kRate));
        for (size_t i = 0; i < static_cast<size_t> (0.2 * kRate); ++i)
            in.left[i] = in.right[i] = static_cast<float> (0.3 * std::sin (2.0 * kPi * hz * static_cast<double> (i) / kRate));
        const auto out = runSpace (space, in, spaceParams (skHall, 3.0f, damping));
        return energy (out, static_cast<size_t> (1.0 * kRate), static_cast<size_t> (1.5 * kRate))
               / energy (out, static_cast<size_t> (0.2 * kRate), static_cast<size_t> (0.4 * kRate));
    };
    // Full damping leaves a fifth of a second's tail at 5 kHz below 1 % of the undamped one,
    // while at 300 Hz more than 30 % remains.
    EXPECT_LT (tailAt (1.0f, 5000.0), 0.01 * tailAt (0.0f, 5000.0));
    EXPECT_GT (tailAt (1.0f, 300.0), 0.3 * tailAt (0.0f, 300.0));
}

// Frozen, the tail neither decays nor takes in new sound; unfrozen, it decays again. The
// swaying lines move energy between the network's modes, so the output's energy is compared
// over whole turns of the modulation: within 0.5 dB two turns apart.
TEST (SpaceEngine, FreezeHoldsTheTailLosslessly)
{
    for (const int kind : { skHall, skPlate, skCloud })
    {
        SpaceEngine a, b;
        a.prepare (kRate);
        b.prepare (kRate);
        SpaceParams p = spaceParams (kind, 3.0f, 0.7f);
        const Stereo burst = lowNoiseBurst (static_cast<size_t> (0.5 * kRate), 0.5);
        runSpace (a, burst, p);
        runSpace (b, burst, p);

        p.freeze = true;
        const double turn = 1.0 / (kind == skCloud ? 0.17 : 0.31);
        const auto frozenLength = static_cast<size_t> ((0.5 + 3.0 * turn) * kRate);
        Stereo loud (frozenLength);
        for (size_t i = 0; i < frozenLength; ++i)
            loud.left[i] = loud.right[i] = (i % 97) == 0 ? 1.0f : 0.0f;
        const auto frozenA = runSpace (a, Stereo (frozenLength), p);
        const auto frozenB = runSpace (b, loud, p);
        EXPECT_EQ (frozenA.left, frozenB.left) << "a frozen tail takes no input, kind " << kind;

        const auto at = [] (double seconds) { return static_cast<size_t> (seconds * kRate); };
        const double first = energy (frozenA, at (0.5), at (0.5 + turn));
        const double last = energy (frozenA, at (0.5 + 2.0 * turn), at (0.5 + 3.0 * turn));
        EXPECT_GT (first, 0.0);
        EXPECT_NEAR (10.0 * std::log10 (last / first), 0.0, 0.5) << "kind " << kind;

        p.freeze = false;
        const auto released = runSpace (a, Stereo (at (3.0)), p);
        const double after = energy (released, at (2.0), at (3.0));
        EXPECT_LT (10.0 * std::log10 (after / (last / turn)), -20.0) << "kind " << kind;
    }
}

TEST (SpaceEngine, KindChangeClearsTheNetwork)
{
    SpaceEngine space;
    space.prepare (kRate);
    runSpace (space, impulse (4800), spaceParams (skHall, 5.0f));
    const float sizeBefore = space.currentSize();

    const auto same = runSpace (space, Stereo (4800), spaceParams (skHall, 5.0f));
    EXPECT_GT (peakOf (same.left, 0, 4800), 0.0f);

    const auto other = runSpace (space, Stereo (48000), spaceParams (skShimmer, 5.0f));
    EXPECT_EQ (peakOf (other.left, 0, 48000), 0.0f);
    EXPECT_EQ (peakOf (other.right, 0, 48000), 0.0f);
    EXPECT_EQ (space.currentKind(), skShimmer);
    EXPECT_NEAR (space.currentSize(), sizeBefore, 1.0e-3f);

    runSpace (space, Stereo (1), spaceParams (-3, 1.0f));
    EXPECT_EQ (space.currentKind(), skHall);
}

// The predelay moves the whole response by its length; null inputs are silence and the
// outputs are added to.
TEST (SpaceEngine, PredelayAndOutputs)
{
    const auto firstSound = [] (float predelayMs) {
        SpaceEngine space;
        space.prepare (kRate);
        SpaceParams p = spaceParams (skRoom, 1.0f);
        p.predelayMs = predelayMs;
        const auto out = runSpace (space, impulse (20000), p);
        for (size_t i = 0; i < out.left.size(); ++i)
            if (out.left[i] != 0.0f || out.right[i] != 0.0f)
                return static_cast<long> (i);
        return -1L;
    };
    const long direct = firstSound (0.0f);
    ASSERT_GT (direct, 0);
    // ROOM sways its first line by up to 2 samples, so the shift is exact to 2 samples.
    EXPECT_NEAR (firstSound (100.0f), direct + 4800, 2);
    EXPECT_NEAR (firstSound (400.0f), direct + 12000, 2); // limited to 250 ms

    SpaceEngine space;
    space.prepare (kRate);
    Stereo out (2000, 0.5f);
    space.process (nullptr, nullptr, out.left.data(), out.right.data(), 2000, spaceParams (skHall, 2.0f));
    EXPECT_EQ (peakOf (out.left, 0, 2000), 0.5f);
    EXPECT_EQ (out.right[1999], 0.5f);
}

// The two modulation sines stay continuous over many turns, so the modulated lines never
// jump (a jump of the second sine at each wrap of the first would click).
TEST (SpaceEngine, ModulationIsContinuous)
{
    for (const int kind : { skHall, skCloud })
    {
        SpaceEngine space;
        space.prepare (kRate);
        const SpaceParams p = spaceParams (kind, 2.0f);
        const double rate = kind == skCloud ? 0.17 : 0.31;
        const double maxStep = 2.0 * kPi * 1.53 * rate / kRate * 1.01;
        float out[2] {};
        float previous1 = 0.0f, previous2 = 0.0f;
        double worst1 = 0.0, worst2 = 0.0;
        for (int n = 0; n < static_cast<int> (8.0 * kRate); ++n)
        {
            space.process (nullptr, nullptr, &out[0], &out[1], 1, p);
            if (n > 0)
            {
                worst1 = std::max (worst1, static_cast<double> (std::abs (space.lastModulationSlow() - previous1)));
                worst2 = std::max (worst2, static_cast<double> (std::abs (space.lastModulationSecond() - previous2)));
            }
            previous1 = space.lastModulationSlow();
            previous2 = space.lastModulationSecond();
        }
        EXPECT_LT (worst1, maxStep) << kind;
        EXPECT_LT (worst2, maxStep) << kind;
    }
}

TEST (SpaceEngine, SharedRecordFromTheMasterSettings)
{
    const SpaceParams low = makeSharedSpaceParams (0.55f, 0.0f, 0.4f, 0.0f, false, 0.8f, 3);
    const SpaceParams high = makeSharedSpaceParams (0.55f, 1.0f, 0.4f, 1.0f, true, 0.8f, 3);
    EXPECT_FLOAT_EQ (low.decaySeconds, 0.3f);
    EXPECT_NEAR (high.decaySeconds, 0.3f * 66.7f, 1.0e-4f);
    EXPECT_FLOAT_EQ (low.predelayMs, 0.0f);
    EXPECT_FLOAT_EQ (high.predelayMs, 250.0f);
    EXPECT_TRUE (high.freeze);
    EXPECT_EQ (low.kind, 3);
    EXPECT_FLOAT_EQ (low.size, 0.55f);
    EXPECT_FLOAT_EQ (low.damping, 0.4f);
}

TEST (SpaceEngine, NonFiniteSettingsKeepTheOutputFinite)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    SpaceEngine space;
    space.prepare (kRate);
    SpaceParams p;
    p.size = p.decaySeconds = p.damping = p.predelayMs = nan;
    p.level = 1.0f;
    const auto out = runSpace (space, impulse (20000), p);
    for (const float v : out.left)
        ASSERT_TRUE (std::isfinite (v));
}

//==============================================================================
// A NaN or an infinity in a send would circulate in the feedback for ever and silence the
// return for good. Once it comes back round the engine starts its memory afresh, none of it
// reaches the output, and a later hit is echoed or reverberated as usual.

namespace
{
const float kNonFinite[] = { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                             -std::numeric_limits<float>::infinity() };

// One bad value early in a send, then silence, then a clean impulse at `hitAt`.
Stereo faultThenHit (size_t length, float bad, size_t hitAt)
{
    Stereo in (length);
    in.left[10] = bad;
    in.right[11] = bad;
    in.left[hitAt] = in.right[hitAt] = 0.5f;
    return in;
}

bool allFinite (const Stereo& s)
{
    for (size_t i = 0; i < s.left.size(); ++i)
        if (! std::isfinite (s.left[i]) || ! std::isfinite (s.right[i]))
            return false;
    return true;
}
} // namespace

TEST (EchoEngine, NonFiniteInputIsClearedFromTheFeedback)
{
    for (int kind = 0; kind < kNumEchoKinds; ++kind)
        for (const float bad : kNonFinite)
        {
            EchoEngine echo;
            echo.prepare (kRate);
            const size_t hitAt = 24000;
            const auto out = runEcho (echo, faultThenHit (48000, bad, hitAt), echoParams (kind, 4800.0, 0.9f));
            EXPECT_TRUE (allFinite (out)) << "kind " << kind << " value " << bad;
            EXPECT_GT (peakOf (out.left, hitAt + 1, out.left.size()) + peakOf (out.right, hitAt + 1, out.right.size()),
                       0.05f)
                << "kind " << kind << " value " << bad << ": the later hit is echoed";
        }
}

TEST (SpaceEngine, NonFiniteInputIsClearedFromTheNetwork)
{
    for (int kind = 0; kind < kNumSpaceKinds; ++kind)
        for (const float bad : kNonFinite)
        {
            SpaceEngine space;
            space.prepare (kRate);
            const size_t hitAt = 48000;
            const auto out = runSpace (space, faultThenHit (72000, bad, hitAt), spaceParams (kind, 2.0f));
            EXPECT_TRUE (allFinite (out)) << "kind " << kind << " value " << bad;
            EXPECT_GT (energy (out, hitAt + 1, out.left.size()), 1.0e-4) << "kind " << kind << " value " << bad;
        }
}

//==============================================================================
TEST (EchoSpace, ProcessingDoesNotAllocate)
{
    EchoEngine echo;
    SpaceEngine space;
    echo.prepare (kRate);
    space.prepare (kRate);
    Stereo in (512), out (512);
    for (size_t i = 0; i < 512; ++i)
        in.left[i] = in.right[i] = static_cast<float> (std::sin (0.1 * static_cast<double> (i)));

    test::ScopedAllocationCounter counter;
    for (int kind = 0; kind < kNumSpaceKinds; ++kind)
    {
        for (int block = 0; block < 20; ++block)
        {
            EchoParams e = echoParams (kind % kNumEchoKinds, 3000.0 + block * 100.0, 0.7f, 0.5f);
            e.pingPong = (block & 1) != 0;
            echo.process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 512, e);
            SpaceParams s = spaceParams (kind, 2.0f, 0.5f);
            s.freeze = block > 15;
            space.process (in.left.data(), in.right.data(), out.left.data(), out.right.data(), 512, s);
        }
    }
    echo.clearMemory();
    space.clearMemory();
    EXPECT_EQ (counter.count(), 0u);
}

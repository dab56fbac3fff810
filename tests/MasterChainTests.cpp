// Guards the master chain against colouring or clipping the mix: a neutral bus must leave
// the signal alone, the soft clip must keep every sample below 1.0 and turn a NaN into 0, volume changes must
// glide, module switches must fade, a master slot switched on again must start clean, the
// shared returns must keep running while switched off, the meters and the analyser must
// see the output, and none of it may allocate on the audio thread.

#include "processor/dsp/MasterChain.h"
#include "processor/PluginProcessor.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <thread>
#include <vector>

using namespace quav;

namespace
{
// The sample counts written out in the tests rest on this rate: 960 samples are 20 ms, 12000 are a
// quarter of a second. Changing it means working those numbers out again.
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kPiD = 3.14159265358979323846;

struct Bus
{
    std::vector<float> l, r;
    explicit Bus (size_t n) : l (n, 0.0f), r (n, 0.0f) {}
};

// Uniform noise from a linear congruential generator that wraps at 2^32, so a given seed repeats
// exactly. The top 24 bits fit a float without rounding: 0 maps to -amplitude and 16777215 to just
// under +amplitude. Left and right take alternate steps of the generator, so the two sides differ.
Bus noise (size_t n, float amplitude, uint32_t seed = 1)
{
    Bus b (n);
    for (size_t i = 0; i < n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        b.l[i] = amplitude * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
        seed = seed * 1664525u + 1013904223u;
        b.r[i] = amplitude * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
    }
    return b;
}

Bus sine (size_t n, double hz, float amplitude)
{
    Bus b (n);
    for (size_t i = 0; i < n; ++i)
        b.l[i] = b.r[i] = amplitude * static_cast<float> (std::sin (2.0 * kPiD * hz * static_cast<double> (i) / kRate));
    return b;
}

// Amplitude of the `hz` component of v[from, to): correlates with a cosine and a sine and takes
// the length of the pair, so a phase shift in the chain does not matter. It is exact only when the
// range holds whole periods, e.g. 1000 Hz over 12000 samples is 250 periods. `to` must be above
// `from`.
double toneLevel (const std::vector<float>& v, double hz, size_t from, size_t to)
{
    double re = 0.0, im = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        const double phase = 2.0 * kPiD * hz * static_cast<double> (i) / kRate;
        re += v[i] * std::cos (phase);
        im += v[i] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / static_cast<double> (to - from);
}

// Settings that leave everything neutral: returns silent, slots off, EQ flat, bus neutral.
MasterBlockSettings neutralSettings()
{
    MasterBlockSettings s;
    // The return levels are not zero: the returns are silent only as long as the sends are. Tests
    // that feed one send alone therefore set the other level to 0.
    s.echo.level = 0.8f;
    s.echo.delaySamples = 12000.0;
    s.space.level = 0.8f;
    s.fxType = { 0, 0 };
    return s;
}

// A chain with its own fades, run block by block over whole buffers.
struct ChainRig
{
    MasterChain chain;
    // Every module starts fully on. The chain moves these values towards each module's switch, and
    // they carry over from one run() to the next, so a second run on the same rig starts where the
    // first one's fades ended.
    std::array<float, kMasterModules> fades { 1.0f, 1.0f, 1.0f, 1.0f };
    // Per-sample step for a 20 ms fade: 1 / (0.02 × 48000) = 1/960.
    float fadeStep = static_cast<float> (1.0 / (0.02 * kRate));
    Bus echoSend { kBlock }, spaceSend { kBlock };

    ChainRig() { chain.prepare (kRate, kBlock); }

    // Runs `main` in place in blocks. The sends carry `sends` when given (as long as main),
    // else silence with `sendPulse` at the very first sample.
    void run (Bus& main, const MasterBlockSettings& s, float sendPulse = 0.0f, const Bus* sends = nullptr)
    {
        for (size_t offset = 0; offset < main.l.size(); offset += kBlock)
        {
            // The last block may be short: 48000 samples are 93 full blocks and one of 384.
            const size_t n = std::min<size_t> (kBlock, main.l.size() - offset);
            // Both sends are refilled for every block, which keeps the pulse below from sounding
            // again in later blocks. With `sends` given, both engines receive the same signal.
            for (auto* bus : { &echoSend, &spaceSend })
                for (size_t i = 0; i < n; ++i)
                {
                    bus->l[i] = sends != nullptr ? sends->l[offset + i] : 0.0f;
                    bus->r[i] = sends != nullptr ? sends->r[offset + i] : 0.0f;
                }
            // Placed at the start of each run() call, not once per rig, and over whatever `sends`
            // holds there.
            if (offset == 0 && sendPulse != 0.0f)
                echoSend.l[0] = echoSend.r[0] = spaceSend.l[0] = spaceSend.r[0] = sendPulse;
            const float* echoIn[2] = { echoSend.l.data(), echoSend.r.data() };
            const float* spaceIn[2] = { spaceSend.l.data(), spaceSend.r.data() };
            chain.process (main.l.data() + offset, main.r.data() + offset, static_cast<int> (n), echoIn, spaceIn,
                           static_cast<int> (n), s, MasterFades { fades, fadeStep });
        }
    }
};
} // namespace

//==============================================================================

TEST (MasterBus, NeutralAtTiltHalfLeavesTheSignalUntouched)
{
    // The two values beside one half must count as neutral too. A tilt really applied at 0.5009
    // would scale the highs by 2^0.0018, about 1.00125, and the exact comparison below would fail.
    for (const float tilt : { 0.5f, 0.5009f, 0.4991f })
    {
        ChainRig rig;
        auto s = neutralSettings();
        s.bus.tilt = tilt;
        // The amplitude equals the knee of the soft clip, the highest level that passes unbent;
        // louder noise would differ from the input even on a neutral bus.
        const auto in = noise (48000, 0.89f);
        auto out = in;
        rig.run (out, s);
        for (size_t i = 0; i < in.l.size(); ++i)
        {
            ASSERT_EQ (out.l[i], in.l[i]) << "tilt " << tilt << " at " << i;
            ASSERT_EQ (out.r[i], in.r[i]) << "tilt " << tilt << " at " << i;
        }
    }
}

TEST (MasterBus, SoftClipKeepsEveryOutputBelowOne)
{
    ChainRig rig;
    auto s = neutralSettings();
    s.bus.volume = 2.0f;
    auto out = noise (48000, 50.0f);
    // Extreme samples test the rounding. For 1e6 the curve ends about 1e-8 below 1.0, while the
    // nearest float under 1.0 is 6e-8 away, so the plain formula would round to exactly 1.0 and
    // break the strict limit.
    out.l[100] = 1.0e6f;
    out.r[200] = -1.0e6f;
    rig.run (out, s);
    for (size_t i = 0; i < out.l.size(); ++i)
    {
        ASSERT_LT (std::abs (out.l[i]), 1.0f) << i;
        ASSERT_LT (std::abs (out.r[i]), 1.0f) << i;
    }
}

TEST (MasterBus, SoftClipBendsOnlyAboveTheKnee)
{
    ChainRig rig;
    Bus in (9);
    const float values[] = { 0.0f, 0.3f, -0.5f, 0.89f, -0.89f, 0.9f, 2.0f, -5.0f, 1.0f };
    for (size_t i = 0; i < in.l.size(); ++i)
        in.l[i] = in.r[i] = values[i];
    auto out = in;
    rig.run (out, neutralSettings());
    // The first five values lie at or below the knee, both signs of 0.89 included, and must come
    // out bit for bit.
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ (out.l[i], values[i]);
    // u = (|y| − 0.89) / 0.11, y = 0.89 + 0.11·u/(u + 1).
    for (size_t i = 5; i < in.l.size(); ++i)
    {
        // Input 1.0 gives u = 1 and output 0.89 + 0.055 = 0.945; input 2.0 gives u ≈ 10.09 and
        // output ≈ 0.990. At the knee the curve has slope 1, so it joins the straight part without
        // a corner.
        const double u = (std::abs (values[i]) - 0.89) / 0.11;
        EXPECT_NEAR (out.l[i], std::copysign (0.89 + 0.11 * u / (u + 1.0), values[i]), 1e-6);
    }
}

// Whatever reaches the bus, "Main" leaves as a number below 1.0, a NaN as silence, and the
// samples around them untouched.
TEST (MasterBus, SoftClipTurnsNonFiniteSamplesIntoNumbers)
{
    const float inf = std::numeric_limits<float>::infinity();
    const float values[] = { std::numeric_limits<float>::quiet_NaN(), inf, -inf };
    ChainRig rig;
    // Three samples per value: an ordinary one, the non-finite one, another ordinary one. Value k
    // therefore sits at index 3k + 1.
    Bus bus (3 * std::size (values));
    for (size_t k = 0; k < std::size (values); ++k)
    {
        bus.l[3 * k] = bus.r[3 * k] = 0.25f;
        bus.l[3 * k + 1] = bus.r[3 * k + 1] = values[k];
        bus.l[3 * k + 2] = bus.r[3 * k + 2] = -0.25f;
    }
    rig.run (bus, neutralSettings());
    // Index 1 holds the NaN, the only one of the three inputs with a fixed result; the infinities
    // need only come out finite and below 1.0.
    EXPECT_EQ (bus.l[1], 0.0f);
    EXPECT_EQ (bus.r[1], 0.0f);
    for (size_t k = 0; k < std::size (values); ++k)
    {
        for (const float out : { bus.l[3 * k + 1], bus.r[3 * k + 1] })
        {
            EXPECT_TRUE (std::isfinite (out)) << "in " << values[k];
            EXPECT_LT (std::abs (out), 1.0f) << "in " << values[k];
        }
        EXPECT_EQ (bus.l[3 * k], 0.25f);
        // The sample right after a bad one shows that nothing of it stays behind in the chain's
        // state.
        EXPECT_EQ (bus.r[3 * k + 2], -0.25f);
    }
}

TEST (MasterBus, VolumeGlidesWithATwentyHertzPole)
{
    ChainRig rig;
    auto s = neutralSettings();
    Bus dc (4800);
    std::fill (dc.l.begin(), dc.l.end(), 0.5f);
    std::fill (dc.r.begin(), dc.r.end(), 0.5f);
    // run() works in place, so the warm-up uses a copy and `dc` stays intact for the measured
    // pass.
    auto warm = dc;
    rig.run (warm, s); // smoothed volume settles at 1

    s.bus.volume = 0.0f;
    auto out = dc;
    rig.run (out, s);
    // 125.664 is 2π × 20 Hz, which makes coef about 0.0026 per sample. The pole steps before it is
    // applied, so sample 0 has already moved once and sample 383 has moved 384 times.
    const double coef = 1.0 - std::exp (-125.664 / kRate);
    EXPECT_NEAR (out.l[0], 0.5 * (1.0 - coef), 1e-6);              // not at once
    EXPECT_NEAR (out.l[383], 0.5 * std::pow (1.0 - coef, 384), 1e-4); // about 8 ms: e^-1
    for (size_t i = 1; i < out.l.size(); ++i)
        ASSERT_LT (out.l[i], out.l[i - 1]) << "falls smoothly at " << i;
    // After 4800 samples (100 ms) about e^-12.6 is left, which puts the output near 2e-6.
    EXPECT_LT (out.l.back(), 1e-5f);
}

TEST (MasterBus, TiltLiftsHighsAndLowersLows)
{
    // The tilt splits at a one-pole low-pass at 800 Hz: highs × 2^((k − 0.5)·2) above it,
    // lows × 2^((0.5 − k)·2) below it; the expected gain uses the pole's exact response.
    const double c = 1.0 - std::exp (-5026.548 / kRate);
    // The high part is the input minus the low-pass, so at k = 0.5 both factors are 1 and the
    // parts add up to the input again. At k = 1 the highs double and the lows halve. The parts are
    // summed as complex numbers because their phases differ around 800 Hz.
    const auto tiltGain = [c] (double hz, double k) {
        const std::complex<double> z = std::polar (1.0, -2.0 * kPiD * hz / kRate);
        const std::complex<double> lowPass = c / (1.0 - (1.0 - c) * z);
        return std::abs ((1.0 - lowPass) * std::exp2 ((k - 0.5) * 2.0) + lowPass * std::exp2 ((0.5 - k) * 2.0));
    };
    for (const float k : { 1.0f, 0.0f, 0.8f })
        for (const double hz : { 40.0, 800.0, 12000.0 })
        {
            // A new chain for each case, so no filter state carries over from the last tone. Even
            // doubled, the 0.2 tone stays below the clip's knee, and the first 12000 samples are
            // left out of the measurement as settling time.
            ChainRig rig;
            auto s = neutralSettings();
            s.bus.tilt = k;
            auto tone = sine (24000, hz, 0.2f);
            rig.run (tone, s);
            EXPECT_NEAR (toneLevel (tone.l, hz, 12000, 24000) / 0.2, tiltGain (hz, k), 0.01) << k << " " << hz;
        }
    // These two check the expected-gain formula itself, so that a slip in it cannot hide behind a
    // matching slip in the chain.
    EXPECT_GT (tiltGain (12000.0, 1.0), 1.8);
    EXPECT_LT (tiltGain (40.0, 1.0), 0.55);
}

TEST (MasterBus, GlueCompressesLoudPassages)
{
    // Separate chains keep the loud passage's gain reduction out of the quiet one's measurement.
    ChainRig quietRig, loudRig;
    auto s = neutralSettings();
    s.bus.glue = 1.0f; // threshold −30 dB, 9 dB make-up
    // 0.01 is -40 dB, 10 dB under the threshold; 0.5 is about -6 dB, 24 dB over it.
    auto quiet = sine (48000, 200.0, 0.01f);
    auto loud = sine (48000, 200.0, 0.5f);
    quietRig.run (quiet, s);
    loudRig.run (loud, s);
    const double quietGain = toneLevel (quiet.l, 200.0, 24000, 48000) / 0.01;
    const double loudGain = toneLevel (loud.l, 200.0, 24000, 48000) / 0.5;
    EXPECT_NEAR (quietGain, std::pow (10.0, 9.0 / 20.0), 0.05); // below threshold: make-up only
    // At least 6 dB less gain than the quiet tone. The soft clip alone would not bring this about:
    // 0.5 × 2.82 = 1.41, once clipped, still holds a tone of about 1, a gain near 2 against the
    // limit of 1.41.
    EXPECT_LT (loudGain, 0.5 * quietGain);
}

TEST (MasterBus, TapeSaturatesWithItsOwnMakeUp)
{
    ChainRig rig;
    auto s = neutralSettings();
    s.bus.tape = 1.0f;
    // One sample is enough because the curve depends on the current sample alone, and it meets the
    // volume before any glide.
    Bus in (1);
    in.l[0] = in.r[0] = 0.1f;
    rig.run (in, s);
    const double x = 0.4; // 0.1 × d, d = 4
    // The fraction is a common approximation of tanh: 0.382 here against tanh(0.4) = 0.380. The
    // result, about 0.229, is well under the knee.
    const double expected = x * (x * x + 27.0) / (9.0 * x * x + 27.0) / 2.0 * 1.2;
    // The volume pole starts at 1 and stays there; no clip at this level.
    EXPECT_NEAR (in.l[0], expected, 1e-6);
}

TEST (MasterBus, SwitchingTheBusOffFadesOverTwentyMilliseconds)
{
    ChainRig rig;
    auto s = neutralSettings();
    s.bus.tape = 1.0f;
    // The rig's fade starts at 1, so switching off here starts a crossfade from processed to dry
    // at the first sample. With full tape 0.1 becomes about 0.229, which sets the two ends well
    // apart.
    s.moduleOn[mmBus] = false;
    Bus dc (1200);
    std::fill (dc.l.begin(), dc.l.end(), 0.1f);
    std::fill (dc.r.begin(), dc.r.end(), 0.1f);
    rig.run (dc, s);
    EXPECT_GT (std::abs (dc.l[0] - 0.1f), 0.01f); // still mostly processed
    EXPECT_EQ (dc.l[1100], 0.1f);                 // 20 ms = 960 samples later: dry
    // Exactly 0: the fade must stop at its end and not leave a rounding remainder that would keep
    // a trace of the processed signal.
    EXPECT_EQ (rig.fades[mmBus], 0.0f);
}

//==============================================================================
// Returns, master slots and master EQ.

TEST (MasterChain, EchoReturnFadesOutAndItsTailComesBack)
{
    ChainRig rig;
    auto s = neutralSettings();
    s.echo.delaySamples = 12000.0;
    s.echo.feedback = 0.9f;
    s.echo.kind = ekDigital;
    // Mutes the reverb return, so with a silent main the output is the echo alone.
    s.space.level = 0.0f;
    const auto tone = sine (24000, 1000.0, 0.3f);
    Bus first (24000);
    rig.run (first, s, 0.0f, &tone);
    // Nothing returns before the delay of 12000 samples, so the window starts there. The first
    // repeat is 0.3 × 0.8 = 0.24.
    EXPECT_GT (toneLevel (first.l, 1000.0, 12000, 24000), 0.2);

    // Off: the return fades out over 20 ms (960 samples) while the engine keeps running.
    s.moduleOn[mmEcho] = false;
    Bus off (96000);
    rig.run (off, s);
    // Measured over the first half of the fade: the return must not be cut at once.
    EXPECT_GT (toneLevel (off.l, 1000.0, 0, 480), 0.1);
    for (size_t i = 960; i < off.l.size(); ++i)
        ASSERT_EQ (off.l[i], 0.0f) << i;
    EXPECT_EQ (rig.fades[mmEcho], 0.0f);

    // On again two seconds later: the tail is still circulating.
    s.moduleOn[mmEcho] = true;
    // The sends are silent by now, so anything heard was already in the engine; a reset one would
    // give nothing. The two seconds off are eight passes of 12000 samples, and 0.9^8 leaves about
    // 0.43 of the tail.
    Bus on (24000);
    rig.run (on, s);
    EXPECT_GT (toneLevel (on.l, 1000.0, 12000, 24000), 0.01);
}

TEST (MasterChain, SpaceReturnAddsTheReverb)
{
    ChainRig rig;
    auto s = neutralSettings();
    Bus main (24000);
    // The main buffer starts silent, so whatever energy it ends with has come in through the
    // returns.
    rig.run (main, s, 1.0f);
    double energy = 0.0;
    for (float v : main.l)
        energy += v * v;
    EXPECT_GT (energy, 1e-4);
}

TEST (MasterChain, MasterSlotSwitchedOnAgainStartsClean)
{
    // RESONATOR rings on after an impulse; a slot that was off for a block is reset.
    for (const bool switchOff : { false, true })
    {
        ChainRig rig;
        auto s = neutralSettings();
        s.fxType = { itResonator, 0 };
        s.fx = { 0.3f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f };
        Bus hit (kBlock);
        hit.l[0] = hit.r[0] = 0.5f;
        rig.run (hit, s);
        if (switchOff)
        {
            s.fxOn[0] = false;
            // A single block with the slot off must be enough to clear it.
            Bus gap (kBlock);
            rig.run (gap, s);
            s.fxOn[0] = true;
        }
        Bus after (kBlock);
        rig.run (after, s);
        double energy = 0.0;
        for (float v : after.l)
            energy += v * v;
        if (switchOff)
        {
            EXPECT_EQ (energy, 0.0);
        }
        else
        {
            EXPECT_GT (energy, 1e-4);
        }
    }
}

// The order shows in the result: a ring modulator after the step reduction would multiply the
// steps by a sine and take them off the grid of 0.25. Noise up to 0.8 has 0.75 as its nearest
// step, below the knee, so the clip does not shift the values.
TEST (MasterChain, MasterSlotsRunTheirTypesInOrder)
{
    ChainRig rig;
    auto s = neutralSettings();
    // Slot 1 a sine ring at 20 Hz (A 0), slot 2 LOFI at 4 steps: the output sits on the grid.
    s.fxType = { itRing, itLofi };
    s.fx = { 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f };
    auto main = noise (4800, 0.8f);
    rig.run (main, s);
    for (size_t i = 0; i < main.l.size(); ++i)
        ASSERT_NEAR (main.l[i] * 4.0f, std::round (main.l[i] * 4.0f), 1e-5) << i;
}

// The tone sits at the boosted band's frequency, where 12 dB is a factor of 3.98, and 0.05 becomes
// about 0.2, clear of the clip. The second pass measures from sample 12000, long after the
// 960-sample fade has ended.
TEST (MasterChain, MasterEqFiltersAndFadesWithItsSwitch)
{
    ChainRig rig;
    auto s = neutralSettings();
    s.eq.hmidGain = 12.0f;
    s.eq.hmidFreq = 2000.0f;
    auto boosted = sine (24000, 2000.0, 0.05f);
    rig.run (boosted, s);
    EXPECT_NEAR (toneLevel (boosted.l, 2000.0, 12000, 24000) / 0.05, std::pow (10.0, 12.0 / 20.0), 0.1);

    s.moduleOn[mmEq] = false;
    auto bypassed = sine (24000, 2000.0, 0.05f);
    rig.run (bypassed, s);
    EXPECT_NEAR (toneLevel (bypassed.l, 2000.0, 12000, 24000) / 0.05, 1.0, 0.01);
}

TEST (MasterChain, MonoBusTakesBothReturnSides)
{
    MasterChain chain;
    chain.prepare (kRate, kBlock);
    std::array<float, kMasterModules> fades { 1.0f, 1.0f, 1.0f, 1.0f };
    auto s = neutralSettings();
    s.echo.delaySamples = 100.0;
    s.echo.kind = ekDigital;
    s.echo.level = 0.5f;
    s.echo.pingPong = false;
    s.space.level = 0.0f;
    Bus send (kBlock);
    send.l[0] = 0.2f;
    send.r[0] = 0.3f;
    std::vector<float> mono (kBlock, 0.0f);
    const float* echoIn[2] = { send.l.data(), send.r.data() };
    const float* silent[2] = { nullptr, nullptr };
    // A null right channel marks a mono bus. The two sides are added, not averaged: the impulse
    // comes back 100 samples later as 0.5 × (0.2 + 0.3) = 0.25. Without ping-pong each side keeps
    // its own level until that sum.
    chain.process (mono.data(), nullptr, kBlock, echoIn, silent, kBlock, s, MasterFades { fades, 0.001f });
    EXPECT_NEAR (mono[100], 0.5f * (0.2f + 0.3f), 1e-3);
}

TEST (MasterChain, LargerBlocksThanPreparedAreRunInPieces)
{
    MasterChain chain;
    // 1000 samples against a prepared 256 make three full pieces and one of 232. The chain is
    // neutral, so a piece skipped, repeated or misplaced shows as a sample that differs from the
    // input.
    chain.prepare (kRate, 256);
    std::array<float, kMasterModules> fades { 1.0f, 1.0f, 1.0f, 1.0f };
    auto in = noise (1000, 0.5f);
    auto out = in;
    const float* silent[2] = { nullptr, nullptr };
    chain.process (out.l.data(), out.r.data(), 1000, silent, silent, 0, neutralSettings(),
                   MasterFades { fades, 0.001f });
    for (size_t i = 0; i < in.l.size(); ++i)
        ASSERT_EQ (out.l[i], in.l[i]) << i;
}

TEST (MasterChain, ProcessTakesNoMemoryWithEverythingOn)
{
    ChainRig rig;
    // The engines are created here, ahead of the counter, because that step may take memory;
    // process() must find them ready.
    rig.chain.insert (0).ensureEngine (itEcho);
    rig.chain.insert (1).ensureEngine (itSpace);
    auto s = neutralSettings();
    s.fxType = { itEcho, itSpace };
    s.eq.lowGain = 3.0f;
    s.eq.lowCutSlope = 3;
    s.eq.highCutSlope = 2;
    s.bus = { 0.7f, 0.5f, 0.8f, 1.2f };
    auto main = noise (kBlock, 0.5f);
    rig.run (main, s, 0.5f); // warm-up: the EQ designs its sections

    auto again = noise (kBlock * 4, 0.5f, 9);
    // Everything that allocates, the noise buffers included, has to stand above this line. run()
    // adds nothing to the count itself, as it reuses the rig's send buffers.
    const quav::test::ScopedAllocationCounter counter;
    rig.run (again, s, 0.5f);
    // Switching the slots off and on again brings the reset of a returning slot into the counted
    // stretch.
    s.fxOn = { false, false };
    rig.run (again, s);
    s.fxOn = { true, true };
    s.eq.highGain = -6.0f; // a redesign on the audio thread
    rig.run (again, s);
    EXPECT_EQ (counter.count(), 0u);
}

//==============================================================================
// Meters and analyser.

TEST (MasterFeeds, PeaksRiseButNeverFall)
{
    std::atomic<float> peak { 0.0f };
    raisePeak (peak, 0.4f);
    raisePeak (peak, 0.2f);
    EXPECT_EQ (peak.load(), 0.4f);
    raisePeak (peak, 0.7f);
    // Reading with exchange takes the peak and starts a new one in a single step, so a smaller
    // peak of 0.1 registers afterwards.
    EXPECT_EQ (peak.exchange (0.0f), 0.7f);
    raisePeak (peak, 0.1f);
    EXPECT_EQ (peak.load(), 0.1f);
    const float data[] = { 0.1f, -0.9f, 0.5f };
    EXPECT_EQ (blockPeak (data, 3), 0.9f);
}

TEST (MasterFeeds, AnalyserRingTakesTheMidSignalAndWraps)
{
    std::array<std::atomic<float>, 8> ring {};
    // Starts two places before the end, so four samples land at 6, 7, 0 and 1. The counter itself
    // runs on to 10 and only the index is masked, which needs a ring size that is a power of two.
    // Each entry is (l + r) / 2, e.g. (1 + 0) / 2 = 0.5.
    std::atomic<int> write { 6 };
    const float l[] = { 1.0f, 0.0f, 0.5f, -1.0f };
    const float r[] = { 0.0f, 1.0f, 0.5f, 1.0f };
    feedAnalyser (ring.data(), 8, write, l, r, 4);
    EXPECT_EQ (write.load(), 10);
    EXPECT_EQ (ring[6].load(), 0.5f);
    EXPECT_EQ (ring[7].load(), 0.5f);
    EXPECT_EQ (ring[0].load(), 0.5f);
    EXPECT_EQ (ring[1].load(), 0.0f);

    feedAnalyser (ring.data(), 8, write, l, nullptr, 2); // mono: the one channel
    EXPECT_EQ (ring[2].load(), 1.0f);
    EXPECT_EQ (ring[3].load(), 0.0f);

    // Two samples on from INT_MAX: the first goes to index 7, the counter passes to 0, the second
    // goes to index 0 and the counter ends at 1. A negative counter would not do as a running
    // position.
    std::atomic<int> nearWrap { std::numeric_limits<int>::max() };
    feedAnalyser (ring.data(), 8, nearWrap, l, r, 2);
    EXPECT_EQ (ring[7].load(), 0.5f); // INT_MAX & 7
    EXPECT_EQ (ring[0].load(), 0.5f);
    EXPECT_EQ (nearWrap.load(), 1) << "wraps to 0 at 2^31, never negative";
}

//==============================================================================
// Through the processor.

TEST (MasterChainProcessor, MetersAndAnalyserReceiveTheMainOutput)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, kBlock);
    p.mainChannelCount = 2;
    // -1 selects the master output as the analyser's source; a track number, as further down,
    // takes the ring away from the master chain.
    p.analyserTrack.store (-1);
    juce::AudioBuffer<float> buffer (2, kBlock);
    buffer.clear();
    // One sample per channel at different places, so each peak and each mid value has a single
    // source: 0.6 / 2 = 0.3 at 10 and -0.3 / 2 = -0.15 at 20. The right peak is positive because
    // meters take the absolute value.
    buffer.setSample (0, 10, 0.6f);
    buffer.setSample (1, 20, -0.3f);
    p.runMasterChain (buffer, kBlock);
    EXPECT_NEAR (p.masterPeakL.load(), 0.6f, 1e-6);
    EXPECT_NEAR (p.masterPeakR.load(), 0.3f, 1e-6);
    EXPECT_EQ (p.analyserWrite.load(), kBlock);
    EXPECT_NEAR (p.analyserRing[10].load(), 0.3f, 1e-6);
    EXPECT_NEAR (p.analyserRing[20].load(), -0.15f, 1e-6);

    p.analyserTrack.store (3); // a track: the master chain leaves the ring alone
    p.runMasterChain (buffer, kBlock);
    // The counter standing still shows that the second run wrote nothing; otherwise it would be at
    // twice kBlock.
    EXPECT_EQ (p.analyserWrite.load(), kBlock);
}

TEST (MasterChainProcessor, ReadsTheStoredMasterSettings)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, kBlock);
    auto fx = p.getFxSettings();
    fx.masterVolume = 0.5f;
    fx.masterTilt = 0.8f;
    fx.masterFxType = { itDrive, itFilter };
    fx.masterFx = { 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f };
    fx.moduleOn = { false, true, false, true };
    fx.masterEq[1] = 6.0f;
    fx.echoSync = true;
    fx.echoDivision = 5;
    p.setFxSettings (fx);
    p.echoTempo = 120.0;
    const auto s = p.gatherMasterSettings();
    EXPECT_EQ (s.bus.volume, 0.5f);
    EXPECT_EQ (s.bus.tilt, 0.8f);
    EXPECT_EQ (s.fxType[0], itDrive);
    EXPECT_EQ (s.fx[5], 0.6f);
    EXPECT_FALSE (s.moduleOn[mmEcho]);
    EXPECT_TRUE (s.moduleOn[mmBus]);
    EXPECT_EQ (s.eq.lowGain, 6.0f);
    // Division 5 is one beat here: 48000 × 60 / 120 = 24000 samples, the same as samplesPerBeat.
    EXPECT_DOUBLE_EQ (s.echo.delaySamples, kRate * 60.0 / 120.0);
    EXPECT_DOUBLE_EQ (s.samplesPerBeat, kRate * 60.0 / 120.0);

    p.echoTempo = 5.0; // the master slots take at least 20 bpm
    // Held at 20 bpm a beat is 144000 samples; the raw 5 bpm would give 576000.
    EXPECT_DOUBLE_EQ (p.gatherMasterSettings().samplesPerBeat, kRate * 60.0 / 20.0);
}

TEST (MasterChainProcessor, PrepareToPlayPreparesEverySlotAndTheChain)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (96000.0, kBlock);
    EXPECT_DOUBLE_EQ (p.masterChain.getSampleRate(), 96000.0);
    EXPECT_DOUBLE_EQ (p.masterChain.sharedEcho().getSampleRate(), 96000.0);
    // Covers the track slots and the two master slots in one numbering, so a slot left out of
    // prepareToPlay is caught.
    for (int slot = 0; slot < kTrackInsertSlots + kInsertSlots; ++slot)
    {
        ASSERT_TRUE (p.insertSlot (slot)->isPrepared()) << slot;
        ASSERT_DOUBLE_EQ (p.insertSlot (slot)->getSampleRate(), 96000.0) << slot;
    }
    // Preparing a second time must replace the 96000 in the chain and in the slots, not only fill
    // in a rate that was never set.
    p.prepareToPlay (0.0, kBlock); // no rate: the fallback
    EXPECT_DOUBLE_EQ (p.masterChain.getSampleRate(), 44100.0);
    EXPECT_DOUBLE_EQ (p.insertSlot (7)->getSampleRate(), 44100.0);
}

TEST (MasterChainProcessor, InsertSlotIndicesAndEnginesOffTheMessageThread)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, kBlock);
    EXPECT_EQ (p.insertSlot (-1), nullptr);
    // The valid indices are 0 to 33: the track inserts come first, then 32 and 33 are the master
    // chain's two. Anything outside gives null, so callers have to check.
    EXPECT_EQ (p.insertSlot (34), nullptr);
    EXPECT_EQ (p.insertSlot (0), &p.trackInserts[0]);
    EXPECT_EQ (p.insertSlot (33), &p.masterChain.insert (1));

    // A host restoring state on its own thread still gets the engines.
    std::thread host ([&p] {
        p.ensureFxEngine (5, itEcho);
        p.ensureFxEngine (32, itSpace);
    });
    // The join comes before the checks so that both engines are in place and no other thread
    // touches `p` while it is read.
    host.join();
    EXPECT_TRUE (p.insertSlot (5)->hasEchoEngine());
    EXPECT_TRUE (p.masterChain.insert (0).hasSpaceEngine());
    // The neighbouring slot stays empty: an engine is made only for the slot that was asked for.
    EXPECT_FALSE (p.insertSlot (4)->hasEchoEngine());
}

// Guards the insert effects against wrong sound and unsafe state: each of the fifteen types
// must show its defining property, a MIX of 0 must leave the signal and the slot untouched,
// NaN or out-of-range knobs must act as their clamped values, ECHO and SPACE without an
// engine must pass the signal through, engine creation must be safe from several threads
// and refused on the audio thread, and processing must never allocate. A NaN or an infinity
// at the input must leave no trace in a slot's memories, the RESONATOR must ring in tune on
// both channels, and a track's ECHO must keep running until a repeat longer than two
// seconds has sounded.

#include "RenderTestHelpers.h"
#include "processor/dsp/EchoEngine.h"
#include "processor/dsp/InsertFx.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/SampleInRecorder.h"
#include "processor/dsp/SpaceEngine.h"
#include "support/AllocationCounter.h"
#include "support/ToneMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <thread>
#include <vector>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBeat = 24000.0; // 120 bpm at 48 kHz
constexpr double kPiD = 3.14159265358979323846;
const float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Stereo
{
    std::vector<float> l, r;
    explicit Stereo (size_t n = 0) : l (n, 0.0f), r (n, 0.0f) {}
    size_t size() const { return l.size(); }
};

Stereo sine (size_t n, double hz, float amplitude, double rate = kRate)
{
    Stereo s (n);
    for (size_t i = 0; i < n; ++i)
    {
        s.l[i] = amplitude * static_cast<float> (std::sin (2.0 * kPiD * hz * static_cast<double> (i) / rate));
        s.r[i] = amplitude * static_cast<float> (std::cos (2.0 * kPiD * hz * static_cast<double> (i) / rate));
    }
    return s;
}

// Deterministic noise in −amplitude..amplitude.
Stereo noise (size_t n, float amplitude, uint32_t seed = 1)
{
    Stereo s (n);
    for (size_t i = 0; i < n; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        s.l[i] = amplitude * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
        seed = seed * 1664525u + 1013904223u;
        s.r[i] = amplitude * (static_cast<float> (seed >> 8) / 8388608.0f - 1.0f);
    }
    return s;
}

Stereo impulse (size_t n, float height = 1.0f)
{
    Stereo s (n);
    s.l[0] = height;
    s.r[0] = height;
    return s;
}

struct Knobs
{
    int type;
    float a, b, mix;
    double beat = kBeat;
};

Stereo run (InsertFx& slot, const Stereo& in, const Knobs& k)
{
    Stereo out = in;
    for (size_t i = 0; i < in.size(); ++i)
        slot.process (out.l[i], out.r[i], k.type, k.a, k.b, k.mix, k.beat);
    return out;
}

std::unique_ptr<InsertFx> makeSlot (double rate = kRate, bool withEngines = true)
{
    auto slot = std::make_unique<InsertFx>();
    slot->prepare (rate);
    if (withEngines)
    {
        slot->ensureEngine (itEcho);
        slot->ensureEngine (itSpace);
    }
    return slot;
}

double rms (const std::vector<float>& v, size_t from = 0, size_t to = 0)
{
    to = to == 0 ? v.size() : to;
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (v[i]) * v[i];
    return std::sqrt (sum / static_cast<double> (to - from));
}

// Amplitude of one frequency in a stretch of signal (a single-bin DFT).
double toneLevel (const std::vector<float>& v, double hz, size_t from, size_t to, double rate = kRate)
{
    double re = 0.0, im = 0.0;
    for (size_t i = from; i < to; ++i)
    {
        const double phase = 2.0 * kPiD * hz * static_cast<double> (i) / rate;
        re += v[i] * std::cos (phase);
        im += v[i] * std::sin (phase);
    }
    return 2.0 * std::sqrt (re * re + im * im) / static_cast<double> (to - from);
}

size_t argMaxAbs (const std::vector<float>& v, size_t from, size_t to)
{
    size_t best = from;
    for (size_t i = from; i < to; ++i)
        if (std::abs (v[i]) > std::abs (v[best]))
            best = i;
    return best;
}

bool allFinite (const Stereo& s)
{
    for (size_t i = 0; i < s.size(); ++i)
        if (! std::isfinite (s.l[i]) || ! std::isfinite (s.r[i]))
            return false;
    return true;
}

void expectSame (const Stereo& a, const Stereo& b, const char* what)
{
    ASSERT_EQ (a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ (a.l[i], b.l[i]) << what << " left sample " << i;
        ASSERT_EQ (a.r[i], b.r[i]) << what << " right sample " << i;
    }
}

// A setting per type that makes it audibly active, used by the tables below.
Knobs activeKnobs (int type)
{
    return { type, 0.7f, 0.6f, 1.0f };
}
} // namespace

//==============================================================================
// Rules every type shares.

class InsertTypeTest : public ::testing::TestWithParam<int>
{
};

INSTANTIATE_TEST_SUITE_P (AllTypes, InsertTypeTest, ::testing::Range (1, 16),
                          [] (const ::testing::TestParamInfo<int>& typeInfo) {
                              std::string name = getInsertTypeInfo (typeInfo.param).name;
                              for (auto& c : name)
                                  if (! std::isalnum (static_cast<unsigned char> (c)))
                                      c = '_';
                              return name;
                          });

TEST_P (InsertTypeTest, MixZeroLeavesSignalAndStateUntouched)
{
    const int type = GetParam();
    const auto in = noise (4000, 0.5f);
    auto frozen = makeSlot();
    auto fresh = makeSlot();

    auto k = activeKnobs (type);
    k.mix = 0.0f;
    expectSame (run (*frozen, in, k), in, "MIX 0");
    k.mix = -0.5f;
    expectSame (run (*frozen, in, k), in, "MIX below 0");
    k.mix = kNaN;
    expectSame (run (*frozen, in, k), in, "MIX NaN");

    // Nothing in the slot moved: it now behaves exactly like a slot that never ran.
    k.mix = 1.0f;
    const auto probe = noise (3000, 0.4f, 7);
    expectSame (run (*frozen, probe, k), run (*fresh, probe, k), "after MIX 0");
}

TEST_P (InsertTypeTest, NanAmountsActAsZero)
{
    const int type = GetParam();
    const auto in = noise (4000, 0.5f, 3);
    auto withNan = makeSlot();
    auto withZero = makeSlot();
    const Knobs nanKnobs { type, kNaN, kNaN, 0.8f };
    const Knobs zeroKnobs { type, 0.0f, 0.0f, 0.8f };
    const auto out = run (*withNan, in, nanKnobs);
    expectSame (out, run (*withZero, in, zeroKnobs), "NaN A and B");
    EXPECT_TRUE (allFinite (out));
}

TEST_P (InsertTypeTest, OutOfRangeValuesAreClamped)
{
    const int type = GetParam();
    const auto in = noise (3000, 0.5f, 5);
    auto high = makeSlot();
    auto one = makeSlot();
    expectSame (run (*high, in, { type, 7.0f, 3.0f, 4.0f }), run (*one, in, { type, 1.0f, 1.0f, 1.0f }),
                "above 1");
    auto low = makeSlot();
    auto zero = makeSlot();
    expectSame (run (*low, in, { type, -2.0f, -1.0f, 0.5f }), run (*zero, in, { type, 0.0f, 0.0f, 0.5f }),
                "below 0");
}

TEST_P (InsertTypeTest, UnpreparedSlotPassesThrough)
{
    InsertFx slot;
    const auto in = noise (500, 0.5f);
    expectSame (run (slot, in, activeKnobs (GetParam())), in, "unprepared");
}

TEST_P (InsertTypeTest, StaysFiniteAndBoundedOnLoudInput)
{
    const int type = GetParam();
    auto slot = makeSlot();
    for (const float a : { 0.0f, 0.5f, 1.0f })
        for (const float b : { 0.0f, 0.5f, 1.0f })
        {
            slot->reset();
            const auto out = run (*slot, noise (6000, 2.0f, 11), { type, a, b, 1.0f });
            ASSERT_TRUE (allFinite (out)) << "A " << a << " B " << b;
            for (size_t i = 0; i < out.size(); ++i)
                ASSERT_LT (std::abs (out.l[i]), 100.0f) << "A " << a << " B " << b << " at " << i;
        }
}

// A NaN or an infinity reaching a slot would settle in its lines and filters and come back
// at every pass: it enters as silence, so the slot goes on exactly as if it had been 0.
TEST_P (InsertTypeTest, NonFiniteInputEntersAsSilence)
{
    const int type = GetParam();
    const float inf = std::numeric_limits<float>::infinity();
    auto in = noise (12000, 0.5f, 9);
    auto zeroed = in;
    const struct
    {
        size_t at;
        float left, right;
    } faults[] = { { 100, kNaN, 0.2f }, { 2000, inf, -inf }, { 2001, 0.1f, kNaN }, { 7000, -inf, kNaN } };
    for (const auto& f : faults)
    {
        in.l[f.at] = f.left;
        in.r[f.at] = f.right;
        zeroed.l[f.at] = std::isfinite (f.left) ? f.left : 0.0f;
        zeroed.r[f.at] = std::isfinite (f.right) ? f.right : 0.0f;
    }
    auto faulty = makeSlot();
    auto clean = makeSlot();
    const auto out = run (*faulty, in, activeKnobs (type));
    EXPECT_TRUE (allFinite (out));
    expectSame (out, run (*clean, zeroed, activeKnobs (type)), "non-finite input");
}

TEST_P (InsertTypeTest, ProcessingTakesNoMemory)
{
    const int type = GetParam();
    auto slot = makeSlot();
    auto in = noise (2048, 0.5f);
    float l = 0.0f, r = 0.0f;
    const quav::test::ScopedAllocationCounter counter;
    for (size_t i = 0; i < in.size(); ++i)
    {
        l = in.l[i];
        r = in.r[i];
        slot->process (l, r, type, 0.6f, 0.7f, 1.0f, kBeat);
    }
    slot->reset();
    EXPECT_EQ (counter.count(), 0u);
}

TEST (InsertFx, TypesOutsideOneToFifteenPassThrough)
{
    auto slot = makeSlot();
    const auto in = noise (200, 0.5f);
    for (const int type : { 0, -1, 16, 99 })
        expectSame (run (*slot, in, { type, 0.5f, 0.5f, 1.0f }), in, "unknown type");
}

TEST (InsertFx, TypeTableMatchesTheEditorTexts)
{
    EXPECT_STREQ (getInsertTypeInfo (0).name, "OFF");
    EXPECT_STREQ (getInsertTypeInfo (1).knobA, "DRIVE");
    EXPECT_STREQ (getInsertTypeInfo (10).name, "TAPE STOP");
    EXPECT_STREQ (getInsertTypeInfo (15).knobA, "LP <> HP");
    EXPECT_STREQ (getInsertTypeInfo (16).name, "OFF");
    EXPECT_STREQ (getInsertTypeInfo (-3).knobB, "B");
}

//==============================================================================
// ECHO and SPACE engines.

TEST (InsertFx, EchoAndSpaceWithoutEnginePassThrough)
{
    auto slot = makeSlot (kRate, false);
    const auto in = noise (3000, 0.5f);
    expectSame (run (*slot, in, { itEcho, 0.5f, 0.8f, 1.0f }), in, "ECHO without engine");
    expectSame (run (*slot, in, { itSpace, 0.5f, 0.8f, 1.0f }), in, "SPACE without engine");
}

TEST (InsertFx, EnsureEngineCreatesOnlyWhatTheTypeNeeds)
{
    auto slot = makeSlot (kRate, false);
    for (int type = 0; type < itCount; ++type)
    {
        if (type != itEcho && type != itSpace)
        {
            EXPECT_TRUE (slot->ensureEngine (type));
        }
    }
    EXPECT_FALSE (slot->hasEchoEngine());
    EXPECT_FALSE (slot->hasSpaceEngine());

    EXPECT_TRUE (slot->ensureEngine (itEcho));
    EXPECT_TRUE (slot->hasEchoEngine());
    EXPECT_FALSE (slot->hasSpaceEngine());
    EXPECT_DOUBLE_EQ (slot->getEchoEngine()->getSampleRate(), kRate);
    EXPECT_GT (slot->getEchoEngine()->lineLength(), 0);

    EXPECT_TRUE (slot->ensureEngine (itSpace));
    EXPECT_TRUE (slot->hasSpaceEngine());
}

TEST (InsertFx, AnExistingEngineIsKeptAndReusedAcrossTypeChangesAndPrepares)
{
    auto slot = makeSlot();
    const auto* echo = slot->getEchoEngine();
    const auto* space = slot->getSpaceEngine();
    slot->ensureEngine (itEcho);
    slot->ensureEngine (itSpace);
    run (*slot, noise (100, 0.3f), { itDrive, 0.5f, 0.5f, 1.0f });
    slot->prepare (96000.0);
    EXPECT_EQ (slot->getEchoEngine(), echo);
    EXPECT_EQ (slot->getSpaceEngine(), space);
    EXPECT_DOUBLE_EQ (slot->getEchoEngine()->getSampleRate(), 96000.0);
    EXPECT_DOUBLE_EQ (slot->getSpaceEngine()->getSampleRate(), 96000.0);
}

TEST (InsertFx, EngineCreatedBeforePrepareUsesTheSlotRateOnceItIsPrepared)
{
    InsertFx slot;
    slot.ensureEngine (itEcho);
    EXPECT_DOUBLE_EQ (slot.getEchoEngine()->getSampleRate(), 44100.0);
    slot.prepare (48000.0);
    EXPECT_DOUBLE_EQ (slot.getEchoEngine()->getSampleRate(), 48000.0);
}

TEST (InsertFx, EnsureEngineIsRefusedOnTheAudioThread)
{
    auto slot = makeSlot (kRate, false);
    {
        const ScopedAudioThread audio;
        EXPECT_TRUE (onAudioThread());
        EXPECT_FALSE (slot->ensureEngine (itEcho));
        EXPECT_FALSE (slot->ensureEngine (itSpace));
    }
    EXPECT_FALSE (onAudioThread());
    EXPECT_FALSE (slot->hasEchoEngine());
    EXPECT_FALSE (slot->hasSpaceEngine());
    EXPECT_TRUE (slot->ensureEngine (itEcho));
    EXPECT_TRUE (slot->hasEchoEngine());
}

TEST (InsertFx, ConcurrentCreatorsPublishOneEnginePerSlot)
{
    for (int round = 0; round < 20; ++round)
    {
        auto slot = makeSlot (kRate, false);
        std::vector<std::thread> threads;
        std::vector<const void*> seen (8, nullptr);
        for (size_t t = 0; t < seen.size(); ++t)
            threads.emplace_back ([&, t] {
                const int type = t % 2 == 0 ? itEcho : itSpace;
                slot->ensureEngine (type);
                seen[t] = type == itEcho ? static_cast<const void*> (slot->getEchoEngine())
                                         : static_cast<const void*> (slot->getSpaceEngine());
            });
        for (auto& t : threads)
            t.join();
        for (size_t t = 0; t < seen.size(); ++t)
        {
            const void* expected = t % 2 == 0 ? static_cast<const void*> (slot->getEchoEngine())
                                              : static_cast<const void*> (slot->getSpaceEngine());
            ASSERT_NE (seen[t], nullptr);
            ASSERT_EQ (seen[t], expected) << "thread " << t << " saw another engine";
        }
    }
}

TEST (InsertFx, EchoRepeatsTheInputOneDivisionLater)
{
    auto slot = makeSlot();
    // A = 0.625 picks division 5, one beat; a beat of 4800 samples.
    const auto out = run (*slot, impulse (7000), { itEcho, 0.625f, 0.0f, 1.0f, 4800.0 });
    EXPECT_FLOAT_EQ (out.l[0], 1.0f); // the dry pair passes as it is
    const size_t echoAt = argMaxAbs (out.l, 100, out.size());
    EXPECT_NEAR (static_cast<double> (echoAt), 4800.0, 30.0); // the tape wow bends the time a little
    EXPECT_GT (std::abs (out.l[echoAt]) + std::abs (out.r[echoAt]), 0.2f);
}

TEST (InsertFx, SpaceAddsATailAndMasterSlotsUseNoShelving)
{
    auto plain = makeSlot();
    auto shelved = makeSlot();
    shelved->setSpaceValues (0.0f, 12.0f, -12.0f);
    const Knobs k { itSpace, 0.5f, 0.5f, 1.0f };
    const auto a = run (*plain, impulse (24000), k);
    const auto b = run (*shelved, impulse (24000), k);
    EXPECT_GT (rms (a.l, 2400, 24000), 1e-4);
    bool differs = false;
    for (size_t i = 0; i < a.size() && ! differs; ++i)
        differs = a.l[i] != b.l[i];
    EXPECT_TRUE (differs) << "the track slot's shelves change the reverb";
}

TEST (InsertFx, SpacePredelayHoldsBackTheTail)
{
    auto slot = makeSlot();
    slot->setSpaceValues (100.0f, 0.0f, 0.0f);
    const auto out = run (*slot, impulse (12000), { itSpace, 0.5f, 0.5f, 1.0f });
    // Nothing but the dry impulse before the predelay (4800 samples) has passed.
    EXPECT_LT (rms (out.l, 1, 4700), 1e-7);
    EXPECT_GT (rms (out.l, 4800, 12000), 1e-5);
}

TEST (InsertFx, ResetClearsThePublishedEngines)
{
    auto slot = makeSlot();
    const Knobs k { itEcho, 0.625f, 0.5f, 1.0f, 2400.0 };
    run (*slot, noise (2000, 0.5f), k);
    slot->reset();
    const auto out = run (*slot, Stereo (6000), k);
    EXPECT_EQ (rms (out.l), 0.0);
    EXPECT_EQ (rms (out.r), 0.0);
}

//==============================================================================
// The property each type is defined by.

TEST (InsertFxTypes, DriveAtToneHalfIsTheClippedSignalWithLevelCompensation)
{
    // First sample from a fresh slot: the wet pair is softClip(g·x)·1.4/√g, scaled by the
    // compensation gain after its first 300 ms step.
    for (const float a : { 0.0f, 0.3f, 1.0f })
    {
        auto slot = makeSlot();
        float l = 0.3f, r = -0.2f;
        slot->process (l, r, itDrive, a, 0.5f, 1.0f, kBeat);

        const double g = 1.0 + 40.0 * a * a;
        auto clip = [] (double x) {
            x = std::clamp (x, -3.0, 3.0);
            return x * (27.0 + x * x) / (27.0 + 9.0 * x * x);
        };
        const double wl = clip (g * 0.3) * 1.4 / std::sqrt (g);
        const double wr = clip (g * -0.2) * 1.4 / std::sqrt (g);
        const double coef = 1.0 - std::exp (-1.0 / (0.3 * kRate));
        const double pin = 0.5 * (0.09 + 0.04), pout = 0.5 * (wl * wl + wr * wr);
        const double gain = 1.0 + (std::clamp (std::sqrt (pin / pout), 0.125, 4.0) - 1.0) * coef;
        EXPECT_NEAR (l, wl * gain, 1e-5) << "A " << a;
        EXPECT_NEAR (r, wr * gain, 1e-5) << "A " << a;
    }
}

TEST (InsertFxTypes, LevelCompensationBringsDriveBackToTheInputLevel)
{
    auto slot = makeSlot();
    const auto in = sine (96000, 220.0, 0.25f);
    const auto out = run (*slot, in, { itDrive, 1.0f, 0.5f, 1.0f });
    EXPECT_NEAR (rms (out.l, 72000, 96000) / rms (in.l, 72000, 96000), 1.0, 0.1);
}

TEST (InsertFxTypes, FoldBlocksDc)
{
    auto slot = makeSlot();
    Stereo in (48000);
    std::fill (in.l.begin(), in.l.end(), 0.4f);
    std::fill (in.r.begin(), in.r.end(), 0.4f);
    const auto out = run (*slot, in, { itFold, 0.0f, 0.5f, 1.0f });
    EXPECT_GT (std::abs (out.l[0]), 0.1f);
    EXPECT_LT (std::abs (out.l.back()), 1e-4f);
}

TEST (InsertFxTypes, LofiQuantisesAndHolds)
{
    auto slot = makeSlot();
    Stereo ramp (500);
    for (size_t i = 0; i < ramp.size(); ++i)
        ramp.l[i] = ramp.r[i] = 0.001f * static_cast<float> (i) - 0.2f;
    // BITS 1 gives four steps per unit; RATE 1 holds each value for 49 samples.
    const auto out = run (*slot, ramp, { itLofi, 1.0f, 1.0f, 1.0f });
    for (size_t i = 0; i < out.size(); ++i)
    {
        ASSERT_FLOAT_EQ (out.l[i] * 4.0f, std::round (out.l[i] * 4.0f)) << i;
        const size_t heldFrom = i - i % 49;
        ASSERT_FLOAT_EQ (out.l[i], std::round (ramp.l[heldFrom] * 4.0f) / 4.0f) << i;
    }
    // BITS 0 and RATE 0: 32768 steps per unit, no hold.
    auto fine = makeSlot();
    const auto exact = run (*fine, ramp, { itLofi, 0.0f, 0.0f, 1.0f });
    for (size_t i = 0; i < exact.size(); ++i)
        ASSERT_NEAR (exact.l[i], ramp.l[i], 1.0 / 65536.0 + 1e-7) << i;
}

TEST (InsertFxTypes, ChorusTapsStartFourteenMillisecondsBehind)
{
    auto slot = makeSlot();
    // DEPTH 0: 0.3 ms of sweep; the left sweep starts at sine 0, the right at sine 1.
    const auto out = run (*slot, impulse (1200), { itChorus, 0.0f, 0.0f, 1.0f });
    EXPECT_EQ (out.l[0], 0.0f); // the taps alone, no dry signal
    EXPECT_NEAR (static_cast<double> (argMaxAbs (out.l, 0, 1200)), 0.014 * kRate, 2.0);
    EXPECT_NEAR (static_cast<double> (argMaxAbs (out.r, 0, 1200)), 0.0143 * kRate, 2.0);
}

TEST (InsertFxTypes, PhaserKeepsALevelSignalAtItsLevel)
{
    auto slot = makeSlot();
    const auto in = noise (96000, 0.3f);
    const auto out = run (*slot, in, { itPhaser, 0.5f, 0.5f, 1.0f });
    EXPECT_NEAR (rms (out.l, 72000, 96000) / rms (in.l, 72000, 96000), 1.0, 0.25);
}

TEST (InsertFxTypes, FlangerTapSitsBetweenPointSixAndSevenPointSixMilliseconds)
{
    auto slot = makeSlot();
    const auto out = run (*slot, impulse (1000), { itFlanger, 0.0f, 0.0f, 1.0f });
    // Left starts at sine 0 (4.1 ms), right at sine 0.5 rad (0.6 + 3.5 × 1.479 ms).
    EXPECT_NEAR (static_cast<double> (argMaxAbs (out.l, 10, 1000)), 0.0041 * kRate, 2.0);
    EXPECT_NEAR (static_cast<double> (argMaxAbs (out.r, 10, 1000)), (0.6 + 3.5 * (1.0 + std::sin (0.5))) * 48.0,
                 2.0);
}

TEST (InsertFxTypes, RingAtShapeOneIsASquareWave)
{
    auto slot = makeSlot();
    Stereo dc (2400);
    std::fill (dc.l.begin(), dc.l.end(), 0.5f);
    std::fill (dc.r.begin(), dc.r.end(), 0.5f);
    // FREQ 0 is 20 Hz: 2400 samples per cycle, high for the first half, low for the second.
    const auto out = run (*slot, dc, { itRing, 0.0f, 1.0f, 1.0f });
    EXPECT_FLOAT_EQ (out.l[100], 0.5f);
    EXPECT_FLOAT_EQ (out.l[1100], 0.5f);
    EXPECT_FLOAT_EQ (out.l[1300], -0.5f);
    EXPECT_FLOAT_EQ (out.r[2300], -0.5f);
    // SHAPE 0 is the sine itself.
    auto sineSlot = makeSlot();
    const auto s = run (*sineSlot, dc, { itRing, 0.0f, 0.0f, 1.0f });
    EXPECT_NEAR (s.l[600], 0.5, 1e-4);
}

TEST (InsertFxTypes, StutterCaptureLengths)
{
    struct Case
    {
        double rate, beat;
        float a;
        int expected;
    };
    const Case cases[] = {
        { 48000.0, 24000.0, 0.0f, 1500 },  // 1/16 beat
        { 48000.0, 24000.0, 0.5f, 6000 },  // 1/4 beat
        { 48000.0, 24000.0, 1.0f, 24000 }, // one beat
        { 48000.0, 1.0, 0.0f, 32 },        // never fewer than 32 samples
        { 48000.0, kNaN, 1.0f, 32 },       // a broken tempo counts as a one-sample beat
        { 48000.0, 1.0e9, 1.0f, 36004 },   // never more than the long line minus 4
        { 8000.0, 24000.0, 1.0f, 6004 },   // low rate: line of 6008 samples
    };
    for (const auto& c : cases)
    {
        auto slot = makeSlot (c.rate);
        Stereo ramp (static_cast<size_t> (c.expected) * 2 + 100);
        for (size_t i = 0; i < ramp.size(); ++i)
            ramp.l[i] = ramp.r[i] = 1.0e-5f * static_cast<float> (i + 1);
        const auto out = run (*slot, ramp, { itStutter, c.a, 0.0f, 1.0f, c.beat });
        // The capture passes the input; the first replay starts at the capture length with a
        // fade-in from silence.
        size_t firstDiff = 0;
        while (firstDiff < out.size() && out.l[firstDiff] == ramp.l[firstDiff])
            ++firstDiff;
        EXPECT_EQ (firstDiff, static_cast<size_t> (c.expected)) << "rate " << c.rate << " beat " << c.beat;
        EXPECT_EQ (out.l[firstDiff], 0.0f);
    }
}

TEST (InsertFxTypes, StutterRepeatsTheCaptureRepeatTimes)
{
    auto slot = makeSlot();
    // 1/16 of a 24000-sample beat = 1500; REPEAT 1 plays the capture round(7) + 1 = 8 times.
    const auto in = noise (1500 * 10, 0.5f);
    const auto out = run (*slot, in, { itStutter, 0.0f, 1.0f, 1.0f });
    const size_t n = 1500, f = 64;
    for (size_t rep = 1; rep <= 8; ++rep)
        for (size_t i = f; i <= n - f; i += 97)
            ASSERT_NEAR (out.l[rep * n + i], in.l[i], 1e-6) << "repeat " << rep << " sample " << i;
    // The tenth stretch is a new capture: the input passes again.
    for (size_t i = 9 * n; i < 10 * n; i += 101)
        ASSERT_FLOAT_EQ (out.l[i], in.l[i]);
}

TEST (InsertFxTypes, ResonatorRingsAtThePitchOfA)
{
    auto slot = makeSlot();
    // PITCH 0.5 is note 60, 261.6 Hz; the loop returns every 183.5 samples.
    const auto out = run (*slot, impulse (4000, 0.5f), { itResonator, 0.5f, 0.8f, 1.0f });
    const double period = kRate / (440.0 * std::pow (2.0, (60.0 - 69.0) / 12.0));
    EXPECT_NEAR (static_cast<double> (argMaxAbs (out.l, 100, 270)), period, 2.0);
    EXPECT_GT (toneLevel (out.l, 261.63, 0, 4000), 3.0 * toneLevel (out.l, 400.0, 0, 4000));
}

// The damping low-pass inside the loop delays the signal too; left uncounted it pulls the
// ring flat (about 8 cents at A 0.5, 60 at A 1). Left rings at the note, right 0.12
// semitone above it.
TEST (InsertFxTypes, ResonatorRingsInTuneOnBothChannels)
{
    for (const double rate : { 44100.0, 48000.0 })
        for (const float a : { 0.0f, 0.5f, 1.0f })
        {
            auto slot = makeSlot (rate);
            const double note = 24.0 + 72.0 * a;
            const double hertz[2] = { 440.0 * std::exp2 ((note - 69.0) / 12.0),
                                      440.0 * std::exp2 ((note + 0.12 - 69.0) / 12.0) };
            // Two hundred periods of the ring, at most two seconds of it.
            const auto from = static_cast<size_t> (0.01 * rate);
            const auto to = from + static_cast<size_t> (std::min (200.0 * rate / hertz[0], 2.0 * rate));
            const auto out = run (*slot, impulse (to, 0.05f), { itResonator, a, 1.0f, 1.0f });
            const std::vector<float>* channel[2] = { &out.l, &out.r };
            for (size_t c = 0; c < 2; ++c)
            {
                const double measured = test::peakFrequency (*channel[c], from, to, rate, hertz[c] * 0.94,
                                                             hertz[c] * 1.06);
                EXPECT_NEAR (test::centsBetween (measured, hertz[c]), 0.0, 2.0)
                    << "rate " << rate << " A " << a << (c == 0 ? " left" : " right");
            }
        }
}

TEST (InsertFxTypes, TapeStopIsTransparentWhileIdle)
{
    auto slot = makeSlot();
    const auto in = noise (20000, 0.7f);
    for (const float a : { 0.0f, 0.5f, 1.0f })
        expectSame (run (*slot, in, { itTapeStop, a, 0.0f, 1.0f }), in, "STOP 0");
}

TEST (InsertFxTypes, TapeStopFallsSilentThenCatchesUpExactly)
{
    auto slot = makeSlot();
    const auto in = sine (48000, 300.0, 0.5f);
    // TIME 0: the speed falls from 1 to 0 in 50 ms and the output is silent from there on.
    const auto stopped = run (*slot, in, { itTapeStop, 0.0f, 1.0f, 1.0f });
    EXPECT_GT (rms (stopped.l, 0, 1000), 0.1);
    for (size_t i = 2400; i < stopped.size(); ++i)
        ASSERT_EQ (stopped.l[i], 0.0f) << i;

    // Released, the head runs up to 1.5× speed until it has caught up (the gap closes with a
    // 150 ms time constant), then passes the input exactly.
    const auto released = run (*slot, sine (150000, 300.0, 0.5f), { itTapeStop, 0.0f, 0.0f, 1.0f });
    const auto later = run (*slot, in, { itTapeStop, 0.0f, 0.0f, 1.0f });
    expectSame (later, in, "caught up");
    EXPECT_TRUE (allFinite (released));
}

TEST (InsertFxTypes, FreqShiftMovesAToneBySHIFTWithoutAMirrorImage)
{
    struct Case
    {
        float a;
        double in, expected;
    };
    // SHIFT is (2A − 1) × 1000 Hz; above the middle the tone moves up.
    const Case cases[] = { { 0.75f, 1000.0, 1500.0 }, { 0.25f, 1000.0, 500.0 }, { 1.0f, 5000.0, 6000.0 },
                           { 0.0f, 5000.0, 4000.0 }, { 0.6f, 200.0, 400.0 } };
    for (const auto& c : cases)
    {
        auto slot = makeSlot();
        const auto out = run (*slot, sine (48000, c.in, 0.3f), { itFreqShift, c.a, 0.0f, 1.0f });
        const double shifted = toneLevel (out.l, c.expected, 24000, 48000);
        const double original = toneLevel (out.l, c.in, 24000, 48000);
        const double mirror = toneLevel (out.l, 2.0 * c.in - c.expected, 24000, 48000);
        EXPECT_GT (shifted, 0.2) << "A " << c.a << " at " << c.in << " Hz";
        EXPECT_GT (shifted, 30.0 * original) << "A " << c.a << " at " << c.in << " Hz";
        EXPECT_GT (shifted, 30.0 * mirror) << "A " << c.a << " at " << c.in << " Hz";
    }
}

TEST (InsertFxTypes, FreqShiftAtTheMiddleKeepsTheTone)
{
    auto slot = makeSlot();
    const auto out = run (*slot, sine (24000, 700.0, 0.3f), { itFreqShift, 0.5f, 0.0f, 1.0f });
    EXPECT_NEAR (toneLevel (out.l, 700.0, 12000, 24000), 0.3, 0.01);
}

TEST (InsertFxTypes, FilterSweepsFromFortyHertzToEighteenKilohertz)
{
    auto closed = makeSlot();
    const auto dark = run (*closed, sine (24000, 5000.0, 0.1f), { itFilter, 0.0f, 0.0f, 1.0f });
    EXPECT_LT (toneLevel (dark.l, 5000.0, 12000, 24000), 0.1 * 0.001);

    auto open = makeSlot();
    const auto bright = run (*open, sine (24000, 1000.0, 0.1f), { itFilter, 1.0f, 0.0f, 1.0f });
    EXPECT_NEAR (toneLevel (bright.l, 1000.0, 12000, 24000), 0.1, 0.01);
}

TEST (InsertFxTypes, DjFilterDeadBandIsExactAndFreezesTheFilter)
{
    const auto in = noise (6000, 0.5f);
    for (const float a : { 0.47f, 0.5f, 0.53f })
    {
        auto slot = makeSlot();
        expectSame (run (*slot, in, { itDjFilter, a, 0.7f, 1.0f }), in, "dead band");
        // The state did not move: a low-pass from here matches a fresh slot's.
        auto fresh = makeSlot();
        expectSame (run (*slot, in, { itDjFilter, 0.2f, 0.7f, 1.0f }),
                    run (*fresh, in, { itDjFilter, 0.2f, 0.7f, 1.0f }), "after dead band");
    }
}

TEST (InsertFxTypes, DjFilterLowPassBelowHighPassAbove)
{
    auto low = makeSlot();
    const auto lp = run (*low, sine (24000, 4000.0, 0.2f), { itDjFilter, 0.0f, 0.0f, 1.0f }); // 60 Hz LP
    EXPECT_LT (toneLevel (lp.l, 4000.0, 12000, 24000), 0.2 * 0.001);

    auto high = makeSlot();
    const auto hp = run (*high, sine (24000, 100.0, 0.2f), { itDjFilter, 1.0f, 0.0f, 1.0f }); // 8 kHz HP
    EXPECT_LT (toneLevel (hp.l, 100.0, 12000, 24000), 0.2 * 0.001);

    auto justAbove = makeSlot();
    const auto pass = run (*justAbove, sine (24000, 1000.0, 0.2f), { itDjFilter, 0.54f, 0.0f, 1.0f });
    EXPECT_NEAR (toneLevel (pass.l, 1000.0, 12000, 24000), 0.2, 0.01); // HP near 20 Hz
}

TEST (InsertFxTypes, MixBlendsDryAndWetLinearly)
{
    auto wetSlot = makeSlot();
    auto halfSlot = makeSlot();
    const auto in = noise (2000, 0.5f);
    const auto wet = run (*wetSlot, in, { itRing, 0.3f, 0.5f, 1.0f });
    const auto half = run (*halfSlot, in, { itRing, 0.3f, 0.5f, 0.25f });
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR (half.l[i], in.l[i] + 0.25f * (wet.l[i] - in.l[i]), 1e-6) << i;
}

//==============================================================================
// Through the processor's render.

TEST (InsertFxRender, EveryTypeOnSomeTrackRendersWithoutAllocating)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, 512);
    juce::Random random (5);
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        juce::AudioBuffer<float> audio (2, 3000 + 200 * t);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, random.nextFloat() - 0.5f);
        quav::test::putTrackAudio (p, t, audio, kRate);
        for (int s = 0; s < kNumSteps; s += 2)
            p.pattern[static_cast<size_t> (stepIndex (t, s))].store (true);
        // Types 1..15 in insert 1 of tracks 0..14, and another type in every insert 2.
        const int first = t % 15 + 1;
        const int second = (t + 6) % 15 + 1;
        p.insert[ti * kInsertSlots].store (first);
        p.insert[ti * kInsertSlots + 1].store (second);
        p.ensureFxEngine (insertSlotIndex (t, 0), first);
        p.ensureFxEngine (insertSlotIndex (t, 1), second);
        p.setTrackParam (t, tpFx1A, 0.6f);
        p.setTrackParam (t, tpFx1Mix, 0.8f);
        p.setTrackParam (t, tpFx2Mix, 0.5f);
        p.setTrackParam (t, tpSpacePre, 20.0f);
        p.setTrackParam (t, tpSendEcho, 0.3f);
        p.setTrackParam (t, tpSendSpace, 0.3f);
    }
    auto fx = p.getFxSettings();
    fx.masterFxType = { itEcho, itSpace };
    fx.masterEq[1] = 4.0f;
    fx.masterEq[15] = 2.0f;
    fx.masterGlue = 0.5f;
    fx.masterTape = 0.5f;
    fx.masterTilt = 0.7f;
    p.setFxSettings (fx);
    p.ensureMasterFxEngine (0, itEcho);
    p.ensureMasterFxEngine (1, itSpace);
    p.analyserTrack.store (-1);
    p.recordResample.store (true);
    p.recordBars.store (1);
    p.recordState.store (recordArmed);
    p.playing.store (true);
    p.resetOnStart.store (true);

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    const auto block = [&] {
        buffer.clear();
        midi.clear();
        const quav::test::ScopedAllocationCounter counter;
        p.processBlock (buffer, midi);
        return counter.count();
    };
    for (int i = 0; i < 4; ++i)
        block();
    size_t allocations = 0;
    float loudest = 0.0f;
    for (int i = 0; i < 300; ++i)
    {
        if (i == 150)
            p.masterFxOn[0].store (false); // a master slot switched off and on resets
        if (i == 160)
            p.masterFxOn[0].store (true);
        allocations += block();
        loudest = std::max (loudest, buffer.getMagnitude (0, 0, 512));
    }
    EXPECT_EQ (allocations, 0u);
    EXPECT_GT (loudest, 0.01f);
    EXPECT_LT (loudest, 1.0f);
    EXPECT_NE (p.recordState.load(), recordArmed); // the take ran through the render
}

// A track's inserts keep running through silence so that their tails ring out. An ECHO of
// "1 BAR" at 100 bpm repeats 2.4 s after the hit, later than the two seconds of silence
// that stop the other ringing types: it must still be heard, and at the level it was sent.
TEST (InsertFxRender, EchoRepeatLongerThanTwoSecondsIsHeard)
{
    QUAVAudioProcessor p;
    p.standaloneBpm.store (100.0);
    p.prepareToPlay (kRate, 512);
    quav::test::putTrackAudio (p, 0, quav::test::constantAudio (240, 0.5f), kRate); // a 5 ms click
    quav::test::makeTrackPlain (p, 0);
    p.setTrackParam (0, tpSendEcho, 0.0f);
    p.setTrackParam (0, tpSendSpace, 0.0f);
    p.insert[0].store (itEcho);
    p.ensureFxEngine (insertSlotIndex (0, 0), itEcho);
    p.setTrackParam (0, tpFx1A, 1.0f); // "1 BAR"
    p.setTrackParam (0, tpFx1B, 0.5f);
    p.setTrackParam (0, tpFx1Mix, 1.0f);

    quav::test::renderSamples (p, 512, 512); // the voices take the tempo of the block before
    p.startTrackHit (0, 1.0f, 1.0f);
    const auto out = quav::test::renderSamples (p, static_cast<int> (2.7 * kRate), 512).main;

    const auto repeatAt = static_cast<size_t> (2.4 * kRate);
    float hit = 0.0f, between = 0.0f, repeat = 0.0f;
    for (size_t i = 0; i < out.size(); ++i)
    {
        const float level = std::abs (out[i]);
        if (i < 480)
            hit = std::max (hit, level);
        else if (i > 1000 && i + 2400 < repeatAt)
            between = std::max (between, level);
        else if (i + 480 >= repeatAt && i < repeatAt + 960)
            repeat = std::max (repeat, level);
    }
    ASSERT_GT (hit, 0.1f);
    EXPECT_LT (between, 1.0e-4f);
    EXPECT_GT (repeat, 0.5f * hit) << "the repeat 2.4 s after the hit";
}

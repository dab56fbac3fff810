// Guards the render's run-at-once path through an insert slot: processing a run of pairs
// with one call must give exactly what the same slot gives pair by pair, for every type,
// for runs of any length (the render passes a control period or less, a sample the voice
// skipped makes runs uneven), and must leave the slot in the same state. A NaN in a run
// must leave no trace, as it does pair by pair.

#include "processor/dsp/InsertFx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace quav;

namespace
{
constexpr double kRate = 48000.0;
constexpr double kBeat = 24000.0;
constexpr size_t kLength = 9000;

struct Pairs
{
    std::vector<float> left, right;
};

// A decaying tone with noise on top: enough movement for every type's state to matter.
Pairs testSignal()
{
    Pairs s { std::vector<float> (kLength), std::vector<float> (kLength) };
    uint32_t seed = 7;
    for (size_t i = 0; i < kLength; ++i)
    {
        seed = seed * 1664525u + 1013904223u;
        const float noise = static_cast<float> (seed >> 8) / 16777216.0f - 0.5f;
        const float decay = std::exp (-static_cast<float> (i % 3000) / 900.0f);
        const auto phase = static_cast<float> (i) * 0.031f;
        s.left[i] = decay * (0.6f * std::sin (phase) + 0.2f * noise);
        s.right[i] = decay * (0.5f * std::cos (1.3f * phase) - 0.2f * noise);
    }
    return s;
}

struct Knobs
{
    float a, b, mix;
};

// Knob values that the run must keep between calls: A and B move in steps, as the render's
// control periods move them.
Knobs knobsAt (size_t i)
{
    const auto step = static_cast<float> (i / 512);
    return { 0.2f + 0.03f * step, 0.7f - 0.02f * step, 0.8f };
}

void prepareSlot (InsertFx& slot, int type)
{
    slot.prepare (kRate);
    ASSERT_TRUE (slot.ensureEngine (type));
    slot.setSpaceValues (12.0f, 3.0f, -4.0f);
}

// Feeds `signal` pair by pair into one slot and run by run into another, the runs cut at
// the given lengths in turn (and never across a knob change), and expects the same output.
void expectSameAsPairs (int type, const std::vector<int>& runLengths, Pairs signal)
{
    InsertFx byPair, byRun;
    prepareSlot (byPair, type);
    prepareSlot (byRun, type);

    Pairs pairs = signal;
    for (size_t i = 0; i < kLength; ++i)
    {
        const auto k = knobsAt (i);
        byPair.process (pairs.left[i], pairs.right[i], type, k.a, k.b, k.mix, kBeat);
    }

    Pairs runs = signal;
    size_t at = 0;
    for (size_t r = 0; at < kLength; ++r)
    {
        const auto wanted = static_cast<size_t> (runLengths[r % runLengths.size()]);
        const size_t knobEnd = (at / 512 + 1) * 512;
        const size_t length = std::min ({ wanted, kLength - at, knobEnd - at });
        const auto k = knobsAt (at);
        byRun.processBlock (runs.left.data() + at, runs.right.data() + at, static_cast<int> (length), type, k.a, k.b,
                            k.mix, kBeat);
        at += length;
    }

    for (size_t i = 0; i < kLength; ++i)
    {
        ASSERT_EQ (pairs.left[i], runs.left[i]) << getInsertTypeInfo (type).name << " left at " << i;
        ASSERT_EQ (pairs.right[i], runs.right[i]) << getInsertTypeInfo (type).name << " right at " << i;
    }
}

class InsertBlockTest : public ::testing::TestWithParam<int>
{
};

TEST_P (InsertBlockTest, RunsGiveWhatPairsGive)
{
    expectSameAsPairs (GetParam(), { 8, 8, 3, 1, 8, 5, 16, 40 }, testSignal());
}

TEST_P (InsertBlockTest, ANaNInARunLeavesNoTrace)
{
    auto signal = testSignal();
    signal.left[1234] = std::numeric_limits<float>::quiet_NaN();
    signal.right[4321] = std::numeric_limits<float>::infinity();
    expectSameAsPairs (GetParam(), { 8 }, signal);

    InsertFx slot;
    prepareSlot (slot, GetParam());
    const auto k = knobsAt (0);
    slot.processBlock (signal.left.data(), signal.right.data(), static_cast<int> (kLength), GetParam(), k.a, k.b, k.mix,
                       kBeat);
    for (size_t i = 0; i < kLength; ++i)
        ASSERT_TRUE (std::isfinite (signal.left[i]) && std::isfinite (signal.right[i])) << "at " << i;
}

INSTANTIATE_TEST_SUITE_P (EveryType, InsertBlockTest,
                          ::testing::Range (static_cast<int> (itDrive), static_cast<int> (itCount)),
                          [] (const ::testing::TestParamInfo<int>& typeParam)
                          {
                              std::string name;
                              for (const char* c = getInsertTypeInfo (typeParam.param).name; *c != 0; ++c)
                                  if (*c != ' ')
                                      name += *c;
                              return name;
                          });

TEST (InsertBlock, OffZeroMixAndEmptyRunsLeaveThePairs)
{
    const auto signal = testSignal();
    struct Case
    {
        int type;
        float mix;
        int count;
    };
    for (const auto& c : { Case { itOff, 1.0f, 64 }, Case { itDrive, 0.0f, 64 },
                           Case { itDrive, std::numeric_limits<float>::quiet_NaN(), 64 }, Case { itDrive, 1.0f, 0 },
                           Case { itCount, 1.0f, 64 } })
    {
        InsertFx slot;
        slot.prepare (kRate);
        auto pairs = signal;
        slot.processBlock (pairs.left.data(), pairs.right.data(), c.count, c.type, 0.9f, 0.5f, c.mix, kBeat);
        EXPECT_EQ (pairs.left, signal.left) << "type " << c.type << " mix " << c.mix;
        EXPECT_EQ (pairs.right, signal.right) << "type " << c.type << " mix " << c.mix;
    }

    // The in-range case: the same slot settings with a MIX above 0 do change the pairs.
    InsertFx slot;
    slot.prepare (kRate);
    auto pairs = signal;
    slot.processBlock (pairs.left.data(), pairs.right.data(), 64, itDrive, 0.9f, 0.5f, 1.0f, kBeat);
    EXPECT_NE (pairs.left, signal.left);
}
} // namespace

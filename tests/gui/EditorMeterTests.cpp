// Guards the meters, pad pulses and slice flashes as the refresh ticks move them: a level
// that does not fall by 0.88 a tick, held peaks that fall too early or never, an equal peak
// that does not hold again, a CPU peak that falls below the load, pulses that never end or
// light the wrong pad, and flashes of slices beyond 32 or of another track. The test runs
// every tick itself.
#include "editor/refresh/MeterDecay.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Absolute tolerance for decayed values: the meters multiply tick by tick while the tests use
// std::pow, so the last bits can differ.
constexpr float kTolerance = 1.0e-5f;
}

// Drives the master meters from one stored peak per side. Slots 0 and 1 are the left and right
// levels, slots 2 and 3 their held peaks. The first tick shows the stored peaks undecayed, and
// every later tick is counted from there.
TEST (EditorMeters, OutputLevelFallsAndThePeakHoldsThirtyTicks)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.masterPeakL.store (0.5f);
    p.masterPeakR.store (0.25f);
    h.tick();
    EXPECT_EQ (e.outputMeter[0], 0.5f);
    EXPECT_EQ (e.outputMeter[1], 0.25f);
    EXPECT_EQ (p.masterPeakL.load(), 0.0f) << "the tick must take the peak";

    struct Row
    {
        // Ticks since the one that took the peak, not since the start of the test.
        int tick;
        float level, peak;
    };
    // Ticks 29 and 30 sit on both sides of the end of the hold. By tick 32 the peak has fallen on
    // ticks 30, 31 and 32, hence three factors of 0.92.
    const Row rows[] = {
        { 1, 0.5f * 0.88f, 0.5f },
        { 10, 0.5f * std::pow (0.88f, 10.0f), 0.5f },
        { 29, 0.5f * std::pow (0.88f, 29.0f), 0.5f },
        { 30, 0.5f * std::pow (0.88f, 30.0f), 0.5f * 0.92f },
        { 32, 0.5f * std::pow (0.88f, 32.0f), 0.5f * 0.92f * 0.92f * 0.92f },
    };
    int done = 0;
    for (const auto& r : rows)
    {
        // Rows give absolute ticks, so only the difference is run: 1, 9, 19, 1 and 2. The rows
        // must stay in ascending order.
        h.tick (r.tick - done);
        done = r.tick;
        EXPECT_NEAR (e.outputMeter[0], r.level, kTolerance) << "tick " << r.tick;
        EXPECT_NEAR (e.outputMeter[2], r.peak, kTolerance) << "tick " << r.tick;
        // The right peak follows the same hold: the exponent is 1 at tick 30 (0.25 x 0.92 = 0.23)
        // and 3 at tick 32.
        EXPECT_NEAR (e.outputMeter[3], r.tick < 30 ? 0.25f : 0.25f * std::pow (0.92f, (float)(r.tick - 29)),
                     kTolerance);
    }
}

TEST (EditorMeters, AnEqualPeakHoldsAgain)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.masterPeakL.store (0.8f);
    h.tick();
    // Uses up 20 ticks of the first hold, so a hold that was not restarted would end well within
    // the 29 ticks run below.
    h.tick (20);
    p.masterPeakL.store (0.8f);
    h.tick();
    h.tick (29);
    EXPECT_EQ (e.outputMeter[2], 0.8f) << "the second equal peak must hold for 29 more ticks";
    h.tick();
    EXPECT_NEAR (e.outputMeter[2], 0.8f * 0.92f, kTolerance);
    // Thirty ticks have passed since the second peak (29 + 1). A level still falling from the
    // first one would have 51 factors of 0.88.
    EXPECT_NEAR (e.outputMeter[0], 0.8f * std::pow (0.88f, 30.0f), kTolerance) << "the level follows the second peak";
}

TEST (EditorMeters, CpuPeakHoldsSixtyTicksThenFallsButNotBelowTheLoad)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.cpuLoad.store (0.2f);
    p.cpuPeak.store (0.6f);
    h.tick();
    EXPECT_EQ (e.loadMeter[0], 0.2f);
    EXPECT_EQ (e.loadMeter[1], 0.6f);
    // Together with the next tick this finds the edge of the hold: unchanged after 59 ticks, 0.6 x
    // 0.95 = 0.57 on the 60th.
    h.tick (59);
    EXPECT_EQ (e.loadMeter[1], 0.6f);
    h.tick();
    EXPECT_NEAR (e.loadMeter[1], 0.57f, kTolerance);
    p.cpuLoad.store (0.56f);
    h.tick();
    EXPECT_NEAR (e.loadMeter[1], 0.56f, kTolerance) << "the peak (0.57 x 0.95) fell below the load";
    EXPECT_EQ (e.loadMeter[0], 0.56f);
}

TEST (EditorMeters, TheCpuMeterRepaintsOnlyWhenWhatItShowsChanges)
{
    // followLoad keeps its state in these variables, so every call continues from the one before
    // and their order matters.
    float load = 0.0f, peak = 0.0f;
    int hold = 0;
    EXPECT_TRUE (meters::followLoad (0.3f, 0.4f, load, peak, hold));
    EXPECT_FALSE (meters::followLoad (0.3f, 0.0f, load, peak, hold)) << "steady load, held peak: nothing new to draw";
    // With the call above this makes 59 held calls. The next one is the 60th and drops the peak
    // from 0.4 to 0.38, still above the load of 0.3.
    for (int i = 0; i < 58; ++i)
        meters::followLoad (0.3f, 0.0f, load, peak, hold);
    EXPECT_TRUE (meters::followLoad (0.3f, 0.0f, load, peak, hold)) << "the falling peak must be redrawn";
    EXPECT_TRUE (meters::followLoad (0.31f, 0.0f, load, peak, hold));
}

TEST (EditorMeters, APadPulsesOnItsTrackTriggerAndFadesOutInSixteenTicks)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // A trigger is signalled by a changed count, so the test adds one to whatever is there.
    p.stepHitCount[3].store (p.stepHitCount[3].load() + 1);
    h.tick();
    EXPECT_EQ (e.padPulse[3], 1.0f);
    EXPECT_EQ ((double)e.trackPads[3].getProperties()["quavPulse"], 1.0);
    for (size_t t = 0; t < 16; ++t)
    {
        if (t != 3)
        {
            EXPECT_EQ (e.padPulse[t], 0.0f) << "pad " << t;
        }
    }

    for (int tick = 1; tick <= 16; ++tick)
    {
        h.tick();
        // Fifteen factors leave about 0.024. The sixteenth would leave about 0.019, but the pulse
        // has to be 0 by then instead of trailing off.
        const float expected = tick < 16 ? std::pow (0.78f, (float)tick) : 0.0f;
        EXPECT_NEAR (e.padPulse[3], expected, kTolerance) << "tick " << tick;
        EXPECT_NEAR ((double)e.trackPads[3].getProperties()["quavPulse"], expected, kTolerance);
    }
}

TEST (EditorMeters, SliceFlashesOnlyForTheSelectedTrackAndTheFirstThirtyTwoSlices)
{
    struct Case
    {
        int slice, track;
        bool flashes;
    };
    // Slice 31 is the last that can flash and 32 the first that cannot. Track 1 is not the
    // selected one in a new editor.
    const Case cases[] = { { 5, 0, true }, { 31, 0, true }, { 32, 0, false }, { 5, 1, false } };
    for (const auto& c : cases)
    {
        // A new processor and editor for each case, so no flash or trigger count carries over.
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        p.lastTriggeredSlice.store (c.slice);
        p.lastTriggeredTrack.store (c.track);
        p.sliceTriggerCount.store (p.sliceTriggerCount.load() + 1);
        h.tick();
        // The sum over all slices also catches a second slice lit by mistake, which a look at one
        // slot would miss.
        float total = 0.0f;
        for (const float f : e.sliceFlash)
            total += f;
        EXPECT_NEAR (total, c.flashes ? 0.82f : 0.0f, kTolerance) << "slice " << c.slice << " track " << c.track;
        if (! c.flashes)
            continue;
        h.tick();
        // Shows that the lit slot is the triggered slice: 0.82 after the first tick, 0.6724 after
        // the second.
        EXPECT_NEAR (e.sliceFlash[(size_t)c.slice], 0.82f * 0.82f, kTolerance);
        // After 22 ticks in all, 0.82 to the 22nd power is about 0.013, under the 0.02 limit, so
        // an exact zero is expected.
        h.tick (20);
        EXPECT_EQ (e.sliceFlash[(size_t)c.slice], 0.0f) << "a flash below 0.02 must end";
    }
}

// Guards step triggering: which steps of a pattern fire, when, and how their hits start.
// A fault here plays the wrong steps (a condition or probability misread, the generator
// drawn out of order), plays them at the wrong time (swing, micro-timing, a length change),
// or starts them wrongly (accent, chord notes, ratchets, MAP REC locks, slices).

#include "RenderTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 48000.0;
// At 100 samples a step, an event's offset is its distance from the block's start in steps times
// 100, and a quarter-step block is 25 samples.
constexpr int kStepSamples = 100;

size_t at (int track, int step)
{
    return static_cast<size_t> (stepIndex (track, step));
}

// Drives the step collector directly, without rendering audio. One processor lives through a whole
// test, so the condition memory, the generator and the current step carry over from window to
// window. Windows must therefore be asked for in playing order, and a test that needs a fresh
// start makes its own processor.
struct StepTrigger : public ::testing::Test
{
    StepTrigger()
    {
        p.prepareToPlay (kRate, 512);
        p.samplesPerStep.store (kStepSamples);
    }

    // One block over [pos, pos + steps): the events it collects, in order.
    std::vector<StepEvent> window (double pos, double steps = 1.0)
    {
        // Only the first stepEventCount entries of the storage are valid. Zeroing the count first
        // keeps events of an earlier window out of the returned copy.
        p.stepEventCount = 0;
        p.collectStepEvents (pos, steps, static_cast<int> (std::lround (steps * kStepSamples)));
        return { p.stepEvents.begin(), p.stepEvents.begin() + p.stepEventCount };
    }

    // The global steps on which track 0 fires over `count` one-step blocks from `first`.
    std::vector<int> hitsOver (int first, int count)
    {
        // A hit is recorded by the block it falls in, not by its exact time. The blocks are one
        // step long and start on whole steps, so for steps without swing or micro-timing this is
        // the global step. Release events are skipped, or a note's end would count as a hit.
        std::vector<int> hits;
        for (int k = first; k < first + count; ++k)
            for (const auto& e : window (k))
                if (e.track == 0 && ! e.isRelease)
                    hits.push_back (k);
        return hits;
    }

    void setSteps (int track, std::initializer_list<int> steps)
    {
        for (const int s : steps)
            p.pattern[at (track, s)].store (true);
    }

    QUAVAudioProcessor p;
};
} // namespace

// Pins the number and order of generator draws as well as the rules: an extra or missing draw can
// shift the later random outcomes.
TEST_F (StepTrigger, GoldenRunOfConditionsPreAndProbability)
{
    // Length 4: "2:3", PRE at 0.9, a plain 0.5 step, NOT PRE. The hits follow the render's
    // generator from its power-on seed, drawn only where a probability below 1 is tested.
    p.sequenceLength[0].store (4);
    setSteps (0, { 0, 1, 2, 3 });
    p.conditions[at (0, 0)].store (4);
    p.conditions[at (0, 1)].store (12);
    p.probabilities[at (0, 1)].store (0.9f);
    p.probabilities[at (0, 2)].store (0.5f);
    p.conditions[at (0, 3)].store (13);

    // Step 0 plays in the second of three cycles: 4, 16, 28. PRE follows it at 5, 17 and 29, where
    // the 0.9 draw passes too. Step 2 wins its draw at 2, 6, 18, 26 and 30. Step 3 plays just
    // where step 2 lost, at 11, 15 and 23, which shows that a probability's outcome is stored for
    // PRE as a condition's is.
    const std::vector<int> expected { 2, 4, 5, 6, 11, 15, 16, 17, 18, 23, 26, 28, 29, 30 };
    EXPECT_EQ (hitsOver (0, 32), expected);
}

TEST_F (StepTrigger, PreReadsTheLastStoredResultAcrossPlainSteps)
{
    // A plain step (probability 1, no condition) between them keeps the memory untouched.
    p.sequenceLength[0].store (3);
    setSteps (0, { 0, 1, 2 });
    p.conditions[at (0, 0)].store (1); // "1:2"
    p.conditions[at (0, 2)].store (12);
    // In cycle 0 step 0 passes, so PRE plays at 2. In cycle 1 step 0 fails at 3, the plain step
    // still plays at 4, and PRE stays silent at 5. Had the plain step stored its own success, 5
    // would be in the list.
    EXPECT_EQ (hitsOver (0, 6), (std::vector<int> { 0, 1, 2, 4 }));
}

TEST_F (StepTrigger, AbConditionsPlayOnTheirCycle)
{
    struct Case
    {
        int code;
        // Counted from 0, so the first of two is cycles 0, 2, 4.
        std::vector<int> cycles;
    };
    // Codes 1 and 2 repeat every two cycles, 3 and 5 every three, 6 and 9 every four. Code 5 is
    // the third of three, hence 2 and 5; code 9 is the fourth of four, hence only 3 within six
    // cycles. Code 16 holds nothing back.
    const Case cases[] = { { 1, { 0, 2, 4 } }, { 2, { 1, 3, 5 } },    { 3, { 0, 3 } }, { 5, { 2, 5 } },
                           { 6, { 0, 4 } },    { 9, { 3 } },          { 16, { 0, 1, 2, 3, 4, 5 } } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor q;
        q.samplesPerStep.store (kStepSamples);
        // With a length of one step, the global step number is also the cycle number. Step 0 then
        // comes round in each window and must be able to fire again, as its global step is new.
        q.sequenceLength[0].store (1);
        q.pattern[at (0, 0)].store (true);
        q.conditions[at (0, 0)].store (c.code);
        std::vector<int> cycles;
        for (int k = 0; k < 6; ++k)
        {
            q.stepEventCount = 0;
            q.collectStepEvents (k, 1.0, kStepSamples);
            if (q.stepEventCount > 0)
                cycles.push_back (k);
        }
        EXPECT_EQ (cycles, c.cycles) << "code " << c.code;
    }
}

// FIRST is tied to the cycle in which a conditional step is first met switched on, not to cycle 0
// of the transport.
TEST_F (StepTrigger, FirstCountsTheCycleOfTheFirstConditionalStep)
{
    p.sequenceLength[0].store (2);
    p.conditions[at (0, 0)].store (14);
    p.conditions[at (0, 1)].store (15);
    // The steps switch on during cycle 3: that cycle is FIRST, later ones are not.
    EXPECT_TRUE (hitsOver (0, 6).empty());
    setSteps (0, { 0, 1 });
    // Global step 6 opens cycle 3. Code 14 plays there and not at 8 or 10. Code 15 is its
    // opposite: silent at 7, which is still in cycle 3, then heard at 9 and 11.
    EXPECT_EQ (hitsOver (6, 6), (std::vector<int> { 6, 9, 11 }));
}

// Code 10 plays only with fill on, code 11 only with it off. The key is switched between two
// windows, so the change must act from the next step collected, without a restart.
TEST_F (StepTrigger, FillConditionsFollowTheFillKey)
{
    p.sequenceLength[0].store (2);
    setSteps (0, { 0, 1 });
    p.conditions[at (0, 0)].store (10);
    p.conditions[at (0, 1)].store (11);
    EXPECT_EQ (hitsOver (0, 2), (std::vector<int> { 1 }));
    p.fillActive.store (true);
    EXPECT_EQ (hitsOver (2, 2), (std::vector<int> { 2 }));
}

TEST_F (StepTrigger, ProbabilityZeroNeverPlaysAndClearsThePreMemory)
{
    p.sequenceLength[0].store (2);
    setSteps (0, { 0, 1 });
    p.probabilities[at (0, 0)].store (0.0f);
    p.conditions[at (0, 1)].store (12);
    // The memory starts as true, so PRE on step 1 would play at global step 1 unless the silent
    // step 0 had written false first.
    p.lastConditionResult[0].store (true);
    // An unchanged seed shows that probability 0 is settled without the generator. A draw here
    // would shift the random outcomes of later steps.
    const uint32_t seed = p.renderRandom.load();
    EXPECT_TRUE (hitsOver (0, 4).empty());
    EXPECT_FALSE (p.lastConditionResult[0].load());
    EXPECT_EQ (p.renderRandom.load(), seed) << "no draw for a certain outcome";
}

// Steps 0 and 1 both fall due in a two-step block, and only step 1 is reported, at 1 × 100
// samples. Step 2 lies on the block's open end and belongs to the next one.
TEST_F (StepTrigger, OnlyTheLastDueStepOfABlockFires)
{
    setSteps (0, { 0, 1, 2 });
    const auto events = window (0.0, 2.0);
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].step, 1);
    EXPECT_EQ (events[0].offset, kStepSamples);
    EXPECT_EQ (p.currentStepPerTrack[0].load(), 1);
    // The same step never fires twice.
    EXPECT_TRUE (window (1.5, 0.25).empty());
}

TEST_F (StepTrigger, EarlyMicroTimingNeverFiresBeforeTheStart)
{
    // Step 15 pulled early would be due at −1.2, before the transport started.
    setSteps (0, { 15 });
    p.microtiming[at (0, 15)].store (-0.2f);
    // Step 0 is off, and moving it to 0.2 puts it past the window's end at 0.1. That leaves step
    // 15 of the cycle before zero as the nearest earlier candidate, and it must not be taken.
    p.microtiming[at (0, 0)].store (0.2f);
    EXPECT_TRUE (window (0.0, 0.1).empty());

    // Step 0 pulled early starts on the block's first sample, not before it.
    QUAVAudioProcessor q;
    q.samplesPerStep.store (kStepSamples);
    q.pattern[at (0, 0)].store (true);
    // Due at −0.2, which would be sample −20 of the block. The offset must be held at 0, since a
    // negative one would point before the buffer.
    q.microtiming[at (0, 0)].store (-0.2f);
    q.stepEventCount = 0;
    q.collectStepEvents (0.0, 1.0, kStepSamples);
    ASSERT_EQ (q.stepEventCount, 1);
    EXPECT_EQ (q.stepEvents[0].offset, 0);
}

// An odd step's time is its place plus half the swing amount: 0.5 gives 1 + 0.25. With 0.2 stored
// and 0.6 locked, the lock wins and gives 1.3. While the parameter is held, the stored value wins
// again and gives 1.1.
TEST_F (StepTrigger, SwingMovesOddStepsByHalfItsAmount)
{
    struct Case
    {
        float stored;
        float lock; // NaN none
        bool held;
        double expected;
    };
    // NaN marks the absence of a lock because 0 is itself a usable swing amount.
    const float none = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        { 1.0f, none, false, 1.5 },  { 0.5f, none, false, 1.25 }, { 0.2f, 0.6f, false, 1.3 },
        { 0.2f, 0.6f, true, 1.1 },   { 0.0f, none, false, 1.0 },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor q;
        q.swing[0].store (c.stored);
        if (! std::isnan (c.lock))
            q.setStepLock (0, 1, tpSwing, c.lock);
        // Held parameters are a bit mask indexed by parameter number. The 64-bit one keeps the
        // shift valid for numbers past 31.
        if (c.held)
            q.heldTrackParams[0].store (uint64_t { 1 } << tpSwing);
        EXPECT_NEAR (q.stepEventTime (0, 1, 1), c.expected, 1.0e-6) << c.stored;
        EXPECT_NEAR (q.stepEventTime (0, 2, 2), 2.0, 1.0e-9) << "even steps keep their time";
    }
}

TEST_F (StepTrigger, SwingFollowsItsLaneAndLfo)
{
    p.swing[0].store (0.0f);
    std::array<float, kLaneCells> cells {};
    // With all cells equal, the result does not hang on which cell the lane position picks.
    cells.fill (0.8f);
    p.setTrackLane (0, 0, tpSwing, cells.data());
    p.lanePosition[0].store (1.0);
    EXPECT_NEAR (p.stepEventTime (0, 1, 1), 1.4, 1.0e-6);
    p.lfoOffset[tpSwing].store (0.5f);
    // 0.8 from the lane plus 0.5 from the LFO is 1.3, clamped to 1, so the step moves by 0.5.
    // Without the clamp it would sit at 1.65.
    EXPECT_NEAR (p.stepEventTime (0, 1, 1), 1.5, 1.0e-6) << "lane plus LFO, clamped to 1";
}

TEST_F (StepTrigger, QuantizeScalesMicroTiming)
{
    p.microtiming[at (0, 2)].store (0.2f);
    EXPECT_NEAR (p.stepEventTime (0, 2, 2), 2.2, 1.0e-6);
    p.trackQuantize[0].store (0.5f);
    // Half quantize leaves half the shift: 0.2 becomes 0.1. The full global amount below removes
    // it altogether, although the track's own amount is still 0.5.
    EXPECT_NEAR (p.stepEventTime (0, 2, 2), 2.1, 1.0e-6);
    p.quantize.store (1.0f);
    EXPECT_NEAR (p.stepEventTime (0, 2, 2), 2.0, 1.0e-6);
}

TEST_F (StepTrigger, ShortenedTrackContinuesAtItsPlaceModuloTheNewLength)
{
    p.sequenceLength[0].store (16);
    for (int s = 0; s < kNumSteps; ++s)
        p.pattern[at (0, s)].store (true);
    window (11.0);
    // The new length waits here until a window is collected, which then writes it to
    // sequenceLength. Global step 12 becomes 12 mod 8 = 4; a track that restarted on the change
    // would be at 0.
    p.pendingSequenceLength[0].store (8);
    window (12.0);
    EXPECT_EQ (p.currentStepPerTrack[0].load(), 4);
    EXPECT_EQ (p.sequenceLength[0].load(), 8);
    window (13.0);
    EXPECT_EQ (p.currentStepPerTrack[0].load(), 5);
}

TEST_F (StepTrigger, MapRecordingLocksEachStepOnceWithThePoolSlot)
{
    setSteps (0, { 0, 1 });
    // Two steps, so that global step 2 comes back to step 0 within the same recording pass.
    p.sequenceLength[0].store (2);
    p.mapPoolSlot[0].store (7);
    p.recording.store (true);
    const auto first = window (0.0);
    ASSERT_EQ (first.size(), 1u);
    EXPECT_EQ (first[0].poolSlot, 7);
    float locked = 0.0f;
    ASSERT_TRUE (p.getStepLock (0, 0, tpPool, locked));
    EXPECT_FLOAT_EQ (locked, 7.0f);
    window (1.0);
    const auto again = window (2.0);
    ASSERT_EQ (again.size(), 1u);
    EXPECT_EQ (again[0].poolSlot, -1) << "the step already has its lock in this pass";
    // One bit for each step written: step 0 sets 1 and step 1 sets 2, together 3. The set bit is
    // what the second visit to step 0 is expected to respect.
    EXPECT_EQ (p.mapPoolStepsWritten[0].load(), 3u);
}

//==============================================================================
namespace
{
// Starts hits directly through startStepEvent, past the collector, and reads the resulting voice.
// The audio is at the engine's rate, so a voice's increment comes from pitch alone.
struct StepHit : public StepTrigger
{
    StepHit()
    {
        putTrackAudio (p, 0, constantAudio (4000, 0.5f), kRate);
        makeTrackPlain (p, 0);
    }

    StepEvent stepHit (int step)
    {
        StepEvent e;
        e.track = 0;
        e.fromStep = true;
        e.step = step;
        return e;
    }
};
} // namespace

// The gain is 1 + 1.3 × level: 1, 1.65 and 2.3 for the three levels. The event's accent stays at
// 1.65 throughout, so it marks the hit as accented and does not set the gain itself.
TEST_F (StepHit, AccentGainRisesWithAccentLevel)
{
    for (const float level : { 0.0f, 0.5f, 1.0f })
    {
        p.setTrackParam (0, tpAccentLevel, level);
        auto e = stepHit (0);
        e.accent = 1.65f;
        p.startStepEvent (e);
        EXPECT_NEAR (voiceOf (p, 0).accentBoost, 1.0f + 1.3f * level, 1.0e-6) << level;
    }
    // Follows an accented hit at full level, so a boost left over in the voice would show as 2.3.
    auto plain = stepHit (0);
    p.startStepEvent (plain);
    EXPECT_FLOAT_EQ (voiceOf (p, 0).accentBoost, 1.0f);
}

TEST_F (StepHit, ChordNotesSitOnTheTransposedRoot)
{
    auto e = stepHit (0);
    e.chord = 5; // 4, 7, 10
    e.pitch = 5.0f;
    p.startStepEvent (e);
    const auto& v = voiceOf (p, 0);
    const int intervals[] = { 4, 7, 10 };
    for (size_t i = 0; i < 3; ++i)
    {
        const auto& tail = v.tails[i];
        ASSERT_TRUE (tail.active) << i;
        // The notes lie at 4 + 5, 7 + 5 and 10 + 5 semitones. The middle one is a full octave up,
        // an increment of exactly 2.
        EXPECT_NEAR (tail.increment, std::exp2 ((intervals[i] + 5.0) / 12.0), 1.0e-9) << i;
        EXPECT_NEAR (tail.level, 0.8f, 1.0e-6);
        EXPECT_TRUE (tail.followsEnvelope);
        // The last of the 4000 frames, counted from 0.
        EXPECT_DOUBLE_EQ (tail.end, 3999.0);
    }
    EXPECT_FALSE (v.tails[3].active);
    EXPECT_EQ (v.tailCount, 3);
}

TEST_F (StepHit, ChordNotesTakeTheRootsPitchOffsets)
{
    // Each chord note must run at its interval above the main voice, whatever moves the
    // root: FINE, MASTER TRANSPOSE, an LFO on PITCH, pitch bend (added as the tails render).
    struct Case
    {
        const char* name;
        float fine, transpose, lfoDepth, bend;
    };
    const Case cases[] = { { "plain", 0.0f, 0.0f, 0.0f, 0.0f },
                           { "FINE +50 cents", 50.0f, 0.0f, 0.0f, 0.0f },
                           { "MASTER TRANSPOSE -7", 0.0f, -7.0f, 0.0f, 0.0f },
                           { "LFO on PITCH", 0.0f, 0.0f, 0.5f, 0.0f },
                           { "all with pitch bend", -30.0f, 5.0f, 0.5f, 1.5f } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor q;
        q.prepareToPlay (kRate, 512);
        putTrackAudio (q, 0, constantAudio (40000, 0.5f), kRate / 2.0); // the sample's own rate counts too
        makeTrackPlain (q, 0);
        q.setTrackParam (0, tpFine, c.fine);
        q.setGlobalParam (gpMasterTranspose, c.transpose);
        const auto lfo = static_cast<size_t> (0);
        q.lfoOn[lfo].store (c.lfoDepth != 0.0f);
        q.lfoWave[lfo].store (2); // square: +1 over the first half of a cycle
        q.lfoParam[lfo * kLfoDestinations].store (tpPitch);
        q.lfoDepthAmount[lfo * kLfoDestinations].store (c.lfoDepth);
        q.pitchBendTrack.store (c.bend != 0.0f ? 0 : -1);
        q.pitchBendValue.store (c.bend);

        auto e = stepHit (0);
        e.chord = 7; // 3, 7, 10
        e.pitch = 2.0f;
        q.startStepEvent (e);
        if (c.lfoDepth != 0.0f)
        {
            // Without a live offset the LFO cases would pass without testing anything. It must
            // already be there once the hit has started, before any rendering.
            ASSERT_NE (q.lfoOffset[tpPitch].load(), 0.0f) << c.name;
        }
        juce::AudioBuffer<float> out (q.getTotalNumOutputChannels(), 8);
        out.clear();
        q.renderVoices (out, 0, 1);

        const auto& v = voiceOf (q, 0);
        ASSERT_TRUE (v.active) << c.name;
        const double bend = std::exp2 (c.bend / 12.0);
        const int intervals[] = { 3, 7, 10 };
        for (size_t i = 0; i < 3; ++i)
        {
            ASSERT_TRUE (v.tails[i].active) << c.name;
            // A tail moves by increment × bend; the main voice's increment has the bend in it.
            const double ratio = v.tails[i].increment * bend / v.increment;
            EXPECT_NEAR (std::log2 (ratio) * 1200.0, intervals[i] * 100.0, 0.01) << c.name << " note " << i;
        }
    }
}

TEST_F (StepHit, ChordCodesAddTwoOrThreeNotes)
{
    struct Case
    {
        int chord;
        int notes;
    };
    for (const auto c : { Case { 1, 2 }, Case { 6, 3 }, Case { 10, 2 }, Case { 11, 3 }, Case { 40, 3 } })
    {
        {
            const juce::ScopedLock lock (p.sampleLock);
            // Silenced between cases, so that tails of the previous chord cannot be counted with
            // the new ones.
            voiceOf (p, 0).silence();
        }
        auto e = stepHit (0);
        e.chord = c.chord;
        p.startStepEvent (e);
        int active = 0;
        for (const auto& tail : voiceOf (p, 0).tails)
            active += tail.active ? 1 : 0;
        EXPECT_EQ (active, c.notes) << c.chord;
    }
}

TEST_F (StepHit, RatchetsAreSpacedEvenlyOverTheStep)
{
    for (const int r : { 1, 2, 3, 4 })
    {
        auto e = stepHit (0);
        e.ratchets = r;
        p.startStepEvent (e);
        const auto& v = voiceOf (p, 0);
        // The event itself is the first of the r hits, so r − 1 are left. For r = 3 the interval
        // is 100 / 3, rounded to 33 samples.
        EXPECT_EQ (v.ratchetsLeft, r - 1);
        EXPECT_EQ (v.ratchetInterval, static_cast<int> (std::lround (static_cast<double> (kStepSamples) / r)));
    }
}

TEST_F (StepHit, StepLocksHoldUntilTheNextHit)
{
    p.setStepLock (0, 3, tpCutoff, 900.0f);
    p.startStepEvent (stepHit (3));
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (0, tpCutoff), 900.0f);
    // Step 4 has no cutoff lock, so its hit must drop step 3's 900 and return to the track's own
    // value.
    p.startStepEvent (stepHit (4));
    EXPECT_FLOAT_EQ (p.getModulatedTrackParam (0, tpCutoff), p.getTrackParam (0, tpCutoff));
}

TEST_F (StepHit, SliceRandomGivesEveryStepASlice)
{
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& ts = p.trackSamples[0];
        ts.sliceMap = true;
        ts.sliceStarts = { 0.0f, 0.25f, 0.5f, 0.75f };
    }
    p.setTrackParam (0, tpSliceRandom, 1.0f);
    // The three outputs start at values the first call must not leave behind, so one it failed to
    // write would be caught.
    int slice = -1;
    bool reversed = true;
    float gap = -1.0f;
    p.chooseEventSlice (stepHit (0), slice, reversed, gap);
    EXPECT_GE (slice, 0);
    EXPECT_LT (slice, 4);
    EXPECT_FALSE (reversed);

    p.setTrackParam (0, tpSliceReverse, 1.0f);
    p.setTrackParam (0, tpSliceGap, 0.3f);
    p.chooseEventSlice (stepHit (0), slice, reversed, gap);
    EXPECT_TRUE (reversed);
    EXPECT_FLOAT_EQ (gap, 0.3f);

    // A hit that is not from a step keeps its slice, unreversed and without a gap.
    StepEvent live;
    live.track = 0;
    live.slice = 2;
    // Slice random and reverse are still at 1 and the gap at 0.3 here; the event's own slice must
    // win over them all.
    p.chooseEventSlice (live, slice, reversed, gap);
    EXPECT_EQ (slice, 2);
    EXPECT_FALSE (reversed);
    EXPECT_FLOAT_EQ (gap, 0.0f);
}

// A morph has no blend for a step that is on or off, so a step that differs between the scenes
// changes over at a point of its own. Between 0.4585 and 0.7061 both are on: step 1 has arrived
// and step 0 has not yet left.
TEST_F (StepTrigger, MorphingEntrySwitchesEachDifferingStepOnceAtItsOwnPoint)
{
    // Scene 0 has step 0 on, scene 1 step 1; step 2 is on in both, step 3 in neither.
    // Track 0's points: step 0 at 0.7061, step 1 at 0.4585 of the entry.
    for (const int slot : { 0, 1 })
        p.scenes[static_cast<size_t> (slot)].used = true;
    p.scenes[0].tracks[0].steps[0].on = true;
    p.scenes[1].tracks[0].steps[1].on = true;
    p.scenes[0].tracks[0].steps[2].on = true;
    p.scenes[1].tracks[0].steps[2].on = true;
    p.pattern[at (0, 3)].store (true); // the live pattern is not what a morph plays

    p.morphFromScene.store (0);
    p.morphToScene.store (1);
    p.morphOn.store (true);
    p.songEntryIndex.store (0);
    p.songPlaying.store (true);

    struct Case
    {
        float progress;
        bool step0, step1;
    };
    // The progress values bracket the two points closely: 0.45 and 0.46 around step 1's, 0.70 and
    // 0.71 around step 0's. The ends 0 and 1 must match scene 0 and scene 1 exactly.
    for (const auto c : { Case { 0.0f, true, false }, Case { 0.45f, true, false }, Case { 0.46f, true, true },
                          Case { 0.70f, true, true }, Case { 0.71f, false, true }, Case { 1.0f, false, true } })
    {
        p.songProgress.store (c.progress);
        EXPECT_EQ (p.morphedStepOn (0, 0), c.step0) << c.progress;
        EXPECT_EQ (p.morphedStepOn (0, 1), c.step1) << c.progress;
        EXPECT_TRUE (p.morphedStepOn (0, 2));
        EXPECT_FALSE (p.morphedStepOn (0, 3));
    }

    // Without morph the live pattern plays.
    p.morphOn.store (false);
    // Progress is still 1 and the song still plays, so the morph switch alone decides the source.
    EXPECT_FALSE (p.morphedStepOn (0, 0));
    EXPECT_TRUE (p.morphedStepOn (0, 3));
}

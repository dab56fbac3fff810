// Guards what a step key is told about its step: locks counted or grouped wrongly, help
// texts in the wrong slot order or number format, a stale help text after the last lock
// goes, the pattern length not clamped or off by one at its end, ratchets not limited, and
// a track outside 0..15 showing anything but an empty step.
#include "editor/steps/StepKeyProperties.h"
#include "look/LockGroups.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
// Writes a lock into a chosen slot, value first, as the processor stores them.
void lockSlot (QUAVAudioProcessor& p, int track, int step, int slot, int row, float value)
{
    // A step's slots lie side by side in one flat array, so slot 5 of a step sits five entries
    // after its slot 0.
    const auto i = (size_t)(stepIndex (track, step) * kNumLockSlots + slot);
    p.lockValue[i].store (value);
    p.lockParam[i].store (row);
}

// Slots 1 to 4 stay free here, so a scan that stopped at the first free slot would miss the pitch
// lock.
TEST (StepKeyProperties, LocksInSlotsZeroAndFiveReadInSlotOrder)
{
    QUAVAudioProcessor p;
    lockSlot (p, 2, 4, 0, tpCutoff, 1200.0f);
    lockSlot (p, 2, 4, 5, tpPitch, -7.25f);
    const auto m = stepKeyMarks (p, 2, 4);
    EXPECT_EQ (m.lockCount, 2);
    // Cutoff belongs to group 2 and pitch to group 1, so the mask is 4 + 2 = 6 whichever slot each
    // lock sits in.
    EXPECT_EQ (m.lockMask, 6);
    // Step index 4 is shown as 5. Cutoff comes first because it is in slot 0, although its group
    // bit is the higher one, and both values get two decimals.
    EXPECT_EQ (m.help, "STEP 5 LOCKS:  CUTOFF 1200.00  |  PITCH -7.25");

    // The same step on another track holds nothing.
    EXPECT_EQ (stepKeyMarks (p, 3, 4).lockCount, 0);
    EXPECT_TRUE (stepKeyMarks (p, 3, 4).help.isEmpty());
}

TEST (StepKeyProperties, LockGroupsFollowTheParameterGroups)
{
    struct Case
    {
        int row;
        int bit;
        juce::uint32 colour;
    };
    // Each entry holds a parameter row, the mask bit its group must set and the colour of that
    // group. Rows with the same bit must share one colour.
    const Case cases[] = {
        { tpEqLowGain, 0, 0xfff0efec },  { tpVolume, 0, 0xfff0efec },   { tpSwing, 0, 0xfff0efec },
        { tpSliceGap, 0, 0xfff0efec },   { tpStart, 0, 0xfff0efec },    { tpPitch, 1, 0xffc8db45 },
        { tpFine, 1, 0xffc8db45 },       { tpCutoff, 2, 0xff4fd2ff },   { tpDrive, 2, 0xff4fd2ff },
        { tpAmpRelease, 3, 0xffffb000 }, { tpGrainMix, 4, 0xff8fa3b0 }, { tpQuavScan, 4, 0xff8fa3b0 },
        { tpFx2Mix, 5, 0xffff4d6d },     { tpSendEcho, 5, 0xffff4d6d }, { tpSpaceHigh, 5, 0xffff4d6d },
    };
    for (const auto& c : cases)
    {
        // A new processor for each case keeps earlier locks out, so the mask must hold exactly one
        // bit, such as 1 << 2 = 4 for tpCutoff.
        QUAVAudioProcessor p;
        lockSlot (p, 0, 0, 3, c.row, 0.5f);
        const auto m = stepKeyMarks (p, 0, 0);
        EXPECT_EQ (m.lockMask, 1 << c.bit) << trackParamRanges[c.row].name;
        EXPECT_EQ (lockGroupColour (lockGroupOf (c.row)), c.colour) << trackParamRanges[c.row].name;
    }
    EXPECT_EQ (lockGroupOf (500), lockGroupOf (tpStart)) << "a row above the table reads as the last";
}

TEST (StepKeyProperties, LengthMarksTheStepsPastTheEnd)
{
    struct Case
    {
        int stored, firstOutside;
    };
    // Lengths are limited to 1..64: 0 and -5 act as 1, and 100 acts as 64. Keys count from 0, so
    // the limited length is itself the index of the first key outside, and 64 means that no key is
    // marked.
    const Case cases[] = { { 16, 16 }, { 0, 1 }, { 1, 1 }, { 63, 63 }, { 64, 64 }, { 100, 64 }, { -5, 1 } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        p.sequenceLength[1].store (c.stored);
        for (int s = 0; s < kNumSteps; ++s)
            EXPECT_EQ (stepKeyMarks (p, 1, s).outsideLength, s >= c.firstOutside)
                << "length " << c.stored << ", key " << s;
    }
}

TEST (StepKeyProperties, StepValuesAreCopiedWithTheRatchetLimited)
{
    struct Case
    {
        int ratchet, shown;
    };
    // The shown ratchet stays within 1..4, so 0 and -3 become 1, and 7 becomes 4.
    for (const auto c : { Case { 0, 1 }, Case { -3, 1 }, Case { 1, 1 }, Case { 3, 3 }, Case { 4, 4 }, Case { 7, 4 } })
    {
        QUAVAudioProcessor p;
        const auto i = (size_t)stepIndex (6, 9);
        p.ratchets[i].store (c.ratchet);
        // These values are exact binary fractions, so widening them from float to double changes
        // nothing; a value like 0.1f would fail the double comparisons below.
        p.probabilities[i].store (0.25f);
        p.microtiming[i].store (-0.125f);
        p.pitchLocks[i].store (5.5f);
        p.sliceAddresses[i].store (11);
        const auto m = stepKeyMarks (p, 6, 9);
        EXPECT_EQ (m.ratchet, c.shown) << "stored " << c.ratchet;
        EXPECT_DOUBLE_EQ (m.probability, 0.25);
        EXPECT_DOUBLE_EQ (m.micro, -0.125);
        EXPECT_DOUBLE_EQ (m.pitchLock, 5.5);
        EXPECT_EQ (m.sliceAddress, 11);
    }
}

TEST (StepKeyProperties, NoTrackShowsAnEmptyStep)
{
    QUAVAudioProcessor p;
    // Every real track gets a lock on step 10 and a length of 4, which puts that step past the
    // end. If a bad track number were clamped or wrapped onto a real track, the lock and the
    // outside mark would both show up.
    for (int t = 0; t < kNumTracks; ++t)
    {
        p.sequenceLength[(size_t)t].store (4);
        lockSlot (p, t, 10, 0, tpCutoff, 500.0f);
    }
    for (const int track : { 16, 17, -1 })
    {
        const auto m = stepKeyMarks (p, track, 10);
        EXPECT_EQ (m.lockCount, 0);
        EXPECT_EQ (m.lockMask, 0);
        EXPECT_FALSE (m.outsideLength) << "no track counts as 64 steps";
        EXPECT_EQ (m.ratchet, 1);
        EXPECT_EQ (m.probability, 1.0);
        EXPECT_EQ (m.micro, 0.0);
        EXPECT_EQ (m.pitchLock, 0.0);
        EXPECT_EQ (m.sliceAddress, -1);
        EXPECT_TRUE (lockedRows (p, track).none());
    }
}

TEST (StepKeyProperties, AppliedMarksReplaceAnOldHelpText)
{
    QUAVAudioProcessor p;
    juce::TextButton key;
    lockSlot (p, 0, 0, 0, tpCutoff, 1200.0f);
    applyStepKeyMarks (key, stepKeyMarks (p, 0, 0));
    EXPECT_EQ (key.getTooltip(), "STEP 1 LOCKS:  CUTOFF 1200.00");
    EXPECT_EQ ((int)key.getProperties()["quavLockCount"], 1);
    EXPECT_TRUE ((bool)key.getProperties()["quavShowGrooveDNA"]);
    EXPECT_FALSE ((bool)key.getProperties()["quavShowPlayDNA"]);

    // The key is used again on purpose: it keeps its tooltip and properties between calls, so the
    // second apply must write the empty text and the zeros over the old values.
    p.clearStepLocks (0, 0);
    applyStepKeyMarks (key, stepKeyMarks (p, 0, 0));
    EXPECT_TRUE (key.getTooltip().isEmpty());
    EXPECT_EQ ((int)key.getProperties()["quavLockCount"], 0);
    EXPECT_EQ ((int)key.getProperties()["quavLockMask"], 0);
}

TEST (StepKeyProperties, LockedRowsCoverEveryStepOfTheTrackOnly)
{
    QUAVAudioProcessor p;
    // The two locks sit on the first and last step, one of them in slot 7, so a search that skips
    // either end or the later slots loses a row. The pitch lock on track 6 must not leak in.
    lockSlot (p, 5, 0, 7, tpReso, 1.0f);
    lockSlot (p, 5, 63, 0, tpSendSpace, 0.2f);
    lockSlot (p, 6, 10, 0, tpPitch, 2.0f);
    const auto rows = lockedRows (p, 5);
    EXPECT_TRUE (rows.test (tpReso));
    EXPECT_TRUE (rows.test (tpSendSpace));
    EXPECT_FALSE (rows.test (tpPitch));
    EXPECT_EQ (rows.count(), 2u);
}
} // namespace

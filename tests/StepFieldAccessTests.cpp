// Guards the step record the step clipboards carry: a field read from or written to the
// wrong array, a clamp missing (a hold that is not a number or beyond the pattern, a slice
// below -1, a velocity or condition out of range reaching the render), a write outside the
// sixteen tracks or 64 steps touching another step, and a read there giving anything but
// the defaults.
#include "editor/steps/StepFieldAccess.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav;

namespace
{
// Every field away from its default and from every other field's value.
StepRecord busyRecord()
{
    // Every value lies inside the limits that writeStepFields applies, such as ratchet 3 of at
    // most 4 and condition 12 of at most 15, so the record must read back unchanged. The floats
    // are exact in binary.
    StepRecord r;
    r.on = true;
    r.slice = 6;
    r.pitch = -7.5f;
    r.probability = 0.25f;
    r.microTiming = 0.125f;
    r.ratchet = 3;
    r.accent = true;
    r.chord = 4;
    r.gate = 2.5f;
    r.velocity = 88;
    r.condition = 12;
    return r;
}

TEST (StepFieldAccess, WrittenFieldsReadBackOnThatStepOnly)
{
    QUAVAudioProcessor p;
    const auto r = busyRecord();
    writeStepFields (p, 5, 33, r);
    EXPECT_EQ (readStepFields (p, 5, 33), r);

    // The arrays the render reads hold the same values.
    const auto i = (size_t)stepIndex (5, 33);
    // The arrays are checked directly because a write and a read that mixed up the same two fields
    // would cancel out in the round trip above.
    EXPECT_TRUE (p.pattern[i].load());
    EXPECT_EQ (p.sliceAddresses[i].load(), 6);
    EXPECT_FLOAT_EQ (p.pitchLocks[i].load(), -7.5f);
    EXPECT_FLOAT_EQ (p.holds[i].load(), 2.5f);
    EXPECT_EQ (p.velocities[i].load(), 88);
    EXPECT_EQ (p.conditions[i].load(), 12);
    EXPECT_EQ (p.chords[i].load(), 4);

    // The steps on either side and the same step on the tracks on either side must still hold
    // defaults, which catches a wrong index in either direction.
    for (const auto& [t, s] : { std::pair { 5, 32 }, std::pair { 5, 34 }, std::pair { 4, 33 }, std::pair { 6, 33 } })
        EXPECT_EQ (readStepFields (p, t, s), StepRecord {}) << "track " << t << " step " << s;
}

// A default record with one change made to it.
template <typename Change> StepRecord with (Change change)
{
    StepRecord r;
    // The change receives the record by reference, since the lambdas passed in take auto&, and
    // edits it in place before it is returned.
    change (r);
    return r;
}

// Each case writes a record with one field changed and compares the whole record read back, so a
// clamp that also disturbs another field fails too.
TEST (StepFieldAccess, WritesClampEveryFieldToWhatTheRenderAccepts)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* label;
        StepRecord written, read;
    };
    // Most values beyond a limit stop at that limit: a hold of 65 becomes 64 and a pitch of 30
    // becomes 24. An infinite hold is the exception. It becomes 0, as NaN does, and not 64, so a
    // plain minimum and maximum would not be enough.
    const Case cases[] = {
        { "hold not a number", with ([&] (auto& r) { r.gate = nan; }), with ([] (auto& r) { r.gate = 0.0f; }) },
        { "hold negative", with ([] (auto& r) { r.gate = -1.0f; }), with ([] (auto& r) { r.gate = 0.0f; }) },
        { "hold above 64", with ([] (auto& r) { r.gate = 65.0f; }), with ([] (auto& r) { r.gate = 64.0f; }) },
        { "hold infinite", with ([&] (auto& r) { r.gate = inf; }), with ([] (auto& r) { r.gate = 0.0f; }) },
        { "hold in range", with ([] (auto& r) { r.gate = 0.5f; }), with ([] (auto& r) { r.gate = 0.5f; }) },
        { "hold 64", with ([] (auto& r) { r.gate = 64.0f; }), with ([] (auto& r) { r.gate = 64.0f; }) },
        { "slice below -1", with ([] (auto& r) { r.slice = -5; }), with ([] (auto& r) { r.slice = -1; }) },
        { "slice 0", with ([] (auto& r) { r.slice = 0; }), with ([] (auto& r) { r.slice = 0; }) },
        { "pitch above", with ([] (auto& r) { r.pitch = 30.0f; }), with ([] (auto& r) { r.pitch = 24.0f; }) },
        { "pitch below", with ([] (auto& r) { r.pitch = -30.0f; }), with ([] (auto& r) { r.pitch = -24.0f; }) },
        { "probability above", with ([] (auto& r) { r.probability = 2.0f; }),
          with ([] (auto& r) { r.probability = 1.0f; }) },
        { "probability below", with ([] (auto& r) { r.probability = -0.5f; }),
          with ([] (auto& r) { r.probability = 0.0f; }) },
        { "micro above", with ([] (auto& r) { r.microTiming = 0.5f; }), with ([] (auto& r) { r.microTiming = 0.2f; }) },
        { "micro below", with ([] (auto& r) { r.microTiming = -1.0f; }),
          with ([] (auto& r) { r.microTiming = -0.2f; }) },
        { "ratchet above", with ([] (auto& r) { r.ratchet = 9; }), with ([] (auto& r) { r.ratchet = 4; }) },
        { "ratchet below", with ([] (auto& r) { r.ratchet = 0; }), with ([] (auto& r) { r.ratchet = 1; }) },
        { "chord above", with ([] (auto& r) { r.chord = 20; }), with ([] (auto& r) { r.chord = 11; }) },
        { "chord below", with ([] (auto& r) { r.chord = -3; }), with ([] (auto& r) { r.chord = 0; }) },
        { "velocity above", with ([] (auto& r) { r.velocity = 200; }), with ([] (auto& r) { r.velocity = 127; }) },
        { "velocity below", with ([] (auto& r) { r.velocity = -1; }), with ([] (auto& r) { r.velocity = 0; }) },
        { "condition above", with ([] (auto& r) { r.condition = 40; }), with ([] (auto& r) { r.condition = 15; }) },
        { "condition below", with ([] (auto& r) { r.condition = -2; }), with ([] (auto& r) { r.condition = 0; }) },
    };

    // One processor and one step serve all cases. That works because each write replaces every
    // field, leaving nothing of the case before.
    QUAVAudioProcessor p;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        writeStepFields (p, 9, 60, c.written);
        // NaN is not equal to anything, itself included, so a hold that stayed NaN could not pass
        // here.
        EXPECT_EQ (readStepFields (p, 9, 60), c.read);
    }
}

TEST (StepFieldAccess, ReadClampsAStoredRatchet)
{
    QUAVAudioProcessor p;
    // Stored past writeStepFields, which would have clamped them. The read must therefore apply
    // the 1 to 4 range itself: 0 reads as 1 and 7 as 4.
    p.ratchets[(size_t)stepIndex (1, 2)].store (0);
    p.ratchets[(size_t)stepIndex (1, 3)].store (7);
    EXPECT_EQ (readStepFields (p, 1, 2).ratchet, 1);
    EXPECT_EQ (readStepFields (p, 1, 3).ratchet, 4);
}

TEST (StepFieldAccess, OutsideTheTracksAndStepsNothingIsWrittenAndDefaultsAreRead)
{
    QUAVAudioProcessor p;
    juce::MemoryBlock before;
    // The saved state stands in for the step arrays, so a stray write to a saved step shows up
    // wherever it landed. The comparison needs two saves of unchanged data to give identical
    // bytes.
    p.getStateInformation (before);
    // Each pair is one step past a single edge, with the other index valid. Unchecked, such an
    // index could land on a step of another track or outside the arrays.
    for (const auto& [t, s] : { std::pair { -1, 0 }, std::pair { 16, 0 }, std::pair { 0, -1 }, std::pair { 0, 64 } })
    {
        writeStepFields (p, t, s, busyRecord());
        // The read must return defaults even though a busy record was just offered for the same
        // place.
        EXPECT_EQ (readStepFields (p, t, s), StepRecord {}) << "track " << t << " step " << s;
    }
    juce::MemoryBlock after;
    p.getStateInformation (after);
    EXPECT_TRUE (before == after) << "a write outside the pattern changed the state";

    // Step 63 of track 15 is inside: the last step is not refused with them.
    writeStepFields (p, 15, 63, busyRecord());
    // Guards the other side of the check: a bound that is one too strict would refuse the last
    // track or step.
    EXPECT_EQ (readStepFields (p, 15, 63), busyRecord());
}

// Checks which fields make stepHoldsSomething true. Each positive case changes a single field, so
// each of those fields must be enough by itself.
TEST (StepFieldAccess, OnlyTriggersSlicesPitchesAndTimingCountAsHoldingSomething)
{
    struct Case
    {
        const char* label;
        StepRecord fields;
        bool holds;
    };
    const Case cases[] = {
        { "default", {}, false },
        { "accent, hold, velocity, condition and chord",
          with (
              [] (auto& r)
              {
                  // These five fields are set together, and the step must still count as empty.
                  r.accent = true;
                  r.gate = 4.0f;
                  r.velocity = 64;
                  r.condition = 3;
                  r.chord = 2;
              }),
          false },
        { "pitch within 0.01", with ([] (auto& r) { r.pitch = 0.009f; }), false },
        { "probability within 0.001", with ([] (auto& r) { r.probability = 0.9995f; }), false },
        { "on", with ([] (auto& r) { r.on = true; }), true },
        { "slice 0", with ([] (auto& r) { r.slice = 0; }), true },
        { "pitch 0.02", with ([] (auto& r) { r.pitch = 0.02f; }), true },
        { "probability 0.99", with ([] (auto& r) { r.probability = 0.99f; }), true },
        { "micro -0.01", with ([] (auto& r) { r.microTiming = -0.01f; }), true },
        { "ratchet 2", with ([] (auto& r) { r.ratchet = 2; }), true },
    };
    // The cases sit on both sides of the tolerances: pitch 0.009 is within 0.01 of zero but 0.02
    // is not, and probability 0.9995 is 0.0005 below 1 while 0.99 is 0.01 below. Slice 0 counts
    // because -1 is the empty value.
    for (const auto& c : cases)
        EXPECT_EQ (stepHoldsSomething (c.fields), c.holds) << c.label;
}
} // namespace

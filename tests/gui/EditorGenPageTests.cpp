// Guards the GEN page on a real panel: GENERATE or MUTATE writing another track than the
// selected one, keys that do not follow the written steps, a status line whose counts or
// accent list disagree with what was written, a signal summary left stale, MUTATE acting
// without a tick, and settings that a new panel does not start from.
#include "editor/steps/PatternGenerators.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// The GEN tab, clicked as a musician would.
void showGenPage (EditorHarness& h)
{
    h.click (h.editor().pageTab (pageGen));
    ASSERT_TRUE (h.editor().generateButton.isShowing());
}

juce::String statusOf (QUAVAudioProcessorEditor& e)
{
    return e.statusLabel.getText();
}
} // namespace

TEST (EditorGenPage, ANewPanelStartsFromTheDefaultSettings)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (e.euclidPulsesKnob.getValue(), 4.0);
    EXPECT_EQ (e.euclidRotateKnob.getValue(), 0.0);
    EXPECT_EQ (e.euclidAccentsKnob.getValue(), 0.0);
    EXPECT_EQ (e.accentRotateKnob.getValue(), 0.0);
    EXPECT_EQ (e.mutateAmountKnob.getValue(), 20.0);
    // The first two ticks are RHYTHM and ACCENT; the MUTATE tests below count on them being on at
    // the start.
    const bool ticked[] = { true, true, false, false, false, false };
    for (size_t i = 0; i < e.mutateTicks.size(); ++i)
        EXPECT_EQ (e.mutateTicks[i].getToggleState(), ticked[i]) << e.mutateTicks[i].getButtonText();
    EXPECT_FALSE (e.generateButton.isVisible()) << "GEN controls show on the SAMPLE page";
}

TEST (EditorGenPage, GenerateWritesTheSelectedTrackAndReportsTheAccents)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showGenPage (h);
    h.click (e.trackPads[2]);
    p.sequenceLength[2].store (16);
    // Four pulses on 16 steps fall on steps 1, 5, 9 and 13, counted from one as in the status
    // line. Two accents spread over those four hits take the first and the third, hence [1,9].
    e.euclidAccentsKnob.setValue (2.0);
    h.click (e.generateButton);

    EXPECT_EQ (statusOf (e), "TRACK 3  |  EUCLID 4/16  |  ACC 2 [1,9]  |  AROT 0");
    for (int s = 0; s < 16; ++s)
    {
        const bool hit = s % 4 == 0;
        EXPECT_EQ (p.pattern[(size_t)stepIndex (2, s)].load(), hit) << s;
        EXPECT_EQ (e.stepKeys[(size_t)s].getToggleState(), hit) << "key " << s;
    }
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 0)].load()) << "track 1 was written";
    // Four hits in a length of 16 would be 25%, so the density is not measured against the track's
    // length; 12% fits four of 32. The label must also have been refreshed by the click.
    EXPECT_TRUE (e.signalLabel.getText().contains ("DENSITY    12%")) << e.signalLabel.getText();

    // Rotating the pulses by one moves the hits to 2, 6, 10 and 14. The accent rotation counts in
    // hits, not steps: it moves the accents to the second and fourth hit, which gives [6,14].
    e.euclidRotateKnob.setValue (1.0);
    e.accentRotateKnob.setValue (1.0);
    h.click (e.generateButton);
    EXPECT_EQ (statusOf (e), "TRACK 3  |  EUCLID 4/16  |  ACC 2 [6,14]  |  AROT 1");
}

TEST (EditorGenPage, GenerateWithMorePulsesThanStepsFillsTheLengthOnly)
{
    QUAVAudioProcessor p;
    // Only the steps from index 8 on are set beforehand. All steps being on at the end therefore
    // means that the first eight were filled and the rest, beyond the length, were not cleared.
    for (int s = 0; s < kNumSteps; ++s)
        p.pattern[(size_t)stepIndex (0, s)].store (s >= 8);
    p.sequenceLength[0].store (8);
    EditorHarness h (p);
    auto& e = h.editor();
    showGenPage (h);
    // Both knobs ask for 20, and both counts are limited to the eight steps of the length, as the
    // status line reports.
    e.euclidPulsesKnob.setValue (20.0);
    e.euclidAccentsKnob.setValue (20.0);
    h.click (e.generateButton);
    EXPECT_EQ (statusOf (e), "TRACK 1  |  EUCLID 8/8  |  ACC 8 [1,2,3,4,5,6,7,8]  |  AROT 0");
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, s)].load()) << s;
}

TEST (EditorGenPage, MutateWithoutATickOnlySaysSo)
{
    QUAVAudioProcessor p;
    p.pattern[(size_t)stepIndex (0, 3)].store (true);
    EditorHarness h (p);
    auto& e = h.editor();
    showGenPage (h);
    h.click (e.mutateTicks[0]); // RHYTHM off
    h.click (e.mutateTicks[1]); // ACCENT off
    for (auto& tick : e.mutateTicks)
        ASSERT_FALSE (tick.getToggleState()) << tick.getButtonText();
    // At 100% a mutation that ignored the ticks would be hard to miss in the pattern, where only
    // step index 3 is set.
    e.mutateAmountKnob.setValue (100.0);
    h.click (e.mutateButton);
    EXPECT_EQ (statusOf (e), "MUTATE: SELECT STEP DNA");
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_EQ (p.pattern[(size_t)stepIndex (0, s)].load(), s == 3) << s;
}

TEST (EditorGenPage, MutateReportsTheChangesTheSeededDrawsMade)
{
    // The same seed on a second processor with the same steps gives the expected counts.
    const auto fill = [] (QUAVAudioProcessor& p)
    {
        // Both processors need the same length and steps before the draws, or the same seed would
        // lead to different changes.
        p.sequenceLength[1].store (16);
        for (int s = 0; s < 16; s += 2)
            p.pattern[(size_t)stepIndex (1, s)].store (true);
    };
    QUAVAudioProcessor expected;
    fill (expected);
    // Has to match the panel's ticks by position: 0 and 1 are on from the start, and 2 and 5 are
    // clicked below.
    std::array<bool, gen::kNumMutateTicks> ticks { true, true, true, false, false, true };
    juce::Random reference (99);
    const auto c = gen::mutate (expected, 1, 16, 40.0, ticks, reference);

    QUAVAudioProcessor p;
    fill (p);
    EditorHarness h (p);
    auto& e = h.editor();
    showGenPage (h);
    h.click (e.trackPads[1]);
    e.mutateAmountKnob.setValue (40.0);
    h.click (e.mutateTicks[2]); // PITCH on
    h.click (e.mutateTicks[5]); // RATCH on
    // Seeded right before the click, after all other panel actions, so that no earlier draw can
    // shift the sequence away from the reference generator's.
    gen::seedMutateRandom (99);
    h.click (e.mutateButton);

    const auto n = [] (int v) { return juce::String (v); };
    // The two zeros are fixed text, because the ticks at positions 3 and 4 stay off and may change
    // nothing.
    EXPECT_EQ (statusOf (e), "T2 MUT 40% | R " + n (c.rhythm) + " A " + n (c.accent) + " P " + n (c.pitch) +
                                 " % 0 M 0 X " + n (c.ratchet));
    // Without a real change the comparisons below would also pass for a MUTATE that did nothing on
    // either processor.
    EXPECT_GT (c.rhythm, 0);
    // Runs over all kNumSteps and not just the 16 in use, so a change beyond the track's length
    // shows up as well.
    for (int s = 0; s < kNumSteps; ++s)
    {
        const auto i = (size_t)stepIndex (1, s);
        EXPECT_EQ (p.pattern[i].load(), expected.pattern[i].load()) << s;
        EXPECT_EQ (p.accents[i].load(), expected.accents[i].load()) << s;
        EXPECT_EQ (p.pitchLocks[i].load(), expected.pitchLocks[i].load()) << s;
        EXPECT_EQ (p.ratchets[i].load(), expected.ratchets[i].load()) << s;
    }
    for (int s = 0; s < 16; ++s)
        EXPECT_EQ (e.stepKeys[(size_t)s].getToggleState(), p.pattern[(size_t)stepIndex (1, s)].load()) << "key " << s;
}

// Guards the click on a step key, sent through the window: a modifier that edits when it
// should only preview, an accent that leaves its step silent, a write mode that switches a
// lit step off or writes the wrong field, PROB winning over RATCH, PLACE that cannot take
// its slice back, a RATCH caption that outlives a track change, and the undo steps of
// accent clicks (at once) and plain clicks (after the release).
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Bit flags, so that a case can switch several modes on at once: ratch | prob is 5. That is why
// Case keeps them in an int and prepare() tests them one by one.
enum Modes
{
    noMode = 0,
    ratch = 1,
    micro = 2,
    prob = 4,
    placeHere = 8,  // PLACE on, a slice picked on the selected track
    placeOther = 16 // PLACE on, the slice picked on another track
};

// Slices count from 0 here and from 1 on the status line, so slice 4 reads as SLICE 5. The other
// slice only has to differ from it, so that replacing a slice can be told from removing it.
constexpr int kPickedSlice = 4;
constexpr int kOtherSlice = 2;
// These differ from the values the write modes carry in prepare() (3, -0.1 and 0.25). A write to
// the wrong field therefore always changes a number that the test compares.
constexpr int kStartRatchet = 2;
constexpr float kStartMicro = 0.05f;
constexpr float kStartProb = 0.5f;
// The whole status line of a Shift-click before any knob or step slider was touched.
const juce::String kTouchAKnob = "LOCK  |  TOUCH A KNOB, THEN SHIFT+CLICK STEPS";

// What the step holds before the click. A slice of -1 means the step has none.
struct Start
{
    bool on = false, accent = false;
    int slice = -1;
};

// What the step must hold after the click. Fields the click should not touch are listed with their
// start values, so they are checked as well.
struct Expect
{
    bool on, accent;
    int ratchet;
    float micro, prob;
    int slice;
    juce::String status; // after "STEP n  |  " (kTouchAKnob whole); empty: the line is left alone
};

struct Case
{
    juce::String label;
    juce::ModifierKeys mods;
    int modes;
    Start start;
    Expect expect;
};

// The status is left empty here; clickTable() fills it in for Alt and Shift, which write a line
// although they leave the step alone.
Expect unchanged (Start s)
{
    return { s.on, s.accent, kStartRatchet, kStartMicro, kStartProb, s.slice, {} };
}

// Builds 15 cases by hand and 36 in the loop (6 mode sets, each with 2 Ctrl, 2 Alt and 2 Shift
// clicks). Each of the 51 needs a step of its own, so the table may not outgrow kNumSteps.
std::vector<Case> clickTable()
{
    // JUCE's command modifier is Cmd on macOS and Ctrl on the other desktops, so the Ctrl cases
    // use the accent key of the machine they run on.
    const juce::ModifierKeys none, ctrl (juce::ModifierKeys::commandModifier), alt (juce::ModifierKeys::altModifier),
        shift (juce::ModifierKeys::shiftModifier);
    const Start off, on { true, false, -1 };
    const Start onWithPicked { true, false, kPickedSlice }, onWithOther { true, false, kOtherSlice };
    const float m = kStartMicro, p = kStartProb;

    // A plain click toggles the step, but RATCH, MICRO and PROB light a dark step and keep a lit
    // one on. PLACE takes a step off only when it already holds the picked slice. When RATCH is on
    // with PROB or PLACE, only the ratchet is written.
    std::vector<Case> cases = {
        { "plain on", none, noMode, off, { true, false, kStartRatchet, m, p, -1, "ON" } },
        { "plain off", none, noMode, on, { false, false, kStartRatchet, m, p, -1, "OFF" } },
        { "RATCH off step", none, ratch, off, { true, false, 3, m, p, -1, "RATCHET x3" } },
        { "RATCH lit step", none, ratch, on, { true, false, 3, m, p, -1, "RATCHET x3" } },
        { "MICRO off step", none, micro, off, { true, false, kStartRatchet, -0.1f, p, -1, "MICRO -10%" } },
        { "MICRO lit step", none, micro, on, { true, false, kStartRatchet, -0.1f, p, -1, "MICRO -10%" } },
        { "PROB off step", none, prob, off, { true, false, kStartRatchet, m, 0.25f, -1, "PROB 25%" } },
        { "PROB lit step", none, prob, on, { true, false, kStartRatchet, m, 0.25f, -1, "PROB 25%" } },
        { "RATCH+PROB off", none, ratch | prob, off, { true, false, 3, m, p, -1, "RATCHET x3" } },
        { "RATCH+PROB lit", none, ratch | prob, on, { true, false, 3, m, p, -1, "RATCHET x3" } },
        { "PLACE off step",
          none,
          placeHere,
          off,
          { true, false, kStartRatchet, m, p, kPickedSlice, "SLICE 5  |  PLACED" } },
        { "PLACE lit, same slice",
          none,
          placeHere,
          onWithPicked,
          { false, false, kStartRatchet, m, p, -1, "SLICE 5  |  REMOVED" } },
        { "PLACE lit, other slice",
          none,
          placeHere,
          onWithOther,
          { true, false, kStartRatchet, m, p, kPickedSlice, "SLICE 5  |  PLACED" } },
        { "PLACE picked elsewhere", none, placeOther, off, { true, false, kStartRatchet, m, p, -1, "ON" } },
        { "RATCH over PLACE",
          none,
          ratch | placeHere,
          onWithPicked,
          { true, false, 3, m, p, kPickedSlice, "RATCHET x3" } },
    };

    // Ctrl accents whatever mode is on; Alt changes nothing and says it previews; Shift with
    // no knob or step slider touched yet changes nothing and says what to touch.
    for (int modes : { (int)noMode, (int)ratch, (int)micro, (int)prob, ratch | prob, (int)placeHere })
    {
        // The number keeps labels apart in a failure message: "Ctrl off step modes 5" is the run
        // with RATCH and PROB on.
        const auto tag = " modes " + juce::String (modes);
        cases.push_back (
            { "Ctrl off step" + tag, ctrl, modes, off, { true, true, kStartRatchet, m, p, -1, "ACCENT" } });
        // A second Ctrl-click takes away the accent only; the step must stay lit.
        cases.push_back ({ "Ctrl accented step" + tag,
                           ctrl,
                           modes,
                           { true, true, -1 },
                           { true, false, kStartRatchet, m, p, -1, "NO ACCENT" } });
        for (const auto& [name, mods] : { std::pair { "Alt", alt }, std::pair { "Shift", shift } })
            for (const auto& start : { off, on })
            {
                auto expect = unchanged (start);
                expect.status = mods == shift ? kTouchAKnob : "PREVIEW";
                cases.push_back (
                    { juce::String (name) + (start.on ? " lit" : " off") + tag, mods, modes, start, expect });
            }
    }
    return cases;
}

// Puts one step of track 1 and the panel's modes into the state a case asks for. Every field and
// every mode is assigned, including the ones that are off, so nothing carries over from the case
// before.
void prepare (QUAVAudioProcessor& p, QUAVAudioProcessorEditor& e, int step, const Case& c)
{
    const auto i = (size_t)stepIndex (0, step);
    p.pattern[i].store (c.start.on);
    p.accents[i].store (c.start.accent);
    p.sliceAddresses[i].store (c.start.slice);
    p.ratchets[i].store (kStartRatchet);
    p.microtiming[i].store (kStartMicro);
    p.probabilities[i].store (kStartProb);

    e.ratchWriteMode.active = (c.modes & ratch) != 0;
    e.ratchWriteMode.value = 3;
    e.microWriteMode.active = (c.modes & micro) != 0;
    e.microWriteMode.value = -0.1f;
    e.probWriteMode.active = (c.modes & prob) != 0;
    e.probWriteMode.value = 0.25f;
    e.slicePlaceMode = (c.modes & (placeHere | placeOther)) != 0;
    e.dragState.placeSlice = e.slicePlaceMode ? kPickedSlice : -1;
    // The selected track is 0, so 5 makes the slice one picked elsewhere. PLACE must then be
    // passed over and the click act as a plain one.
    e.dragState.placeTrack = (c.modes & placeOther) != 0 ? 5 : 0;

    // The stores above went straight to the processor, so the panel has to read them again before
    // the click. The page follows: step index 20 is on page 20 / 16 = 1.
    e.refreshAll();
    e.showStepPageKeys (step / 16);
    // Set last, after the refreshes, so that any other text found later was written by the click.
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
}
} // namespace

// Sends each case to its own step through the window and compares all the step's fields, the key
// and the status line. Since case n uses step n, earlier cases cannot disturb later ones and the
// pattern needs no clearing in between.
TEST (EditorStepClicks, EveryModifierAndModeWritesOnlyItsField)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto cases = clickTable();
    ASSERT_LE (cases.size(), (size_t)kNumSteps);

    for (size_t n = 0; n < cases.size(); ++n)
    {
        const auto& c = cases[n];
        const int step = (int)n;
        SCOPED_TRACE (c.label + " on step " + juce::String (step + 1));
        prepare (p, e, step, c);
        auto& key = e.stepKeys[(size_t)step];
        // The click goes to a place in the window, so a key on a hidden page would not receive it.
        ASSERT_TRUE (key.isShowing());
        h.click (key, c.mods);

        const auto i = (size_t)stepIndex (0, step);
        EXPECT_EQ (p.pattern[i].load(), c.expect.on);
        EXPECT_EQ (key.getToggleState(), c.expect.on) << "the key shows the step";
        EXPECT_EQ (p.accents[i].load(), c.expect.accent);
        EXPECT_EQ (p.ratchets[i].load(), c.expect.ratchet);
        EXPECT_FLOAT_EQ (p.microtiming[i].load(), c.expect.micro);
        EXPECT_FLOAT_EQ (p.probabilities[i].load(), c.expect.prob);
        EXPECT_EQ (p.sliceAddresses[i].load(), c.expect.slice);
        // The line takes one of three forms: untouched, the Shift advice whole, or a text after
        // the step number. Case 2 lights step index 2 with RATCH on and expects "STEP 3  |
        // RATCHET x3".
        const auto status = c.expect.status.isEmpty() ? juce::String ("BEFORE")
                            : c.expect.status == kTouchAKnob
                                ? c.expect.status
                                : "STEP " + juce::String (step + 1) + "  |  " + c.expect.status;
        EXPECT_EQ (e.statusLabel.getText(), status);
        // The same step on the other tracks must stay dark, which catches a write that uses the
        // wrong track index.
        for (int t = 1; t < kNumTracks; ++t)
            ASSERT_FALSE (p.pattern[(size_t)stepIndex (t, step)].load()) << "track " << t + 1 << " was written";
    }
}

// The "x3" caption reports the click and is not read from the pattern: it outlasts refresh ticks
// but goes when the track is selected again. The ratchet itself must remain 3.
TEST (EditorStepClicks, RatchetCaptionStaysUntilTheTrackIsSelectedAgain)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.ratchWriteMode = { true, 3, false, -1 };
    h.click (e.stepKeys[8], juce::ModifierKeys());
    EXPECT_EQ (e.stepKeys[8].getButtonText(), "9 x3");
    EXPECT_EQ (e.stepKeys[8].getTooltip(), "Step 9 Ratchet x3");
    h.tick (2);
    EXPECT_EQ (e.stepKeys[8].getButtonText(), "9 x3") << "refresh ticks keep the caption";

    // Going to track 2 and back makes the keys be captioned anew for track 1.
    h.click (e.trackPads[1]);
    h.click (e.trackPads[0]);
    EXPECT_EQ (e.stepKeys[8].getButtonText(), "9");
    EXPECT_EQ (p.ratchets[(size_t)stepIndex (0, 8)].load(), 3);
}

// An accent click records its undo step itself, while a plain click leaves it to a snapshot taken
// once 250 ms have passed. Both must end as exactly one step each.
TEST (EditorStepClicks, AccentIsOneUndoStepAtOncePlainClickOneAfterTheRelease)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    h.click (e.stepKeys[3], juce::ModifierKeys (juce::ModifierKeys::commandModifier));
    ASSERT_EQ (e.undoHistory.size(), 1u) << "the accent click records its step itself";
    // 300 ms is past the snapshot's delay, so a second step for the same accent would show up
    // here.
    h.advance (300);
    h.tick (2);
    EXPECT_EQ (e.undoHistory.size(), 1u) << "the release's snapshot finds nothing new";

    h.click (e.stepKeys[6], juce::ModifierKeys());
    EXPECT_EQ (e.undoHistory.size(), 1u) << "a plain click waits for the snapshot";
    // Refresh ticks alone must not bring the snapshot; the elapsed time decides.
    h.tick (2);
    EXPECT_EQ (e.undoHistory.size(), 1u) << "not before 250 ms";
    h.advance (300);
    h.tick (2);
    ASSERT_EQ (e.undoHistory.size(), 2u);

    // Undo runs from the newest change back, so the plain click on step 7 goes first and the
    // accent on step 4 must survive it.
    e.undoStep();
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 6)].load());
    EXPECT_TRUE (p.accents[(size_t)stepIndex (0, 3)].load());
    // The accent click had also lit its dark step, so one undo has to take back both the accent
    // and the step.
    e.undoStep();
    EXPECT_FALSE (p.accents[(size_t)stepIndex (0, 3)].load());
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 3)].load());
}

// Track 1 gets a lit step with a slice first, so a key that went on showing track 1 would be lit
// and fail the checks.
TEST (EditorStepClicks, WithNoTrackSelectedKeysAreOffAndClicksWriteNothing)
{
    QUAVAudioProcessor p;
    p.pattern[(size_t)stepIndex (0, 2)].store (true);
    p.sliceAddresses[(size_t)stepIndex (0, 2)].store (1);
    EditorHarness h (p);
    auto& e = h.editor();
    juce::MemoryBlock before;
    // Taken before the selection changes, so selecting no track may not alter the saved state
    // either.
    p.getStateInformation (before);

    // Tracks count from 0, so 16 asks for track 17, which the panel treats as none. The processor
    // keeps its last real track, index 0.
    e.selectTrack (16);
    EXPECT_EQ (p.sequencerTrack.load(), 0) << "no track 17 reaches the processor";
    for (int s = 0; s < kNumSteps; ++s)
    {
        EXPECT_FALSE (e.stepKeys[(size_t)s].getToggleState());
        EXPECT_EQ (e.stepKeys[(size_t)s].getButtonText(), juce::String (s + 1));
    }

    // Plain and Ctrl clicks record and write in different ways, so both are tried on the step that
    // track 1 has lit.
    for (const auto mods : { juce::ModifierKeys(), juce::ModifierKeys (juce::ModifierKeys::commandModifier) })
    {
        h.click (e.stepKeys[2], mods);
        EXPECT_FALSE (e.stepKeys[2].getToggleState());
    }
    juce::MemoryBlock after;
    // Comparing the whole saved state catches a write to any saved field, not just to the step
    // that was clicked.
    p.getStateInformation (after);
    EXPECT_TRUE (before == after) << "a click without a track changed the state";
}

// Guards the XY page on a real panel: keys whose clicks do not reach the processor's XY
// pads text (so the pad is not saved or undone), a new panel that overwrites a stored text
// or leaves an empty one empty, pads that lose their settings when another is edited,
// RESET and CLEAR with wrong defaults or counts, RANDOM and templates that pick the wrong
// targets, and target and template keys that show stale captions.
#include "tests/RecordingClock.h"
#include "editor/shell/UiSettings.h"
#include "pages/XyPadLines.h"
#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <set>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Fields between the bars are corners mode, hold, on, the four axis targets, the four corner
// targets, one minus flag per corner, and last the drive's shape, rate and size. A click on MODE,
// for example, turns the first 0 into a 1 and leaves the rest alone.
constexpr const char* kFreshTrackLine = "0|0|1|5,6,30,29|29,30,19,25|0000|0,2,0.70";

juce::String lineOf (QUAVAudioProcessor& p, int pad)
{
    // StringArray gives an empty string for an index past its end, so a text with too few lines
    // fails the comparison in the test instead of crashing it.
    return juce::StringArray::fromLines (p.getXyPadsText())[pad];
}

juce::TextButton& key (QUAVAudioProcessorEditor& e, size_t which)
{
    return e.xyPageKeys[which];
}

// ASSERT needs a function that returns void, and on failure it leaves just this helper. The
// calling test runs on, so its later failures may only follow from this one.
void showXyPage (EditorHarness& h)
{
    h.click (h.editor().xyTab);
    ASSERT_TRUE (key (h.editor(), xykeys::mode).isShowing());
}

using quav::test::armRecording;
} // namespace

TEST (EditorXyPage, ANewPanelWritesDefaultsOnlyWhereNoTextIsStored)
{
    QUAVAudioProcessor fresh;
    {
        EditorHarness h (fresh);
        const auto lines = juce::StringArray::fromLines (fresh.getXyPadsText());
        // One line per track pad, 0 to 15, and the master pad's at index 16.
        ASSERT_EQ (lines.size(), 17);
        EXPECT_EQ (lines[0], kFreshTrackLine);
        // A master target is stored as -1 minus the index of its global parameter, which keeps it
        // apart from the track targets, whose ids start at 0. So -33 stands for global parameter
        // 32.
        EXPECT_EQ (lines[16], "0|0|1|-33,-34,-10,-5|-2,-6,-35,-38|0000|0,2,0.70");
        EXPECT_EQ (h.editor().xyEditIndex, 0);
        EXPECT_FALSE (h.editor().xyMasterPad);
    }

    QUAVAudioProcessor stored;
    auto lines = juce::StringArray::fromLines (fresh.getXyPadsText());
    // Each field here differs from the fresh line except the on flag and the axis targets, so a
    // default leaking in would show. Target 2 stands twice among the corners and must survive as a
    // duplicate. The flags 0110 make corners 1 and 2 minus, which is why key 1 reads "-" and key 3
    // reads "+" below.
    lines.set (0, "1|1|1|5,6,30,29|2,2,36,7|0110|3,4,0.50");
    // The text has to be in place before the harness opens the panel, because opening is the
    // moment at which an empty text gets its defaults.
    stored.setXyPadsText (lines.joinIntoString ("\n"));
    EditorHarness h (stored);
    auto& e = h.editor();
    EXPECT_EQ (stored.getXyPadsText(), lines.joinIntoString ("\n")) << "a stored text is kept";
    EXPECT_TRUE (e.xyEditPad.mode);
    EXPECT_TRUE (e.xyEditPad.hold);
    EXPECT_EQ (e.xyEditPad.cornerTargets, (std::array<int, 4> { 2, 2, 36, 7 }));
    EXPECT_EQ (e.xyEditDrive.driveShape, 3);
    EXPECT_FLOAT_EQ ((float)e.xySizeSlider.getValue(), 0.5f);
    showXyPage (h);
    EXPECT_EQ (key (e, xykeys::mode).getButtonText(), "MODE: CORNERS");
    EXPECT_EQ (e.cornerPolarityKeys[1].getButtonText(), "-");
    EXPECT_EQ (e.cornerPolarityKeys[3].getButtonText(), "+");
    EXPECT_TRUE (key (e, xykeys::hold).getToggleState());
}

TEST (EditorXyPage, KeyClicksReachThePadsTextAndOneUndoStepTakesEachBack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    showXyPage (h);

    // The rows build on each other: each line is the pad's text after that click and all clicks
    // above it, so their order matters. The lambdas spell out their return type because a deduced
    // one would be a value, and a Component cannot be copied.
    const struct
    {
        const char* what;
        std::function<juce::Component&()> target;
        const char* line;
    } clicks[] = {
        { "MODE", [&]() -> juce::Component& { return key (e, xykeys::mode); },
          "1|0|1|5,6,30,29|29,30,19,25|0000|0,2,0.70" },
        { "corner X", [&]() -> juce::Component& { return e.cornerPolarityKeys[1]; },
          "1|0|1|5,6,30,29|29,30,19,25|0100|0,2,0.70" },
        { "HOLD", [&]() -> juce::Component& { return key (e, xykeys::hold); },
          "1|1|1|5,6,30,29|29,30,19,25|0100|0,2,0.70" },
        { "ON", [&]() -> juce::Component& { return key (e, xykeys::on); },
          "1|1|0|5,6,30,29|29,30,19,25|0100|0,2,0.70" },
    };
    std::vector<juce::String> before;
    for (const auto& c : clicks)
    {
        // Taken before the click, so before[i] is what undoing clicks[i] has to bring back.
        before.push_back (lineOf (p, 0));
        h.click (c.target());
        EXPECT_EQ (lineOf (p, 0), c.line) << c.what;
        h.advance (300);
        h.tick();
    }
    EXPECT_EQ (key (e, xykeys::on).getButtonText(), "OFF");
    // MODE had switched on GRAIN and FX 1 for the corner targets; turning the pad off puts
    // them back.
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  OFF  |  THE PAD IS LOCKED  |  YOUR FX ARE BACK AS THEY WERE");

    // Undo runs from the last click to the first. The test compares i before lowering it, so the
    // body sees 3, 2, 1, 0 and the loop ends without using a wrapped unsigned index.
    for (size_t i = before.size(); i-- > 0;)
    {
        h.click (e.undoButton);
        EXPECT_EQ (lineOf (p, 0), before[i]) << "undo of " << clicks[i].what;
        h.advance (300);
        h.tick();
    }
    // The undo checks in the loop read the processor's text; these read the editor's own copy and
    // the captions, which could stay behind while the text is right.
    EXPECT_FALSE (e.xyEditPad.mode) << "the editor's pad follows the undone text";
    EXPECT_EQ (key (e, xykeys::on).getButtonText(), "ON");
    EXPECT_EQ (key (e, xykeys::mode).getButtonText(), "MODE: AXES");
}

TEST (EditorXyPage, EachPadKeepsItsOwnSettingsAcrossSelection)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectXyPad (3);
    // These writes go straight to the editor's working copy and pass no click handler, so
    // storeXyPadState is called to carry them into the processor's text. Pad 5 is then selected to
    // replace the working copy, so what comes back for pad 3 must have been kept elsewhere.
    e.xyEditPad.mode = true;
    e.xyEditPad.cornerMinus = { true, false, false, true };
    e.xyEditPad.hold = true;
    e.xyEditPad.axisTargets = { 57, 0, 2, 1 };
    e.xyEditDrive.driveRate = 5;
    e.storeXyPadState();
    e.selectXyPad (5);
    EXPECT_FALSE (e.xyEditPad.mode);
    e.selectXyPad (3);
    EXPECT_TRUE (e.xyEditPad.mode);
    EXPECT_TRUE (e.xyEditPad.hold);
    EXPECT_EQ (e.xyEditPad.cornerMinus, (std::array<bool, 4> { true, false, false, true }));
    EXPECT_EQ (e.xyEditPad.axisTargets, (std::array<int, 4> { 57, 0, 2, 1 }));
    EXPECT_EQ (e.xyEditDrive.driveRate, 5);
    EXPECT_EQ (lineOf (p, 3), "1|1|1|57,0,2,1|29,30,19,25|1001|0,5,0.70");

    // An index out of range is clamped to the nearest pad: -3 becomes 0 and 40 becomes 16, the
    // master pad.
    e.selectXyPad (-3);
    EXPECT_EQ (e.xyEditIndex, 0);
    e.selectXyPad (40);
    EXPECT_EQ (e.xyEditIndex, 16);
    EXPECT_EQ (e.xyEditPad.axisTargets[0], -33);
}

TEST (EditorXyPage, MasterPadKeyAndTheSelectedTrackChooseThePad)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    e.selectTrack (3);
    h.tick();
    EXPECT_EQ (e.xyEditIndex, 3) << "the page follows the selected track";

    h.click (e.masterPadKey);
    EXPECT_EQ (e.xyEditIndex, 16);
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  MASTER PAD  |  THE WHOLE MIX");
    EXPECT_EQ (key (e, 0).getButtonText(), "MASTER  FX1 A  -  MASTER FX 1 EMPTY")
        << "\"MASTER \" is left out of a master target's name, not out of its reason";
    // The selection moves to track 5 while the master pad is up. The second click on the master
    // key must then open pad 5, the track selected now, and not pad 3, from which the master pad
    // was opened. Captions count from one, so pad 5 reads T6.
    e.selectTrack (5);
    h.tick();
    EXPECT_EQ (e.xyEditIndex, 16) << "the master pad stays while it is chosen";

    h.click (e.masterPadKey);
    EXPECT_EQ (e.xyEditIndex, 5);
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  T6 PAD  |  ONLY THIS TRACK");
    EXPECT_EQ (key (e, 0).getButtonText(), "TRACK  CUTOFF");
}

TEST (EditorXyPage, TargetKeysNarrowInCornersModeAndTheCornerKeysShow)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    // The target keys are 26 apart: 23 high with a gap of 3, so key 3 sits at 476 + 3 * 26 = 554.
    EXPECT_EQ (key (e, 0).getBounds(), juce::Rectangle<int> (52, 476, 250, 23));
    EXPECT_EQ (key (e, 3).getBounds(), juce::Rectangle<int> (52, 554, 250, 23));
    h.click (key (e, xykeys::mode));
    // The narrower key ends at 52 + 222 = 274. The polarity key starts 4 further on, at 278, and
    // ends at 302, the right edge the wide key had (52 + 250). Its top, 528, is that of target key
    // 2.
    EXPECT_EQ (key (e, 0).getWidth(), 222);
    EXPECT_EQ (e.cornerPolarityKeys[2].getBounds(), juce::Rectangle<int> (278, 528, 24, 23));
    EXPECT_TRUE (e.cornerPolarityKeys[2].isShowing());
    EXPECT_EQ (key (e, 0).getButtonText(), "TRACK  SEND ECHO");
}

TEST (EditorXyPage, ResetGivesThePagesDefaultsAndCountsErasedMovements)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);

    h.click (e.masterPadKey);
    // Just two of the four targets are moved off their defaults, yet the status says 4: RESET
    // counts the targets it writes, not the values that changed.
    p.setGlobalParam (gpSpaceLevel, 0.1f);
    p.setGlobalParam (gpMasterFx1A, 0.9f);
    h.click (key (e, xykeys::reset));
    EXPECT_FLOAT_EQ (p.getGlobalParam (gpSpaceLevel), 0.8f);
    EXPECT_FLOAT_EQ (p.getGlobalParam (gpMasterFx1A), 0.5f);
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  RESET  |  4 PARAMETERS BACK TO DEFAULT");

    h.click (key (e, xykeys::mode)); // the corners: FEEDBACK, SIZE, FX1 MIX, FX2 MIX
    // This parameter is a corner target and not an axis target of the master pad, so it comes back
    // only if RESET works on the targets of the current mode.
    p.setGlobalParam (gpMasterFx1Mix, 0.1f);
    h.click (key (e, xykeys::reset));
    EXPECT_FLOAT_EQ (p.getGlobalParam (gpMasterFx1Mix), 0.5f);
    EXPECT_FLOAT_EQ (e.xyEditPad.axisValues[0], 0.5f) << "in CORNERS the dot goes back to the middle";

    // Recorded movement of the targets is erased and counted.
    h.click (e.masterPadKey);
    armRecording (p);
    const struct
    {
        std::vector<int> recorded;
        const char* tail;
    } cases[] = {
        { {}, "" },
        { { tpCutoff }, "  |  1 RECORDED MOVEMENT ERASED" },
        { { tpCutoff, tpSendSpace }, "  |  2 RECORDED MOVEMENTS ERASED" },
    };
    // The rows share one processor with recording armed. The lane mask must be 0 after each RESET,
    // or the next row would also count the movements left by this one.
    for (const auto& c : cases)
    {
        for (const int row : c.recorded)
            p.recordTrackMove (0, row, 0.3f);
        h.click (key (e, xykeys::reset));
        EXPECT_EQ (e.statusLabel.getText(), juce::String ("XY  |  RESET  |  4 PARAMETERS BACK TO DEFAULT") + c.tail);
        EXPECT_EQ (p.trackLaneMask[0].load(), 0u);
    }
    EXPECT_FLOAT_EQ (p.getTrackParam (0, tpCutoff), 20000.0f);
}

TEST (EditorXyPage, ClearErasesTheTargetsLanesWithoutAnUndoStep)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    showXyPage (h);
    h.click (key (e, xykeys::clear));
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  CLEARED 0 RECORDED MOVEMENTS");

    armRecording (p);
    p.recordTrackMove (0, tpReso, 2.0f);
    // The lane mask has one bit per track parameter. RESO's bit must go and VOLUME's must stay.
    // The expected mask is shifted as a 64-bit value because parameter indices go beyond 31.
    p.recordTrackMove (0, tpVolume, 0.5f); // not a target: stays
    h.click (key (e, xykeys::clear));
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  CLEARED 1 RECORDED MOVEMENT");
    EXPECT_EQ (p.trackLaneMask[0].load(), uint64_t { 1 } << tpVolume);
    EXPECT_TRUE (e.undoHistory.empty());
}

TEST (EditorXyPage, RandomPicksFourDifferentTargetsFromThePadsPool)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto pool = xy::randomTrackPool();
    const std::set<int> allowed (pool.begin(), pool.end());
    e.xyEditPad.cornerMinus = { true, true, false, false };
    // Fixed seeds make a failing pick repeatable. The set drops duplicates, so a size of 4 proves
    // that the four targets differ.
    for (juce::int64 seed = 1; seed <= 20; ++seed)
    {
        juce::Random random (seed);
        e.randomiseXyPad (random);
        const auto& t = e.xyEditPad.axisTargets;
        EXPECT_EQ (std::set<int> (t.begin(), t.end()).size(), 4u);
        for (const int id : t)
            EXPECT_EQ (allowed.count (id), 1u) << xy::xyTargetName (id);
        EXPECT_EQ (e.xyEditPad.cornerMinus, (std::array<bool, 4> { true, true, false, false }))
            << "AXES keeps the corner polarities";
        EXPECT_TRUE (e.statusLabel.getText().startsWith ("XY  |  RANDOM  |  " + xy::xyTargetName (t[0]) + "  /  "));
        // Cuts away the first three fields (mode, hold, on) and keeps the text up to the next bar,
        // which is the axis quad.
        EXPECT_EQ (lineOf (p, 0)
                       .fromFirstOccurrenceOf ("|", false, false)
                       .fromFirstOccurrenceOf ("|", false, false)
                       .fromFirstOccurrenceOf ("|", false, false)
                       .upToFirstOccurrenceOf ("|", false, false),
                   xy::formatXyTargetQuad (t));
    }

    e.selectXyPad (16);
    juce::Random random (7);
    e.randomiseXyPad (random);
    const auto master = xy::randomMasterPool();
    for (const int id : e.xyEditPad.axisTargets)
        EXPECT_NE (std::find (master.begin(), master.end(), id), master.end());
}

TEST (EditorXyPage, TemplatesApplyMatchAndShowOnTheKey)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showXyPage (h);
    // The pad starts in CORNERS with a setup unlike the defaults, so an axes template has to
    // switch the mode back, and any write to the corner fields would show.
    e.xyEditPad.mode = true;
    e.xyEditPad.cornerTargets = { 1, 2, 3, 4 };
    e.xyEditPad.cornerMinus = { true, false, false, false };

    const auto factory = xy::makeFactoryXyTemplates();
    e.applyXyTemplate (factory[0]); // FILTER SWEEP
    EXPECT_FALSE (e.xyEditPad.mode);
    EXPECT_EQ (e.xyEditPad.axisTargets, (std::array<int, 4> { 5, 6, 57, 30 }));
    EXPECT_EQ (e.xyEditPad.cornerTargets, (std::array<int, 4> { 1, 2, 3, 4 })) << "the corner setup stays";
    EXPECT_EQ (e.xyEditPad.cornerMinus[0], true);
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("XY  |  TEMPLATE  FILTER SWEEP"));
    EXPECT_EQ (lineOf (p, 0), "0|0|1|5,6,57,30|1,2,3,4|1000|0,2,0.70");
    EXPECT_EQ (e.matchingXyTemplateName(), "FILTER SWEEP");

    h.tick (8);
    auto& templatesKey = key (e, xykeys::templates);
    // The caption has bytes outside ASCII, which juce::String takes correctly through fromUTF8 and
    // not from a plain literal.
    EXPECT_EQ (templatesKey.getButtonText(), juce::String::fromUTF8 ("\xe2\x9c\x93 FILTER SWEEP"));
    EXPECT_EQ (templatesKey.findColour (juce::TextButton::textColourOffId), juce::Colours::black);

    e.applyXyTemplate (factory[10]); // PITCH BEND  (corners)
    h.tick (8);
    // The key drops the "(corners)" ending of the template's name; the tooltip keeps the full
    // name.
    EXPECT_EQ (templatesKey.getButtonText(), juce::String::fromUTF8 ("\xe2\x9c\x93 PITCH BEND"));
    EXPECT_TRUE (templatesKey.getTooltip().startsWith ("Template in use: PITCH BEND  (corners). "));

    // Polarity is part of what a corners template is matched on, so flipping one corner ends the
    // match and the key returns to its plain caption.
    h.click (e.cornerPolarityKeys[0]);
    h.tick (8);
    EXPECT_EQ (templatesKey.getButtonText(), "TEMPLATES");
    EXPECT_EQ (templatesKey.getTooltip(), "Ready-made setups and your own saved ones");
}

TEST (EditorXyPage, UserTemplatesAreSavedNamedMatchedFirstAndDeletedByName)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.xyEditPad.axisTargets = { 5, 6, 57, 30 }; // FILTER SWEEP's setup
    // A blank name falls back to MY PAD.
    e.saveXyTemplateAs ("  ");
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  SAVED TEMPLATE  MY PAD  |  TEMPLATES > MY TEMPLATES");
    EXPECT_EQ (e.matchingXyTemplateName(), "MY PAD") << "the user's template is matched before a built-in one";

    e.selectXyPad (16);
    e.saveXyTemplateAs ("my pad"); // a master template under another name
    // Names are compared with case, so "my pad" stays. The older "MY PAD" is removed and the new
    // one goes to the end, which gives the order checked below.
    e.saveXyTemplateAs ("MY PAD"); // the master setup again: replaces the track template of that name
    const auto stored = xy::parseXyUserTemplates (readUiSettings().xyUserTemplates);
    ASSERT_EQ (stored.size(), 2u);
    EXPECT_EQ (stored[0].name, "my pad");
    EXPECT_EQ (stored[1].name, "MY PAD");
    EXPECT_EQ (stored[1].axisTargets[0], -33);

    const std::vector<xy::XyTemplate> mine { stored[1] };
    // The choice number is 300 for deleting, plus 1, plus the position in the list passed in. MY
    // PAD is at 0 in that list but at 1 in the stored one, so deleting by position would remove
    // "my pad" instead.
    e.applyXyTemplateChoice (300 + 1 + 0, xy::templatesForPad (xy::makeFactoryXyTemplates(), true), mine);
    EXPECT_EQ (e.statusLabel.getText(), "XY  |  DELETED TEMPLATE  MY PAD");
    EXPECT_EQ (xy::parseXyUserTemplates (readUiSettings().xyUserTemplates).size(), 1u);
}

TEST (EditorXyPage, AProjectWithEditedPadsSavesLoadsAndSavesAlike)
{
    QUAVAudioProcessor p;
    juce::MemoryBlock saved;
    {
        // The panel lives in this inner scope and is gone before the state is loaded, so the text
        // compared later is what the processor itself holds.
        EditorHarness h (p);
        auto& e = h.editor();
        showXyPage (h);
        h.click (key (e, xykeys::mode));
        h.click (e.cornerPolarityKeys[2]);
        h.click (e.masterPadKey);
        h.click (key (e, xykeys::hold));
        e.xyEditDrive.driveSize = 1.0f;
        e.storeXyPadState();
        p.getStateInformation (saved);
    }
    QUAVAudioProcessor loaded;
    loaded.setStateInformation (saved.getData(), (int)saved.getSize());
    EXPECT_EQ (loaded.getXyPadsText(), p.getXyPadsText());
    EXPECT_EQ (juce::StringArray::fromLines (loaded.getXyPadsText())[16],
               "0|1|1|-33,-34,-10,-5|-2,-6,-35,-38|0000|0,2,1.00");
    juce::MemoryBlock again;
    loaded.getStateInformation (again);
    EXPECT_TRUE (again == saved);

    // A panel opened on the loaded project shows its pads and leaves the text as it is.
    EditorHarness h (loaded);
    EXPECT_TRUE (h.editor().xyEditPad.mode);
    EXPECT_EQ (h.editor().xyEditPad.cornerMinus[2], true);
    EXPECT_EQ (loaded.getXyPadsText(), p.getXyPadsText());
}

TEST (EditorXyPage, OpeningOnAnEmptyTextChangesTheStateOnlyByThePadsDefaults)
{
    QUAVAudioProcessor p;
    juce::MemoryBlock before;
    p.getStateInformation (before);
    {
        // Opening and closing the panel is the whole action under test.
        EditorHarness h (p);
    }
    QUAVAudioProcessor expected;
    // This processor gets the pads text and nothing else. If its state equals the opened one's,
    // the panel changed nothing besides that text; the inequality below shows that the text did
    // change the state.
    expected.setXyPadsText (p.getXyPadsText());
    juce::MemoryBlock after, withDefaults;
    p.getStateInformation (after);
    expected.getStateInformation (withDefaults);
    EXPECT_FALSE (after == before);
    EXPECT_TRUE (after == withDefaults);
}

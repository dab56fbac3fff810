// Guards the EQ page through the window: knob texts and the travel of the frequency and Q
// knobs, Alt+click defaults, FLAT acting on the wrong EQ, the shape / slope key's cycle and
// captions, the EQ switch losing settings or taking more or less than one undo step, a master
// knob that records without its TRACE status (or claims a full set of lanes), and a drag end
// that frees a held parameter its drag never took.
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Band numbers as used to index eqBandKeys; they are not knob numbers.
constexpr int kLowCut = 0, kLow = 1, kLowMid = 2, kHighCut = 5;

// Converts the middle of a component into editor coordinates, which the harness's mouse calls
// take, whatever parent the component sits in.
juce::Point<int> centreOf (QUAVAudioProcessorEditor& e, juce::Component& c)
{
    return e.getLocalArea (&c, c.getLocalBounds()).getCentre();
}

// A real turn of a knob: press, move up with the button held, let go.
void turn (EditorHarness& h, juce::Slider& knob, int pixelsUp = 40)
{
    auto& e = h.editor();
    const auto from = centreOf (e, knob).translated (0, -8);
    h.mouseDown (from);
    // The travel is split in two moves, with 40 giving 20 and then 40 px up, so the knob sees a
    // drag in progress and not one jump. The release below repeats the last point and adds no
    // travel.
    h.mouseDrag (from.translated (0, -pixelsUp / 2));
    h.mouseDrag (from.translated (0, -pixelsUp));
    h.mouseUp (from.translated (0, -pixelsUp));
    h.pump (5);
}

void openPage (EditorHarness& h, int page)
{
    h.click (h.editor().pageTab (page));
}
} // namespace

TEST (EditorEqPage, KnobTextsAndMidTravelOfBothKnobSets)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The rows sit on the edges of the formats: 999 still reads in Hz, 1000 turns to kHz with two
    // decimals, and from 10000 the cuts show one decimal. 0.04 dB rounds to zero and must then
    // carry no plus sign.
    const struct
    {
        int knob;
        double value;
        const char* text;
    } cases[] = {
        { 14, 999.0, "999 Hz" }, { 14, 1000.0, "1.00 kHz" }, { 16, 10000.0, "10.0 kHz" }, { 16, 18000.0, "18.0 kHz" },
        { 1, 0.04, "0.0 dB" },   { 1, 0.1, "+0.1 dB" },      { 7, -6.0, "-6.0 dB" },      { 3, 3.5, "+3.5 dB" },
        { 8, 0.71, "Q 0.71" },   { 10, 0.9, "Q 0.90" },
    };
    // Both sets use the same knob numbers, so one table checks the track knobs and their master
    // counterparts.
    for (auto* set : { &e.eqKnobs, &e.masterEqKnobs })
        for (const auto& c : cases)
            EXPECT_EQ ((*set)[(size_t)c.knob].getTextFromValue (c.value), c.text) << c.knob << " at " << c.value;

    // Frequencies and Q turn by ratio: half travel is the geometric mean of the range.
    const struct
    {
        // Knob 0 runs from 20 to 500 Hz, and the square root of 20 * 500 is 100. Knob 1 is a gain,
        // which turns evenly from -15 to +15 dB, so its middle is 0.
        int knob;
        double middle;
    } middles[] = { { 0, 100.0 },  { 2, 447.21 },   { 4, 2449.49 }, { 6, 6324.56 },
                    { 8, 1.4142 }, { 14, 632.456 }, { 1, 0.0 } };
    for (const auto& m : middles)
    {
        // The margin is a thousandth of the middle plus a fixed 0.001. The fixed part is needed
        // for the gain row, whose middle is 0 and would otherwise allow no rounding at all.
        EXPECT_NEAR (e.eqKnobs[(size_t)m.knob].proportionOfLengthToValue (0.5), m.middle, m.middle * 1.0e-3 + 1.0e-3)
            << m.knob;
        EXPECT_NEAR (e.masterEqKnobs[(size_t)m.knob].proportionOfLengthToValue (0.5), m.middle,
                     m.middle * 1.0e-3 + 1.0e-3)
            << m.knob;
    }
    EXPECT_EQ (e.eqKnobs[1].getInterval(), 0.1);
    EXPECT_TRUE ((bool)e.eqKnobs[0].getProperties()["quavEqKnob"]);
}

TEST (EditorEqPage, AltClickGivesTheRowDefaultAndStoresIt)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    openPage (h, pageEq);
    // A knob's number is also its parameter's distance from tpEqLowFreq, so one number reaches
    // both. Each stored value differs from the default, or the Alt+click would have nothing to
    // prove.
    const struct
    {
        int band, knob;
        float stored, expected;
    } cases[] = { { kLowCut, 14, 500.0f, 30.0f },
                  { kHighCut, 16, 2000.0f, 18000.0f },
                  { kLowMid, 9, 4.0f, 0.9f },
                  { kLow, 8, 4.0f, 0.71f } };
    for (const auto& c : cases)
    {
        // The value is written to the processor, not to the knob. The click on the band key then
        // has to show the knob and load it with that value before the Alt+click can be judged.
        p.setTrackParam (0, tpEqLowFreq + c.knob, c.stored);
        h.click (e.eqBandKeys[(size_t)c.band]);
        auto& knob = e.eqKnobs[(size_t)c.knob];
        ASSERT_TRUE (knob.isShowing()) << c.knob;
        EXPECT_FLOAT_EQ ((float)knob.getValue(), c.stored);
        h.click (knob, juce::ModifierKeys (juce::ModifierKeys::altModifier));
        EXPECT_NEAR (knob.getValue(), c.expected, 1.0e-4) << c.knob;
        // The knob alone is not enough: a reset that moved the slider without telling the
        // processor would pass the line above and fail here.
        EXPECT_NEAR (p.getTrackParam (0, tpEqLowFreq + c.knob), c.expected, 1.0e-4f) << c.knob;
    }
}

TEST (EditorEqPage, FlatActsOnlyOnTheEqThePageShows)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Offsets from the first EQ value, the same for track and master. FLAT has to set these six to
    // 0 and leave frequencies, Qs and shapes alone.
    const int gains[] = { 1, 3, 5, 7 }, slopes[] = { 15, 17 };
    // Puts each EQ value of tracks 0 and 5 and of the master at its maximum, so a value that FLAT
    // sets to 0 stands out. Track 0 is the selected one; track 5 is a bystander.
    const auto fill = [&p]
    {
        for (int t : { 0, 5 })
            for (int k = 0; k < kEqValues; ++k)
                p.setTrackParam (t, tpEqLowFreq + k, trackParamRanges[tpEqLowFreq + k].maximum);
        for (int k = 0; k < kEqValues; ++k)
            p.setGlobalParam (gpMasterEqFirst + k, globalParamRanges[gpMasterEqFirst + k].maximum);
    };
    fill();
    // The parameters were written behind the editor's back, so the knobs must be reloaded before
    // the page is used.
    e.refreshEqPage();

    openPage (h, pageMaster);
    h.click (e.eqFlatKey);
    // All kEqValues entries are compared, not just the six zeros, so a FLAT that also reset a
    // frequency or a Q is caught.
    for (int k = 0; k < kEqValues; ++k)
    {
        const bool flattened = std::find (std::begin (gains), std::end (gains), k) != std::end (gains) ||
                               std::find (std::begin (slopes), std::end (slopes), k) != std::end (slopes);
        EXPECT_EQ (p.getGlobalParam (gpMasterEqFirst + k),
                   flattened ? 0.0f : globalParamRanges[gpMasterEqFirst + k].maximum)
            << k;
        for (int t : { 0, 5 })
            EXPECT_EQ (p.getTrackParam (t, tpEqLowFreq + k), trackParamRanges[tpEqLowFreq + k].maximum)
                << "track " << t << " knob " << k;
    }

    // The first half left the master EQ flattened. Without a refill, the check that FLAT on the EQ
    // page spares the master would fail.
    fill();
    e.refreshEqPage();
    openPage (h, pageEq);
    h.click (e.eqFlatKey);
    for (int k = 0; k < kEqValues; ++k)
    {
        const bool flattened = std::find (std::begin (gains), std::end (gains), k) != std::end (gains) ||
                               std::find (std::begin (slopes), std::end (slopes), k) != std::end (slopes);
        EXPECT_EQ (p.getTrackParam (0, tpEqLowFreq + k), flattened ? 0.0f : trackParamRanges[tpEqLowFreq + k].maximum)
            << k;
        EXPECT_EQ (p.getTrackParam (5, tpEqLowFreq + k), trackParamRanges[tpEqLowFreq + k].maximum)
            << "other track, knob " << k;
        EXPECT_EQ (p.getGlobalParam (gpMasterEqFirst + k), globalParamRanges[gpMasterEqFirst + k].maximum) << k;
    }
}

TEST (EditorEqPage, TheShapeKeyStepsSlopesAndFlipsShapes)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The lit colour goes through the editor's skin mapping before the comparison, because the
    // keys carry mapped colours and the raw constant need not match them.
    const auto lit = e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    openPage (h, pageEq);

    h.click (e.eqBandKeys[kLowCut]);
    EXPECT_EQ (e.eqLabels[4].getText(), "SLOPE");
    EXPECT_EQ (e.eqShapeKey.getButtonText(), "OFF");
    // captions[i] is the text after click i + 1. The stored slope runs 1, 2, 3 and then (3 + 1) %
    // 4 = 0, so the fourth click turns the cut off and puts out the light.
    const char* captions[] = { "12 dB/oct", "24 dB/oct", "48 dB/oct", "OFF" };
    for (int i = 0; i < 4; ++i)
    {
        h.click (e.eqShapeKey);
        EXPECT_EQ (p.getTrackParam (0, tpEqLcutSlope), (float)((i + 1) % 4));
        EXPECT_EQ (e.eqShapeKey.getButtonText(), captions[i]);
        EXPECT_EQ (e.eqShapeKey.findColour (juce::TextButton::buttonColourId) == lit, i < 3) << captions[i];
    }

    h.click (e.eqBandKeys[kLow]);
    EXPECT_EQ (e.eqLabels[4].getText(), "SHAPE");
    // A shape has two states, so the second click returns to where the first began. The key stays
    // unlit for a shape, unlike for a slope, since neither state means on or off.
    h.click (e.eqShapeKey);
    EXPECT_EQ (p.getTrackParam (0, tpEqLowShape), 1.0f);
    EXPECT_EQ (e.eqShapeKey.getButtonText(), "BELL");
    EXPECT_NE (e.eqShapeKey.findColour (juce::TextButton::buttonColourId), lit);
    h.click (e.eqShapeKey);
    EXPECT_EQ (p.getTrackParam (0, tpEqLowShape), 0.0f);
    EXPECT_EQ (e.eqShapeKey.getButtonText(), "SHELF");

    // LOW MID has no shape: its key is hidden and a step changes nothing.
    h.click (e.eqBandKeys[kLowMid]);
    EXPECT_FALSE (e.eqShapeKey.isVisible());
    // The hidden key keeps the caption it had for LOW, which was left on SHELF above.
    EXPECT_EQ (e.eqShapeKey.getButtonText(), "SHELF");
    const auto before = p.getFxSettings();
    // Called directly because a hidden key can't be clicked. The parameters must all still hold
    // their defaults, which works as LOW's shape and LOW CUT's slope were both stepped back to 0.
    e.stepEqShape();
    for (int k = 0; k < kEqValues; ++k)
        EXPECT_EQ (p.getTrackParam (0, tpEqLowFreq + k), trackParamRanges[tpEqLowFreq + k].defaultValue) << k;
    EXPECT_TRUE (p.getFxSettings() == before);
}

TEST (EditorEqPage, RefreshCaptionsTheShapeKeyFromTheStoredValue)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto lit = e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    openPage (h, pageEq);
    // Row order matters: the last row leaves BELL on the key, and the LOW MID check after the loop
    // relies on that. The first three rows stay on one band, so a click on the band already
    // selected must refresh the caption too.
    const struct
    {
        int band, row;
        float value;
        const char *caption, *key;
        bool lit;
    } cases[] = {
        { kHighCut, tpEqHcutSlope, 2.0f, "SLOPE", "24 dB/oct", true },
        { kHighCut, tpEqHcutSlope, 0.0f, "SLOPE", "OFF", false },
        { kHighCut, tpEqHcutSlope, 3.0f, "SLOPE", "48 dB/oct", true },
        { kLow, tpEqLowShape, 1.0f, "SHAPE", "BELL", false },
        { kLow, tpEqLowShape, 0.0f, "SHAPE", "SHELF", false },
        { 4, tpEqHighShape, 1.0f, "SHAPE", "BELL", false },
    };
    for (const auto& c : cases)
    {
        // Stored before the click, so the caption has to come from the processor's value and not
        // from an earlier step of the key.
        p.setTrackParam (0, c.row, c.value);
        h.click (e.eqBandKeys[(size_t)c.band]);
        EXPECT_EQ (e.eqLabels[4].getText(), c.caption);
        EXPECT_EQ (e.eqShapeKey.getButtonText(), c.key) << c.row << " = " << c.value;
        EXPECT_EQ (e.eqShapeKey.findColour (juce::TextButton::buttonColourId) == lit, c.lit) << c.key;
        // Just the selected band's key may be lit. Checking all six catches a key that stays lit
        // after the selection has moved on.
        for (int b = 0; b < 6; ++b)
            EXPECT_EQ (e.eqBandKeys[(size_t)b].findColour (juce::TextButton::buttonColourId) == lit, b == c.band) << b;
    }
    // LOW MID keeps the key as it was and names the column SHAPE.
    h.click (e.eqBandKeys[kLowMid]);
    EXPECT_EQ (e.eqLabels[4].getText(), "SHAPE");
    EXPECT_EQ (e.eqShapeKey.getButtonText(), "BELL");
}

TEST (EditorEqPage, TheEqSwitchIsOneUndoStepAndKeepsEverySetting)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    p.setTrackParam (0, tpEqLmidGain, 7.5f);
    p.setGlobalParam (gpMasterEqFirst + 3, -4.0f);
    e.refreshEqPage();
    // One row per page. moduleOn[0] is the EQ flag of track 0, the selected track;
    // masterModuleOn[2] is the master EQ's.
    const struct
    {
        int page;
        std::atomic<bool>* flag;
        const char* name;
    } cases[] = { { pageEq, &p.moduleOn[0], "EQ" }, { pageMaster, &p.masterModuleOn[2], "MASTER EQ" } };
    for (const auto& c : cases)
    {
        openPage (h, c.page);
        ASSERT_TRUE (c.flag->load());
        // Counted after the page is opened, so only the two clicks on the switch enter the sums
        // below.
        const auto steps = e.undoHistory.size();
        h.click (e.eqOnKey);
        EXPECT_FALSE (c.flag->load());
        EXPECT_EQ (e.statusLabel.getText(), juce::String (c.name) + "  OFF  (EVERY SETTING STAYS)");
        EXPECT_EQ (e.undoHistory.size(), steps + 1);
        EXPECT_EQ (e.eqOnKey.getButtonText(), "OFF");
        // The knobs of an EQ that is off are dimmed to 0.45 and not hidden. shownEqKnob() picks
        // the set of the page shown, so the check serves both rows.
        EXPECT_NEAR (e.shownEqKnob (1).getAlpha(), 0.45f, 0.01f);
        h.advance (300);
        // Lets the clock pass and runs a tick, so the snapshot that follows a mouse release is
        // taken. It has to find the state the switch has already recorded and add nothing.
        h.tick();
        EXPECT_EQ (e.undoHistory.size(), steps + 1) << "the click's release adds no second step";

        h.click (e.eqOnKey);
        EXPECT_TRUE (c.flag->load());
        EXPECT_EQ (e.statusLabel.getText(), juce::String (c.name) + "  ON");
        EXPECT_EQ (e.undoHistory.size(), steps + 2);
        // Read after a full off and on round trip: the switch may bypass the EQ but must not
        // rewrite its values.
        EXPECT_EQ (p.getTrackParam (0, tpEqLmidGain), 7.5f);
        EXPECT_EQ (p.getGlobalParam (gpMasterEqFirst + 3), -4.0f);

        // One undo goes back over the second click alone, from on to off. If both clicks shared a
        // step, the flag would still be on.
        e.undoStep();
        EXPECT_FALSE (c.flag->load()) << "undo switches it off again";
    }
}

TEST (EditorEqPage, MasterKnobRecordsWithItsTraceStatusOrSaysTheLanesAreFull)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    openPage (h, pageMaster);
    ASSERT_TRUE (e.masterEqKnobs[0].isShowing());

    // Not recording: the knob moves the master EQ and writes no lane.
    turn (h, e.masterEqKnobs[0]);
    // Turning up from the default has to raise the frequency, which proves the drag reached the
    // knob; the lane count of 0 then means something.
    EXPECT_GT (p.getGlobalParam (gpMasterEqFirst), 100.0f);
    EXPECT_EQ (p.countGlobalLanes(), 0);

    p.transportRunning.store (true);
    p.recording.store (true);
    // Recording needs all three flags. The end of the test clears just this one and expects no
    // recording and no message.
    p.lastBlockRan.store (true);
    turn (h, e.masterEqKnobs[0]);
    EXPECT_EQ (e.statusLabel.getText(), "TRACE  |  MASTER EQ LOW FREQ  |  RECORDING");
    EXPECT_EQ (p.countGlobalLanes(), 1);

    std::array<float, kLaneCells> cells {};
    // Gives each free lane (negative parameter) a row of its own, counted up from 0, and skips the
    // lane that LOW FREQ took above. That one must survive, because the test turns its knob again
    // when the lanes are full.
    for (int lane = 0, row = 0; lane < kNumLanes; ++lane)
        if (p.globalLaneParam[(size_t)lane].load() < 0)
            p.setGlobalLane (lane, row++, 16, cells.data());
    ASSERT_EQ (p.countGlobalLanes(), kNumLanes);
    // Knob 1 has no lane of its own and none is free, so the message must name the full set. The
    // check on knob 0 after it shows that the limit stops new lanes, not recording as such.
    turn (h, e.masterEqKnobs[1]);
    EXPECT_EQ (e.statusLabel.getText(), "FX TRACE FULL  |  16 LANES  |  MENU > CLEAR TRACE");
    // The row that has a lane still records.
    turn (h, e.masterEqKnobs[0], 20);
    EXPECT_EQ (e.statusLabel.getText(), "TRACE  |  MASTER EQ LOW FREQ  |  RECORDING");

    // No block has run yet: no play position to write at, which is not a full set of lanes.
    p.clearGlobalLanes (-1);
    p.lastBlockRan.store (false);
    // Emptied so that the text left by the turn before cannot be taken for an answer to the next
    // one.
    e.statusLabel.setText ("", juce::dontSendNotification);
    turn (h, e.masterEqKnobs[1]);
    EXPECT_EQ (e.statusLabel.getText(), "");
}

TEST (EditorEqPage, AMasterKnobLetsGoOnlyOfTheHoldItsDragTook)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    openPage (h, pageMaster);
    auto& knob = e.masterEqKnobs[0];
    // heldGlobalParams has one bit per global parameter. The 1 is widened to 64 bits before the
    // shift, because shifting a plain int by 32 or more is undefined.
    const std::uint64_t bit = std::uint64_t { 1 } << gpMasterEqFirst;
    const auto at = centreOf (e, knob);

    h.mouseDown (at);
    // The hold is checked in the middle of the drag, before the release. draggedGlobalKnob keeps
    // the slider that took it, so the end of the drag knows what to let go of.
    h.mouseDrag (at.translated (0, -10));
    EXPECT_NE (p.heldGlobalParams.load() & bit, 0u) << "held while dragged";
    EXPECT_EQ (e.draggedGlobalKnob.slider, &knob);
    h.mouseUp (at.translated (0, -10));
    EXPECT_EQ (p.heldGlobalParams.load() & bit, 0u);
    EXPECT_EQ (e.draggedGlobalKnob.slider, nullptr);

    // Another hand already holds the row: this drag's end leaves it held.
    p.heldGlobalParams.fetch_or (bit);
    // The bit was set before the press, so this drag finds the row held and must not count the
    // hold as its own. The record of the dragged slider still has to be empty after the release.
    h.mouseDown (at);
    h.mouseDrag (at.translated (0, -10));
    h.mouseUp (at.translated (0, -10));
    EXPECT_NE (p.heldGlobalParams.load() & bit, 0u);
    EXPECT_EQ (e.draggedGlobalKnob.slider, nullptr);
}

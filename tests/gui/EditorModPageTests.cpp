// Guards the MOD page on a real panel: an LFO edit that writes back a stale copy of the
// record (undoing a change made behind the panel by a scene recall or program change), a
// SYNC or ON key that changes more than its own flag, knobs that do not return to their
// defaults, captions that read past their tables, and strip controls shown for the wrong
// wave, sync state or page.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
constexpr int kTrack = 2; // the third track

// Returns void because a GoogleTest ASSERT can only leave a void function. A failure here is
// recorded but ends this helper alone, so the calling test still runs on.
void showModPage (EditorHarness& h)
{
    h.click (h.editor().pageTab (pageMod));
    ASSERT_EQ (h.editor().currentPage, (int)pageMod);
}

// Drags a rotary knob upwards by `pixels`, as a hand turns it.
void turnUp (EditorHarness& h, juce::Slider& knob, int pixels)
{
    auto& e = h.editor();
    // The text box under the knob is cut off before the centre is taken, so the press lands on the
    // rotary part. The point is in the editor's coordinates, which the harness mouse calls are
    // given here.
    const auto centre =
        e.getLocalArea (&knob, knob.getLocalBounds().withTrimmedBottom (knob.getTextBoxHeight())).getCentre();
    h.mouseDown (centre);
    // Multiplying before dividing makes the last step cover the whole distance: 60 pixels give
    // offsets of -15, -30, -45 and -60. The moves in between make it a drag and not one jump.
    for (int step = 1; step <= 4; ++step)
        h.mouseDrag (centre.translated (0, -pixels * step / 4));
    h.mouseUp (centre.translated (0, -pixels));
    h.pump (5);
}

// Gives the fields distinct values, so that a comparison of whole records catches a write to the
// wrong one. Destination slots 1 and 3 stay empty (-1, depth 0) between used ones, so a shifted
// slot shows up as well.
LfoSettings busyRecord()
{
    LfoSettings s;
    s.wave = waveSaw;
    s.trig = 2;
    s.sync = false;
    s.division = 11;
    s.rate = 2.0f;
    s.start = 0.4f;
    s.fade = -0.3f;
    s.follower = 4;
    s.design[3] = 0.7f;
    s.param = { tpCutoff, -1, tpGrainSize, -1 };
    s.depth = { 0.5f, 0.0f, -0.25f, 0.0f };
    s.on = true;
    return s;
}
} // namespace

// Makes the panel's copy stale on purpose, then edits one control at a time. After each edit the
// whole stored record is compared with the changed one plus that single field, so any old value
// written back fails the test.
TEST (EditorModPage, AnEditKeepsWhatChangedBehindThePanelAndChangesOnlyItsField)
{
    QUAVAudioProcessor p;
    auto shown = busyRecord();
    p.setLfoSettings (kTrack, 0, shown);
    EditorHarness h (p);
    auto& e = h.editor();
    // The track is selected by its pad before the page opens. The assertion below then proves that
    // lfoEdit holds this track's record, without which the later change would not make it stale.
    h.click (e.trackPads[kTrack]);
    showModPage (h);
    ASSERT_EQ (e.lfoEdit[0], p.getLfoSettings (kTrack, 0));

    // A scene recall changes the LFO without the panel hearing of it.
    auto behind = shown;
    // Each field set here differs from the record the panel was given. Rate and sync keep their
    // values: sync has to stay off, since the RATE knob is hidden while the LFO is synced.
    behind.wave = waveRamp;
    behind.trig = 4;
    behind.division = 3;
    behind.start = 0.9f;
    behind.fade = 0.6f;
    behind.follower = 7;
    behind.design[3] = -0.2f;
    behind.param = { tpPan, tpDrive, -1, tpSendEcho };
    behind.depth = { -0.75f, 0.25f, 0.0f, 1.0f };
    behind.on = false;
    p.setLfoSettings (kTrack, 0, behind);

    auto& strip = e.lfoStrips[0];
    ASSERT_TRUE (strip.lfoRateSlider.isShowing());
    turnUp (h, strip.lfoRateSlider, 60);
    auto after = p.getLfoSettings (kTrack, 0);
    EXPECT_GT (after.rate, behind.rate) << "the drag did not turn RATE up";
    // The exact rate a 60 pixel drag gives is not fixed here, so it is taken from the result. The
    // check above that it rose keeps this from passing when the drag did nothing.
    auto expected = behind;
    expected.rate = after.rate;
    EXPECT_EQ (after, expected) << "RATE wrote back more than the rate";
    EXPECT_EQ (e.lfoEdit[0], after);

    h.click (strip.syncButton);
    expected.sync = true;
    EXPECT_EQ (p.getLfoSettings (kTrack, 0), expected) << "SYNC changed more than the sync flag";
    EXPECT_TRUE (strip.divisionKey.isShowing());
    EXPECT_FALSE (strip.lfoRateSlider.isVisible());
    // The caption belongs to division 3, set behind the panel. The record the panel first showed
    // had division 11, so this also proves that the strip shows the merged record.
    EXPECT_EQ (strip.divisionKey.getButtonText(), "1/16");

    h.click (strip.syncButton);
    expected.sync = false;
    EXPECT_EQ (p.getLfoSettings (kTrack, 0), expected);
    EXPECT_TRUE (strip.lfoRateSlider.isShowing());
    EXPECT_EQ (p.getLfoSettings (kTrack, 1), LfoSettings {}) << "another LFO was written";
}

// Works on LFO index 1, which the status line counts from one as LFO 2. The second click has to
// bring back the whole record, not just the flag.
TEST (EditorModPage, OnKeySwitchesOnlyTheOnFlagAndSaysSo)
{
    QUAVAudioProcessor p;
    const auto record = busyRecord();
    p.setLfoSettings (0, 1, record);
    EditorHarness h (p);
    auto& e = h.editor();
    showModPage (h);
    auto& key = e.lfoStrips[1].lfoOnButton;
    EXPECT_EQ (key.getButtonText(), "ON");

    h.click (key);
    auto expected = record;
    expected.on = false;
    EXPECT_EQ (p.getLfoSettings (0, 1), expected);
    EXPECT_EQ (e.statusLabel.getText(), "LFO 2  |  OFF");
    EXPECT_EQ (key.getButtonText(), "OFF");

    h.click (key);
    EXPECT_EQ (p.getLfoSettings (0, 1), record);
    EXPECT_EQ (e.statusLabel.getText(), "LFO 2  |  ON");
}

TEST (EditorModPage, KnobsReturnToTheirDefaultsAndRateSitsAtOneHertzMidTravel)
{
    QUAVAudioProcessor p;
    p.setLfoSettings (0, 2, busyRecord());
    EditorHarness h (p);
    auto& e = h.editor();
    showModPage (h);
    auto& strip = e.lfoStrips[2];
    auto& rate = strip.lfoRateSlider;
    // Half of the knob's travel has to map to 1 Hz, which is also the value the knob returns to
    // below. Changing the slider's range or skew moves this point.
    EXPECT_NEAR (rate.proportionOfLengthToValue (0.5), 1.0, 1.0e-6);
    EXPECT_EQ (rate.getTextFromValue (rate.proportionOfLengthToValue (0.5)), "1.00 Hz");

    // Pairs each knob with the record field it edits through a pointer to member, so one loop can
    // check both the slider and the stored value.
    struct Knob
    {
        juce::Slider& knob;
        float LfoSettings::*field;
        float value;
    };
    const Knob knobs[] = { { rate, &LfoSettings::rate, 1.0f },
                           { strip.lfoStartSlider, &LfoSettings::start, 0.0f },
                           { strip.lfoFadeSlider, &LfoSettings::fade, 0.0f } };
    for (const auto& k : knobs)
    {
        ASSERT_TRUE (k.knob.isShowing());
        // An Alt click is JUCE's single-click way to return a slider to its default. The record
        // starts with rate 2, start 0.4 and fade -0.3, so each reset is a real change.
        h.click (k.knob, juce::ModifierKeys (juce::ModifierKeys::altModifier));
        EXPECT_NEAR (k.knob.getValue(), k.value, 1.0e-9);
        EXPECT_NEAR (p.getLfoSettings (0, 2).*k.field, k.value, 1.0e-6);
    }
    auto expected = busyRecord();
    expected.rate = 1.0f;
    expected.start = 0.0f;
    expected.fade = 0.0f;
    EXPECT_EQ (p.getLfoSettings (0, 2), expected) << "a knob wrote another field";
}

// Runs the cases on one panel without resetting it, so a refresh must also hide what the case
// before had shown: going from synced to free TRI swaps the division key for the RATE knob.
TEST (EditorModPage, StripShowsTheControlsItsWaveSyncAndPageCallFor)
{
    struct Case
    {
        const char* what;
        int wave, follower, param;
        bool sync;
        const char* waveText;
        const char* destText;
        // Two flags cover more than their name: trig also decides the SYNC key, and depth also
        // decides whether the first destination key is lit. startFade stands for both the START
        // and FADE knobs.
        bool trig, division, rate, follow, draw, startFade, depth;
    };
    // The last two rows hold values outside the tables. Wave 11 reads as a question mark yet keeps
    // the ordinary controls, destination -3 counts as an empty slot, and destination 99 reads
    // START and still shows its depth.
    const Case cases[] = {
        { "synced TRI", waveTri, -1, tpCutoff, true, "TRI", "CUTOFF", true, true, false, false, false, true, true },
        { "free TRI", waveTri, -1, tpCutoff, false, "TRI", "CUTOFF", true, false, true, false, false, true, true },
        { "FOLLOW of itself", waveFollow, -1, -1, true, "FOLLOW", "+ DEST", false, false, false, true, false, false,
          false },
        { "drawn smooth", waveDesignSmooth, -1, tpStart, false, "DESIGN~", "START", true, false, true, false, true,
          true, true },
        { "wave past the table", 11, -1, -3, true, "?", "+ DEST", true, true, false, false, false, true, false },
        { "destination past the table", waveSine, -1, 99, true, "SINE", "START", true, true, false, false, false, true,
          true },
    };
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showModPage (h);
    auto& s = e.lfoStrips[0];
    for (const auto& c : cases)
    {
        // Stored straight into the fields, as a corrupt file or host could leave them.
        p.lfoWave[0].store (c.wave);
        p.lfoSync[0].store (c.sync);
        p.lfoFollower[0].store (c.follower);
        p.lfoParam[0].store (c.param);
        // The depth is 0.5 in each case, even where there is no destination, so a hidden depth
        // slider can only come from the destination and not from a depth of zero.
        p.lfoDepthAmount[0].store (0.5f);
        e.refreshLfoPanel();
        EXPECT_EQ (s.waveKey.getButtonText(), c.waveText) << c.what;
        EXPECT_EQ (s.destKeys[0].getButtonText(), c.destText) << c.what;
        EXPECT_EQ (s.destKeys[0].getToggleState(), c.depth) << c.what;
        EXPECT_TRUE (s.waveKey.isVisible()) << c.what;
        EXPECT_EQ (s.trigKey.isVisible(), c.trig) << c.what;
        EXPECT_EQ (s.syncButton.isVisible(), c.trig) << c.what;
        EXPECT_EQ (s.divisionKey.isVisible(), c.division) << c.what;
        EXPECT_EQ (s.lfoRateSlider.isVisible(), c.rate) << c.what;
        EXPECT_EQ (s.followKey.isVisible(), c.follow) << c.what;
        EXPECT_EQ (s.drawKey.isVisible(), c.draw) << c.what;
        EXPECT_EQ (s.lfoStartSlider.isVisible(), c.startFade) << c.what;
        EXPECT_EQ (s.lfoFadeSlider.isVisible(), c.startFade) << c.what;
        EXPECT_EQ (s.depthSliders[0].isVisible(), c.depth) << c.what;
        // Slot 1 is never given a destination. Its key must stay visible so that one can be
        // chosen, while its depth slider stays hidden.
        EXPECT_TRUE (s.destKeys[1].isVisible()) << c.what;
        EXPECT_FALSE (s.depthSliders[1].isVisible()) << c.what << ": an empty slot shows its depth";
    }
    // The follower is still -1 from the last case, which reads as the track itself. Below,
    // follower 2 reads T3 because captions count tracks from one.
    EXPECT_EQ (s.followKey.getButtonText(), "SRC SELF");

    // Away from the page nothing of the strips shows, yet captions and values still follow.
    h.click (e.pageTab (pageFilter));
    p.lfoWave[0].store (waveFollow);
    p.lfoFollower[0].store (2);
    p.lfoDivision[0].store (20);
    p.lfoTrig[0].store (-4);
    e.refreshLfoPanel();
    EXPECT_EQ (s.followKey.getButtonText(), "SRC T3");
    EXPECT_EQ (s.divisionKey.getButtonText(), "16 BAR");
    EXPECT_EQ (s.trigKey.getButtonText(), "?");
    EXPECT_EQ (e.lfoEdit[0].follower, 2);
    // The casts give the braced list one element type, as the controls are of different classes.
    // The strips of the other LFOs are checked too, though only the first one had its fields
    // changed.
    for (auto& strip : e.lfoStrips)
        for (juce::Component* c : { (juce::Component*)&strip.waveKey, (juce::Component*)&strip.followKey,
                                    (juce::Component*)&strip.lfoOnButton, (juce::Component*)&strip.randomKey,
                                    (juce::Component*)&strip.templatesKey, (juce::Component*)&strip.destKeys[0],
                                    (juce::Component*)&strip.lfoStartSlider })
            EXPECT_FALSE (c->isVisible());
}

TEST (EditorModPage, AScenesLfoChangeReachesTheStripWhenAControllerMoves)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showModPage (h);
    auto changed = busyRecord();
    changed.wave = waveExp;
    p.setLfoSettings (0, 0, changed);
    // Stands in for a controller having acted. The count has to go up after the record is stored
    // and before the ticks, so that the panel's periodic update finds both.
    p.midiActionCount.fetch_add (1);
    h.tick (2);
    EXPECT_EQ (e.lfoStrips[0].waveKey.getButtonText(), "EXP");
    EXPECT_EQ (e.lfoEdit[0], changed);
}

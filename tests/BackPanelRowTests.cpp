// Guards the back panel's row clipboard and MIDI OUT menus: a clipboard value that reaches
// the render unclamped, locks lost or reordered on the way, a paste, double or clear that
// writes the wrong steps or length (or a length while the transport runs), a menu result
// mapped to the wrong channel or note, captions that misreport the MIDI OUT settings, and
// the hit-test geometry (including a panel too narrow for its grid).
#include "panels/QuavBackPanel.h"
#include "panels/StepRecord.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav;

namespace
{
// One menu entry reduced to what the tests compare, so captions and enabled states can be checked
// without showing the menu.
struct MenuItem
{
    juce::String text;
    bool enabled;
};

// Entries with itemID 0 are skipped because they cannot return a choice; separators and headers
// are such entries. An index into the result therefore counts choosable items: in a row menu [1]
// is PASTE ROW and [2] is DOUBLE. withSubMenus makes the iterator descend into nested menus as
// well.
std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu, bool withSubMenus = false)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu, withSubMenus); it.next();)
        if (const auto& item = it.getItem(); item.itemID != 0)
            items.push_back ({ item.text, item.isEnabled });
    return items;
}

// Drives the panel through its menu results instead of mouse clicks and checks the processor's
// atomics, the status line and the number of change callbacks. The panel keeps using p, so p has
// to be declared first: it is then built before the panel and destroyed after it.
struct Panel : ::testing::Test
{
    QUAVAudioProcessor p;
    QuavBackPanel panel { p };
    int changes = 0;
    juce::String lastStatus;

    Panel()
    {
        // The same width as the wide case in the geometry tests below, so the grid has room for
        // its steps.
        panel.setSize (1400, 812);
        panel.onChanged = [this] { ++changes; };
        panel.showStatus = [this] (const juce::String& s) { lastStatus = s; };
    }
    size_t at (int t, int s) const { return (size_t)stepIndex (t, s); }
};

// Every value set here except `on` lies outside its range, and each must be stored at the nearest
// limit, for example velocity 200 as 127 and slice -7 as -1.
TEST (StepRecordClamps, WrittenValuesStayInTheirRanges)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    QUAVAudioProcessor p;
    StepRecord r;
    r.on = true;
    r.gate = nan;
    r.velocity = 200;
    r.chord = 12;
    r.slice = -7;
    r.ratchet = 9;
    r.probability = 3.0f;
    r.microTiming = -1.0f;
    r.pitch = 99.0f;
    r.condition = 40;
    writeStepRecord (p, 2, 5, r);
    const auto i = (size_t)stepIndex (2, 5);
    // NaN compares false with any limit, so a clamp made of plain comparisons can pass it on. The
    // stored hold has to be 0 instead.
    EXPECT_EQ (p.holds[i].load(), 0.0f);
    EXPECT_EQ (p.velocities[i].load(), 127);
    EXPECT_EQ (p.chords[i].load(), 11);
    EXPECT_EQ (p.sliceAddresses[i].load(), -1);
    EXPECT_EQ (p.ratchets[i].load(), 4);
    EXPECT_EQ (p.probabilities[i].load(), 1.0f);
    EXPECT_FLOAT_EQ (p.microtiming[i].load(), -0.2f);
    EXPECT_EQ (p.pitchLocks[i].load(), 24.0f);
    EXPECT_EQ (p.conditions[i].load(), 15);

    // A finite gate above the range stops at 64, but infinity becomes 0 like NaN does: a value
    // that is not finite is dropped, not limited.
    for (const auto& [gate, stored] : { std::pair { 100.0f, 64.0f }, { inf, 0.0f }, { -3.0f, 0.0f }, { 2.5f, 2.5f } })
    {
        r.gate = gate;
        writeStepRecord (p, 2, 5, r);
        EXPECT_EQ (p.holds[i].load(), stored) << gate;
    }
}

// Locks live in numbered slots, and the copy must keep the slot order. Parameter 7 is set before 2
// so that a copy sorted by parameter number would fail.
TEST (StepRecordClamps, LocksRoundTripInSlotOrderAndReplaceTheOldOnes)
{
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.setStepLock (1, 3, 7, 0.25f));
    ASSERT_TRUE (p.setStepLock (1, 3, 2, 0.5f));
    const auto copied = readStepRecord (p, 1, 3);
    ASSERT_EQ (copied.locks.size(), 2u);
    EXPECT_EQ (copied.locks[0].param, 7);
    EXPECT_EQ (copied.locks[1].param, 2);

    // The target gets a lock on a parameter the copied record does not hold. If writing merged
    // locks instead of replacing them, 11 would survive beside 7 and 2; slot 2 reading -1 shows it
    // is empty.
    ASSERT_TRUE (p.setStepLock (4, 9, 11, 0.75f));
    writeStepRecord (p, 4, 9, copied);
    EXPECT_EQ (p.getStepLockSlot (4, 9, 0).param, 7);
    EXPECT_EQ (p.getStepLockSlot (4, 9, 1).param, 2);
    EXPECT_EQ (p.getStepLockSlot (4, 9, 2).param, -1) << "the target's own lock is gone";
    EXPECT_EQ (readStepRecord (p, 4, 9), copied);

    // Track 16 and step 64 are the first indices past the 16 tracks and 64 steps. Reading there
    // must give a default record rather than a neighbouring step's data.
    EXPECT_EQ (readStepRecord (p, 16, 0), StepRecord {});
    EXPECT_EQ (readStepRecord (p, 0, 64), StepRecord {});
}

// The menu results are 1 copy, 2 paste, 3 double and 4 clear. The steps of this test build on one
// another: row 2 is the source, and row 7 is pasted onto, doubled and then cleared.
TEST_F (Panel, CopyPasteDoubleAndClearRows)
{
    EXPECT_EQ (itemsOf (panel.rowMenu (0))[1].text, "PASTE ROW");
    EXPECT_FALSE (itemsOf (panel.rowMenu (0))[1].enabled) << "nothing copied yet";

    // Step 40 lies beyond the length of 12, so a paste that stopped at the length would lose it.
    p.sequenceLength[2].store (12);
    p.pattern[at (2, 0)].store (true);
    p.pattern[at (2, 40)].store (true);
    p.velocities[at (2, 0)].store (90);
    ASSERT_TRUE (p.setStepLock (2, 0, 5, 0.3f));
    panel.applyRowMenuChoice (2, 1);
    EXPECT_EQ (lastStatus, "BACK PANEL  |  COPIED T3  |  right-click another row > PASTE ROW  |  UNDO TAKES IT BACK");
    EXPECT_EQ (changes, 1);

    const auto menu = itemsOf (panel.rowMenu (7));
    ASSERT_EQ (menu.size(), 4u);
    EXPECT_EQ (menu[0].text, "COPY ROW  (steps, locks, LENGTH 16)");
    EXPECT_EQ (menu[1].text, "PASTE ROW  (from T3)");
    EXPECT_TRUE (menu[1].enabled);
    EXPECT_EQ (menu[2].text, "DOUBLE  (1-16 again after it: LENGTH 32)");
    EXPECT_EQ (menu[3].text, "CLEAR ROW  (steps and what is on them)");

    // A step that the source row does not have; the paste must switch it off, not add the copied
    // steps to it.
    p.pattern[at (7, 5)].store (true);
    panel.applyRowMenuChoice (7, 2);
    EXPECT_EQ (lastStatus, "BACK PANEL  |  PASTED T3 ONTO T8  |  UNDO TAKES IT BACK");
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ (readStepRecord (p, 7, s), readStepRecord (p, 2, s)) << "all 64 steps, past the length too: " << s;
    EXPECT_EQ (p.sequenceLength[7].load(), 12);

    // Doubling repeats steps 0 to 11 at 12 to 23. Step 12 thus takes the trigger and the lock of
    // step 0, while step 13 stays off like step 1.
    panel.applyRowMenuChoice (7, 3);
    EXPECT_EQ (lastStatus, "BACK PANEL  |  T8 DOUBLED  |  LENGTH 24  |  UNDO TAKES IT BACK");
    EXPECT_EQ (p.sequenceLength[7].load(), 24);
    EXPECT_TRUE (p.pattern[at (7, 12)].load());
    EXPECT_EQ (p.getStepLockSlot (7, 12, 0).param, 5) << "locks double with their steps";
    EXPECT_FALSE (p.pattern[at (7, 13)].load());

    panel.applyRowMenuChoice (7, 4);
    EXPECT_EQ (lastStatus, "BACK PANEL  |  T8 CLEARED  |  UNDO TAKES IT BACK");
    for (int s = 0; s < 64; ++s)
        EXPECT_EQ (readStepRecord (p, 7, s), StepRecord {}) << s;
    EXPECT_EQ (p.sequenceLength[7].load(), 24) << "CLEAR keeps the length";
    // One callback for each of the four choices, the copy included.
    EXPECT_EQ (changes, 4);
}

TEST_F (Panel, DoubleOnlyUpToLength32AndPasteLengthWaitsWhilePlaying)
{
    // 32 is the last length that can double, since 2 * 32 fills the 64 steps; 33 would need 66.
    const struct
    {
        int length;
        bool enabled;
    } cases[] = { { 1, true }, { 32, true }, { 33, false }, { 64, false } };
    for (const auto& c : cases)
    {
        p.sequenceLength[0].store (c.length);
        EXPECT_EQ (itemsOf (panel.rowMenu (0))[2].enabled, c.enabled) << c.length;
    }
    // The choice is applied directly, past the disabled menu item, so the method itself has to
    // refuse it.
    p.sequenceLength[0].store (33);
    panel.applyRowMenuChoice (0, 3);
    EXPECT_EQ (p.sequenceLength[0].load(), 33) << "a refused DOUBLE changes nothing";

    p.sequenceLength[0].store (1);
    p.pattern[at (0, 0)].store (true);
    panel.applyRowMenuChoice (0, 3);
    EXPECT_TRUE (p.pattern[at (0, 1)].load());
    EXPECT_EQ (p.sequenceLength[0].load(), 2);

    panel.applyRowMenuChoice (0, 1);
    // The transport flag is set by hand, and the pending length is reset to -1 so that the 2 found
    // there later can have come from the paste alone.
    p.transportRunning.store (true);
    p.pendingSequenceLength[5].store (-1);
    panel.applyRowMenuChoice (5, 2);
    EXPECT_TRUE (p.pattern[at (5, 1)].load()) << "steps change at once";
    EXPECT_EQ (p.sequenceLength[5].load(), 16);
    EXPECT_EQ (p.pendingSequenceLength[5].load(), 2) << "the length waits for the next pass";
}

TEST_F (Panel, ChannelAndNoteMenuResults)
{
    // A channel result is 100 plus the channel, with 99 for -1. Results outside that span are
    // limited to -1 and 16, so 50 gives -1 and 500 gives 16.
    const struct
    {
        int result, channel;
    } channels[] = { { 99, -1 }, { 100, 0 }, { 101, 1 }, { 116, 16 }, { 500, 16 }, { 50, -1 } };
    for (const auto& c : channels)
    {
        panel.applyChannelChoice (3, c.result);
        EXPECT_EQ (p.midiCh[3].load(), c.channel) << c.result;
    }
    // Notes start one higher, because 1000 itself stands for AUTO, stored as -1: 1061 - 1001 = 60.
    const struct
    {
        int result, note;
    } notes[] = { { 1000, -1 }, { 1061, 60 }, { 1001, 0 }, { 1128, 127 }, { 5000, 127 } };
    for (const auto& c : notes)
    {
        panel.applyNoteChoice (3, c.result);
        EXPECT_EQ (p.midiNote[3].load(), c.note) << c.result;
    }
    // Result 0 is what a popup menu returns when it is dismissed. It must be caught before the
    // clamping, which would otherwise turn it into -1 and wipe the stored setting.
    const int before = changes;
    panel.applyNoteChoice (3, 0);
    panel.applyChannelChoice (3, 0);
    EXPECT_EQ (p.midiNote[3].load(), 127) << "a dismissed menu changes nothing";
    EXPECT_EQ (changes, before);

    const auto noteMenu = itemsOf (panel.noteMenu (3), true);
    EXPECT_EQ (noteMenu.front().text, "AUTO");
    EXPECT_TRUE (std::any_of (noteMenu.begin(), noteMenu.end(), [] (const auto& i) { return i.text == "C3  (60)"; }));
}

TEST_F (Panel, MidiOutKeyCaptions)
{
    panel.applySkinColours (juce::Colour (0xff1b1b19));
    // Result 3 selects device 2, as the menu results are one higher than the device index.
    panel.applyDeviceChoice (3);
    const int deviceTracks = getMidiOutProfileTrackCount (2);
    ASSERT_GT (deviceTracks, 0);
    // Keeps deviceTracks a valid button index: it is used below as the first track the device does
    // not have.
    ASSERT_LT (deviceTracks, 16);
    EXPECT_EQ (panel.deviceButton.getButtonText(), "MIDI OUT:  " + getMidiOutProfileName (2));
    EXPECT_EQ (lastStatus, "BACK PANEL  |  MIDI OUT  " + getMidiOutProfileName (2));
    EXPECT_EQ (p.midiOutDevice.load(), 2);
    // These writes go straight to the atomics, so the captions stay old until refreshMidiOutKeys
    // runs.
    p.midiCh[0].store (5);
    p.midiCh[1].store (-1);
    p.midiNote[0].store (36);
    p.midiNote[2].store (0);
    panel.refreshMidiOutKeys();
    EXPECT_EQ (panel.channelButtons[0].getButtonText(), "CH 5");
    EXPECT_EQ (panel.channelButtons[1].getButtonText(), "OFF");
    // Track 2 has no channel of its own and shows the one it gets, 3. A track past the device's
    // count has none to show, so its caption is a bare AUTO.
    EXPECT_EQ (panel.channelButtons[2].getButtonText(), "AUTO 3");
    EXPECT_EQ (panel.channelButtons[(size_t)deviceTracks].getButtonText(), "AUTO");
    EXPECT_EQ (panel.noteButtons[0].getButtonText(), "C1");
    EXPECT_EQ (panel.noteButtons[1].getButtonText(), "AUTO");
    EXPECT_EQ (panel.noteButtons[2].getButtonText(), "C-2");
    const auto text = [this] (int t)
    { return panel.channelButtons[(size_t)t].findColour (juce::TextButton::textColourOffId); };
    EXPECT_EQ (text (2), panel.inkColour);
    EXPECT_EQ (text ((int)deviceTracks), panel.dimColour);
    EXPECT_EQ (panel.deviceButton.findColour (juce::TextButton::buttonColourId), panel.accent2Colour);

    // Device 0 means off. A channel chosen by hand keeps its caption but is dimmed, and an
    // automatic one loses its number.
    panel.applyDeviceChoice (1);
    EXPECT_EQ (panel.channelButtons[0].getButtonText(), "CH 5");
    EXPECT_EQ (text (0), panel.dimColour) << "with MIDI OUT off nothing is bright";
    EXPECT_EQ (panel.channelButtons[2].getButtonText(), "AUTO");
}

TEST_F (Panel, SkinColoursFollowTheSkinsBrightness)
{
    panel.applySkinColours (juce::Colour (0xff1b1b19));
    EXPECT_EQ (panel.inkColour, juce::Colour (0xffefeee9));
    // A dark panel gets rows lighter than itself: red 0x1b is 27, (255 - 27) / 1.08 = 211.1
    // truncates to 211, and 255 - 211 = 44.
    EXPECT_EQ (panel.rowColour,
               juce::Colour ((juce::uint8) (255 - (int)(228 / 1.08f)), (juce::uint8) (255 - (int)(228 / 1.08f)),
                             (juce::uint8) (255 - (int)(230 / 1.08f)), (juce::uint8)255));
    panel.applySkinColours (juce::Colour (0xffe8e4d8));
    EXPECT_EQ (panel.inkColour, juce::Colour (0xff1a1917));
    EXPECT_EQ (panel.accent2Colour, juce::Colour (0xff8da21d));
    // On a light panel the cells are darker instead: green 0xe4 is 228, and 228 / 1.16 = 196.6
    // truncates to 196.
    EXPECT_EQ (panel.cellColour, juce::Colour ((juce::uint8) (int)(0xe8 / 1.16f), (juce::uint8) (int)(0xe4 / 1.16f),
                                               (juce::uint8) (int)(0xd8 / 1.16f), (juce::uint8)255));
}

// Rows are 25 pixels high from y = 62, so 86 is still row 0 and 461 is the last line of row 15.
// Steps run from x = 260 up to but not including 1376. Left of them a point can have a row without
// being on the grid, as x = 100 does.
TEST (BackPanelGeometry, HitTestsAcrossTheGrid)
{
    const backpanel::Geometry g { 1400 }; // step width (1400 - 284) / 64 = 17.4375
    const struct
    {
        juce::Point<int> at;
        int row, step;
        bool grid;
    } cases[] = {
        { { 300, 62 }, 0, 2, true },    { { 300, 86 }, 0, 2, true },    { { 300, 87 }, 1, 2, true },
        { { 260, 461 }, 15, 0, true },  { { 1375, 100 }, 1, 63, true }, { { 1376, 100 }, -1, 63, false },
        { { 300, 462 }, -1, 2, false }, { { 300, 61 }, -1, 2, false },  { { 100, 70 }, 0, 0, false },
        { { 23, 70 }, -1, 0, false },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (g.rowAt (c.at), c.row) << c.at.toString();
        EXPECT_EQ (g.onGrid (c.at), c.grid) << c.at.toString();
        if (c.grid)
        {
            EXPECT_EQ (g.stepAt (c.at.x), c.step) << c.at.toString();
        }
    }
    // LENGTH 16 lies at x = 260 + 16 * 17.4375 = 539.
    for (const auto& [x, on] : { std::pair { 534, true }, { 544, true }, { 533, false }, { 545, false } })
        EXPECT_EQ (g.onLengthEdge ({ x, 70 }, 16), on) << x;
    // Both ends are limited to 1 and 64. Between them the length goes to the nearest step line:
    // (556 - 260) / 17.4375 = 16.97 gives 17, where truncation would give 16.
    EXPECT_EQ (g.lengthAt (100, 16), 1);
    EXPECT_EQ (g.lengthAt (2000, 16), 64);
    EXPECT_EQ (g.lengthAt (539 + 17, 16), 17);
    EXPECT_TRUE (g.onDragOutKey ({ 270, 9 }));
    EXPECT_TRUE (g.onDragOutKey ({ 437, 28 }));
    EXPECT_FALSE (g.onDragOutKey ({ 438, 20 }));
    EXPECT_EQ (backpanel::Geometry { 1371 }.keyPitch(), 62) << "(1371 - 364) / 16 truncated";
}

// At 284 the margins use up the whole width, and below it the step width would come out negative.
// It has to be 0, and the methods that divide by it must answer without dividing: no step, no
// grid, and the length passed in returned unchanged.
TEST (BackPanelGeometry, NarrowPanelHasNoSteps)
{
    for (const int width : { 0, 200, 284 })
    {
        const backpanel::Geometry g { width };
        EXPECT_EQ (g.stepWidth(), 0.0f) << width;
        EXPECT_EQ (g.stepAt (270), -1) << width;
        EXPECT_FALSE (g.onGrid ({ 270, 70 })) << width;
        EXPECT_FALSE (g.onLengthEdge ({ 260, 70 }, 16)) << width;
        EXPECT_EQ (g.lengthAt (400, 9), 9) << width;
    }
}
} // namespace

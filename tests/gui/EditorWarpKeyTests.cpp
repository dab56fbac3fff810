// Guards the WARP, "/2", "x2" and beats keys on tracks holding generated samples: a loop
// judged a pad (or the reverse), a cycle that skips a mode, beats that leave 0.25..256, a
// warp-off track left off by a length choice, a menu that ticks the wrong count, captions
// and a tempo line that do not follow the track, and actions that push no undo step or two.
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
// Both fixtures work out frame counts from this rate and write their files at it, so lengths and
// hit positions can be read as seconds.
constexpr double kRate = 44100.0;

// A two-second loop with a hit every quarter second.
juce::File writeLoop (const TempFolder& folder)
{
    std::vector<int> starts;
    std::vector<float> levels;
    for (int i = 0; i < 8; ++i)
    {
        // Hits fall 11025 frames apart from frame 1000, the last at 7 * 11025 + 1000 = 78175,
        // inside the file's 88200 frames.
        starts.push_back ((int)(kRate * 0.25 * i) + 1000);
        levels.push_back (0.9f);
    }
    const auto file = folder.file ("loop.wav");
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and cannot
    // be used in a function that returns a file.
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, kRate, (int)(kRate * 2.0), quav::test::bursts (starts, levels)));
    return file;
}

// Four seconds of a steady tone: nothing that counts as a hit.
juce::File writePad (const TempFolder& folder)
{
    const auto file = folder.file ("pad.wav");
    EXPECT_TRUE (
        quav::test::writeAudioFile (file, 1, kRate, (int)(kRate * 4.0), quav::test::sine (220.0, kRate, 0.4f)));
    return file;
}

// Holds copies, so a list from itemsOf stays usable after the menu, often a temporary, is gone.
struct MenuItem
{
    int id;
    juce::String text;
    bool ticked;
};

std::vector<MenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<MenuItem> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        // JUCE gives separators and section headers the id 0. Leaving them out makes the indexes
        // in the tests count choices alone.
        if (item.itemID != 0)
            items.push_back ({ item.itemID, item.text, item.isTicked });
    }
    return items;
}
} // namespace

TEST (EditorWarpKeys, WarpCyclesByWhatTheSampleIs)
{
    struct Case
    {
        const char* label;
        std::function<juce::File (const TempFolder&)> fixture;
        // The caption expected after each click, in order. The key starts at WARP OFF, so a list
        // that ends there covers one full cycle; the pad's has no BEATS.
        std::vector<juce::String> captions;
    };
    const Case cases[] = {
        { "loop", writeLoop, { "WARP BEATS", "WARP TONES", "WARP OFF" } },
        { "pad", writePad, { "WARP TONES", "WARP OFF" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        TempFolder folder;
        QUAVAudioProcessor p;
        ASSERT_TRUE (p.loadTrackSample (0, c.fixture (folder).getFullPathName()));
        EditorHarness h (p);
        auto& e = h.editor();
        e.armHistory();
        EXPECT_EQ (e.warpKey.getButtonText(), "WARP OFF");
        EXPECT_EQ (e.warpInfoLabel.getText(), "LOOP? WARP = FOLLOW THE TEMPO");

        for (const auto& caption : c.captions)
        {
            // Read again before every click, so a click that adds two steps cannot be hidden by
            // one that adds none.
            const auto steps = e.undoHistory.size();
            h.click (e.warpKey);
            EXPECT_EQ (e.warpKey.getButtonText(), caption);
            EXPECT_EQ (e.undoHistory.size(), steps + 1) << "one undo step per click";
        }
        // The stored modes in these tests are 0 for off, 1 for BEATS and 2 for TONES.
        EXPECT_EQ (p.warp[0].load(), 0);
        EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  WARP OFF  |  THE SAMPLE PLAYS AS IT IS");
    }
}

TEST (EditorWarpKeys, WarpOnStatesTheSourceAndPlayingTempo)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (0, writeLoop (folder).getFullPathName()));
    // Sets the length by hand so the tempo does not hang on the estimate: 4 beats in 2 seconds are
    // 4 * 60 / 2 = 120 BPM.
    p.setWarpBeats (0, 4.0f);
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.warpKey);
    EXPECT_EQ (e.statusLabel.getText(),
               "TRACK 1  |  WARP BEATS  |  4 BEATS = 120.0 BPM, PLAYED AT 120.0  |  /2 x2 = DOUBLE / HALF TIME");
    EXPECT_EQ (e.warpBeatsKey.getButtonText(), "4 BEATS");
    EXPECT_EQ (e.warpInfoLabel.getText(), "STRETCHING...  120.0 BPM  ->  120.0")
        << "no worker runs here, so the result never catches up";
}

TEST (EditorWarpKeys, HalfAndDoubleStayWithinTheirLimits)
{
    struct Case
    {
        float start;
        // A pointer to member, because each case gets its own editor and none exists yet when the
        // table is built.
        juce::TextButton QUAVAudioProcessorEditor::*key;
        std::vector<float> after;
        const char* status;
    };
    // The cases with two results click again at the limit: 128 doubles to 256 and stays there, and
    // 0.4 halves to 0.2, which is raised to 0.25. Fewer beats play faster: at 120 BPM 15 beats
    // last 7.5 seconds and 7.5 beats last 3.75, hence DOUBLE TIME on the half key.
    const Case cases[] = {
        { 128.0f,
          &QUAVAudioProcessorEditor::warpDoubleKey,
          { 256.0f, 256.0f },
          "TRACK 1  |  WARP  |  256 BEATS  |  HALF TIME (TWICE AS LONG)" },
        { 48.0f,
          &QUAVAudioProcessorEditor::warpDoubleKey,
          { 96.0f },
          "TRACK 1  |  WARP  |  96 BEATS  |  HALF TIME (TWICE AS LONG)" },
        { 0.4f,
          &QUAVAudioProcessorEditor::warpHalfKey,
          { 0.25f, 0.25f },
          "TRACK 1  |  WARP  |  0.25 BEATS  |  DOUBLE TIME (HALF AS LONG)" },
        { 15.0f,
          &QUAVAudioProcessorEditor::warpHalfKey,
          { 7.5f },
          "TRACK 1  |  WARP  |  7.5 BEATS  |  DOUBLE TIME (HALF AS LONG)" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.start);
        TempFolder folder;
        QUAVAudioProcessor p;
        ASSERT_TRUE (p.loadTrackSample (0, writeLoop (folder).getFullPathName()));
        p.setWarpBeats (0, c.start);
        EditorHarness h (p);
        auto& e = h.editor();
        e.armHistory();
        for (const float beats : c.after)
        {
            const auto steps = e.undoHistory.size();
            h.click (e.*c.key);
            EXPECT_FLOAT_EQ (p.warpBeats[0].load(), beats);
            // An upper bound only, since a click at the limit leaves the beats as they were and
            // need not add a step.
            EXPECT_LE (e.undoHistory.size(), steps + 1);
        }
        // Checked after the last click, so a click held at the limit must still report the limit.
        EXPECT_EQ (e.statusLabel.getText(), c.status);
        EXPECT_EQ (p.warp[0].load(), 1) << "a warp-off loop is switched on with BEATS";
    }
}

TEST (EditorWarpKeys, BeatsMenuTicksTheCountAndAChoiceSwitchesWarpOn)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (0, writePad (folder).getFullPathName()));
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    auto items = itemsOf (e.warpBeatsMenu());
    // ASSERT, because the lines below index into the list and a shorter one would be read past its
    // end.
    ASSERT_EQ (items.size(), 13u);
    EXPECT_TRUE (items[0].text.startsWith ("AUTO  (QUAV: "));
    EXPECT_EQ (items[4].text, "4  (1 BAR)");
    EXPECT_EQ (items[5].text, "6");
    EXPECT_EQ (items[8].id, 116);
    // Warp is still off here, so no length counts as chosen, not even AUTO.
    for (const auto& item : items)
        EXPECT_FALSE (item.ticked) << item.text;

    const auto steps = e.undoHistory.size();
    e.applyWarpBeatsChoice (116);
    EXPECT_FLOAT_EQ (p.warpBeats[0].load(), 16.0f);
    EXPECT_EQ (p.warp[0].load(), 2) << "a pad comes on as TONES";
    EXPECT_EQ (e.undoHistory.size(), steps + 1);
    EXPECT_EQ (e.warpKey.getButtonText(), "WARP TONES");
    EXPECT_EQ (e.warpBeatsKey.getButtonText(), "16 BEATS");

    // Fetched again because the earlier items are copies and keep their old ticks.
    items = itemsOf (e.warpBeatsMenu());
    for (const auto& item : items)
        EXPECT_EQ (item.ticked, item.text == "16  (4 BARS)") << item.text;

    // JUCE reports 0 when a menu is closed without a choice.
    e.applyWarpBeatsChoice (0);
    EXPECT_EQ (e.undoHistory.size(), steps + 1) << "a dismissed menu adds nothing";
    e.applyWarpBeatsChoice (1);
    // Compared with the processor's own estimate, so the test does not depend on what the analysis
    // makes of a steady tone.
    EXPECT_FLOAT_EQ (p.warpBeats[0].load(), p.estimateSampleBeats (0)) << "AUTO stores the estimate";
}

TEST (EditorWarpKeys, TheTempoLineFollowsTheTempoOnTwoTicksOfEight)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (0, writeLoop (folder).getFullPathName()));
    p.setWarpBeats (0, 4.0f);
    p.setWarp (0, 1);
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_TRUE (e.warpInfoLabel.getText().endsWith ("->  120.0")) << e.warpInfoLabel.getText();

    // Stored straight in the processor without telling the editor, so the new tempo has to be
    // picked up by a tick.
    p.currentBpm.store (96.0);
    int ticksUntilShown = 0;
    // The cap of 20 ends the loop if the text never comes; the count then fails the limit of 6
    // below.
    while (! e.warpInfoLabel.getText().endsWith ("->  96.0") && ticksUntilShown < 20)
    {
        h.tick();
        ++ticksUntilShown;
    }
    EXPECT_LE (ticksUntilShown, 6) << "shown within the ticks that refresh it";
    EXPECT_GE (ticksUntilShown, 1);

    // On another page the keys are hidden and the tick leaves them alone.
    e.currentPage = pageFilter;
    e.showPage();
    p.currentBpm.store (140.0);
    // Far more ticks than the 6 allowed above, so an unchanged line means the refresh was skipped
    // and not merely late.
    h.tick (16);
    EXPECT_TRUE (e.warpInfoLabel.getText().endsWith ("->  96.0")) << e.warpInfoLabel.getText();
    p.currentBpm.store (120.0);
}

TEST (EditorWarpKeys, ATrackWithoutASampleGetsTonesAndTheLowerClamp)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (e.warpInfoLabel.getText(), "") << "no sample, no tempo hint";
    // Warp is off and no sample is loaded, so this one click has to set the length and switch the
    // mode on.
    h.click (e.warpHalfKey);
    EXPECT_FLOAT_EQ (p.warpBeats[0].load(), 0.25f);
    EXPECT_EQ (p.warp[0].load(), 2);
    EXPECT_TRUE (e.warpInfoLabel.getText().endsWith ("0.0 BPM  ->  120.0")) << e.warpInfoLabel.getText();
}

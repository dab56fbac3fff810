// Guards the kit card on a real panel: KITS entered again lit the row of the kit shown last
// and opened the card on it without reading it, so the card showed sixteen EMPTY pads under
// "SELECT A FILE TO HEAR IT" while LOAD KIT loaded the lit kit's samples. Seen after kit
// work, Esc, NEW PROJECT, Ctrl+Z and BROWSE > KITS, and after any way back into KITS. The
// card shows the kit whose row is lit, and LOAD KIT loads what it shows. And LOAD KIT loaded
// another kit than the card showed: with AUTO off a click lit a kit but left the card on the
// first; after UP or a search the card kept a kit that LOAD KIT refused; and the browser's
// line still said NO KIT SELECTED under a kit lit and shown.
#include "browser/QuavBrowser.h"
#include "state/Folders.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav::test;

namespace
{
// Presses and releases at the middle of a row as a user would. The row's rectangle is relative to
// the list, so its centre is moved into editor coordinates first. Nothing is scrolled here, so the
// row must exist and be in view; callers check rowOf or know the kit is listed.
void clickRow (EditorHarness& h, juce::ListBox& list, int row)
{
    const auto centre = h.editor().getLocalArea (&list, list.getRowPosition (row, true)).getCentre();
    h.mouseDown (centre);
    h.mouseUp (centre);
    h.pump (5);
}

// The names the card shows on the pads, "-" for an empty pad.
juce::String cardNames (const QuavBrowser& b)
{
    juce::StringArray names;
    for (int pad = 0; pad < quav::kNumTracks; ++pad)
    {
        juce::String name;
        // The card's entries carry their own pad number, so a pad is searched for, not indexed.
        // The first entry for a pad wins.
        for (const auto& ref : b.kitCard)
            if (ref.pad == pad)
            {
                name = ref.name;
                break;
            }
        // A pad without an entry and an entry without a name both read "-", so the text has one
        // word group for each pad and a sample on the wrong pad changes it.
        names.add (name.isEmpty() ? "-" : name);
    }
    return names.joinIntoString (" ");
}

// The lit rows' files, by name.
juce::StringArray litFiles (const QuavBrowser& b)
{
    juce::StringArray lit;
    // Row numbers of the list are indices into rows, so the same index asks whether a row is lit
    // and fetches its file. The result is empty when no row is lit.
    for (int row = 0; row < (int)b.rows.size(); ++row)
        if (b.fileList.isRowSelected (row))
            lit.add (b.rows[(size_t)row].file.getFileName());
    return lit;
}

// Gives the row that holds exactly this file, or -1 when the list does not hold it. The tests use
// -1 to prove that a kit has left the list, so look a row up again after each change of the list.
int rowOf (const QuavBrowser& b, const juce::File& file)
{
    for (size_t row = 0; row < b.rows.size(); ++row)
        if (b.rows[row].file == file)
            return (int)row;
    return -1;
}

// A processor with its editor open, and the editor's browser: `auto& [p, h, e, b] = panel;`.
struct PanelWithBrowser
{
    // The order of these members matters: each one is built from the one above it, and they are
    // destroyed in reverse, so the editor goes before its processor. The structured bindings in
    // the tests take them in this order too.
    QUAVAudioProcessor p;
    EditorHarness h { p };
    QUAVAudioProcessorEditor& e { h.editor() };
    QuavBrowser& b { *e.browser };
};
} // namespace

// Each way gets a fresh panel: the kit is lit and its card checked, the steps leave KITS or change
// its list, and the card is then compared with whichever row is lit. LOAD KIT comes last, because
// its result must match the pads just compared.
TEST (EditorKitCard, TheCardShowsTheLitKitWhicheverWayKitsIsEnteredAgain)
{
    // One route back into KITS. The steps start with the kit lit and must end with the browser
    // visible in KITS mode, which the loop asserts after them.
    struct Way
    {
        const char* what;
        std::function<void (EditorHarness&)> steps;
    };
    const auto browseKits = [] (EditorHarness& h)
    {
        h.click (h.editor().browseButton);
        h.click (h.editor().browser->kitsKey);
    };
    const Way ways[] = {
        { "SAMPLES, then KITS",
          [&] (EditorHarness& h)
          {
              h.click (h.editor().browser->samplesKey);
              h.click (h.editor().browser->kitsKey);
          } },
        { "Esc, NEW PROJECT, Ctrl+Z, BROWSE > KITS",
          [&] (EditorHarness& h)
          {
              auto& e = h.editor();
              h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
              ASSERT_FALSE (e.browser->isVisible()) << "Esc leaves the browser";
              // The hook answers the question at once, so it has to be in place before the menu
              // pick that may ask it.
              e.questionHook = [] (const quav::project::QuestionBox&, quav::project::QuestionDone done)
              { done (1, {}); };
              ASSERT_TRUE (clickKeyAndPick (h, e.menuButton, "New Project  (empty QUAV; UNDO brings this one back)"));
              ASSERT_TRUE (h.pressKey (juce::KeyPress ('z', juce::ModifierKeys::commandModifier, 0)));
              h.pump (20);
              // Proves that the undo really ran. Without this the way could pass on a key press
              // that did nothing.
              ASSERT_TRUE (e.statusLabel.getText().startsWith ("UNDO  |  ")) << e.statusLabel.getText();
              browseKits (h);
          } },
        { "Esc, BROWSE (the page opens on KITS)",
          [&] (EditorHarness& h)
          {
              h.pressKey (juce::KeyPress (juce::KeyPress::escapeKey));
              ASSERT_FALSE (h.editor().browser->isVisible()) << "Esc leaves the browser";
              // The KITS key is left alone on purpose: the page has to come back in KITS mode by
              // itself, and the loop's mode check covers that.
              h.click (h.editor().browseButton);
          } },
        { "SAVE MY 16 TRACKS AS A KIT..., a new name",
          [&] (EditorHarness& h)
          {
              auto& e = h.editor();
              e.questionHook = [] (const quav::project::QuestionBox&, quav::project::QuestionDone done)
              { done (1, "Beat Kit Two"); };
              h.click (e.browser->saveKey);
              ASSERT_EQ (e.statusLabel.getText(), "KIT SAVED  |  BEAT KIT TWO  |  KITS");
              const auto saved =
                  quav::getUserLibraryFolder().getChildFile ("Kits").getChildFile ("Beat Kit Two.quavkit");
              // A new row can shift the others, so the loop compares lit files by name after the
              // steps and does not use its earlier row number again.
              ASSERT_GE (rowOf (*e.browser, saved), 0) << "the list gains the kit";
          } },
    };

    TempFolder folder;
    // The gap between "snare" and "hat" matters: a card or a load that closed up empty pads would
    // put "hat" on pad 2 instead of pad 4.
    const char* sampleNames[] = { "kick", "snare", "", "", "hat" };
    juce::XmlElement kit ("QUAV_KIT");
    juce::StringArray padNames;
    for (int pad = 0; pad < quav::kNumTracks; ++pad)
    {
        // Pads past the end of the array get an empty name, as pads 2 and 3 do, and so no file and
        // an empty path.
        const juce::String name = pad < (int)std::size (sampleNames) ? sampleNames[pad] : "";
        juce::String path;
        if (name.isNotEmpty())
        {
            const auto file = folder.file (name + ".wav");
            ASSERT_TRUE (writeAudioFile (file, 1, 44100.0, 4410, sine (100.0 + 60.0 * pad, 44100.0)));
            path = file.getFullPathName();
        }
        // Empty pads get an element as well, so the position of a TRACK element in the file equals
        // its pad number.
        kit.createNewChildElement ("TRACK")->setAttribute ("sample", path);
        padNames.add (name);
    }
    juce::String expected;
    // Builds the same format as cardNames: a space before each name but the first, and "-" for an
    // empty one. Here that gives "kick snare - - hat" followed by a "-" for each remaining pad.
    for (const auto& name : padNames)
        expected << (expected.isEmpty() ? "" : " ") << (name.isEmpty() ? "-" : name);

    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        PanelWithBrowser panel;
        auto& [p, h, e, b] = panel;
        // Armed before the steps, because one of the ways undoes NEW PROJECT and expects an UNDO
        // line.
        e.armHistory();
        const auto kitFile = quav::getUserLibraryFolder().getChildFile ("Kits").getChildFile ("Dusty.quavkit");
        ASSERT_TRUE (kitFile.getParentDirectory().createDirectory());
        // The kit has to be on disk before KITS is opened, so that the list can find it.
        ASSERT_TRUE (kit.writeTo (kitFile));

        // The kit heard from its row: the card reads it.
        browseKits (h);
        ASSERT_EQ (b.mode, quav::browser::modeKits);
        const int row = rowOf (b, kitFile);
        ASSERT_GE (row, 0);
        clickRow (h, b.fileList, row);
        // Fixes the starting point: the card has read the kit once. A mismatch after the steps is
        // then due to the way back, not to a kit that never loaded.
        ASSERT_EQ (b.kitCardFile.getFullPathName(), kitFile.getFullPathName());
        ASSERT_EQ (cardNames (b), expected);

        way.steps (h);
        // A failed ASSERT inside a lambda leaves only that lambda, so the test has to look for the
        // failure itself before it goes on.
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE (b.isVisible());
        ASSERT_EQ (b.mode, quav::browser::modeKits);
        const auto lit = litFiles (b);
        // Coming back with no kit lit is accepted too, but then the card must hold no file. There
        // is nothing to load in that case, so the loop moves on to the next way.
        if (lit.isEmpty())
        {
            EXPECT_EQ (b.kitCardFile.getFullPathName(), "") << "a card open with no kit lit";
            continue;
        }
        ASSERT_EQ (lit, juce::StringArray (kitFile.getFileName()));
        EXPECT_EQ (b.kitCardFile.getFullPathName(), kitFile.getFullPathName());
        // The card's file alone is not enough: with the right kit there but no preview file, the
        // heading would still ask for a file.
        EXPECT_EQ (b.previewFile.getFullPathName(), kitFile.getFullPathName())
            << "the card is headed SELECT A FILE TO HEAR IT";
        EXPECT_EQ (cardNames (b), expected) << "the card shows other pads than the lit kit's";

        // LOAD KIT loads what the card shows.
        h.click (b.loadKey);
        // Track t must hold the sample of pad t. An empty path gives an empty file name, so empty
        // pads are compared by the same line.
        for (int t = 0; t < quav::kNumTracks; ++t)
            EXPECT_EQ (juce::File (p.getTrackSamplePath (t)).getFileNameWithoutExtension(), padNames[t])
                << "T" << t + 1;
    }
}

// The kit is in the list but no row is lit. LOAD KIT must then say so in both the editor's and the
// browser's line, and leave every track empty.
TEST (EditorKitCard, LoadKitWithNoKitLitSaysSoAndLoadsNothing)
{
    TempFolder folder;
    const auto sample = folder.file ("kick.wav");
    ASSERT_TRUE (writeAudioFile (sample, 1, 44100.0, 4410, sine (100.0, 44100.0)));
    juce::XmlElement kit ("QUAV_KIT");
    // Every pad has a sample, so a kit loaded by mistake would show on every track.
    for (int pad = 0; pad < quav::kNumTracks; ++pad)
        kit.createNewChildElement ("TRACK")->setAttribute ("sample", sample.getFullPathName());

    PanelWithBrowser panel;
    auto& [p, h, e, b] = panel;
    const auto kitFile = quav::getUserLibraryFolder().getChildFile ("Kits").getChildFile ("Dusty.quavkit");
    ASSERT_TRUE (kitFile.getParentDirectory().createDirectory());
    ASSERT_TRUE (kit.writeTo (kitFile));
    h.click (e.browseButton);
    h.click (b.kitsKey);
    ASSERT_GE (rowOf (b, kitFile), 0);
    ASSERT_TRUE (litFiles (b).isEmpty());
    // An older message is put there first, so the check below proves that the click replaced it.
    e.statusLabel.setText ("KIT SAVED  |  BEAT KIT TWO  |  KITS", juce::dontSendNotification);

    h.click (b.loadKey);
    const juce::String said { "KIT  |  NO KIT SELECTED  |  CLICK ONE IN THE LIST, THEN LOAD KIT" };
    EXPECT_EQ (e.statusLabel.getText(), said);
    EXPECT_EQ (b.statusText, said);
    for (int t = 0; t < quav::kNumTracks; ++t)
        EXPECT_EQ (p.getTrackSamplePath (t), juce::String()) << "T" << t + 1;
}

namespace
{
// A kit file in the library's Kits folder whose pads hold `names` (a WAV each, made in
// `folder`), the other pads empty.
juce::File writeLibraryKit (const TempFolder& folder, const juce::String& kitName, const juce::StringArray& names)
{
    juce::XmlElement kit ("QUAV_KIT");
    for (int pad = 0; pad < quav::kNumTracks; ++pad)
    {
        juce::String path;
        // Pads past the end of the names still get a TRACK element, with an empty path.
        if (pad < names.size())
        {
            const auto file = folder.file (names[pad] + ".wav");
            // EXPECT is used because this function returns a value; the ASSERT macros return
            // without one and only compile in void functions.
            EXPECT_TRUE (writeAudioFile (file, 1, 44100.0, 2205, sine (90.0 + 40.0 * pad, 44100.0)));
            path = file.getFullPathName();
        }
        kit.createNewChildElement ("TRACK")->setAttribute ("sample", path);
    }
    const auto file = quav::getUserLibraryFolder().getChildFile ("Kits").getChildFile (kitName + ".quavkit");
    EXPECT_TRUE (file.getParentDirectory().createDirectory());
    EXPECT_TRUE (kit.writeTo (file));
    return file;
}
} // namespace

// Runs ways in which the lit row, the card and the kit to load could drift apart. Whatever the
// steps do, the card must show the expected kit, a lit row must agree with it, and LOAD KIT must
// load that one.
TEST (EditorKitCard, LoadKitLoadsTheKitTheCardShows)
{
    const juce::String noKit { "KIT  |  NO KIT SELECTED  |  CLICK ONE IN THE LIST, THEN LOAD KIT" };
    struct Way
    {
        const char* what;
        bool autoOn;
        const char* card; // the kit the card shows at the end
        std::function<void (EditorHarness&, const juce::File& boom, const juce::File& fresh)> steps;
    };
    const auto typeSearch = [] (EditorHarness& h, const juce::String& text)
    {
        auto& b = *h.editor().browser;
        h.click (b.searchBox);
        // Sends each character as a key press of its own, with text but no key code, so the search
        // box receives it as typing. The click before it gives the box the focus.
        for (auto c : text)
            h.pressKey (juce::KeyPress (0, {}, c));
        h.pump (5);
        ASSERT_EQ (b.searchText, text);
    };
    const Way ways[] = {
        { "AUTO off, BOOM KIT clicked, then FRESH KIT", false, "Fresh Kit",
          [] (EditorHarness& h, const juce::File& boom, const juce::File& fresh)
          {
              auto& b = *h.editor().browser;
              clickRow (h, b.fileList, rowOf (b, boom));
              clickRow (h, b.fileList, rowOf (b, fresh));
          } },
        { "AUTO on, BOOM KIT clicked, then UP", true, "Boom Kit",
          [] (EditorHarness& h, const juce::File& boom, const juce::File&)
          {
              auto& b = *h.editor().browser;
              clickRow (h, b.fileList, rowOf (b, boom));
              // UP takes the kit's row off the list, so nothing is lit any more. The card still
              // shows the kit, and LOAD KIT has to go by the card.
              h.click (b.upKey);
              ASSERT_LT (rowOf (b, boom), 0) << "the kit's row left the list";
          } },
        { "AUTO on, BOOM KIT clicked, then a search for FRESH", true, "Boom Kit",
          [&typeSearch] (EditorHarness& h, const juce::File& boom, const juce::File&)
          {
              auto& b = *h.editor().browser;
              clickRow (h, b.fileList, rowOf (b, boom));
              typeSearch (h, "fresh");
              ASSERT_LT (rowOf (b, boom), 0) << "the kit's row left the list";
          } },
        { "AUTO off, LOAD KIT with no kit, then BOOM KIT clicked", false, "Boom Kit",
          [&noKit] (EditorHarness& h, const juce::File& boom, const juce::File&)
          {
              auto& b = *h.editor().browser;
              // LOAD KIT comes first here, so that both lines say NO KIT SELECTED. The click on
              // the kit then has to replace that message in both.
              h.click (b.loadKey);
              ASSERT_EQ (b.statusText, noKit);
              ASSERT_EQ (h.editor().statusLabel.getText(), noKit);
              clickRow (h, b.fileList, rowOf (b, boom));
          } },
    };

    TempFolder folder;
    // The kits differ in names and in number of pads, so the samples on the tracks tell which one
    // was loaded.
    const juce::StringArray boomPads { "boom kick", "boom snare", "boom hat" };
    const juce::StringArray freshPads { "fresh kick", "fresh clap" };
    for (const auto& way : ways)
    {
        SCOPED_TRACE (way.what);
        PanelWithBrowser panel;
        auto& [p, h, e, b] = panel;
        const auto boom = writeLibraryKit (folder, "Boom Kit", boomPads);
        const auto fresh = writeLibraryKit (folder, "Fresh Kit", freshPads);
        h.click (e.browseButton);
        h.click (b.kitsKey);
        ASSERT_EQ (b.mode, quav::browser::modeKits);
        ASSERT_GE (rowOf (b, boom), 0);
        ASSERT_GE (rowOf (b, fresh), 0);
        // Clicks AUTO only when it differs from what the way needs, so the panel's starting state
        // does not matter.
        if (b.autoKey.getToggleState() != way.autoOn)
            h.click (b.autoKey);
        ASSERT_EQ (b.autoKey.getToggleState(), way.autoOn);

        way.steps (h, boom, fresh);
        if (testing::Test::HasFatalFailure())
            return;
        // A copy, taken before LOAD KIT is clicked: the load is judged against what the card
        // showed at that moment.
        const auto shown = b.kitCardFile;
        EXPECT_EQ (shown.getFileNameWithoutExtension(), way.card);
        const auto lit = litFiles (b);
        // After UP or the search no row is lit, and only the card's own kit is checked.
        if (! lit.isEmpty())
        {
            EXPECT_EQ (lit, juce::StringArray (shown.getFileName())) << "the card shows another kit than the lit one";
        }
        EXPECT_NE (b.statusText, noKit) << "NO KIT SELECTED under a kit shown";
        EXPECT_NE (e.statusLabel.getText(), noKit) << "NO KIT SELECTED under a kit shown";

        ASSERT_NE (shown, juce::File()) << "no kit on the card";

        h.click (b.loadKey);
        EXPECT_TRUE (
            e.statusLabel.getText().startsWith ("KIT  |  " + shown.getFileNameWithoutExtension().toUpperCase()))
            << e.statusLabel.getText();
        const auto& pads = shown == boom ? boomPads : freshPads;
        // Tracks past the kit's last pad must be empty: with FRESH KIT, T1 and T2 hold samples and
        // T3 onwards none.
        for (int t = 0; t < quav::kNumTracks; ++t)
            EXPECT_EQ (juce::File (p.getTrackSamplePath (t)).getFileNameWithoutExtension(),
                       t < pads.size() ? pads[t] : juce::String())
                << "T" << t + 1;
    }
}

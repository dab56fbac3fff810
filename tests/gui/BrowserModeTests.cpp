// Guards the browser's modes and places: a mode switch that forgets the folder it should
// return to or opens one that is gone, keys shown in the wrong mode, places listed that do
// not exist (or missing ones that do), a hold over the KITS or POOL key that switches too
// early or never, and load and save captions that do not name the target track.
#include "tests/gui/BrowserHarness.h"

#include "editor/shell/EditorClock.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
// Switches modes through the tab keys, as a user does, and checks what each switch leaves behind:
// the open folder, the visible keys, the list of places and the captions. Where a test needs a
// state that input cannot easily produce, it writes the browser's members directly, such as the
// last kit, the start of a hover or the play caption. Folders and stored settings are prepared
// before the switch or the buildPlaces call that reads them. This helper gives the place labels in
// list order, so a place that is missing, extra or misplaced fails the same comparison.
juce::StringArray placeLabels (const QuavBrowser& b)
{
    juce::StringArray labels;
    for (const auto& place : b.places)
        labels.add (place.label);
    return labels;
}
} // namespace

TEST (BrowserModes, EachModeOpensItsFolderAndSamplesComesBack)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto drums = h.library().getChildFile ("Drums");
    ASSERT_TRUE (drums.createDirectory());
    b.openFolder (drums);

    h.click (b.soundsKey);
    EXPECT_EQ (b.currentFolder, h.library().getChildFile ("Sounds"));
    h.click (b.samplesKey);
    EXPECT_EQ (b.currentFolder, drums);
    // MAP shares the folder of SAMPLES, so going there must not change it.
    h.click (b.mapKey);
    EXPECT_EQ (b.currentFolder, drums);
    h.click (b.poolKey);
    EXPECT_EQ (b.rows.size(), 64u);

    // Deleted while POOL is shown, so the remembered folder is already gone when SAMPLES wants to
    // return to it. The library folder takes its place.
    ASSERT_TRUE (drums.deleteRecursively());
    h.click (b.samplesKey);
    EXPECT_EQ (b.currentFolder, h.library());

    // Pressing the shown mode again runs the whole switch: the search ends.
    b.searchBox.setText ("zz", true);
    // The text box reports its change through the message queue, so messages must run before
    // searchText holds the new text.
    h.pump (30);
    ASSERT_EQ (b.searchText, "zz");
    h.click (b.samplesKey);
    EXPECT_TRUE (b.searchText.isEmpty());
    EXPECT_TRUE (b.searchBox.isEmpty());
}

TEST (BrowserModes, KitsReturnToTheLastKitWhileItExists)
{
    BrowserHarness h;
    auto& b = h.browser();
    const auto kits = h.library().getChildFile ("Kits").getChildFile ("Live");
    BrowserHarness::touch (kits.getChildFile ("A.quavkit"));
    const auto kit = BrowserHarness::touch (kits.getChildFile ("B.quavkit"));
    // B is the second file in its folder, so the selection on row 1 comes from the remembered kit
    // and not from a default first row.
    b.lastKitFile = kit;

    h.click (b.kitsKey);
    EXPECT_EQ (b.currentFolder, kits);
    EXPECT_TRUE (b.fileList.isRowSelected (1));
    EXPECT_FALSE (b.fileList.isRowSelected (0));
    EXPECT_EQ (b.kitCardFile, kit);
    // Selecting the row on return must not play the kit, as a user's own selection might.
    EXPECT_TRUE (b.auditioned.empty());

    h.click (b.samplesKey);
    ASSERT_TRUE (kit.deleteFile());
    h.click (b.kitsKey);
    // The folder Live still exists and still holds A, but without the remembered kit the mode
    // starts from the top Kits folder.
    EXPECT_EQ (b.currentFolder, h.library().getChildFile ("Kits"));
    EXPECT_EQ (b.kitCardFile, juce::File());
}

TEST (BrowserModes, KeysShownPerMode)
{
    BrowserHarness h;
    auto& b = h.browser();
    struct Row
    {
        juce::Component* control;
        const char* shown; // one letter per mode: SAMPLES, SOUNDS, KITS, POOL, MAP
    };
    // The letter at position n belongs to mode n: "y-y--" means shown in SAMPLES and KITS and
    // hidden in the other three.
    const Row table[] = {
        { &b.saveKey, "-yy--" },
        { &b.addToPoolKey, "y----" },
        { &b.addFolderToPoolKey, "y----" },
        { &b.removeFromPoolKey, "---y-" },
        { &b.clearPoolKey, "---y-" },
        { &b.upKey, "yyy-y" },
        { &b.searchBox, "yyy-y" },
        { &b.poolList, "y-y--" },
        { &b.newKitKey, "--y--" },
        { &b.loadKeepMasterKey, "--y--" },
        { &b.loadSamplesOnlyKey, "--y--" },
        { &b.addFolderKey, "y----" },
        { &b.typeKey, "y----" },
        { &b.favouritesKey, "y----" },
        { &b.dividers[1], "y-y--" },
        { &b.autoKey, "yyyyy" },
        { &b.loadKey, "yyyyy" },
        { &b.playKey, "yyyyy" },
        { &b.fileList, "yyyyy" },
        { &b.placesList, "yyyyy" },
        { &b.summaryLabel, "yyyyy" },
        { &b.closeKey, "yyyyy" },
    };
    juce::TextButton* tabs[] = { &b.samplesKey, &b.soundsKey, &b.kitsKey, &b.poolKey, &b.mapKey };
    // Runs from MAP down to SAMPLES, since the condition decrements before the body. SAMPLES comes
    // last, so keys that belong to it alone were hidden by the modes before and must be brought
    // back.
    for (int mode = kNumModes; --mode >= 0;)
    {
        h.click (*tabs[mode]);
        ASSERT_EQ (b.mode, mode);
        // isVisible reads the control's own flag, so the result does not depend on whether the
        // window is on screen.
        for (const auto& row : table)
            EXPECT_EQ (row.control->isVisible(), row.shown[mode] == 'y')
                << row.control->getName() << " in mode " << mode << " (" << row.shown << ")";
    }
}

TEST (BrowserModes, PlacesListOnlyWhatExistsWherePlacesAreConditional)
{
    struct Case
    {
        bool factory, sorted, pinnedExists;
        juce::StringArray samples, kits;
    };
    // One factory folder governs two places: FACTORY SOUNDS in SAMPLES and FACTORY KITS in KITS.
    // The pinned folder Loops takes its label from its name in capitals and comes last.
    const Case cases[] = {
        { false, false, false, { "QUAV LIBRARY", "MUSIC", "DESKTOP", "DOWNLOADS", "DOCUMENTS" }, { "MY KITS" } },
        { true,
          true,
          true,
          { "QUAV LIBRARY", "FACTORY SOUNDS", "SORTED BY TYPE", "MUSIC", "DESKTOP", "DOWNLOADS", "DOCUMENTS", "LOOPS" },
          { "MY KITS", "FACTORY KITS" } },
    };
    for (const auto& c : cases)
    {
        BrowserHarness h;
        auto& b = h.browser();
        if (c.factory)
        {
            ASSERT_TRUE (h.factory().createDirectory());
        }
        if (c.sorted)
        {
            ASSERT_TRUE (h.library().getChildFile ("Sorted").createDirectory());
        }
        const auto pinned = h.home().getChildFile ("Loops");
        if (c.pinnedExists)
        {
            ASSERT_TRUE (pinned.createDirectory());
        }
        // Of the three entries only the first can ever be listed, and only when its folder was
        // created above. The missing folder and the relative path must be left out in both cases.
        h.storedFolders = { pinned.getFullPathName(), h.home().getChildFile ("gone").getFullPathName(), "relative" };

        b.buildPlaces();
        EXPECT_EQ (placeLabels (b), c.samples);
        // The last place is LOOPS when the pinned folder exists and DOCUMENTS, which is not
        // pinned, when it does not.
        EXPECT_EQ (b.places[b.places.size() - 1].pinned, c.pinnedExists);
        h.click (b.kitsKey);
        EXPECT_EQ (placeLabels (b), c.kits);
        h.click (b.soundsKey);
        EXPECT_EQ (placeLabels (b), juce::StringArray ("MY SOUNDS"));
        h.click (b.poolKey);
        EXPECT_EQ (placeLabels (b), juce::StringArray ("PROJECT POOL"));
        // Entries that are not listed stay in the stored setting; building the places must not
        // prune it.
        EXPECT_EQ (h.storedFolders.size(), 3);
    }
}

TEST (BrowserModes, PlacesFollowTheDesktopFoldersAndAClickOpensOne)
{
    BrowserHarness h;
    auto& b = h.browser();
    h.storedFolders = { h.home().getChildFile ("Docs").getFullPathName() };
    b.buildPlaces();
    const std::pair<const char*, juce::File> expected[] = {
        { "MUSIC", h.music() },
        { "DESKTOP", h.home().getChildFile ("Desk") },
        { "DOWNLOADS", h.home().getChildFile ("Downloads") },
        { "DOCUMENTS", h.home().getChildFile ("Docs") },
    };
    for (const auto& [label, folder] : expected)
    {
        const auto index = placeLabels (b).indexOf (label);
        // indexOf gives -1 for a missing label, and the cast below would turn that into a huge
        // index.
        ASSERT_GE (index, 0) << label;
        EXPECT_EQ (b.places[(size_t)index].folder, folder) << label;
    }

    // DOCUMENTS and the pinned DOCS name one folder: the later place stays selected.
    const int documents = placeLabels (b).indexOf ("DOCUMENTS");
    // The row's area is relative to the list, so the list's own corner is added to get a point in
    // the browser.
    const auto rowArea = b.placesList.getRowPosition (documents, true);
    h.clickAt (b.placesList.getBounds().getTopLeft() + rowArea.getCentre());
    EXPECT_EQ (b.currentFolder, h.home().getChildFile ("Docs"));
    EXPECT_EQ (b.placesList.getSelectedRow(), placeLabels (b).indexOf ("DOCS"));
    // Two places match the open folder, but just one row may be highlighted.
    EXPECT_EQ (b.placesList.getNumSelectedRows(), 1);
}

TEST (BrowserModes, HoldOverKitsOrPoolSwitchesAfter600Ms)
{
    // Starts well above zero because a hover start of 0.0 means that there is no hover.
    double now = 10000.0;
    // Declared before the harness, so the browser is built under this clock and destroyed before
    // the clock goes away. The lambda refers to now, so adding to that variable is all it takes to
    // move time on.
    ScopedEditorClock clock ([&] { return now; });
    BrowserHarness h;
    auto& b = h.browser();

    struct Case
    {
        double* hoverStart;
        int mode;
    };
    const Case cases[] = { { &b.kitsKeyHoverStart, modeKits }, { &b.poolKeyHoverStart, modePool } };
    for (const auto& c : cases)
    {
        h.click (b.samplesKey);
        *c.hoverStart = now;
        // The sixth step brings the hover to exactly 600 ms and must not switch yet. The step
        // after the loop makes it 700 ms, and that one does.
        for (const double step : { 100.0, 100.0, 100.0, 100.0, 100.0, 100.0 })
        {
            now += step;
            b.timerCallback();
            ASSERT_EQ (b.mode, modeSamples) << "switched " << now - *c.hoverStart << " ms after the hover began";
        }
        now += 100.0;
        b.timerCallback();
        EXPECT_EQ (b.mode, c.mode);
        // The switch ends the hover, so a later timer tick does not switch again.
        EXPECT_EQ (*c.hoverStart, 0.0);
    }

    // A hover that ends before the time never switches.
    h.click (b.samplesKey);
    b.kitsKeyHoverStart = now;
    now += 500.0;
    b.timerCallback();
    // The clock stands at 11900 here and reaches 12400 below. If 0.0 were read as a real start
    // time, the hover would seem 12400 ms long and the mode would switch.
    b.kitsKeyHoverStart = 0.0;
    now += 500.0;
    b.timerCallback();
    EXPECT_EQ (b.mode, modeSamples);
}

TEST (BrowserModes, LoadAndSaveCaptionsNameTheTargetTrack)
{
    BrowserHarness h;
    auto& b = h.browser();
    struct Case
    {
        juce::TextButton* tab;
        int track;
        const char* load;
        const char* save;
    };
    // Tracks count from 0 inside and from 1 in the captions, so 15 reads T16. Loading a kit names
    // no track, and the save caption is checked even in modes that hide the key.
    const Case cases[] = {
        { &b.samplesKey, 0, "LOAD TO T1", "SAVE MY 16 TRACKS AS A KIT..." },
        { &b.soundsKey, 6, "LOAD TO T7", "SAVE T7 AS A SOUND..." },
        { &b.kitsKey, 6, "LOAD KIT", "SAVE MY 16 TRACKS AS A KIT..." },
        { &b.poolKey, 15, "USE ON T16  (ITS POOL BAR)", "SAVE MY 16 TRACKS AS A KIT..." },
        { &b.mapKey, 3, "LOAD TO T4", "SAVE MY 16 TRACKS AS A KIT..." },
    };
    for (const auto& c : cases)
    {
        // Set before the click, because the mode switch writes the captions.
        h.targetTrack = c.track;
        h.click (*c.tab);
        EXPECT_EQ (b.loadKey.getButtonText(), c.load);
        EXPECT_EQ (b.saveKey.getButtonText(), c.save);
    }

    // The editor asks for new captions when its selected track changes.
    h.click (b.soundsKey);
    h.targetTrack = 11;
    // Updates the caption without a mode switch: index 11 becomes T12.
    b.refreshLoadButtons();
    EXPECT_EQ (b.loadKey.getButtonText(), "LOAD TO T12");

    h.click (b.saveKey);
    // The whole log is compared, so none of the tab clicks above may have sent a request of its
    // own.
    EXPECT_EQ (h.calls, juce::StringArray ("saveSound " + h.library().getChildFile ("Sounds").getFullPathName()));
}

TEST (BrowserModes, HidingStopsThePreview)
{
    BrowserHarness h;
    auto& b = h.browser();
    // Puts the key in the state it has during a preview, without playing anything; hiding must
    // turn the caption back.
    b.playKey.setButtonText ("STOP");
    b.setVisible (false);
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");
    BrowserHarness::touch (h.library().getChildFile ("new.wav"));
    // The file was added while the browser was hidden. Showing it must read the folder again by
    // itself, as no rebuildList or applyMode call follows.
    b.setVisible (true);
    EXPECT_EQ (b.rows.back().file, h.library().getChildFile ("new.wav"));
}

// Guards views that must follow the instrument without being asked: the browser's pool
// views after NEW PROJECT (a preview of the old pool with its row lit, a message counting
// samples of a pool that is gone), a pad that keeps the plain name of a sample whose file
// was deleted after the track bar marked it, and a file dialog that opens while the menu it
// was chosen from is still shown. Everything goes through the real panel: its keys, the
// browser's keys and rows, the MENU key's menu and the refresh timer's ticks.
#include "browser/BrowserListing.h"
#include "browser/QuavBrowser.h"
#include "browser/SonicMap.h"
#include "tests/gui/BrowserHarness.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/SampleLibraryTestHelpers.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using quav::test::TempFolder;
using quav::test::writeTone;

namespace
{
void clickRow (EditorHarness& h, juce::ListBox& list, int row)
{
    auto& e = h.editor();
    const auto centre = e.getLocalArea (&list, list.getRowPosition (row, true)).getCentre();
    h.mouseDown (centre);
    h.mouseUp (centre);
    h.pump (5);
}

// Pop-up menu windows on the screen now (the main menu and any of its sub-menus).
std::vector<juce::Component*> shownMenus()
{
    std::vector<juce::Component*> menus;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible())
            if (auto* a = c->getAccessibilityHandler(); a != nullptr && a->getRole() == juce::AccessibilityRole::popupMenu)
                menus.push_back (c);
    return menus;
}

// A see-through child of the panel over the place of the open menu: it counts the times
// the panel paints that place, and notes the count when the menu's window goes.
struct UnderTheMenu : juce::Component, juce::ComponentListener
{
    UnderTheMenu (juce::Component& panel, juce::Component& menu)
        : watched (&menu)
    {
        setInterceptsMouseClicks (false, false);
        panel.addAndMakeVisible (*this);
        setBounds (panel.getLocalArea (nullptr, menu.getScreenBounds()).getIntersection (panel.getLocalBounds()));
        menu.addComponentListener (this);
    }
    ~UnderTheMenu() override
    {
        if (watched != nullptr)
            watched->removeComponentListener (this);
    }
    void paint (juce::Graphics&) override { ++paints; }
    void componentBeingDeleted (juce::Component&) override
    {
        watched = nullptr;
        paintsWhenMenuWent = paints;
    }

    juce::Component::SafePointer<juce::Component> watched;
    int paints = 0;
    int paintsWhenMenuWent = -1; // -1 while the menu's window lives
};
} // namespace

TEST (EditorStaleViews, NewProjectLeavesNoneOfTheOldPoolInTheBrowser)
{
    TempFolder folder;
    const auto drums = folder.file ("drums");
    for (const auto* name : { "kick", "snare", "hat" })
        writeTone (drums.getChildFile (juce::String (name) + ".wav"), 0.1, 200.0);
    ASSERT_TRUE (drums.getChildFile ("torn.wav").replaceWithText ("not audio"));

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    auto& b = *e.browser;
    h.click (e.browseButton);
    ASSERT_TRUE (b.isVisible());
    b.openFolder (drums);
    h.click (b.addFolderToPoolKey);
    ASSERT_EQ (p.countUsedPoolSlots(), 3);
    ASSERT_EQ (b.statusText, "3 SAMPLES IN THE POOL  |  1 COULD NOT BE READ");

    h.click (b.poolKey);
    clickRow (h, b.fileList, 1);
    ASSERT_TRUE (quav::test::waitForPreviewOpened (b.sonicMap->previewOpener));
    h.pump (5);
    ASSERT_EQ (b.fileList.getSelectedRow(), 1);
    ASSERT_NE (b.previewFile, juce::File()) << "the pool row is heard";
    ASSERT_FALSE (b.previewMin.empty());

    e.questionHook = [] (const quav::project::QuestionBox&, quav::project::QuestionDone done) { done (1, {}); };
    ASSERT_TRUE (quav::test::clickKeyAndPick (h, e.menuButton, "New Project  (empty QUAV; UNDO brings this one back)"));
    ASSERT_EQ (p.countUsedPoolSlots(), 0);
    ASSERT_FALSE (b.isVisible()) << "NEW PROJECT goes back to the main view";

    h.click (e.browseButton);
    ASSERT_EQ (b.mode, quav::browser::modePool);
    EXPECT_TRUE (b.summaryLabel.getText().startsWith ("0 OF 64 SLOTS USED"));
    EXPECT_EQ (b.fileList.getNumSelectedRows(), 0) << "no row of the empty pool is lit";
    EXPECT_EQ (b.previewFile, juce::File()) << "the old pool's sample is not previewed";
    EXPECT_TRUE (b.previewInfo.isEmpty());
    EXPECT_TRUE (b.previewMin.empty());
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");

    h.click (b.samplesKey);
    EXPECT_EQ (b.statusText, "") << "no count of the pool that went";
    EXPECT_EQ (b.poolList.getNumSelectedRows(), 0);
}

TEST (EditorStaleViews, APadMarksItsSampleAsSoonAsItsFileIsDeleted)
{
    TempFolder folder;
    const auto snare = writeTone (folder.file ("snare.wav"), 0.1, 300.0);
    const auto hat = writeTone (folder.file ("hat.wav"), 0.1, 900.0);
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_TRUE (e.loadFileOntoTrack (snare, 2));
    ASSERT_TRUE (e.loadFileOntoTrack (hat, 8));
    h.click (e.trackPads[2]);
    h.tick (2);
    ASSERT_EQ (e.trackPads[2].getButtonText(), "T3  snare");
    ASSERT_EQ (e.trackPads[8].getButtonText(), "T9  hat");

    ASSERT_TRUE (snare.deleteFile());
    ASSERT_TRUE (hat.deleteFile());
    h.tick();
    ASSERT_EQ (e.trackStripName(), "?SNARE") << "the track bar marks the file gone at the next tick";
    EXPECT_EQ (e.trackPads[2].getButtonText(), "T3  ?snare") << "the selected pad with it";

    // Another track's pad is read again within one round of the pads.
    h.tick (quav::kNumTracks);
    EXPECT_EQ (e.trackPads[8].getButtonText(), "T9  ?hat");
    EXPECT_TRUE (e.trackPads[8].getTooltip().endsWith (hat.getFullPathName()));
    EXPECT_NE (e.trackPads[8].getTooltip(), hat.getFullPathName()) << "the help says the file has gone";

    // A file put back is named plainly again.
    writeTone (hat, 0.1, 900.0);
    h.tick (quav::kNumTracks);
    EXPECT_EQ (e.trackPads[8].getButtonText(), "T9  hat");
    EXPECT_EQ (e.trackPads[8].getTooltip(), hat.getFullPathName());
}

TEST (EditorStaleViews, AFileDialogChosenInTheMenuOpensOverAPanelWithoutTheMenu)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    for (const auto* item : { "Load Project...", "Save Project As...", "Open an autosave (QUAV saves every 30 s)..." })
    {
        SCOPED_TRACE (item);
        const auto key = e.getLocalArea (&e.menuButton, e.menuButton.getLocalBounds()).getCentre();
        h.mouseDown (key);
        h.mouseUp (key);
        const auto menus = shownMenus();
        ASSERT_EQ (menus.size(), 1u) << "MENU opens its menu";
        UnderTheMenu under (e, *menus[0]);
        ASSERT_FALSE (under.getBounds().isEmpty());

        size_t menusAtLaunch = 99;
        int paintsAtLaunch = -1, paintsWhenMenuWent = -1;
        e.fileDialogHook = [&] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone)
        {
            menusAtLaunch = shownMenus().size();
            paintsAtLaunch = under.paints;
            paintsWhenMenuWent = under.paintsWhenMenuWent;
        };
        const bool picked = quav::test::pickMenuItem ({ item });
        if (! picked)
            juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (picked);
        ASSERT_TRUE (WAIT_UNTIL (paintsAtLaunch >= 0)) << "the item opened no file dialog";
        EXPECT_EQ (menusAtLaunch, 0u) << "the menu is still on the screen when the dialog opens";
        ASSERT_GE (paintsWhenMenuWent, 0) << "the menu's window went before the dialog opened";
        EXPECT_GT (paintsAtLaunch, paintsWhenMenuWent) << "the panel under the menu was not painted again before the dialog";
        e.fileDialogHook = nullptr;
        h.pump (10);
    }
}

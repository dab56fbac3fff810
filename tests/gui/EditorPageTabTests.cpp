// Guards the sound-page tabs clicked through the window: a control shown on a page it does
// not belong to (or hidden on its own), the track strip left on the MASTER page or its
// LENGTH caption taken away there, a tab that is lit for another page, a click on the tab
// already shown that skips its work, the analyser fed from a page without an analyser or
// from a raw track number when none is selected, and the XY status line that ignores the
// pad's mode.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
using Editor = QUAVAudioProcessorEditor;

// A few controls of one visibility group and the pages on which the group shows.
struct Group
{
    const char* label;
    // A function rather than a list of pointers, because each test builds its own editor and the
    // controls belong to that one.
    std::function<std::vector<juce::Component*> (Editor&)> controls;
    std::function<bool (int page)> shownOn;
};

// The table of which page shows what. A control added to a page can join its group here, and the
// test below then checks it on every page.
std::vector<Group> groups()
{
    // The inner lambda captures the page by value, since it is called long after this parameter
    // has gone.
    const auto only = [] (int wanted) { return [wanted] (int page) { return page == wanted; }; };
    return {
        { "GEN",
          [] (Editor& e) {
              return std::vector<juce::Component*> { &e.euclidPulsesKnob, &e.mutateButton, &e.mutateTicks[5] };
          },
          only (pageGen) },
        { "SAMPLE",
          [] (Editor& e)
          {
              return std::vector<juce::Component*> { &e.revButton,        &e.warpKey,         &e.fineKnob,
                                                     &e.ampDecaySlider,   &e.startSlider,     &e.startLabel,
                                                     &e.sampleGainSlider, &e.soundCaptions[4] };
          },
          only (pageSample) },
        { "BLEED", [] (Editor& e) { return std::vector<juce::Component*> { &e.bleedKey }; },
          [] (int page) { return page == pageSample || page == pageSlicer; } },
        { "strip",
          [] (Editor& e)
          {
              // These controls act on a single track, so the strip leaves the MASTER page and
              // stays on all the others.
              return std::vector<juce::Component*> { &e.swingSlider,    &e.accentSlider, &e.gainBarSlider,
                                                     &e.pitchBarSlider, &e.lengthSlider, &e.lengthDownButton,
                                                     &e.lengthUpButton, &e.randomButton, &e.nudgeLeftButton };
          },
          [] (int page) { return page != pageMaster; } },
        { "always",
          [] (Editor& e) {
              // The LENGTH caption stays on MASTER although the length slider and its buttons, in
              // the strip group above, are hidden there.
              return std::vector<juce::Component*> { &e.lengthLabel, &e.probButton, &e.ratchetSlider };
          },
          [] (int) { return true; } },
        { "FILTER",
          [] (Editor& e)
          {
              return std::vector<juce::Component*> { &e.filterButton,         &e.filterKindKeys[0],
                                                     &e.filterKindKeys[6],    &e.cutoffSlider,
                                                     &e.driveSlider,          &e.soundCaptions[0],
                                                     &e.filterEnvCaptions[0], &e.filterReleaseSlider };
          },
          only (pageFilter) },
        { "TEXTURE",
          [] (Editor& e)
          {
              return std::vector<juce::Component*> { &e.grainButton, &e.grainSizeSlider, &e.grainStereoSlider,
                                                     &e.textureCaptions[3], &e.grainCaptions[2] };
          },
          only (pageTexture) },
        { "SLICER",
          [] (Editor& e) {
              return std::vector<juce::Component*> { &e.sliceModeButton, &e.sliceGapKnob, &e.sliceCaptions[6] };
          },
          only (pageSlicer) },
        { "EQ",
          [] (Editor& e) {
              // Shared by two pages: the same band keys serve the track EQ and the master EQ.
              return std::vector<juce::Component*> { &e.eqBandKeys[0], &e.eqOnKey, &e.eqFlatKey, &e.eqLabels[0] };
          },
          [] (int page) { return page == pageEq || page == pageMaster; } },
        { "XY",
          [] (Editor& e) {
              return std::vector<juce::Component*> { &e.xyPageKeys[0], &e.xyPageKeys[10], &e.driveKey,
                                                     &e.xySizeSlider };
          },
          only (pageXy) },
        { "never",
          [] (Editor& e) {
              // No page may show these, so a tab that makes one visible fails here whatever page
              // it opens.
              return std::vector<juce::Component*> { &e.textureCaptions[4], &e.lockButton, &e.sliceButton };
          },
          [] (int) { return false; } },
        { "signal summary", [] (Editor& e) { return std::vector<juce::Component*> { &e.signalLabel }; },
          [] (int page) { return page != pageMaster; } },
    };
}

TEST (EditorPageTabs, EachTabShowsItsPageAndOnlyItsPage)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The expected colours pass through the skin in use, as the tabs' own do, so the comparison
    // does not depend on which skin is active.
    const auto lit = e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    const auto dark = e.lookAndFeel.skinColour (juce::Colour (0xff2d2c28), false);

    for (int page = 0; page < kNumEditorPages; ++page)
    {
        // The pages are walked in one editor, so each is entered from the one before and controls
        // left over from that page are caught.
        h.click (e.pageTab (page));
        ASSERT_EQ (e.currentPage, page);
        for (const auto& g : groups())
            for (auto* c : g.controls (e))
                EXPECT_EQ (c->isVisible(), g.shownOn (page)) << "page " << page << ", group " << g.label;
        // Checks every tab, not just the clicked one: the previous tab must also have gone dark.
        for (int tab = 0; tab < kNumEditorPages; ++tab)
            EXPECT_EQ (e.pageTab (tab).findColour (juce::TextButton::buttonColourId), tab == page ? lit : dark)
                << "page " << page << ", tab " << tab;
    }
}

TEST (EditorPageTabs, TabsAreCaptionedAndSlicerSitsSecondOnScreen)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Listed in page-number order, where SLICER is index 6. Its place on screen is a separate
    // matter, which the sorted positions below settle.
    const char* captions[] = { "SAMPLE", "FILTER", "TEXTURE", "MOD", "GEN", "FX", "SLICER", "EQ", "MASTER", "XY" };
    std::vector<std::pair<int, juce::String>> byPosition;
    for (int page = 0; page < kNumEditorPages; ++page)
    {
        EXPECT_EQ (e.pageTab (page).getButtonText(), captions[page]);
        // A click must not flip a toggle state of the button's own; which tab is lit is decided by
        // the page shown.
        EXPECT_FALSE (e.pageTab (page).getClickingTogglesState());
        byPosition.emplace_back (e.pageTab (page).getX(), e.pageTab (page).getButtonText());
    }
    // Pairs sort by x first, so the captions end up in left-to-right order.
    std::sort (byPosition.begin(), byPosition.end());
    EXPECT_EQ (byPosition[0].second, "SAMPLE");
    EXPECT_EQ (byPosition[1].second, "SLICER");
}

TEST (EditorPageTabs, ClickingTheShownTabRunsItsStepsAgain)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageEq));
    // Track 0 is selected in a new editor, so the EQ page feeds the analyser from it.
    ASSERT_EQ (p.analyserTrack.load(), 0);

    // Something else changed what showPage decides: a second click on the same tab mends it.
    e.sliceLockMode = true;
    e.lockButton.setVisible (true);
    e.cutoffSlider.setVisible (true);
    // This is the value the MASTER page sets, so finding 0 again proves that the second click
    // stored it anew.
    p.analyserTrack.store (-1);
    h.click (e.pageTab (pageEq));
    EXPECT_FALSE (e.sliceLockMode);
    EXPECT_FALSE (e.lockButton.isVisible());
    EXPECT_FALSE (e.cutoffSlider.isVisible());
    EXPECT_EQ (p.analyserTrack.load(), 0);
}

TEST (EditorPageTabs, TheAnalyserIsFedOnlyByTheEqPagesAndNeverFromNoTrack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const struct
    {
        // Expected feed: the EQ page gives the selected track, MASTER gives -1 whatever is
        // selected, and the other pages give -2. Index 16 stands for no selected track, so the EQ
        // page must turn it into -2 instead of passing 16 on.
        int page, track, analysed;
    } cases[] = {
        { pageEq, 3, 3 },      { pageEq, 16, -2 },     { pageMaster, 3, -1 }, { pageMaster, 16, -1 },
        { pageSample, 3, -2 }, { pageFilter, 16, -2 }, { pageXy, 5, -2 },
    };
    for (const auto& c : cases)
    {
        // Set directly, without selectTrack, so that the tab click alone has to work out the feed.
        e.selectedTrack = c.track;
        // No row expects 99, so a click that leaves the value untouched fails instead of passing
        // on a leftover from the previous row.
        p.analyserTrack.store (99);
        h.click (e.pageTab (c.page));
        EXPECT_EQ (p.analyserTrack.load(), c.analysed) << "page " << c.page << ", track " << c.track;
    }
}

TEST (EditorPageTabs, XyTabStatusFollowsThePadModeAtTheClick)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // From the second pass on the XY tab is already shown, so the click must read the pad's mode
    // again. The last pass returns to corners, which also leaves the corner keys visible for the
    // check after the loop.
    for (const bool corners : { true, false, true })
    {
        e.xyEditPad.mode = corners;
        h.click (e.xyTab);
        EXPECT_EQ (e.statusLabel.getText(),
                   corners ? "XY  |  CORNERS  |  DRAG TOWARD A CORNER TO BRING IT IN  |  LET GO = BACK (HOLD KEEPS IT)"
                           : "XY  |  DRAG THE PAD  |  SCROLL = Z  |  SHIFT+SCROLL = W  |  LET GO = BACK");
        for (auto& key : e.cornerPolarityKeys)
            EXPECT_EQ (key.isVisible(), corners);
    }

    // The other tabs leave the status line as it is.
    e.statusLabel.setText ("EARLIER", juce::dontSendNotification);
    // Leaving XY must hide the corner keys without writing a status text of its own.
    h.click (e.pageTab (pageFilter));
    EXPECT_EQ (e.statusLabel.getText(), "EARLIER");
    for (auto& key : e.cornerPolarityKeys)
        EXPECT_FALSE (key.isVisible());
}

TEST (EditorPageTabs, BleedMovesUnderTheSlicerPlayKeyAndBack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageSlicer));
    // On the SLICER page the key takes the play button's place and size, moved 26 pixels down, so
    // it follows if that button is moved.
    EXPECT_EQ (e.bleedKey.getBounds(), e.slicePlayButton.getBounds().translated (0, 26));
    h.click (e.pageTab (pageSample));
    // The SAMPLE page must put the key back at its fixed place, because one component serves both
    // pages and would otherwise keep its SLICER position.
    EXPECT_EQ (e.bleedKey.getBounds(), juce::Rectangle<int> (28, 516, 62, 27));
}
} // namespace

// Guards the SLICER page on a real panel: a count key that skips or repeats a count, does
// not switch slicing on, or steps a FREE track's markers without asking; a mode menu that
// offers OFF with nothing to remove or ticks the wrong mode; a FREE grid replacement that
// puts its markers in the wrong places or takes two undo steps back at once; knobs that
// store percent instead of the row's 0..1; PLACE that keeps a stale picked slice; and page
// captions that disagree with the slices.
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
constexpr double kRate = 44100.0;

// Two seconds with `hits` loud bursts spread evenly: slicing by transients finds them.
void loadHits (QUAVAudioProcessor& p, const TempFolder& folder, int hits)
{
    // The starts are spread over the first 1.9 seconds and moved on by 2000 samples, so the last
    // burst still begins inside the file. With 8 hits, hit 1 starts at 10473 + 2000 = 12473 and
    // hit 7 at 75316, of 88200 samples in all. The product is a double before the division, so
    // nothing is lost to integer division.
    std::vector<int> starts;
    std::vector<float> levels;
    for (int i = 0; i < hits; ++i)
    {
        starts.push_back ((int)(kRate * 1.9 * i / hits) + 2000);
        levels.push_back (0.9f);
    }
    const auto file = folder.file ("hits.wav");
    // A failed ASSERT in a helper returns from the helper alone; the calling test is marked as
    // failed but carries on.
    ASSERT_TRUE (quav::test::writeAudioFile (file, 1, kRate, (int)(kRate * 2.0), quav::test::bursts (starts, levels)));
    ASSERT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
}

void showSlicerPage (EditorHarness& h)
{
    h.click (h.editor().pageTab (pageSlicer));
    ASSERT_TRUE (h.editor().sliceCountButton.isShowing());
}

// A copy of the track's slice state, so checks can run after the lock is released. `count` is the
// stored count setting and `slices` the number of starts that really exist; the two can differ, as
// when a count is stored while slicing is off.
struct Layout
{
    bool map;
    int mode, count, slices;
};

Layout layoutOf (QUAVAudioProcessor& p)
{
    // The sample lock is held while the fields are read, so all four values belong to the same
    // moment.
    const juce::ScopedLock lock (p.sampleLock);
    const auto& ts = p.trackSamples[0];
    return { ts.sliceMap, ts.sliceMode, ts.sliceCount, (int)ts.sliceStarts.size() };
}

struct Item
{
    int id;
    bool enabled, ticked;
};

// Dropping id 0 removes separators and headings, so a choice sits at its id less one: TRANSIENT,
// choice 2, at index 1 and OFF, choice 4, at index 3.
std::vector<Item> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID != 0)
            items.push_back ({ it.getItem().itemID, it.getItem().isEnabled, it.getItem().isTicked });
    return items;
}
} // namespace

TEST (EditorSlicerPage, CountKeySwitchesSlicingOnAndStepsThroughTheEvenCounts)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadHits (p, folder, 8);
    EditorHarness h (p);
    auto& e = h.editor();
    showSlicerPage (h);
    ASSERT_FALSE (layoutOf (p).map);
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "OFF");
    EXPECT_FALSE (itemsOf (e.sliceModeMenu())[3].enabled) << "OFF offered with nothing to remove";

    // Slicing off with the stored count 16: the first click gives a grid of the next count.
    h.click (e.sliceCountButton);
    auto l = layoutOf (p);
    EXPECT_TRUE (l.map);
    EXPECT_EQ (l.mode, (int)sliceGrid);
    EXPECT_EQ (l.slices, 32);
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "GRID");
    EXPECT_EQ (e.sliceCountButton.getButtonText(), "32");
    const auto menu = itemsOf (e.sliceModeMenu());
    EXPECT_TRUE (menu[3].enabled);
    EXPECT_FALSE (menu[3].ticked);
    EXPECT_TRUE (menu[0].ticked);
    EXPECT_FALSE (menu[1].ticked);

    // The count is 32 when the loop begins, so the first click already tests the wrap to 4, and
    // the last one tests it again after a full round.
    for (const int expected : { 4, 8, 16, 32, 4 })
    {
        h.click (e.sliceCountButton);
        EXPECT_EQ (layoutOf (p).slices, expected);
        EXPECT_EQ (e.sliceCountButton.getButtonText(), juce::String (expected));
    }

    {
        // The count is written directly because the key itself only reaches 4, 8, 16 and 32. The
        // inner block ends the lock before the click.
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[0].sliceCount = 12;
    }
    h.click (e.sliceCountButton);
    EXPECT_EQ (layoutOf (p).count, 4) << "a count off the cycle starts it again";
}

TEST (EditorSlicerPage, ModeMenuChoicesSetTheModeAndOffRemovesTheSlicesAsOneUndoStep)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadHits (p, folder, 8);
    EditorHarness h (p);
    auto& e = h.editor();
    showSlicerPage (h);
    e.armHistory();

    h.clickOnly (e.sliceModeButton);
    // dismissAllActiveMenus returns true only if a menu was open, so closing it is also the proof
    // that the key opened one.
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the mode key opens no menu";
    ASSERT_TRUE (quav::test::postedMessagesRan());

    // From here the choices go straight to the handler with their item ids, so no menu has to be
    // open on screen.
    e.applySliceModeChoice (2);
    EXPECT_EQ (layoutOf (p).mode, (int)sliceTransient);
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "TRANSIENT");
    // In transient mode the caption shows how many slices were found, not the stored grid count.
    EXPECT_EQ (e.sliceCountButton.getButtonText(), juce::String (layoutOf (p).slices));
    EXPECT_TRUE (itemsOf (e.sliceModeMenu())[1].ticked);
    EXPECT_EQ (e.undoHistory.size(), 1u);

    // Flow is switched on first so that the check after OFF can show that removing the slices also
    // resets it.
    p.sliceFlow[0].store (true);
    e.applySliceModeChoice (4);
    EXPECT_FALSE (layoutOf (p).map);
    EXPECT_FALSE (p.sliceFlow[0].load());
    EXPECT_EQ (e.statusLabel.getText(), "SLICES  |  OFF  |  UNDO TAKES IT BACK");
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "OFF");
    EXPECT_EQ (e.undoHistory.size(), 2u);
    const auto menu = itemsOf (e.sliceModeMenu());
    EXPECT_FALSE (menu[3].enabled);
    // OFF is then the mode in force, so it carries the tick although it cannot be chosen.
    EXPECT_TRUE (menu[3].ticked);

    // 0 is what a dismissed menu reports, and the history must stay at the two steps made so far.
    e.applySliceModeChoice (0);
    EXPECT_EQ (e.undoHistory.size(), 2u) << "a dismissed menu recorded a step";

    e.applySliceModeChoice (3);
    EXPECT_EQ (layoutOf (p).mode, (int)sliceFree);
    EXPECT_EQ (layoutOf (p).slices, 8);
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("FREE SLICES  |  DRAG A NUMBERED TAB TO MOVE"));
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "FREE");
}

TEST (EditorSlicerPage, FreeTrackAsksBeforeAnEvenGridReplacesItsMarkers)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadHits (p, folder, 8);
    // The window is narrower than the sample, so markers spread over the whole file instead of the
    // window would land in the wrong places.
    p.setQuavWindow (0, 0.2f, 0.6f);
    p.setSliceMode (0, sliceFree);
    EditorHarness h (p);
    auto& e = h.editor();
    showSlicerPage (h);
    e.armHistory();
    // The starts before the click; they must be unchanged while the question is merely open.
    const auto before = p.getSliceStarts (0);

    h.clickOnly (e.sliceCountButton);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "a FREE track's count key asks first";
    ASSERT_TRUE (quav::test::postedMessagesRan());
    EXPECT_EQ (p.getSliceStarts (0), before) << "the markers moved before the choice";
    std::vector<int> ids;
    for (const auto& item : itemsOf (e.evenFreeSlicesMenu()))
        ids.push_back (item.id);
    EXPECT_EQ (ids, (std::vector<int> { 4, 8, 16, 32 }));

    e.applyEvenFreeSlices (8);
    std::vector<float> markers;
    {
        const juce::ScopedLock lock (p.sampleLock);
        markers = p.trackSamples[0].sliceFree;
    }
    // The window from 0.2 to 0.6 is 0.4 wide, so 8 slices are 0.05 each. That gives seven inner
    // markers, from 0.2 + 0.05 = 0.25 to 0.55; the window's two ends are not markers.
    const float expected[] = { 0.25f, 0.3f, 0.35f, 0.4f, 0.45f, 0.5f, 0.55f };
    ASSERT_EQ (markers.size(), std::size (expected));
    // The markers are floats worked out by arithmetic, so they are compared within a small
    // tolerance.
    for (size_t i = 0; i < markers.size(); ++i)
        EXPECT_NEAR (markers[i], expected[i], 1.0e-5) << i;
    // The markers are now even, yet the track must stay in FREE mode and not turn into a grid.
    EXPECT_EQ (layoutOf (p).mode, (int)sliceFree);
    EXPECT_EQ (e.sliceCountButton.getButtonText(), juce::String (layoutOf (p).slices));
    EXPECT_EQ (e.undoHistory.size(), 1u) << "the replacement is one undo step of its own";
}

TEST (EditorSlicerPage, KnobsStoreTheirRowAsAFractionAndKeysFollowTheirState)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showSlicerPage (h);
    const std::pair<juce::Slider*, int> knobs[] = { { &e.sliceRandomKnob, tpSliceRandom },
                                                    { &e.sliceReverseKnob, tpSliceReverse },
                                                    { &e.sliceGapKnob, tpSliceGap } };
    for (const auto& [knob, row] : knobs)
    {
        knob->setValue (35.0); // as a typed value: its callback comes from the message loop
        h.pump (5);
        // The knob runs in percent and the row in 0..1, so 35 must arrive as 0.35 while the text
        // still reads 35%.
        EXPECT_NEAR (p.getTrackParam (0, row), 0.35f, 1.0e-6) << row;
        EXPECT_EQ (knob->getTextFromValue (knob->getValue()), "35%");
        // An alt-click puts the knob back to its default, so the row must be exactly 0 again.
        h.click (*knob, juce::ModifierKeys (juce::ModifierKeys::altModifier));
        EXPECT_EQ (p.getTrackParam (0, row), 0.0f) << row;
    }

    EXPECT_EQ (e.slicePlayButton.getButtonText(), "CHOP");
    h.click (e.slicePlayButton);
    EXPECT_TRUE (p.sliceFlow[0].load());
    EXPECT_EQ (e.slicePlayButton.getButtonText(), "FLOW");
    h.click (e.slicePlayButton);
    EXPECT_FALSE (p.sliceFlow[0].load());
    EXPECT_EQ (e.slicePlayButton.getButtonText(), "CHOP");
}

TEST (EditorSlicerPage, PlaceOffForgetsThePickedSlice)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showSlicerPage (h);

    h.click (e.placeButton);
    EXPECT_TRUE (e.slicePlaceMode);
    EXPECT_EQ (e.statusLabel.getText(),
               "PLACE  |  CLICK A SLICE CARD, THEN CLICK STEPS  |  PRESS PLACE AGAIN TO FINISH");
    // No sample is loaded, so there is no slice card to click; the pick is written straight into
    // the drag state.
    e.dragState.placeSlice = 3;
    e.dragState.placeTrack = 0;

    h.click (e.placeButton);
    EXPECT_FALSE (e.slicePlaceMode);
    // -1 marks no pick. Slice and track are both cleared, so neither can be left over from the
    // earlier pick.
    EXPECT_EQ (e.dragState.placeSlice, -1);
    EXPECT_EQ (e.dragState.placeTrack, -1);
    EXPECT_EQ (e.statusLabel.getText(), "PLACE OFF  |  STEPS TURN ON / OFF AS USUAL");

    h.click (e.placeButton);
    EXPECT_TRUE (e.placeButton.getToggleState());
    EXPECT_EQ (e.dragState.placeSlice, -1) << "PLACE came back with the old slice chosen";
    // PLACE is on but holds no slice, so the click must act as a plain step click: the step goes
    // on and its slice stays at -1.
    h.click (e.stepKeys[5]);
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 5)].load()) << "with no slice chosen a step click turns the step on";
    EXPECT_EQ (p.sliceAddresses[(size_t)stepIndex (0, 5)].load(), -1);
}

TEST (EditorSlicerPage, CaptionsFollowTransientGridAndEditedSlices)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadHits (p, folder, 12);
    EditorHarness h (p);
    auto& e = h.editor();
    showSlicerPage (h);
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "OFF");
    EXPECT_EQ (e.sliceCountButton.getButtonText(), "16") << "a track without slices shows its grid count";

    p.setSliceMode (0, sliceTransient);
    // The mode was changed on the processor and not through the panel, so the captions are
    // refreshed by hand before they are read.
    e.refreshSlicerPage();
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "TRANSIENT");
    EXPECT_EQ (e.sliceCountButton.getButtonText(), juce::String (p.getSliceCount (0)));
    // The file has 12 bursts, but finding them is detection and not arithmetic, so the check
    // leaves room for two to be missed.
    EXPECT_GE (p.getSliceCount (0), 10);

    p.setSliceMode (0, sliceGrid);
    p.setEvenSliceCount (0, 8);
    e.refreshSlicerPage();
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "GRID");
    EXPECT_EQ (e.sliceCountButton.getButtonText(), "8");

    // Moving one slice leaves the track in grid mode but no longer even, and the caption has to
    // say so.
    p.moveSlice (0, 3, 0.4f);
    e.refreshSlicerPage();
    EXPECT_EQ (e.sliceModeButton.getButtonText(), "GRID (EDITED)");
}

/*
 * Builds the slicing controls and carries out what they ask for on the selected track. A key
 * either acts at once or opens a menu whose answer arrives later in an apply method, which checks
 * the id and the track selection again because both may have changed meaning by then. Slice fields
 * in trackSamples are read and written here under sampleLock, mostly by copying them out and
 * working on the copies, while sliceFlow is stored without that lock. Handlers that get past their
 * checks end by calling refreshSlicerPage to bring the controls up to date.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/KnobScale.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The SLICER page: the slice mode and count keys, FILL STEPS, CHOP / FLOW, PLACE, the
// RANDOM, REVERSE and GAP knobs and their captions. The slices themselves are the
// processor's; the keys choose how they are made and the page refresh shows the result.
// Every control is a hidden child until the page switch shows the page.

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyLit = 0xffc8db45, kKeyText = 0xffe6e4dd, kLitText = 0xff000000;
constexpr juce::uint32 kCaption = 0xffefeee9;
constexpr juce::uint32 kKnobBack = 0xff3e3d38, kKnobTrack = 0xffc8db45, kKnobThumb = 0xffe55c2b;
// Drag distance for a knob's whole travel: over 0 to 100 that is a little more than 4 pixels per
// percent.
constexpr int kKnobDragPixels = 420;
constexpr float kCaptionHeight = 10.0f;
constexpr int kCountCycle[] = { 4, 8, 16, 32 };

// A slice count's successor on the count key; a count off the cycle starts it again.
int nextSliceCount (int count)
{
    const auto* at = std::find (std::begin (kCountCycle), std::end (kCountCycle), count);
    // The not-found test comes first, so at + 1 is formed only from a real element. 16 gives 32,
    // while 32 (the last entry) and 12 (not in the cycle) both give 4.
    if (at == std::end (kCountCycle) || at + 1 == std::end (kCountCycle))
        return kCountCycle[0];
    return *(at + 1);
}
} // namespace

void QUAVAudioProcessorEditor::setupSlicerPage()
{
    makeSlicerCaption (slicerLabel, "MODE");
    const char* captions[] = { "SLICES", "ORDER", "PLAY", "RANDOM", "REVERSE", "GAP", "PLACE" };
    // The loop runs to the size of sliceCaptions, so the text array needs at least as many
    // entries, in the same order as the labels.
    for (size_t c = 0; c < sliceCaptions.size(); ++c)
        makeSlicerCaption (sliceCaptions[c], captions[c]);

    using B = juce::TextButton;
    for (auto* key : { &sliceModeButton, &sliceCountButton, &fillStepsButton, &slicePlayButton, &placeButton })
    {
        setSkinnedColour (*key, B::buttonColourId, kKeyFace);
        setSkinnedColour (*key, B::buttonOnColourId, kKeyLit);
        setSkinnedColour (*key, B::textColourOffId, kKeyText);
        setSkinnedColour (*key, B::textColourOnId, kLitText);
        addChildComponent (*key);
    }

    sliceModeButton.setTooltip ("Click to choose the slice mode. GRID = equal slices, TRANSIENT = slices on the hits, "
                                "FREE = put markers anywhere (double-click the waveform to add, right-click a numbered "
                                "tab to remove, drag a tab to move)");
    // With this set, JUCE flips the toggle state before it calls onClick, so togglePlaceMode reads
    // the new state from the button. The CHOP / FLOW key works the same way with toggleSliceFlow.
    placeButton.setClickingTogglesState (true);
    placeButton.setButtonText ("PLACE");
    placeButton.setTooltip ("PLACE on: click a slice card (or a slice on the waveform), then click steps to put it "
                            "there. PLACE off: cards only play, steps turn on / off as usual.");
    placeButton.onClick = [this] { togglePlaceMode(); };
    sliceModeButton.onClick = [this] { showSliceModeMenu(); };

    sliceCountButton.setTooltip ("4 / 8 / 16 / 32 slices");
    sliceCountButton.onClick = [this] { cycleSliceCount(); };

    fillStepsButton.setButtonText ("FILL STEPS");
    fillStepsButton.setTooltip ("Put the slices onto the steps");
    fillStepsButton.onClick = [this] { showFillStepsMenu(); };

    slicePlayButton.setClickingTogglesState (true);
    slicePlayButton.setTooltip ("CHOP = each slice stops at the next marker, FLOW = it keeps playing");
    slicePlayButton.onClick = [this] { toggleSliceFlow(); };

    makeSlicerKnob (sliceRandomKnob, quav::tpSliceRandom);
    makeSlicerKnob (sliceReverseKnob, quav::tpSliceReverse);
    makeSlicerKnob (sliceGapKnob, quav::tpSliceGap);
    refreshSlicerPage();
}

// Gives a knob whole percents from 0 to 100, with a double-click returning it to 0, and ties it to
// the sound table row it edits.
void QUAVAudioProcessorEditor::makeSlicerKnob (juce::Slider& knob, int row)
{
    knob.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    knob.setMouseDragSensitivity (kKnobDragPixels);
    knob.setTextBoxStyle (juce::Slider::TextBoxBelow, false, 58, 13);
    knob.setRange (0.0, 100.0, 1.0);
    knob.setTextValueSuffix ("%");
    knob.setDoubleClickReturnValue (true, 0.0);
    setSkinnedColour (knob, juce::Slider::backgroundColourId, kKnobBack);
    setSkinnedColour (knob, juce::Slider::trackColourId, kKnobTrack);
    setSkinnedColour (knob, juce::Slider::thumbColourId, kKnobThumb);
    // Assigned after the range and the other settings, so nothing in the set-up can reach
    // applyPlainSoundKnob. The knob owns this callback, which keeps the captured reference valid
    // for as long as it can run; the row is captured by value.
    knob.onValueChange = [this, &knob, row] { applyPlainSoundKnob (knob, row, quav::knobScaleOfRow (row)); };
    addChildComponent (knob);
}

void QUAVAudioProcessorEditor::makeSlicerCaption (juce::Label& label, const juce::String& text)
{
    label.setText (text, juce::dontSendNotification);
    label.setFont (juce::Font (kCaptionHeight, juce::Font::bold));
    setSkinnedColour (label, juce::Label::textColourId, kCaption);
    label.setJustificationType (juce::Justification::centred);
    // Clicks pass through the caption to whatever lies under it.
    label.setInterceptsMouseClicks (false, false);
    addChildComponent (label);
}

juce::PopupMenu QUAVAudioProcessorEditor::sliceModeMenu() const
{
    // Without a selection the header falls back to T1 and no track data is read; the menu then
    // shows the track as unsliced.
    const int t = trackSelected() ? selectedTrack : 0;
    bool sliced = false;
    int mode = quav::sliceGrid;
    if (trackSelected())
    {
        // The lock covers the copying of two values only; the menu is built after it is released.
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        const auto& ts = audioProcessor.trackSamples[(size_t)t];
        sliced = ts.sliceMap && ! ts.sliceStarts.empty();
        mode = ts.sliceMode;
    }
    juce::PopupMenu menu;
    menu.addSectionHeader ("SLICE MODE  |  T" + juce::String (t + 1));
    // The ids of the three modes are the mode's value plus one, since applySliceModeChoice passes
    // id - 1 to setSliceMode. Reordering the modes means changing the ids too.
    menu.addItem (1, "GRID  -  equal slices", true, sliced && mode == quav::sliceGrid);
    menu.addItem (2, "TRANSIENT  -  a slice on every hit", true, sliced && mode == quav::sliceTransient);
    menu.addItem (3, "FREE  -  put the markers anywhere", true, sliced && mode == quav::sliceFree);
    menu.addSeparator();
    // OFF can be chosen only while there are slices, and is ticked when there are none.
    menu.addItem (4, "OFF  -  remove the slices", sliced, ! sliced);
    return menu;
}

void QUAVAudioProcessorEditor::showSliceModeMenu()
{
    // The menu is asynchronous and the editor may be closed while it is open, so the callback goes
    // through a SafePointer, which turns null when the editor is deleted.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    sliceModeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&sliceModeButton),
                                   [safe] (int id)
                                   {
                                       if (safe != nullptr)
                                           safe->applySliceModeChoice (id);
                                   });
}

void QUAVAudioProcessorEditor::applySliceModeChoice (int id)
{
    // A dismissed menu reports 0, which stops here. The choice applies to the track selected now,
    // not to the one selected when the menu opened.
    if (id < 1 || id > 4 || ! trackSelected())
        return;
    if (id == 4)
    {
        quav::ResetParts slicesOnly;
        slicesOnly.resetSlices = true;
        audioProcessor.resetTrack (selectedTrack, slicesOnly);
        showStatusLine ("SLICES  |  OFF  |  UNDO TAKES IT BACK");
    }
    else
    {
        audioProcessor.setSliceMode (selectedTrack, id - 1);
        if (id == 3)
            showStatusLine ("FREE SLICES  |  DRAG A NUMBERED TAB TO MOVE  |  DOUBLE-CLICK THE WAVEFORM TO ADD  |  "
                            "RIGHT-CLICK A TAB TO REMOVE");
    }
    pushHistory();
    refreshWaveformOverview();
    refreshSlicerPage();
    repaint();
}

// Steps the selected track to the next even count. FREE markers are not replaced by a mere click:
// that mode opens a menu instead, and the change waits for applyEvenFreeSlices.
void QUAVAudioProcessorEditor::cycleSliceCount()
{
    if (! trackSelected())
        return;
    bool sliced = false;
    int mode = quav::sliceGrid, count = 0;
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        const auto& ts = audioProcessor.trackSamples[(size_t)selectedTrack];
        sliced = ts.sliceMap && ! ts.sliceStarts.empty();
        mode = ts.sliceMode;
        count = ts.sliceCount;
    }
    if (sliced && mode == quav::sliceFree)
    {
        juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
        evenFreeSlicesMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&sliceCountButton),
                                            [safe] (int n)
                                            {
                                                if (safe != nullptr)
                                                    safe->applyEvenFreeSlices (n);
                                            });
        return;
    }
    // A track without slices is put into GRID first. The count was copied before this call, so a
    // stored 8 still leads to 16.
    if (! sliced)
        audioProcessor.setSliceMode (selectedTrack, quav::sliceGrid);
    audioProcessor.setEvenSliceCount (selectedTrack, nextSliceCount (count));
    refreshWaveformOverview();
    refreshSlicerPage();
    repaint();
}

juce::PopupMenu QUAVAudioProcessorEditor::evenFreeSlicesMenu() const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("FREE  |  REPLACE THE MARKERS WITH AN EVEN GRID");
    // Each item's id is the slice count itself, so the answer goes straight to
    // applyEvenFreeSlices, where a dismissed menu's 0 is rejected.
    for (const int n : kCountCycle)
        menu.addItem (n, juce::String (n) + " even slices");
    return menu;
}

// Replaces the FREE markers with evenly spaced ones between the track's start and end, and leaves
// the track in FREE mode so they can still be moved.
void QUAVAudioProcessorEditor::applyEvenFreeSlices (int count)
{
    if (count < 1 || ! trackSelected())
        return;
    const int m = std::min (count, quav::kMaxSlices);
    const auto t = (size_t)selectedTrack;
    float start = 0.0f, end = 1.0f;
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        start = audioProcessor.trackSamples[t].quavStart;
        end = audioProcessor.trackSamples[t].quavEnd;
    }
    // The start is clamped first because it is the lower bound for the end; std::clamp needs a
    // lower bound that is not above the upper one.
    start = std::clamp (start, 0.0f, 1.0f);
    end = std::clamp (end, start, 1.0f);
    // The markers are made before the lock is taken; the old list leaves with `markers`
    // after it is let go.
    std::vector<float> markers;
    markers.reserve ((size_t)m);
    // Only the inner boundaries become markers, one fewer than the slices: 4 slices over 0.2 to
    // 1.0 give 0.4, 0.6 and 0.8. A count of 1 gives none.
    for (int i = 1; i < m; ++i)
        markers.push_back (start + (float)i * (end - start) / (float)m);
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        auto& ts = audioProcessor.trackSamples[t];
        ts.sliceFree.swap (markers);
        ts.sliceMap = true;
        ts.sliceMode = quav::sliceFree;
        ts.sliceCount = m;
        // Called with the lock still held and after the new fields are set, so other holders of
        // sampleLock never see the new markers beside slices not yet rebuilt.
        audioProcessor.rebuildSlices (selectedTrack, true);
    }
    pushHistory();
    refreshWaveformOverview();
    refreshSlicerPage();
    repaint();
}

void QUAVAudioProcessorEditor::toggleSliceFlow()
{
    // With no track selected the click stores nothing, and the refresh still runs.
    if (trackSelected())
        audioProcessor.sliceFlow[(size_t)selectedTrack].store (slicePlayButton.getToggleState());
    refreshSlicerPage();
}

void QUAVAudioProcessorEditor::togglePlaceMode()
{
    slicePlaceMode = placeButton.getToggleState();
    if (slicePlaceMode)
    {
        showStatusLine ("PLACE  |  CLICK A SLICE CARD, THEN CLICK STEPS  |  PRESS PLACE AGAIN TO FINISH");
    }
    else
    {
        // Leaving PLACE drops the picked slice and its track, so an old pick is not waiting when
        // PLACE is turned on again.
        dragState.placeSlice = -1;
        dragState.placeTrack = -1;
        showStatusLine ("PLACE OFF  |  STEPS TURN ON / OFF AS USUAL");
    }
    refreshSlicerPage();
    repaint();
}

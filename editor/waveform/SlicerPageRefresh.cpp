#include "editor/PluginEditor.h"

#include "editor/shell/MouseState.h"
#include "editor/sound/KnobScale.h"
#include "processor/PluginProcessor.h"

// Brings the SLICER page into line with the selected track: the mode and count captions,
// CHOP / FLOW, PLACE and the three slice knobs. The slice layout is read in one short
// sample-lock section; the rest are atomics. Nothing is sent or written back.

namespace
{
constexpr int kNoTrackCount = 16;

struct SliceLayout
{
    bool sliced = false; // slicing on with at least one slice
    int slices = 0;
    int mode = quav::sliceGrid;
    int evenCount = kNoTrackCount;
    bool edited = false;
};

juce::String modeCaption (const SliceLayout& s)
{
    if (! s.sliced)
        return "OFF";
    if (s.mode == quav::sliceFree)
        return "FREE";
    if (s.mode != quav::sliceGrid)
        return "TRANSIENT";
    return s.edited ? "GRID (EDITED)" : "GRID";
}
} // namespace

void QUAVAudioProcessorEditor::refreshSlicerPage()
{
    const bool selected = trackSelected();
    SliceLayout layout;
    if (selected)
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        const auto& ts = audioProcessor.trackSamples[(size_t)selectedTrack];
        layout.slices = (int)ts.sliceStarts.size();
        layout.sliced = ts.sliceMap && layout.slices > 0;
        layout.mode = ts.sliceMode;
        layout.evenCount = ts.sliceCount;
        layout.edited = ! ts.sliceEdits.empty();
    }
    const auto mode = modeCaption (layout);
    sliceModeButton.setButtonText (mode);
    const bool countsSlices = mode == "TRANSIENT" || mode == "FREE";
    sliceCountButton.setButtonText (juce::String (countsSlices ? layout.slices : layout.evenCount));

    placeButton.setToggleState (slicePlaceMode, juce::dontSendNotification);
    const bool flow = selected && audioProcessor.sliceFlow[(size_t)selectedTrack].load();
    slicePlayButton.setToggleState (flow, juce::dontSendNotification);
    slicePlayButton.setButtonText (flow ? "FLOW" : "CHOP");

    const std::pair<juce::Slider*, int> knobs[] = { { &sliceRandomKnob, quav::tpSliceRandom },
                                                    { &sliceReverseKnob, quav::tpSliceReverse },
                                                    { &sliceGapKnob, quav::tpSliceGap } };
    for (const auto& [knob, row] : knobs)
        if (! quav::mouse::holds (*knob))
            knob->setValue (selected ? audioProcessor.getTrackParam (selectedTrack, row) * quav::knobScaleOfRow (row)
                                     : 0.0,
                            juce::dontSendNotification);
}

#include "editor/sound/EqGraphGeometry.h"
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

// The EQ graph's dots by mouse, on the EQ page (the selected track's EQ) and the MASTER
// page (the master EQ). Every change goes through the page's band knobs with a synchronous
// notification, so it takes the knob's own way into the processor, recording included.

using namespace quav::eqgraph;

namespace
{
constexpr int kSlopeOnDrag = 2; // 24 dB per octave
} // namespace

bool QUAVAudioProcessorEditor::eqGraphShown() const noexcept
{
    return currentPage == quav::pageEq || currentPage == quav::pageMaster;
}

bool QUAVAudioProcessorEditor::eqGraphMouseDown (const juce::MouseEvent& e)
{
    const auto area = areaOnPage (currentPage == quav::pageMaster);
    if (e.eventComponent != this || ! eqGraphShown() || ! area.contains (e.getPosition()))
        return false;

    eqDragBand = -1;
    std::array<juce::Point<float>, kHandles> dots {};
    for (int i = 0; i < kHandles; ++i)
    {
        const auto& knobs = kHandleKnobs[(size_t)i];
        const double gain = knobs.gainKnob >= 0 ? shownEqKnob (knobs.gainKnob).getValue() : 0.0;
        dots[(size_t)i] = handlePosition (area, (float)shownEqKnob (knobs.frequencyKnob).getValue(), (float)gain);
    }
    const int handle = pickHandle (dots, e.position);
    if (handle < 0)
        return true;

    eqDragBand = eqSelectedBand = handle;
    if (e.getNumberOfClicks() > 1)
    {
        // A double-click resets the band and is no drag.
        const auto& knobs = kHandleKnobs[(size_t)handle];
        shownEqKnob (knobs.gainKnob >= 0 ? knobs.gainKnob : knobs.slopeKnob).setValue (0.0, juce::sendNotificationSync);
        eqDragBand = -1;
    }
    showPage();
    refreshEqPage();
    repaintEqGraph();
    return true;
}

bool QUAVAudioProcessorEditor::eqGraphMouseDrag (const juce::MouseEvent& e)
{
    if (eqDragBand < 0 || eqDragBand >= kHandles || ! eqGraphShown())
        return false;
    const auto area = areaOnPage (currentPage == quav::pageMaster);
    const auto at = e.getEventRelativeTo (this).position;
    const auto& knobs = kHandleKnobs[(size_t)eqDragBand];

    auto& frequency = shownEqKnob (knobs.frequencyKnob);
    frequency.setValue (std::clamp ((double)frequencyAt (area, at.x), frequency.getMinimum(), frequency.getMaximum()),
                        juce::sendNotificationSync);
    if (knobs.gainKnob >= 0)
        shownEqKnob (knobs.gainKnob).setValue (gainAt (area, at.y), juce::sendNotificationSync);
    else if (auto& slope = shownEqKnob (knobs.slopeKnob); juce::roundToInt (slope.getValue()) == 0)
        slope.setValue (kSlopeOnDrag, juce::sendNotificationSync); // dragging a cut that is off turns it on
    repaintEqGraph();
    return true;
}

bool QUAVAudioProcessorEditor::eqGraphMouseUp (const juce::MouseEvent&)
{
    if (eqDragBand < 0)
        return false;
    eqDragBand = -1;
    // The next recorded move starts a stroke of its own instead of filling from this one.
    if (trackSelected())
        audioProcessor.forgetLaneRecordMarks (selectedTrack);
    else
        audioProcessor.globalLaneLastCell.fill (-1);
    repaintEqGraph();
    return true;
}

bool QUAVAudioProcessorEditor::eqGraphMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto area = areaOnPage (currentPage == quav::pageMaster);
    if (e.eventComponent != this || ! eqGraphShown() || ! area.contains (e.getPosition()))
        return false;
    if (eqSelectedBand < 0 || eqSelectedBand >= kHandles)
        return true;

    const bool up = wheel.deltaY > 0.0f;
    const auto& knobs = kHandleKnobs[(size_t)eqSelectedBand];
    if (knobs.slopeKnob >= 0)
    {
        auto& slope = shownEqKnob (knobs.slopeKnob);
        slope.setValue (nextSlope (juce::roundToInt (slope.getValue()), up), juce::sendNotificationSync);
    }
    else
    {
        auto& q = shownEqKnob (knobs.qKnob);
        q.setValue (std::clamp (nextQ (q.getValue(), up), q.getMinimum(), q.getMaximum()), juce::sendNotificationSync);
    }
    refreshEqPage();
    return true;
}

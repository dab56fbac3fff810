#include "editor/PluginEditor.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// What the EQ page's controls do. The track knobs write the selected track's EQ rows, the
// master knobs the master EQ (and, while recording, a TRACE lane); FLAT, the shape / slope
// key and the EQ switch act on whichever EQ the page shows: the master EQ on the MASTER
// page, the selected track's elsewhere.

namespace
{
constexpr int kMasterEqModule = 2, kTrackEqModule = 0;
constexpr int kFlattenedKnobs[] = { 1, 3, 5, 7, 15, 17 }; // the four gains and both slopes
constexpr int kLowShapeKnob = 12, kHighShapeKnob = 13, kLowSlopeKnob = 15, kHighSlopeKnob = 17;
constexpr int kSlopeSteps = 4;
const juce::Rectangle<int> kEqGraphOnEqPage { 28, 540, 1080, 92 };
const juce::Rectangle<int> kEqGraphOnMasterPage { 600, 558, 508, 76 };

std::uint64_t heldBit (int param) noexcept
{
    return std::uint64_t { 1 } << param;
}
} // namespace

bool QUAVAudioProcessorEditor::globalLanesFullFor (int param) const
{
    // A move that found no play position (no block rendered yet) is not a full set of lanes.
    for (const auto& bound : audioProcessor.globalLaneParam)
        if (bound.load() == param)
            return false;
    return audioProcessor.countGlobalLanes() >= quav::kNumLanes;
}

juce::Slider& QUAVAudioProcessorEditor::shownEqKnob (int knob)
{
    auto& set = eqShowsMaster ? masterEqKnobs : eqKnobs;
    return set[(size_t)juce::jlimit (0, quav::kEqValues - 1, knob)];
}

void QUAVAudioProcessorEditor::repaintEqGraph()
{
    repaintPanelArea (currentPage == quav::pageMaster ? kEqGraphOnMasterPage : kEqGraphOnEqPage);
}

void QUAVAudioProcessorEditor::applyTrackEqKnob (int knob)
{
    if (trackSelected())
        audioProcessor.setTrackParam (selectedTrack, quav::tpEqLowFreq + knob, (float)eqKnobs[(size_t)knob].getValue());
    repaintEqGraph();
}

void QUAVAudioProcessorEditor::applyMasterEqKnob (int knob)
{
    const int param = quav::gpMasterEqFirst + knob;
    const auto value = (float)masterEqKnobs[(size_t)knob].getValue();
    audioProcessor.setGlobalParam (param, value);
    lastTouched = {};
    lastTouched.target = param;
    lastTouched.isGlobal = true;
    lastTouched.value = value;
    draggedGlobalKnob.track = param;

    if (audioProcessor.transportRunning.load() && audioProcessor.recording.load())
    {
        const int lanesBefore = audioProcessor.countGlobalLanes();
        if (audioProcessor.recordGlobalMove (param, value, shownSequenceLength()))
            showStatusLine ("TRACE  |  " + juce::String (quav::globalParamRanges[param].name) + "  |  RECORDING");
        else if (globalLanesFullFor (param))
            showStatusLine ("FX TRACE FULL  |  " + juce::String (quav::kNumLanes) + " LANES  |  MENU > CLEAR TRACE");
        if (audioProcessor.countGlobalLanes() != lanesBefore)
            refreshInfoPanel();
    }
    repaintEqGraph();
}

void QUAVAudioProcessorEditor::holdMasterEqKnob (int knob)
{
    const int param = quav::gpMasterEqFirst + knob;
    draggedGlobalKnob.slider = &masterEqKnobs[(size_t)knob];
    draggedGlobalKnob.param = param;
    // The bit may already be held by another hand; only a bit this drag set is this drag's
    // to clear, or letting go would free a parameter someone else still holds.
    const auto before = audioProcessor.heldGlobalParams.fetch_or (heldBit (param));
    if ((before & heldBit (param)) == 0)
        masterEqHeldByDrag |= heldBit (param);
}

void QUAVAudioProcessorEditor::releaseMasterEqKnob (int knob)
{
    const int param = quav::gpMasterEqFirst + knob;
    if ((masterEqHeldByDrag & heldBit (param)) != 0)
    {
        masterEqHeldByDrag &= ~heldBit (param);
        audioProcessor.heldGlobalParams.fetch_and (~heldBit (param));
    }
    if (draggedGlobalKnob.slider != &masterEqKnobs[(size_t)knob])
        return;
    draggedGlobalKnob.slider = nullptr;
    draggedGlobalKnob.param = -1;
    // The next recorded move starts a fresh stroke instead of filling from the last cell.
    audioProcessor.globalLaneLastCell.fill (-1);
}

void QUAVAudioProcessorEditor::selectEqBand (int band)
{
    eqSelectedBand = band;
    showPage();
    refreshEqPage();
    repaint();
}

void QUAVAudioProcessorEditor::flattenShownEq()
{
    // Through the knobs, so each stores its own value as a turn of it would.
    for (const int knob : kFlattenedKnobs)
        shownEqKnob (knob).setValue (0.0, juce::sendNotificationSync);
    refreshEqPage();
}

void QUAVAudioProcessorEditor::stepEqShape()
{
    const int band = eqSelectedBand;
    if (band == 1 || band == 4)
    {
        auto& shape = shownEqKnob (band == 1 ? kLowShapeKnob : kHighShapeKnob);
        shape.setValue (shape.getValue() >= 0.5 ? 0.0 : 1.0, juce::sendNotificationSync);
    }
    else if (band == 0 || band == 5)
    {
        auto& slope = shownEqKnob (band == 0 ? kLowSlopeKnob : kHighSlopeKnob);
        const int next = (juce::roundToInt (slope.getValue()) + 1) % kSlopeSteps;
        slope.setValue (next, juce::sendNotificationSync);
    }
    refreshEqPage();
}

void QUAVAudioProcessorEditor::toggleShownEq()
{
    // Without a track the EQ page shows no EQ to switch: report nothing as switched.
    if (! eqShowsMaster && ! trackSelected())
    {
        showPage();
        return;
    }
    bool wasOn = false;
    if (eqShowsMaster)
    {
        auto& flag = audioProcessor.masterModuleOn[(size_t)kMasterEqModule];
        wasOn = flag.load();
        flag.store (! wasOn);
    }
    else
    {
        auto& flag = audioProcessor.moduleOn[(size_t)(selectedTrack * quav::kTrackModules + kTrackEqModule)];
        wasOn = flag.load();
        flag.store (! wasOn);
    }
    showPage();
    pushHistory();
    showStatusLine (juce::String (eqShowsMaster ? "MASTER EQ" : "EQ") +
                    (wasOn ? "  OFF  (EVERY SETTING STAYS)" : "  ON"));
    repaint();
}

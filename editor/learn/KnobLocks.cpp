#include "editor/PluginEditor.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// What a lock-target knob does besides its own job: it becomes the last touched control,
// holds its row against lanes and automation while the mouse holds it (with the host's
// change gesture around the drag), edits the open lock view's step instead of the track,
// and records its moves while REC and PLAY run. Nothing here pushes an undo step: the
// snapshot the release or wheel move asks for records the whole gesture as one.

namespace
{
uint64_t rowBit (int row)
{
    return uint64_t { 1 } << row;
}

juce::String rowName (int row)
{
    return quav::trackParamRanges[juce::jlimit (0, quav::kNumTrackParams - 1, row)].name;
}

bool holdableRow (int track, int row)
{
    return quav::validTrack (track) && row >= 0 && row < quav::kNumTrackParams;
}
} // namespace

int QUAVAudioProcessorEditor::lockTargetTrack (int registeredTrack) const noexcept
{
    return registeredTrack >= 0 ? registeredTrack : selectedTrack;
}

void QUAVAudioProcessorEditor::touchLockKnob (int param, int stepProperty)
{
    lastTouched = {};
    lastTouched.target = param;
    lastTouched.stepTarget = stepProperty;
}

void QUAVAudioProcessorEditor::holdKnobRow (int track, int param)
{
    if (! knobHolds.begin (track, param))
        return;
    audioProcessor.heldTrackParams[(size_t)track].fetch_or (rowBit (param));
    audioProcessor.beginHostGesture (track, param);
}

void QUAVAudioProcessorEditor::releaseKnobRow (int track, int param)
{
    if (! knobHolds.end (track, param))
        return;
    audioProcessor.heldTrackParams[(size_t)track].fetch_and (~rowBit (param));
    audioProcessor.endHostGesture (track, param);
}

void QUAVAudioProcessorEditor::releaseKnobHolds()
{
    knobHolds.releaseAll (
        [this] (int track, int param)
        {
            audioProcessor.heldTrackParams[(size_t)track].fetch_and (~rowBit (param));
            audioProcessor.endHostGesture (track, param);
        });
    draggedLockKnob = {};
    draggedLockKnobRecords = false;
    // The master EQ knobs hold their rows without a gesture; a drag cut short lets go too.
    audioProcessor.heldGlobalParams.fetch_and (~masterEqHeldByDrag);
    masterEqHeldByDrag = 0;
    draggedGlobalKnob = {};
}

void QUAVAudioProcessorEditor::startLockKnobDrag (juce::Slider& knob, int param, int track, quav::KnobDragHold& hold)
{
    const int d = lockTargetTrack (track);
    // A second start without an end (the framework never sends one, but a knob may be
    // grabbed again before a wheel burst ends) releases what the first began.
    if (hold.held)
        releaseKnobRow (hold.track, param);
    hold = {};
    // Inside a lock view the selected track's knobs edit a step: the track's row is neither
    // held nor announced to the host. Another track's fader still moves its own track.
    const bool editsStep = lockViewStep >= 0 && d == selectedTrack;
    if (! editsStep && holdableRow (d, param))
    {
        holdKnobRow (d, param);
        hold = { true, d };
    }
    knobDrag = { param, d, audioProcessor.getTrackParam (d, param), false, 0.0f };
    draggedLockKnob = { &knob, param, track };
    draggedLockKnobRecords = hold.held;
}

void QUAVAudioProcessorEditor::endLockKnobDrag (juce::Slider& knob, int param, quav::KnobDragHold& hold)
{
    // The track the drag began on, not the one selected now: a release ends what it began.
    if (hold.held)
        releaseKnobRow (hold.track, param);
    const int track = hold.held ? hold.track : knobDrag.track;
    hold = {};
    if (draggedLockKnob.slider != &knob)
        return;
    // The next recorded move starts a new stroke instead of a ramp from this release.
    audioProcessor.forgetTrackLaneRecordMarks (track);
    draggedLockKnob = {};
    draggedLockKnobRecords = false;
}

void QUAVAudioProcessorEditor::lockKnobMoved (int param, int track)
{
    const int d = lockTargetTrack (track);
    if (lockViewStep >= 0 && d == selectedTrack)
    {
        lockKnobInLockView (param, d);
        return;
    }
    if (audioProcessor.recording.load() && audioProcessor.transportRunning.load())
    {
        recordKnobMove (param, d);
        return;
    }
    if (holdableRow (d, param) && (audioProcessor.trackLaneMask[(size_t)d].load() & rowBit (param)) != 0)
        showStatusLine ("TRACE ACTIVE ON " + rowName (param) +
                        "  |  PLAYBACK FOLLOWS THE RECORDING  |  MENU > CLEAR TRACE");
}

void QUAVAudioProcessorEditor::lockKnobInLockView (int param, int track)
{
    const int step = lockViewStep;
    const float value = audioProcessor.getTrackParam (track, param);
    // The track keeps the value it had when the view opened.
    const size_t count = std::min (lockTargets.size(), lockViewBaseValues.size());
    for (size_t i = 0; i < count; ++i)
    {
        const auto& target = lockTargets[i];
        if (target.param == param && (target.track < 0 || target.track == track))
        {
            audioProcessor.setTrackParam (track, param, lockViewBaseValues[i]);
            break;
        }
    }
    const auto stepWords = "STEP " + juce::String (step + 1) + "  |  ";
    if (! audioProcessor.setStepLock (track, step, param, value))
    {
        // Eight other rows hold the step: nothing is locked, and the knobs show what is.
        showLockTargetValues (true);
        showStatusLine (stepWords + "LOCKS FULL (8)");
        return;
    }
    refreshStepTooltips();
    showStatusLine (stepWords + "LOCK " + rowName (param) + " " + juce::String (value, 2) +
                    "  |  CLICK THE STEP OR ESC TO FINISH");
}

void QUAVAudioProcessorEditor::recordKnobMove (int param, int track)
{
    auto& p = audioProcessor;
    const float value = p.getTrackParam (track, param);
    if (! recordMotionAsTrace)
    {
        if (! holdableRow (track, param))
            return;
        const int step = p.currentStepPerTrack[(size_t)track].load();
        if (quav::validStep (step) && p.pattern[(size_t)quav::stepIndex (track, step)].load() &&
            p.setStepLock (track, step, param, value))
            locksDirty = true; // the refresh tick remakes the step marks
        return;
    }
    const int lanesBefore = p.countTrackLanes (track);
    const bool recorded = p.recordTrackMove (track, param, value);
    if (p.countTrackLanes (track) != lanesBefore)
        refreshInfoPanel();
    if (recorded)
        showStatusLine ("TRACE  |  " + rowName (param) + "  |  RECORDING");
    else if (! holdableRow (track, param) || (p.trackLaneMask[(size_t)track].load() & rowBit (param)) == 0)
        showStatusLine ("TRACE FULL  |  " + juce::String (quav::kNumLanes) + " LANES PER TRACK  |  MENU > CLEAR TRACE");
}

void QUAVAudioProcessorEditor::recordHeldTrackKnob()
{
    // A knob held still keeps writing its value, so the lane holds it for as long.
    auto& p = audioProcessor;
    if (draggedLockKnob.slider == nullptr || ! draggedLockKnobRecords || ! recordMotionAsTrace ||
        ! p.recording.load() || ! p.transportRunning.load())
        return;
    const int track = knobDrag.track;
    p.recordTrackMove (track, draggedLockKnob.param, p.getTrackParam (track, draggedLockKnob.param));
}

void QUAVAudioProcessorEditor::recordHeldMasterKnob()
{
    auto& p = audioProcessor;
    if (draggedGlobalKnob.slider == nullptr || ! p.recording.load() || ! p.transportRunning.load())
        return;
    p.recordGlobalMove (draggedGlobalKnob.param, (float)draggedGlobalKnob.slider->getValue(), shownSequenceLength());
}

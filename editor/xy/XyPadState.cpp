#include "editor/PluginEditor.h"

#include "pages/XyPadLines.h"
#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The edited XY pad and its sixteen siblings: switching the edited pad, writing all
// seventeen into the processor's XY pads text, reading them back when the text changed
// under the editor (a load, undo, redo), and a touch of the pad with its release.

namespace
{
using quav::XyPadRecord;

// Each holder changes only its own bits of the XY held masks; the knob masks are not
// touched, so a knob held on the same row keeps its hold.
void setXyHeldBit (QUAVAudioProcessor& p, int id, int track, bool held)
{
    if (id < 0 && id >= -quav::kNumGlobalParams)
    {
        const uint64_t bit = uint64_t { 1 } << (-1 - id);
        held ? p.heldByXyGlobalParams.fetch_or (bit) : p.heldByXyGlobalParams.fetch_and (~bit);
    }
    else if (id >= 0 && id < quav::kNumTrackParams && quav::validTrack (track))
    {
        const uint64_t bit = uint64_t { 1 } << id;
        auto& mask = p.heldByXyTrackParams[(size_t)track];
        held ? mask.fetch_or (bit) : mask.fetch_and (~bit);
    }
}

void endXyGesture (QUAVAudioProcessor& p, int id, int track)
{
    if (id < 0)
        p.endHostGesture (-1, -1 - id);
    else if (quav::validTrack (track))
        p.endHostGesture (track, id);
}

int trackOfPad (const XyPadRecord& pad, int padIndex, int selectedTrack)
{
    if (pad.touchTrack >= 0)
        return pad.touchTrack;
    return padIndex < quav::kXyMasterPad ? padIndex : selectedTrack;
}

// The touch's rest, told to the processor in the touched pad's record (its hand on the pad,
// no drive): a scene stored or a state saved while the hand holds the pad takes these rests
// instead of what the pad plays. A pad on HOLD has none.
void tellRestOfTouch (QUAVAudioProcessor& p, int padIndex, const XyPadRecord& pad, int track)
{
    const juce::ScopedLock lock (p.xyPadLock);
    auto& record = p.xyPads[(size_t)juce::jlimit (0, quav::kXyMasterPad, padIndex)];
    if (record.engaged)
        return;
    record.handOnPad = pad.touched;
    record.track = track;
    record.settings.cornersMode = pad.mode;
    record.settings.hold = pad.hold;
    record.settings.axisTargets = pad.axisTargets;
    record.settings.cornerTargets = pad.cornerTargets;
    record.rawAxis = pad.axisRawBefore;
    record.rawCorner = pad.cornerRawBefore;
    record.filterTurnedOn = pad.filterOnForMove;
    record.rewriteSeen = pad.rewriteSeen;
}

// What every let-go shares: the held bits, the host gestures and the lanes' record marks,
// so the next recorded move starts a new line. Values are not touched.
void letGoOfPad (QUAVAudioProcessor& p, XyPadRecord& pad, int track)
{
    pad.touched = false;
    {
        // The hand holds one pad at most; a driven pad's hand is the drive's to end.
        const juce::ScopedLock lock (p.xyPadLock);
        for (auto& record : p.xyPads)
            if (! record.engaged)
                record.handOnPad = false;
    }
    for (const int id : quav::xy::xyTargetsInUse (pad))
    {
        setXyHeldBit (p, id, track, false);
        endXyGesture (p, id, track);
    }
    p.forgetLaneRecordMarks (track);
}

} // namespace

// A scene recalled (or the live tracks rewritten) under the touch is what it rests on: the
// let-go gives its values and filter switch back, never those of the scene left.
void QUAVAudioProcessorEditor::rebaseXyTouch()
{
    auto& pad = xyEditPad;
    if (! pad.touched)
        return;
    const auto targets = quav::xy::xyTargetsInUse (pad);
    const int seen = pad.rewriteSeen;
    audioProcessor.rebaseXyRest (xyPadTrack(),
                                 { pad.rewriteSeen, pad.axisTargets, pad.cornerTargets, pad.axisRawBefore,
                                   pad.cornerRawBefore, pad.axisValuesBefore, pad.cornerValuesBefore,
                                   pad.filterOnForMove },
                                 std::any_of (targets.begin(), targets.end(), quav::xy::isXyFilterTarget));
    if (pad.rewriteSeen != seen)
        tellRestOfTouch (audioProcessor, xyEditIndex, pad, xyPadTrack());
}

namespace
{
// Letting go of the edited pad: holds, gestures and record marks end; unless HOLD the
// filter the touch switched on goes off and the targets get their values from before.
void springBack (QUAVAudioProcessorEditor& e)
{
    auto& p = e.audioProcessor;
    auto& pad = e.xyEditPad;
    const int t = e.xyPadTrack();
    e.rebaseXyTouch();
    letGoOfPad (p, pad, t);

    // The filter goes through the audio thread's clear request: its state buffers belong to
    // the render.
    if (pad.filterOnForMove && quav::validTrack (t) && ! pad.hold)
    {
        p.filterOn[(size_t)t].store (false);
        p.requestTrackFilterClear (t);
    }
    pad.filterOnForMove = false;

    // The way back is never recorded; REC itself stays as the user left it. The targets get
    // their very values back, also those outside the pad's span.
    if (! pad.hold)
    {
        if (pad.mode)
        {
            for (size_t i = 0; i < 4; ++i)
                p.putXyTargetRaw (pad.cornerTargets[i], t, pad.cornerRawBefore[i]);
        }
        else
        {
            p.putXyTargetRaw (pad.axisTargets[0], t, pad.axisRawBefore[0]);
            p.putXyTargetRaw (pad.axisTargets[1], t, pad.axisRawBefore[1]);
        }
    }
    pad.touchTrack = -1;
}
} // namespace

int QUAVAudioProcessorEditor::xyPadTrack() const
{
    return trackOfPad (xyEditPad, xyEditIndex, selectedTrack);
}

void QUAVAudioProcessorEditor::selectXyPad (int pad)
{
    pad = juce::jlimit (0, quav::kXyMasterPad, pad);
    if (pad == xyEditIndex)
        return;
    xyPadRecords[(size_t)xyEditIndex] = xyEditPad;
    xyDrives[(size_t)xyEditIndex] = xyEditDrive;
    xyLists[(size_t)xyEditIndex] = xyEditList;
    xyEditIndex = pad;
    xyEditPad = xyPadRecords[(size_t)pad];
    xyEditDrive = xyDrives[(size_t)pad];
    xyEditList = xyLists[(size_t)pad];

    xySizeSlider.setValue (xyEditDrive.driveSize, juce::dontSendNotification);
    auto& onKey = xyPageKeys[quav::xykeys::on];
    onKey.setToggleState (xyEditPad.on, juce::dontSendNotification);
    onKey.setButtonText (xyEditPad.on ? "ON" : "OFF");
    refreshXyMode();
    refreshXyDriveControls();
}

void QUAVAudioProcessorEditor::storeXyPadState()
{
    xyPadRecords[(size_t)xyEditIndex] = xyEditPad;
    xyDrives[(size_t)xyEditIndex] = xyEditDrive;
    xyPadsText = quav::xy::formatXyPadsText (xyPadRecords, xyDrives);
    audioProcessor.setXyPadsText (xyPadsText);
}

void QUAVAudioProcessorEditor::refreshXyPage()
{
    const auto text = audioProcessor.getXyPadsText();
    if (text == xyPadsText && text.isNotEmpty())
        return;

    // The text changed under a held pad (a load, undo, redo): the pad lets go of its holds
    // and gestures only. Its rest values belong to the state that is gone; writing them
    // would overwrite the state just loaded.
    if (xyEditPad.touched && ! xyEditDrive.driveOn)
        letGoOfPad (audioProcessor, xyEditPad, xyPadTrack());
    // A hand on a driven pad lets go too, or the drive would stay stopped under it.
    if (xyEditPad.touched && xyEditDrive.driveOn)
        endXyDriveHandOver();
    xyEditPad.touched = false;
    xyPadRecords[(size_t)xyEditIndex] = xyEditPad;
    xyDrives[(size_t)xyEditIndex] = xyEditDrive;

    for (int j = 0; j < quav::kXyPadCount; ++j)
    {
        auto& pad = xyPadRecords[(size_t)j];
        if (j != xyEditIndex && pad.touched)
            letGoOfPad (audioProcessor, pad, trackOfPad (pad, j, selectedTrack));
        bool driving = false;
        {
            const juce::ScopedLock lock (audioProcessor.xyPadLock);
            driving = audioProcessor.xyPads[(size_t)j].engaged;
        }
        xyDrives[(size_t)j].driveOn = driving;
        xyDrives[(size_t)j].driveRecorded = false;
    }
    quav::xy::readXyPadsText (text, xyPadRecords, xyDrives);

    xyEditPad = xyPadRecords[(size_t)xyEditIndex];
    xyEditDrive = xyDrives[(size_t)xyEditIndex];
    xyEditList.clear();
    for (auto& list : xyLists)
        list.clear();
    xyPadsText = text;

    xySizeSlider.setValue (xyEditDrive.driveSize, juce::dontSendNotification);
    auto& onKey = xyPageKeys[quav::xykeys::on];
    onKey.setToggleState (xyEditPad.on, juce::dontSendNotification);
    onKey.setButtonText (xyEditPad.on ? "ON" : "OFF");
    refreshXyMode();
    refreshXyDriveControls();
}

void QUAVAudioProcessorEditor::beginXyTouch()
{
    auto& pad = xyEditPad;
    const int t = xyEditIndex < quav::kXyMasterPad ? xyEditIndex : selectedTrack;
    pad.touched = true;
    pad.touchTrack = t;
    // The mark first: a recall landing while the rest is read is then seen by the next look,
    // never taken for one the rest already holds.
    pad.rewriteSeen = audioProcessor.liveTracksRewrite.load();
    const auto targets = quav::xy::xyTargetsInUse (pad);
    for (const int id : targets)
    {
        setXyHeldBit (audioProcessor, id, t, true);
        if (id < 0)
            audioProcessor.beginHostGesture (-1, -1 - id);
        else if (quav::validTrack (t))
            audioProcessor.beginHostGesture (t, id);
    }

    pad.filterOnForMove = false;
    const bool needsFilter = std::any_of (targets.begin(), targets.end(), quav::xy::isXyFilterTarget);
    if (needsFilter && quav::validTrack (t) && ! audioProcessor.filterOn[(size_t)t].load())
    {
        audioProcessor.filterOn[(size_t)t].store (true);
        audioProcessor.requestTrackFilterClear (t);
        pad.filterOnForMove = true;
    }

    for (size_t i = 0; i < 4; ++i)
    {
        pad.axisValuesBefore[i] = audioProcessor.getXyTargetPosition (pad.axisTargets[i], t);
        pad.cornerValuesBefore[i] = audioProcessor.getXyTargetPosition (pad.cornerTargets[i], t);
        pad.cornerValues[i] = pad.cornerValuesBefore[i];
        pad.axisRawBefore[i] = audioProcessor.getXyTargetRaw (pad.axisTargets[i], t);
        pad.cornerRawBefore[i] = audioProcessor.getXyTargetRaw (pad.cornerTargets[i], t);
    }
    tellRestOfTouch (audioProcessor, xyEditIndex, pad, t);
}

void QUAVAudioProcessorEditor::releaseXyTargets()
{
    springBack (*this);
    refreshSamplePage();
    refreshFxInserts();
    repaint();
}

void QUAVAudioProcessorEditor::letGoOfXyPadOnClose()
{
    // The processor outlives the panel: nothing the touch began may stay held, and a drive
    // the hand held goes on without it.
    if (! xyEditPad.touched)
        return;
    if (xyEditDrive.driveOn)
        endXyDriveHandOver();
    else
        springBack (*this);
}

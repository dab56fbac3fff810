#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The XY pad played with the mouse: a press starts a touch, a drag moves the dot and with
// it the pad's targets (two axes, or the four corners' mix), a release lets go; the strips
// at the pad's right and the wheel set Z and W. While the pad drives, the hand moves the
// processor's pad instead and the drive carries on from where it was let go.

namespace
{
// Panel rectangles, inclusive: the pad and, in AXES mode, the Z and W strips.
constexpr int kTop = 476, kBottom = 631;
constexpr int kPadLeft = 330, kPadRight = 929;
constexpr int kZLeft = 1078, kZRight = 1097, kWLeft = 1101, kWRight = 1120;
const juce::Rectangle<int> kPadRepaint { 326, 472, 608, 164 };
const juce::Rectangle<int> kPadAndZRepaint { 326, 472, 776, 164 };
const juce::Rectangle<int> kPadAndStripsRepaint { 326, 472, 799, 164 };

enum Region
{
    none = -1,
    pad = 0,
    zStrip = 1,
    wStrip = 2
};

Region regionAt (juce::Point<int> p)
{
    if (p.y < kTop || p.y > kBottom)
        return none;
    if (p.x >= kPadLeft && p.x <= kPadRight)
        return pad;
    if (p.x >= kZLeft && p.x <= kZRight)
        return zStrip;
    if (p.x >= kWLeft && p.x <= kWRight)
        return wStrip;
    return none;
}

float padX (int x)
{
    return juce::jlimit (0.0f, 1.0f, (float)(x - 336) / 588.0f);
}

float padY (int y)
{
    return juce::jlimit (0.0f, 1.0f, (float)(y - 482) / -144.0f + 1.0f);
}

float stripValue (int y)
{
    return juce::jlimit (0.0f, 1.0f, (float)(y - 476) / -156.0f + 1.0f);
}
} // namespace

int QUAVAudioProcessorEditor::xyMoveTrack() const
{
    return xyPadTrack();
}

void QUAVAudioProcessorEditor::setXyTargetValue (int id, int track, float v)
{
    // What the touch rests on is read before its move goes over a rewrite of the tracks.
    rebaseXyTouch();
    audioProcessor.applyXyTarget (id, track, v);
}

bool QUAVAudioProcessorEditor::xyPadMouseDown (const juce::MouseEvent& e)
{
    if (currentPage != quav::pageXy)
        return false;
    if (! xyMasterPad && trackSelected() && xyEditIndex != selectedTrack)
        selectXyPad (selectedTrack);

    const auto point = e.getPosition();
    const auto region = regionAt (point);
    const bool corners = xyEditPad.mode;
    // In CORNERS mode the Z strip still plays the pad (as its right edge); the W strip is
    // not there.
    if (! xyEditPad.on || region == none || (corners && region == wStrip))
        return false;

    if (xyEditDrive.driveOn)
        xyEditPad.touched = true;
    else
        beginXyTouch();

    xyPressStrip = corners ? pad : region;
    if (xyPressStrip == zStrip)
        setXyAxisValueA (stripValue (point.y));
    else if (xyPressStrip == wStrip)
        setXyAxisValueB (stripValue (point.y));
    else
        dragXyPad (point);
    return true;
}

bool QUAVAudioProcessorEditor::xyPadMouseDrag (const juce::MouseEvent& e)
{
    if (currentPage != quav::pageXy || ! xyEditPad.touched)
        return false;
    const auto point = e.getPosition();
    // A drag stays with what the press took, wherever the mouse goes.
    if (! xyEditPad.mode && xyPressStrip == zStrip)
        setXyAxisValueA (stripValue (point.y));
    else if (! xyEditPad.mode && xyPressStrip == wStrip)
        setXyAxisValueB (stripValue (point.y));
    else
        dragXyPad (point);
    return true;
}

bool QUAVAudioProcessorEditor::xyPadMouseUp (const juce::MouseEvent&)
{
    if (currentPage != quav::pageXy || ! xyEditPad.touched)
        return false;
    xyPressStrip = pad;
    if (xyEditDrive.driveOn)
        endXyDriveHandOver();
    else
        releaseXyTargets();
    return true;
}

bool QUAVAudioProcessorEditor::xyPadMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto region = regionAt (e.getPosition());
    if (currentPage != quav::pageXy || xyEditPad.mode || ! xyEditPad.on || region == none)
        return false;

    // A wheel turn on a pad nobody holds writes the selected track's rows, and each turn
    // records as a stroke of its own.
    const bool touched = xyEditPad.touched;
    const int touchTrackBefore = xyEditPad.touchTrack;
    if (! touched)
        xyEditPad.touchTrack = selectedTrack;
    const float d = std::abs (wheel.deltaX) < std::abs (wheel.deltaY) ? wheel.deltaY : wheel.deltaX;
    const float step = d * 0.5f;
    if (e.mods.isShiftDown() || region == wStrip)
        setXyAxisValueB (xyEditPad.axisValues[3] + step);
    else
        setXyAxisValueA (xyEditPad.axisValues[2] + step);
    if (! touched)
    {
        audioProcessor.forgetLaneRecordMarks (selectedTrack);
        xyEditPad.touchTrack = touchTrackBefore;
    }
    return true;
}

void QUAVAudioProcessorEditor::dragXyPad (juce::Point<int> point)
{
    auto& pad = xyEditPad;
    const float fx = padX (point.x), fy = padY (point.y);
    pad.axisValues[0] = fx;
    pad.axisValues[1] = fy;

    if (xyEditDrive.driveOn)
    {
        const juce::ScopedLock lock (audioProcessor.xyPadLock);
        auto& driven = audioProcessor.xyPads[(size_t)xyEditIndex];
        if (driven.engaged)
        {
            driven.handOnPad = true;
            audioProcessor.rebaseXyPad (driven);
            audioProcessor.moveXyPad (driven, fx, fy);
        }
    }
    else if (pad.mode)
    {
        const int track = xyMoveTrack();
        const std::array<float, 4> weight { (1.0f - fx) * fy, fx * fy, (1.0f - fx) * (1.0f - fy), fx * (1.0f - fy) };
        for (size_t i = 0; i < 4; ++i)
        {
            const int target = pad.cornerTargets[i];
            if (std::find (pad.cornerTargets.begin(), pad.cornerTargets.begin() + (long)i, target) !=
                pad.cornerTargets.begin() + (long)i)
                continue;
            // Corners sharing a target add their pulls into one value, written once.
            const float before = pad.cornerValuesBefore[i];
            float v = before;
            for (size_t j = 0; j < 4; ++j)
                if (pad.cornerTargets[j] == target)
                    v += ((pad.cornerMinus[j] ? 0.0f : 1.0f) - before) * weight[j];
            v = juce::jlimit (0.0f, 1.0f, v);
            for (size_t j = 0; j < 4; ++j)
                if (pad.cornerTargets[j] == target)
                    pad.cornerValues[j] = v;
            setXyTargetValue (target, track, v);
        }
    }
    else
    {
        const int track = xyMoveTrack();
        setXyTargetValue (pad.axisTargets[0], track, fx);
        if (pad.axisTargets[1] != pad.axisTargets[0])
            setXyTargetValue (pad.axisTargets[1], track, fy);
    }

    pad.trail[(size_t)pad.trailHead] = { fx, fy, 0.0f };
    pad.trailHead = (pad.trailHead + 1) % quav::kXyTrailPoints;
    repaintPanelArea (kPadRepaint);
}

void QUAVAudioProcessorEditor::setXyAxisValueA (float v)
{
    v = juce::jlimit (0.0f, 1.0f, v);
    xyEditPad.axisValues[2] = v;
    setXyTargetValue (xyEditPad.axisTargets[2], xyMoveTrack(), v);
    repaintPanelArea (kPadAndZRepaint);
}

void QUAVAudioProcessorEditor::setXyAxisValueB (float v)
{
    v = juce::jlimit (0.0f, 1.0f, v);
    xyEditPad.axisValues[3] = v;
    setXyTargetValue (xyEditPad.axisTargets[3], xyMoveTrack(), v);
    repaintPanelArea (kPadAndStripsRepaint);
}

void QUAVAudioProcessorEditor::endXyDriveHandOver()
{
    xyEditPad.touched = false;
    if (xyEditIndex < 0 || xyEditIndex >= quav::kXyPadCount)
        return;
    const juce::ScopedLock lock (audioProcessor.xyPadLock);
    auto& driven = audioProcessor.xyPads[(size_t)xyEditIndex];
    driven.handOnPad = false;
    driven.centre = { juce::jlimit (0.0f, 1.0f, xyEditPad.axisValues[0]),
                      juce::jlimit (0.0f, 1.0f, xyEditPad.axisValues[1]) };
}

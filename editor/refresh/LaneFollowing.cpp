/*
 * Each refresh tick reads the processor's lane masks and values and turns them into what the knobs
 * and the XY pad show. Both follow methods take the moment to show from lanePlayPosition; the XY
 * one goes through automatedControlPosition, which gives 0..1 positions, while the knob one keeps
 * to knob values. The following flags outlive a tick, which is how a knob gets its single reset.
 * Knobs are set without notification, so showing a lane does not run their value callbacks.
 */
#include "editor/PluginEditor.h"

#include "editor/shell/EditorClock.h"
#include "editor/sound/KnobScale.h"
#include "editor/refresh/LanePosition.h"
#include "editor/shell/MouseState.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// Knobs and the XY dot that follow recorded automation lanes while the transport plays.
// Each tick a knob whose parameter a lane drives shows the lane's value at the play
// position; when the lane stops driving it, the knob goes back once to the stored value.
// A knob the mouse holds is never moved.

namespace
{
// A trail point starts at 0.25 and ages by 0.04 a tick, so it reaches 1 and stops changing after
// 19 ticks.
constexpr float kTrailAgeStep = 0.04f, kNewTrailAge = 0.25f;
constexpr float kDotMoveThreshold = 0.002f, kCornerGlide = 0.35f;
constexpr double kKnobTolerance = 1.0e-6;
const juce::Rectangle<int> kPadAndStrips { 326, 472, 776, 164 };

bool bitSet (uint64_t mask, int bit) noexcept
{
    // The range test comes first because shifting a 64-bit value by a negative count or by 64 and
    // more is undefined.
    return bit >= 0 && bit < 64 && ((mask >> bit) & 1u) != 0;
}

// A knob follows while it can be seen; the EQ knobs of the EQ and MASTER pages also while
// their page hides them.
bool knobShows (const juce::Slider& knob, int page)
{
    if (knob.isShowing())
        return true;
    return (page == quav::pageEq || page == quav::pageMaster) && knob.getProperties().contains ("quavEqKnob");
}

void setKnob (juce::Slider& knob, double value)
{
    if (std::abs (knob.getValue() - value) > kKnobTolerance)
        knob.setValue (value, juce::dontSendNotification);
}

// The master knobs are in their rows' own units.
double onMasterKnob (const juce::Slider& knob, double value)
{
    // A lane value that is not finite leaves the knob where it is: setKnob then sees no
    // difference.
    return std::isfinite (value) ? value : knob.getValue();
}

double onTrackKnob (const juce::Slider& knob, int row, double value)
{
    return quav::knobValueForParameter (row, value, knob.getValue());
}
} // namespace

double QUAVAudioProcessorEditor::lanePlayPosition() const
{
    const auto& p = audioProcessor;
    return quav::lanes::playPosition (p.lastBlockStep.load(), p.lastBlockTimeMs.load(), quav::editorNowMs(),
                                      p.sampleRate.load(), p.lastBlockSamplesPerStep.load());
}

// Negative ids are master rows, counted down from -1: id -1 is row 0 and id -39 is row 38. When
// the transport is stopped, the id or track is out of range or no lane drives the row, the
// target's own position is returned instead.
float QUAVAudioProcessorEditor::automatedControlPosition (int id, int track) const
{
    const auto& p = audioProcessor;
    const bool playing = p.transportRunning.load();
    if (id < 0)
    {
        const int g = -1 - id;
        if (! playing || g >= quav::kNumGlobalParams || ! bitSet (p.globalLaneMask.load(), g))
            return p.getXyTargetPosition (id, track);
        return quav::lanes::xyPositionOfValue (id, p.getGlobalLaneValue (g, lanePlayPosition()));
    }
    if (! playing || id >= quav::kNumTrackParams || ! quav::validTrack (track) ||
        ! bitSet (p.trackLaneMask[(size_t)track].load(), id))
        return p.getXyTargetPosition (id, track);
    return quav::lanes::xyPositionOfValue (id, p.getTrackLaneValue (track, id, lanePlayPosition()));
}

void QUAVAudioProcessorEditor::followKnobLanes()
{
    auto& p = audioProcessor;
    const bool playing = p.transportRunning.load();
    // Taken once, so that all knobs of this tick show the same moment. The 0.0 is never read, as
    // nothing follows while the transport is stopped.
    const double position = playing ? lanePlayPosition() : 0.0;
    const uint64_t globalMask = p.globalLaneMask.load();

    // Flag i belongs to entry i of the table. Entries added since the last tick start as not
    // following and so are owed no reset.
    globalKnobsFollowing.resize (globalKnobTargets.size(), false);
    for (size_t i = 0; i < globalKnobTargets.size(); ++i)
    {
        const auto& entry = globalKnobTargets[i];
        const int g = entry.param;
        if (entry.slider == nullptr || g < 0 || g >= quav::kNumGlobalParams)
            continue;
        auto& knob = *entry.slider;
        const bool follows = playing && bitSet (globalMask, g) && knobShows (knob, currentPage);
        // The hand wins; a reset owed to the knob waits for the release.
        if (quav::mouse::holds (knob))
            continue;
        if (follows)
            setKnob (knob, onMasterKnob (knob, p.getGlobalLaneValue (g, position)));
        else if (globalKnobsFollowing[i])
            setKnob (knob, onMasterKnob (knob, p.getGlobalParam (g)));
        // Set only after the hold check, so a lane that ends under the mouse leaves the flag true
        // until release. A knob that gets hidden also counts as no longer following and is put
        // back once.
        globalKnobsFollowing[i] = follows;
    }

    lockTargetsFollowing.resize (lockTargets.size(), false);
    for (size_t i = 0; i < lockTargets.size(); ++i)
    {
        const auto& entry = lockTargets[i];
        const int row = entry.param;
        // A negative track in the table means the knob shows whichever track is selected.
        const int track = entry.track < 0 ? selectedTrack : entry.track;
        if (entry.slider == nullptr || row < 0 || row >= quav::kNumTrackParams || ! quav::validTrack (track))
            continue;
        // An open lock view shows the step's locks on the selected track's knobs.
        if (lockViewStep >= 0 && track == selectedTrack)
            continue;
        auto& knob = *entry.slider;
        const bool follows =
            playing && bitSet (p.trackLaneMask[(size_t)track].load(), row) && knobShows (knob, currentPage);
        if (quav::mouse::holds (knob))
            continue;
        if (follows)
            setKnob (knob, onTrackKnob (knob, row, p.getTrackLaneValue (track, row, position)));
        else if (lockTargetsFollowing[i])
            setKnob (knob, onTrackKnob (knob, row, p.getTrackParam (track, row)));
        lockTargetsFollowing[i] = follows;
    }
}

void QUAVAudioProcessorEditor::followXyLanes()
{
    if (currentPage != quav::pageXy)
        return;
    auto& p = audioProcessor;
    auto& pad = xyEditPad;
    bool changed = false;

    for (auto& point : pad.trail)
        if (point.fade < 1.0f)
        {
            point.fade = std::min (1.0f, point.fade + kTrailAgeStep);
            changed = true;
        }

    const bool playing = p.transportRunning.load();
    const auto& targets = pad.mode ? pad.cornerTargets : pad.axisTargets;
    // A pad held still keeps writing its values into the lanes while REC and PLAY run.
    if (pad.touched && ! xyEditDrive.driveOn && playing && p.recording.load())
    {
        const int track = xyMoveTrack();
        for (size_t k = 0; k < 4; ++k)
            setXyTargetValue (targets[k], track, pad.mode ? pad.cornerValues[k] : pad.axisValues[k]);
    }

    // The old flag is kept for the comparison at the end, so the tick on which following starts or
    // stops repaints even if no value moved.
    const bool wasPlayingRecording = xyPlayingRecording;
    xyPlayingRecording = false;
    if (! pad.touched && ! xyEditDrive.driveOn)
    {
        // An index below kXyMasterPad is itself the track; otherwise the targets refer to the
        // selected track.
        const int track = xyEditIndex < quav::kXyMasterPad ? xyEditIndex : selectedTrack;
        std::array<float, 4> values {};
        for (size_t k = 0; k < 4; ++k)
        {
            const int id = targets[k];
            values[k] = automatedControlPosition (id, track);
            // One driven target out of four is enough to count as playing a recording; the others
            // show their own target positions.
            const bool driven = id < 0 ? bitSet (p.globalLaneMask.load(), -1 - id)
                                       : quav::validTrack (track) && bitSet (p.trackLaneMask[(size_t)track].load(), id);
            xyPlayingRecording = xyPlayingRecording || (playing && driven);
        }

        if (! pad.mode)
        {
            // The differences must be taken before axisValues is overwritten below. Moves of 0.001
            // across and 0.0015 up add to 0.0025, which passes the 0.002 threshold and leaves a
            // trail point; a dot at rest leaves none.
            const float dx = values[0] - pad.axisValues[0], dy = values[1] - pad.axisValues[1];
            changed = changed || values != pad.axisValues;
            pad.axisValues = values;
            if (xyPlayingRecording && std::abs (dx) + std::abs (dy) > kDotMoveThreshold)
            {
                // The trail is a ring: trailHead is the next slot to write, and once it has
                // wrapped, the new point replaces the oldest.
                pad.trail[(size_t)pad.trailHead] = { values[0], values[1], kNewTrailAge };
                pad.trailHead = (pad.trailHead + 1) % quav::kXyTrailPoints;
            }
        }
        else
        {
            changed = changed || values != pad.cornerValues;
            pad.cornerValues = values;
            if (xyPlayingRecording)
            {
                // A corner marked minus works in reverse, so its value is turned round to get back
                // the weight the dot gave it.
                std::array<float, 4> w {};
                for (size_t k = 0; k < 4; ++k)
                    w[k] = pad.cornerMinus[k] ? 1.0f - values[k] : values[k];
                const float sum = w[0] + w[1] + w[2] + w[3];
                // With nearly no weight on any corner there is no point to aim for and the
                // division would blow up, so the dot stays put.
                if (sum > 0.001f)
                {
                    // The dot glides toward the point whose corner weights match the lanes.
                    pad.axisValues[0] += kCornerGlide * ((w[1] + w[3]) / sum - pad.axisValues[0]);
                    // Corners 1 and 3 pull toward x = 1, corners 0 and 1 toward y = 1. With all
                    // the weight on corner 1 the aim is (1, 1), and a y of 0.5 moves to 0.5 + 0.35
                    // * 0.5 = 0.675 in this tick.
                    pad.axisValues[1] += kCornerGlide * ((w[0] + w[1]) / sum - pad.axisValues[1]);
                    changed = true;
                }
            }
        }
    }
    if (changed || wasPlayingRecording != xyPlayingRecording)
        repaintPanelArea (kPadAndStrips);
}

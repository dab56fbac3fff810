#include "editor/PluginEditor.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// Shift-click on a step writes the control touched last onto exactly that step: a PROB,
// MICRO or RATCH slider's value, or a lock of the last turned knob. The first Shift-click
// after a knob drag takes the knob's new value as the lock and puts the track back where the
// drag began, so the move ends up only on the clicked steps. The undo step comes from the
// snapshot the release asks for.

namespace
{
constexpr float kSameLock = 0.0001f;
constexpr float kTrackMoved = 0.000001f;

juce::String rowName (int row)
{
    return quav::trackParamRanges[juce::jlimit (0, quav::kNumTrackParams - 1, row)].name;
}

// Large values read as whole numbers (3000 Hz), small ones with two decimals.
juce::String lockNumber (float value)
{
    return std::abs (value) >= 100.0f ? juce::String (juce::roundToInt (value)) : juce::String (value, 2);
}
} // namespace

void QUAVAudioProcessorEditor::handleStepWriteClick (int step)
{
    if (! quav::validStep (step) || ! trackSelected())
        return;
    if (lastTouched.stepTarget >= 0 && ! lastTouched.isGlobal)
        writeStepProperty (step, lastTouched.stepTarget);
    else if (const int param = lastTouched.isGlobal ? -1 : lastTouched.target; param >= 0)
        writeKnobLock (step, param);
    else
    {
        showStatusLine ("LOCK  |  TOUCH A KNOB, THEN SHIFT+CLICK STEPS");
        return;
    }
    showStepStates();
    refreshStepTooltips();
    repaint();
}

void QUAVAudioProcessorEditor::writeStepProperty (int step, int property)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    const auto stepWords = "STEP " + juce::String (step + 1) + "  |  ";
    auto& p = audioProcessor;
    if (property == 2)
    {
        const int count = juce::roundToInt (ratchetSlider.getValue());
        p.ratchets[i].store (juce::jlimit (1, 4, count));
        showStatusLine (stepWords + "RATCHET x" + juce::String (count));
    }
    else if (property == 1)
    {
        const float micro = (float)microSlider.getValue() / 100.0f;
        p.microtiming[i].store (juce::jlimit (-0.2f, 0.2f, micro));
        showStatusLine (stepWords + "MICRO " + juce::String (micro, 2));
    }
    else
    {
        const float probability = (float)probabilitySlider.getValue() / 100.0f;
        p.probabilities[i].store (juce::jlimit (0.0f, 1.0f, probability));
        showStatusLine (stepWords + "PROB " + juce::String (juce::roundToInt (probability * 100.0f)) + "%");
    }
}

void QUAVAudioProcessorEditor::writeKnobLock (int step, int param)
{
    const int t = selectedTrack;
    auto& p = audioProcessor;
    const auto stepWords = "STEP " + juce::String (step + 1) + "  |  ";
    const bool recordMatches = knobDrag.param == param && knobDrag.track == t;
    const float value = recordMatches && knobDrag.used ? knobDrag.lockValue : p.getTrackParam (t, param);

    if (float held = 0.0f; p.getStepLock (t, step, param, held) && std::abs (held - value) < kSameLock)
    {
        p.clearStepLock (t, step, param);
        const auto restored = recordMatches ? restoreKnobDragStart (value) : juce::String();
        showStatusLine (stepWords + "UNLOCKED " + rowName (param) + restored);
        return;
    }
    if (! p.setStepLock (t, step, param, value))
    {
        showStatusLine (stepWords + "LOCKS FULL (8)");
        return;
    }
    p.pattern[(size_t)quav::stepIndex (t, step)].store (true);
    const auto restored = recordMatches ? restoreKnobDragStart (value) : juce::String();
    showStatusLine (stepWords + "LOCK " + rowName (param) + " " + lockNumber (value) + restored);
}

juce::String QUAVAudioProcessorEditor::restoreKnobDragStart (float lockedValue)
{
    if (! knobDrag.used)
    {
        knobDrag.lockValue = lockedValue;
        knobDrag.used = true;
    }
    const int t = knobDrag.track;
    const int param = knobDrag.param;
    if (std::abs (audioProcessor.getTrackParam (t, param) - knobDrag.startValue) < kTrackMoved)
        return {};
    audioProcessor.setTrackParam (t, param, knobDrag.startValue);
    refreshSamplePage();
    return "  |  TRACK " + rowName (param) + " BACK TO " + lockNumber (knobDrag.startValue);
}

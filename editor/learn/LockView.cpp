#include "editor/PluginEditor.h"

#include "editor/shell/EditorClock.h"
#include "editor/sound/KnobScale.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// A step's lock view: holding a step key for 350 ms shows that step's locks on the
// selected track's knobs, and turning one of them locks it on the step while the track
// keeps its own value. A click on the step, Esc or a refresh of the sound pages closes the
// view and the knobs show the tracks' values again.

namespace
{
constexpr double kLockViewPressMs = 350.0;

void showOnKnob (juce::Slider& knob, int param, float value)
{
    knob.setValue (quav::knobValueForParameter (param, value, knob.getValue()), juce::dontSendNotification);
}
} // namespace

void QUAVAudioProcessorEditor::showLockTargetValues (bool stepLocks)
{
    const int step = lockViewStep;
    for (size_t i = 0; i < lockTargets.size(); ++i)
    {
        const auto& target = lockTargets[i];
        const int track = lockTargetTrack (target.track);
        if (target.slider == nullptr || (stepLocks && track != selectedTrack))
            continue;
        float value = audioProcessor.getTrackParam (track, target.param);
        if (stepLocks)
            audioProcessor.getStepLock (track, step, target.param, value);
        showOnKnob (*target.slider, target.param, value);
    }
}

void QUAVAudioProcessorEditor::showLockViewHint (int step)
{
    if (! quav::validStep (step))
        return;
    closeLockView();
    lockViewStep = step;
    lockViewBaseValues.assign (lockTargets.size(), 0.0f);
    for (size_t i = 0; i < lockTargets.size(); ++i)
        lockViewBaseValues[i] =
            audioProcessor.getTrackParam (lockTargetTrack (lockTargets[i].track), lockTargets[i].param);
    showLockTargetValues (true);

    auto& key = stepKeys[(size_t)step];
    key.getProperties().set ("quavLockView", true);
    key.repaint();
    showStatusLine ("STEP " + juce::String (step + 1) +
                    "  |  LOCK VIEW  |  TURN A CONTROL TO LOCK IT  |  CLICK THE STEP OR ESC TO FINISH");
}

void QUAVAudioProcessorEditor::closeLockView()
{
    const int step = lockViewStep;
    if (step < 0)
        return;
    if (quav::validStep (step))
    {
        auto& key = stepKeys[(size_t)step];
        key.getProperties().remove ("quavLockView");
        key.repaint();
    }
    lockViewStep = -1;
    lockViewByHold = false;
    showLockTargetValues (false);
    showStatusLine ("STEP " + juce::String (step + 1) + "  |  LOCK VIEW CLOSED");
}

bool QUAVAudioProcessorEditor::closeLockViewByKey (const juce::KeyPress& key)
{
    if (key.getKeyCode() != juce::KeyPress::escapeKey || key.getModifiers().isAnyModifierKeyDown() || lockViewStep < 0)
        return false;
    closeLockView();
    return true;
}

void QUAVAudioProcessorEditor::openLockViewAfterPress()
{
    const int step = pressedStepKey;
    if (! quav::validStep (step) || step == lockViewStep || stepDrag.moved)
        return;
    if (rightPress || juce::ModifierKeys::currentModifiers.isAnyModifierKeyDown())
        return;
    if (quav::editorNowMs() - stepPressTime < kLockViewPressMs)
        return;
    showLockViewHint (step);
    lockViewByHold = true;
}

bool QUAVAudioProcessorEditor::closeLockViewByClick (int step)
{
    // The release of the press that opened the view never gets here (its click is
    // swallowed); a later click on that step only closes the view, one on another step
    // closes it and goes on.
    if (step == lockViewStep)
    {
        stepKeys[(size_t)step].setToggleState (stepIsOn (step), juce::dontSendNotification);
        closeLockView();
        return true;
    }
    closeLockView();
    return false;
}

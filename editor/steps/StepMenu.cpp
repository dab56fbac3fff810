#include "editor/PluginEditor.h"

#include "editor/shell/EditorClock.h"
#include "editor/steps/StepFieldAccess.h"
#include "editor/steps/StepKeyProperties.h"
#include "processor/PluginProcessor.h"

// A step key's press tracking and its right-click menu. The key's state changes arrive
// before its click: a press is noted with its time (the refresh timer opens the lock view
// of a long one), and the release of a right press opens the step's menu instead of
// toggling the step.

void QUAVAudioProcessorEditor::setupStepMenu()
{
    for (int s = 0; s < quav::kNumSteps; ++s)
    {
        auto& key = stepKeys[(size_t)s];
        key.onStateChange = [this, s] { showStepMenu (s); };
        key.addMouseListener (&stepPressWatcher, false);
    }
}

void QUAVAudioProcessorEditor::showStepMenu (int step)
{
    if (! quav::validStep (step))
        return;
    auto& key = stepKeys[(size_t)step];
    const auto state = key.getState();
    if (state == juce::Button::buttonDown)
    {
        if (pressedStepKey != step)
        {
            pressedStepKey = step;
            stepPressTime = quav::editorNowMs();
        }
        return;
    }
    if (pressedStepKey != step)
        return;
    pressedStepKey = -1;

    // The framework clicks the key when the button is let go over it, not when the pointer
    // is dragged off it with the button still down; a swallow armed for a click that never
    // comes would eat the next real one.
    const bool clickFollows = ! key.isMouseButtonDown();
    if (lockViewStep == step && ! rightPress)
    {
        // The release of the long press that opened the view leaves the step as it is.
        if (lockViewByHold)
        {
            lockViewByHold = false;
            if (clickFollows)
                ignoredClickStep = step;
        }
        return;
    }
    if (! rightPress)
        return;

    rightPress = false;
    if (clickFollows)
        ignoredClickStep = step;
    key.setToggleState (stepIsOn (step), juce::dontSendNotification);
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    quav::stepmenu::makeStepMenu (stepMenuFacts (step))
        .showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&key),
                        [safe, step] (int id)
                        {
                            if (safe != nullptr)
                                safe->applyStepMenuChoice (step, id);
                        });
}

bool QUAVAudioProcessorEditor::swallowReleasedClick (int step)
{
    if (! quav::validStep (step) || step != ignoredClickStep)
        return false;
    ignoredClickStep = -1;
    stepKeys[(size_t)step].setToggleState (stepIsOn (step), juce::dontSendNotification);
    return true;
}

quav::stepmenu::StepFacts QUAVAudioProcessorEditor::stepMenuFacts (int step) const
{
    quav::stepmenu::StepFacts facts;
    facts.step = step;
    facts.fields = quav::readStepFields (audioProcessor, selectedTrack, step);
    facts.lockCount = quav::stepKeyMarks (audioProcessor, selectedTrack, step).lockCount;
    facts.stepPage = stepPage;
    facts.stepClipboardFull = stepClipboardFull;
    facts.pageClipboardFull = pageClipboardFull;
    facts.patternClipboardFull = patternClipboardFull;
    return facts;
}

#include "editor/PluginEditor.h"

#include "editor/steps/StepKeyRules.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// A click on a step key. The key has already flipped its own toggle state when the click
// arrives; the modifier keys and the editor's step modes decide what the click writes.
// Only the accent click records its own undo step; every other click is recorded by the
// snapshot the release asks for.

namespace
{
juce::String stepWords (int step)
{
    return "STEP " + juce::String (step + 1) + "  |  ";
}

int wholePercent (float fraction)
{
    return (int)std::round (fraction * 100.0f);
}
} // namespace

void QUAVAudioProcessorEditor::handleStepClick (int step)
{
    if (swallowReleasedClick (step))
        return;
    // A paint stroke that comes back to its first key ends there with a click of the key;
    // the stroke has written that step already.
    if (stepDrag.moved)
    {
        stepKeys[(size_t)juce::jlimit (0, quav::kNumSteps - 1, step)].setToggleState (stepIsOn (step),
                                                                                      juce::dontSendNotification);
        return;
    }
    const int t = selectedTrack;
    if (! quav::validTrack (t) || ! quav::validStep (step))
    {
        stepKeys[(size_t)juce::jlimit (0, quav::kNumSteps - 1, step)].setToggleState (false,
                                                                                      juce::dontSendNotification);
        return;
    }

    const auto mods = juce::ModifierKeys::getCurrentModifiers();
    if (mods.isAltDown())
    {
        // The press itself previews the step; the click changes nothing.
        stepKeys[(size_t)step].setToggleState (stepIsOn (step), juce::dontSendNotification);
        return;
    }
    if (mods.isCommandDown())
    {
        toggleStepAccent (step);
        showStepEdited();
        return;
    }
    if (mods.isShiftDown())
    {
        stepKeys[(size_t)step].setToggleState (stepIsOn (step), juce::dontSendNotification);
        handleStepWriteClick (step);
        return;
    }
    if (closeLockViewByClick (step))
        return;

    const bool slicePicked = dragState.placeSlice >= 0 && dragState.placeTrack == t;
    if (ratchWriteMode.active)
        writeStepRatchet (step);
    else if (microWriteMode.active)
        writeStepMicro (step);
    else if (probWriteMode.active)
        writeStepProbability (step);
    else if (slicePlaceMode && slicePicked)
        placeSliceOnStep (step);
    else
        writeStepOnOff (step);
    showStepEdited();
}

void QUAVAudioProcessorEditor::writeStepOnOff (int step)
{
    const bool on = stepKeys[(size_t)step].getToggleState();
    audioProcessor.pattern[(size_t)quav::stepIndex (selectedTrack, step)].store (on);
    showStatusLine (stepWords (step) + (on ? "ON" : "OFF"));
}

void QUAVAudioProcessorEditor::toggleStepAccent (int step)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    const bool wasAccented = audioProcessor.accents[i].load();
    audioProcessor.accents[i].store (! wasAccented);
    // An accent on a silent step would never be heard: accenting switches the step on.
    if (! wasAccented)
        audioProcessor.pattern[i].store (true);
    stepKeys[(size_t)step].setToggleState (audioProcessor.pattern[i].load(), juce::dontSendNotification);
    refreshStepTooltips();
    pushHistory();
    showStatusLine (stepWords (step) + (wasAccented ? "NO ACCENT" : "ACCENT"));
}

void QUAVAudioProcessorEditor::writeStepRatchet (int step)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    const int count = juce::jlimit (1, 4, ratchWriteMode.value);
    auto& key = stepKeys[(size_t)step];
    key.setToggleState (true, juce::dontSendNotification);
    audioProcessor.pattern[i].store (true);
    audioProcessor.ratchets[i].store (count);
    // The step marks first: the write's own help text below replaces the lock text.
    refreshStepTooltips();
    key.setButtonText (quav::stepkeys::ratchetCaption (step, audioProcessor.sliceAddresses[i].load(),
                                                       audioProcessor.pitchLocks[i].load(), count));
    key.setTooltip ("Step " + juce::String (step + 1) + " Ratchet x" + juce::String (count));
    showStatusLine (stepWords (step) + "RATCHET x" + juce::String (count));
}

void QUAVAudioProcessorEditor::writeStepMicro (int step)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    const auto value = std::isfinite (microWriteMode.value) ? microWriteMode.value : 0.0f;
    stepKeys[(size_t)step].setToggleState (true, juce::dontSendNotification);
    audioProcessor.pattern[i].store (true);
    audioProcessor.microtiming[i].store (juce::jlimit (-0.2f, 0.2f, value));
    refreshStepTooltips();
    const int percent = wholePercent (value);
    const auto shown = (percent > 0 ? "+" : "") + juce::String (percent) + "%";
    stepKeys[(size_t)step].setTooltip ("Step " + juce::String (step + 1) + " Microtiming " + shown);
    showStatusLine (stepWords (step) + "MICRO " + shown);
}

void QUAVAudioProcessorEditor::writeStepProbability (int step)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    const auto value = std::isfinite (probWriteMode.value) ? probWriteMode.value : 1.0f;
    stepKeys[(size_t)step].setToggleState (true, juce::dontSendNotification);
    audioProcessor.pattern[i].store (true);
    audioProcessor.probabilities[i].store (juce::jlimit (0.0f, 1.0f, value));
    refreshStepTooltips();
    const auto shown = juce::String (wholePercent (value)) + "%";
    stepKeys[(size_t)step].setTooltip ("Step " + juce::String (step + 1) + " Probability " + shown);
    showStatusLine (stepWords (step) + "PROB " + shown);
}

void QUAVAudioProcessorEditor::placeSliceOnStep (int step)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    const int slice = dragState.placeSlice;
    auto& key = stepKeys[(size_t)step];
    const auto sliceWords = "SLICE " + juce::String (slice + 1);

    // A second click on a lit step that holds this slice takes it away again.
    if (audioProcessor.pattern[i].load() && audioProcessor.sliceAddresses[i].load() == slice && ! key.getToggleState())
    {
        audioProcessor.pattern[i].store (false);
        audioProcessor.sliceAddresses[i].store (-1);
        showStepStates();
        refreshStepTooltips();
        key.setButtonText (stepCaptionFor (step)); // the slice is gone from the caption too
        showStatusLine (stepWords (step) + sliceWords + "  |  REMOVED");
        return;
    }
    key.setToggleState (true, juce::dontSendNotification);
    audioProcessor.pattern[i].store (true);
    audioProcessor.sliceAddresses[i].store (slice);
    refreshStepTooltips();
    key.setButtonText (stepCaptionFor (step));
    showStatusLine (stepWords (step) + sliceWords + "  |  PLACED");
}

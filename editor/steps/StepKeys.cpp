/*
 * Creates the step keys hidden, then lets showStepPageKeys reveal one page and colour them.
 * Afterwards the caption and state helpers read the processor afresh on each call and keep no
 * copy, so whoever changes a step calls the matching refresh. Without a valid track the keys read
 * as off and show bare step numbers.
 */
#include "editor/PluginEditor.h"

#include "editor/steps/StepKeyRules.h"
#include "processor/PluginProcessor.h"

// The 64 step keys: key i always stands for step i of the selected track, and the sixteen
// keys of the shown step page are the visible ones. Here they are built and filled from
// the processor; the click is StepClicks.cpp, the colours StepKeyColours.cpp.

namespace
{
constexpr juce::uint32 kStepKey = 0xff242320;
constexpr juce::uint32 kStepKeyOn = 0xffef6c35;
constexpr int kStepsPerPage = 16;
constexpr int kStepPages = 4;
} // namespace

void QUAVAudioProcessorEditor::setupStepKeys()
{
    for (int s = 0; s < quav::kNumSteps; ++s)
    {
        auto& key = stepKeys[(size_t)s];
        key.setButtonText (stepCaptionFor (s));
        // The property is left unset for role 0, so its absence is what marks an ordinary step.
        if (const auto role = quav::stepkeys::beatRole (s); role > 0)
            key.getProperties().set ("quavBeatRole", role);
        key.getProperties().set ("quavIsStep", true);
        // The key flips its own toggle state before onClick runs, so the click handler meets a key
        // that has already changed while the pattern has not.
        key.setClickingTogglesState (true);
        // Starting values: refreshStepKeys, reached through showStepPageKeys below, sets these
        // same four colour ids for each step.
        setSkinnedColour (key, juce::TextButton::buttonColourId, kStepKey);
        setSkinnedColour (key, juce::TextButton::buttonOnColourId, kStepKeyOn);
        setFixedColour (key, juce::TextButton::textColourOffId, juce::Colours::white);
        setFixedColour (key, juce::TextButton::textColourOnId, juce::Colours::black);
        key.setToggleState (stepIsOn (s), juce::dontSendNotification);
        key.onClick = [this, s] { handleStepClick (s); };
        // Added without being made visible; showStepPageKeys decides which sixteen appear.
        addChildComponent (key);
    }
    showStepPageKeys (stepPage);
}

bool QUAVAudioProcessorEditor::stepIsOn (int step) const
{
    if (! quav::validTrack (selectedTrack) || ! quav::validStep (step))
        return false;
    return audioProcessor.pattern[(size_t)quav::stepIndex (selectedTrack, step)].load();
}

juce::String QUAVAudioProcessorEditor::stepCaptionFor (int step) const
{
    if (! quav::validTrack (selectedTrack) || ! quav::validStep (step))
        return quav::stepkeys::caption (step, -1, 0.0f);
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    return quav::stepkeys::caption (step, audioProcessor.sliceAddresses[i].load(), audioProcessor.pitchLocks[i].load());
}

void QUAVAudioProcessorEditor::refreshStepKeyCaptions()
{
    for (int s = 0; s < quav::kNumSteps; ++s)
        stepKeys[(size_t)s].setButtonText (stepCaptionFor (s));
}

// Returns to the first page before the states and captions are read again, for when the step data
// may have changed as a whole.
void QUAVAudioProcessorEditor::syncStepKeys()
{
    setStepPage (0, false);
    showStepStates();
    refreshStepKeyCaptions();
    repaint();
}

// An out-of-range page is clamped, so 7 shows page 3. A key belongs to page s / 16: step 37 is on
// page 2.
void QUAVAudioProcessorEditor::showStepPageKeys (int page)
{
    const int shown = juce::jlimit (0, kStepPages - 1, page);
    // Compared before stepPage is overwritten, otherwise a move could not be noticed.
    const bool moved = shown != stepPage;
    stepPage = shown;
    for (int s = 0; s < quav::kNumSteps; ++s)
        stepKeys[(size_t)s].setVisible (s / kStepsPerPage == stepPage);
    // A new layout is needed only when other keys have come into view; the colours below are
    // refreshed regardless, since the page keys depend on stepPage.
    if (moved)
        resized();
    refreshStepKeys();
}

#include "editor/PluginEditor.h"

#include "editor/steps/StepKeyProperties.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The step keys' own press gestures, heard by the editor as the keys' mouse listener. An
// Alt press previews the step, a right press is left to the step menu, and a left press
// starts a paint stroke: dragging over the keys of the page writes the opposite of the
// first key's state into every key entered, each once. A press that never leaves its key
// paints nothing and is the key's click; the stroke's undo step is the snapshot that
// follows the release.

namespace
{
constexpr int kKeysPerPage = 16;
constexpr int kLastPage = quav::kNumSteps / kKeysPerPage - 1;

juce::String previewText (int step, int lockCount)
{
    auto text = "STEP " + juce::String (step + 1) + "  |  PREVIEW";
    if (lockCount >= 1)
        text << "  |  " << lockCount << " LOCK" << (lockCount >= 2 ? "S" : "");
    return text;
}
} // namespace

bool QUAVAudioProcessorEditor::handleStepKeyMouseDown (int step, const juce::MouseEvent& event)
{
    if (! quav::validStep (step))
        return false;
    if (event.mods.isRightButtonDown())
    {
        rightPress = true;
        return true;
    }

    const int track = selectedTrack;
    if (event.mods.isAltDown())
    {
        if (quav::validTrack (track))
            audioProcessor.pendingStepAudition.store (quav::stepIndex (track, step));
        showStatusLine (previewText (step, quav::stepKeyMarks (audioProcessor, track, step).lockCount));
        return true;
    }

    // A write mode or a slice picked for PLACE gives the click its own meaning.
    const bool writeMode = probWriteMode.active || microWriteMode.active || ratchWriteMode.active;
    const bool placing = dragState.placeSlice >= 0 && dragState.placeTrack == track;
    if (writeMode || placing)
        return false;

    stepDrag = {};
    stepDrag.active = true;
    stepDrag.startStep = step;
    stepDrag.painted[(size_t)step] = true;
    stepDrag.value =
        ! quav::validTrack (track) || ! audioProcessor.pattern[(size_t)quav::stepIndex (track, step)].load();
    return true;
}

bool QUAVAudioProcessorEditor::handleStepKeyMouseDrag (const juce::MouseEvent& event)
{
    if (! stepDrag.active)
        return false;

    int entered = -1;
    const int first = std::clamp (stepPage, 0, kLastPage) * kKeysPerPage;
    for (int s = first; s < first + kKeysPerPage && entered < 0; ++s)
    {
        auto& key = stepKeys[(size_t)s];
        if (key.isVisible() && getLocalArea (&key, key.getLocalBounds()).contains (event.getPosition()))
            entered = s;
    }
    if (entered < 0 || stepDrag.painted[(size_t)entered])
        return true;

    const auto paint = [this] (int s)
    {
        stepDrag.painted[(size_t)s] = true;
        if (quav::validTrack (selectedTrack))
            audioProcessor.pattern[(size_t)quav::stepIndex (selectedTrack, s)].store (stepDrag.value);
        stepKeys[(size_t)s].setToggleState (stepDrag.value, juce::dontSendNotification);
    };
    // The first key left behind joins the stroke as it leaves, and only then: entering
    // later keys never writes it again.
    if (! stepDrag.moved && quav::validStep (stepDrag.startStep))
        paint (stepDrag.startStep);
    stepDrag.moved = true;
    paint (entered);

    showStepEdited();
    showStatusLine (stepDrag.value ? "STEP PAINT  |  ON" : "STEP PAINT  |  ERASE");
    return true;
}

bool QUAVAudioProcessorEditor::handleStepKeyMouseUp (const juce::MouseEvent&)
{
    if (! stepDrag.active)
        return false;
    const bool moved = stepDrag.moved;
    stepDrag = {};
    if (moved)
        showStepEdited();
    return true;
}

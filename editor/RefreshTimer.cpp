#include "editor/PluginEditor.h"

#include "editor/EditorClock.h"

// The one refresh timer of the panel. Every tick runs its steps in a fixed order, each a
// method of its own; a step reads what it needs and returns quickly.

namespace
{
constexpr int kRefreshIntervalMs = 33;
constexpr int kTicksPerBlock = 8;

// The button state of the desktop's main mouse: the first source of mouse type, or the
// first source of any type when none is a mouse (a touch screen).
bool mouseButtonHeld()
{
    const auto& sources = juce::Desktop::getInstance().getMouseSources();
    for (const auto& source : sources)
        if (source.isMouse())
            return source.isDragging();
    return ! sources.isEmpty() && sources.getReference (0).isDragging();
}
} // namespace

void QUAVAudioProcessorEditor::startRefreshTimer()
{
    startTimer (kRefreshIntervalMs);
}

void QUAVAudioProcessorEditor::timerCallback()
{
    advanceTickCounter();
    takeDeferredUndoStep();
}

void QUAVAudioProcessorEditor::advanceTickCounter()
{
    refreshTick = (refreshTick + 1) % kTicksPerBlock;
}

void QUAVAudioProcessorEditor::takeDeferredUndoStep()
{
    // While a button is held the snapshot stays due: a drag becomes one step, after release.
    if (! historyReady || snapshotDueTime <= 0.0 || quav::editorNowMs() < snapshotDueTime || mouseButtonHeld())
        return;
    snapshotDueTime = 0.0;
    pushHistory();
}

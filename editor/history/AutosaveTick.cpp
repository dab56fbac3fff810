#include "editor/PluginEditor.h"

#include "editor/history/AutosaveFiles.h"
#include "editor/shell/EditorClock.h"
#include "editor/shell/MouseState.h"
#include "processor/PluginProcessor.h"

// Autosave, one step of the refresh tick: every 30 s, when the state differs from the last
// one this panel saved, it is written as a project file. The first check of a panel only
// schedules the next; a held mouse button or a state before the first undo snapshot waits
// a full period more. A failed write leaves the last saved state as it was, so the next
// check tries again.

namespace
{
constexpr double kAutosavePeriodMs = 30000.0;
} // namespace

void QUAVAudioProcessorEditor::autosaveIfDue()
{
    const double now = quav::editorNowMs();
    if (now < nextAutosaveTime)
        return;
    if (nextAutosaveTime > 0.0 && historyReady && ! quav::mouse::mainButtonHeld())
    {
        juce::MemoryBlock state;
        audioProcessor.getStateInformation (state);
        if (state != lastAutosaveState &&
            quav::autosave::writeAndPrune (quav::autosave::folder(), state, juce::Time::getCurrentTime()))
        {
            lastAutosaveState = std::move (state);
            if (audioProcessor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
                quav::autosave::saveStandaloneState();
        }
    }
    nextAutosaveTime = now + kAutosavePeriodMs;
}

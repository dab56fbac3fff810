#include "editor/history/PartMoveHistory.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"
#include "project/UndoHistory.h"

#include <utility>

namespace quav::history
{
namespace
{
const juce::Identifier kKeptKey ("quavChangeBeforePartMove");

// Held in the panel's properties, one per panel.
struct KeptChange final : juce::ReferenceCountedObject
{
    juce::MemoryBlock state;
    // The due time of the gesture step the copy was taken for (or that was recorded last):
    // every gesture sets a new one.
    double gestureDue = 0.0;
};

KeptChange& keptChangeOf (QUAVAudioProcessorEditor& editor)
{
    auto& properties = editor.getProperties();
    if (auto* kept = dynamic_cast<KeptChange*> (properties[kKeptKey].getObject()))
        return *kept;
    auto* kept = new KeptChange();
    properties.set (kKeptKey, juce::var (kept));
    return *kept;
}

bool partMoveWaiting (const QUAVAudioProcessorEditor& editor)
{
    const auto& p = editor.audioProcessor;
    return p.sceneChangeCounter.load() != editor.historySongMovesSeen ||
           p.sceneRecallCounter.load() != editor.historyProgramChangesSeen;
}
} // namespace

void keepChangeBeforePartMove (QUAVAudioProcessorEditor& editor)
{
    auto& kept = keptChangeOf (editor);
    auto& p = editor.audioProcessor;
    // The song is what moves on while the musician works; without it nothing is kept.
    if (! editor.historyReady || editor.snapshotDueTime <= 0.0 || ! p.songPlaying.load())
    {
        kept.state.reset();
        return;
    }
    // Once the part has moved on, the live tracks are no longer what the gesture left.
    if (kept.gestureDue == editor.snapshotDueTime || partMoveWaiting (editor))
        return;
    const int recalls = p.stateChangeCounter.load();
    juce::MemoryBlock snapshot;
    p.getStateInformation (snapshot);
    // A recall that ended while the state was written may have left some of the next part in it.
    if (p.stateChangeCounter.load() != recalls || partMoveWaiting (editor))
        return;
    kept.state = std::move (snapshot);
    kept.gestureDue = editor.snapshotDueTime;
}

bool recordChangeKeptBeforePartMove (QUAVAudioProcessorEditor& editor)
{
    auto& kept = keptChangeOf (editor);
    if (kept.state.isEmpty())
        return false;
    const auto recorded =
        record ({ editor.undoHistory, editor.redoHistory, editor.lastSnapshot, &editor.historyContext },
                std::move (kept.state), juce::Time::currentTimeMillis(), { {}, InstrumentChanges::none });
    kept.state.reset();
    return recorded == Recorded::pushed;
}

void forgetChangeKeptBeforePartMove (QUAVAudioProcessorEditor& editor)
{
    auto& kept = keptChangeOf (editor);
    kept.state.reset();
    kept.gestureDue = editor.snapshotDueTime;
}
} // namespace quav::history

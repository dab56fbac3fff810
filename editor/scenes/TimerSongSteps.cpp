#include "editor/PluginEditor.h"

#include "editor/refresh/StatusTexts.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// Refresh steps of scenes and the song: the scene the panel shows goes to the SONG REC take,
// and program changes, the scene chain and the song list moving on reach the step keys and
// the status line. The lit pad is the processor's, which changes only with the live tracks.

namespace
{
const juce::Rectangle<int> kSongRecordArea { 1296, 818, 86, 68 };

bool isScene (int scene) noexcept
{
    return scene >= 0 && scene < quav::kNumScenes;
}
} // namespace

void QUAVAudioProcessorEditor::writeEditedScene()
{
    const juce::ScopedLock lock (audioProcessor.songRecordLock);
    audioProcessor.songTakeScene = isScene (selectedScene) ? selectedScene : -1;
}

void QUAVAudioProcessorEditor::repaintSongRecordWhileArmed()
{
    if (audioProcessor.songRecording.load())
        repaintPanelArea (kSongRecordArea);
}

void QUAVAudioProcessorEditor::followProgramChange()
{
    const int count = audioProcessor.sceneRecallCounter.load();
    if (count == programChangeSeen)
        return;
    programChangeSeen = count;
    const int scene = audioProcessor.lastRecalledSceneByPC.load();
    if (! isScene (scene))
        return;
    // The recall lit its scene with its tracks; what is lit now may be newer still (a pad
    // clicked, a state read since): the pads show the processor's, never relit from here.
    syncStepKeys();
    showStatusLine (quav::status::programChange (scene));
    repaint();
}

int QUAVAudioProcessorEditor::sceneOfSongEntry (int entry) const
{
    const int count = std::clamp (audioProcessor.songEntryCount.load(), 0, quav::kNumSongEntries);
    if (entry < 0 || entry >= count)
        return -1;
    return audioProcessor.songScene[(size_t)entry].load();
}

void QUAVAudioProcessorEditor::followSceneChain()
{
    const int count = audioProcessor.sceneChangeCounter.load();
    if (count == sceneSwitchSeen)
        return;
    sceneSwitchSeen = count;
    const int scene = audioProcessor.currentScene.load();
    if (! isScene (scene))
        return;
    // As for a program change: the render lit the part's scene with its tracks.
    syncStepKeys();

    if (songRunning && audioProcessor.songFinished.exchange (false))
    {
        songRunning = false;
        audioProcessor.songListPlaying.store (false);
        songPosition = -1;
        showStatusLine (quav::status::songComplete (scene));
    }
    else if (songRunning && audioProcessor.songListPlaying.load())
    {
        // The letters name the scenes of the entry now playing and of the one after it (the
        // first entry again when the list loops), not the entries' own positions.
        const int entry = audioProcessor.songCurrentEntry.load();
        const int entries = std::clamp (audioProcessor.songEntryCount.load(), 0, quav::kNumSongEntries);
        int next = entry + 1;
        if (next >= entries)
            next = audioProcessor.songLoop.load() ? 0 : -1;
        songPosition = entry;
        showStatusLine (quav::status::songRunStep (sceneOfSongEntry (entry), sceneOfSongEntry (next)));
        // Every new scene of a running song brings a new idea card.
        stepIdeaHistory (false);
    }
    else
    {
        showStatusLine (quav::status::arcComplete (scene));
    }
    repaint();
}

void QUAVAudioProcessorEditor::showSongRunLine()
{
    if (! audioProcessor.songPlaying.load())
        return;
    quav::status::RunLine line;
    line.entryIndex = audioProcessor.songEntryIndex.load();
    line.entryCount = std::clamp (audioProcessor.songEntryCount.load(), 0, quav::kNumSongEntries);
    line.songMode = songRunning;
    line.fromScene = audioProcessor.morphFromScene.load();
    line.toScene = audioProcessor.morphToScene.load();
    line.morph = audioProcessor.morphOn.load();
    line.cycles = audioProcessor.morphCycles.load();
    line.progress = audioProcessor.songProgress.load();
    line.loop = audioProcessor.songLoop.load();
    showStatusLine (quav::status::runLine (line));
}

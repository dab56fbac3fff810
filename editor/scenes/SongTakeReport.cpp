#include "editor/PluginEditor.h"

#include "editor/scenes/SceneStripTexts.h"
#include "processor/PluginProcessor.h"

// A SONG REC take that became the song list (the REC or SONG key ended it, or the processor
// did as the transport stopped) is told once: the scene being played is kept, the new list
// is one undo step, and the status line reads the list back.

void QUAVAudioProcessorEditor::followSongTake()
{
    const int count = audioProcessor.songChangeCounter.load();
    if (count == songTakeSeen)
        return;
    songTakeSeen = count;
    reportSongTake();
}

void QUAVAudioProcessorEditor::reportSongTake()
{
    auto& p = audioProcessor;
    // The take may name the scene on screen before it was ever stored.
    storeLitScene (true);
    const auto entries = p.getSongEntries();
    songScroll = 0;
    pushHistory();
    showStatusLine (quav::scenestrip::songTakeReport (entries));
    repaint();
}

#include "editor/PluginEditor.h"

#include "editor/history/WholeStateHistory.h"
#include "processor/PluginProcessor.h"
#include "state/ProjectFiles.h"

// A factory project chosen in the main menu: loaded as one undo step, so UNDO returns to
// the project that was open. The loaded file belongs to the factory: SAVE must not write
// it over the project that was open before, nor into the factory folder, so the project
// record keeps no path and SAVE asks where to save.

void QUAVAudioProcessorEditor::loadFactoryProject (const juce::File& file)
{
    const auto before = quav::history::recordStateBeforeReplacing (*this);
    if (! audioProcessor.loadProject (file))
    {
        showStatusLine ("FACTORY PROJECT  |  COULD NOT OPEN IT" + quav::state::projectFileProblem (file));
        return;
    }
    projectPath = {};
    projectName = file.getFileNameWithoutExtension();
    selectedTrack = juce::jlimit (0, quav::kNumTracks - 1, audioProcessor.sequencerTrack.load());
    showLoadedProject();
    refreshAll();
    quav::history::pushWholeStateStep (*this, "OPEN " + projectName, before);
    showStatusLine ("FACTORY PROJECT  |  " + file.getFileNameWithoutExtension().toUpperCase() +
                    "  |  PRESS PLAY, THEN SONG  |  SAVE AS to keep your version");
    repaint();
}

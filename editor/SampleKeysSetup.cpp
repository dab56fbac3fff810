#include "editor/PluginEditor.h"

// Builds the step write row, the SAMPLE page keys, the track source keys and the step page
// keys, then shows those of the page on screen and fills them from the selected track.
void QUAVAudioProcessorEditor::setupSampleKeys()
{
    setupStepWriteKeys();
    setupPlaybackKeys();
    setupSourceKeys();
    setupStepPageKeys();
    showSampleKeysFor (currentPage);
    refreshSampleKeys();
    refreshQuantButton();
}

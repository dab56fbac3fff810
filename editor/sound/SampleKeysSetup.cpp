#include "editor/PluginEditor.h"

// Builds the step write row, the SAMPLE page keys, the track source keys and the step page
// keys and fills them from the selected track; the page switch of the first refresh then
// shows those that belong on the page.
void QUAVAudioProcessorEditor::setupSampleKeys()
{
    setupStepWriteKeys();
    setupPlaybackKeys();
    setupSourceKeys();
    setupStepPageKeys();
    refreshSampleKeys();
    refreshQuantButton();
}

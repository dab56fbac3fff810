#include "editor/PluginEditor.h"

void QUAVAudioProcessorEditor::showExportPanel()
{
    // The export window comes with the export engine; until then the menu item does nothing.
}

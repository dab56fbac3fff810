#include "editor/PluginEditor.h"

void QUAVAudioProcessorEditor::refreshRandomKey()
{
}

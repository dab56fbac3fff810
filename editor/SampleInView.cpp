#include "editor/PluginEditor.h"

void QUAVAudioProcessorEditor::showSampleIn (bool show)
{
    // Until the recorder panel is built there is nothing to show.
    if (sampleInPanel == nullptr)
        return;
    sampleInPanel->setVisible (show);
    resized();
}

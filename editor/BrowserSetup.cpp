#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

// The browser is made once with the panel and stays hidden until its view opens; the
// panel's layout places it over the lower half.
void QUAVAudioProcessorEditor::setupBrowser()
{
    browser = std::make_unique<QuavBrowser> (audioProcessor);
    addChildComponent (*browser);
    browser->setBounds (18, 416, getWidth() - 36, 376);
    browser->getTargetTrack = [this] { return std::clamp (selectedTrack, 0, quav::kNumTracks - 1); };
    browser->getSkinColour = lookAndFeel.colourLookup (false);
    browser->onLoadSample = [this] (const juce::File& file) { loadFileOntoTrack (file, selectedTrack); };
}

#include "PluginProcessor.h"

// Scene recall and morph as the render calls them; stand-ins until scenes hold their tracks.

//==============================================================================
// Scenes (audio thread here: the song recalls the next scene at an entry's end).

void QUAVAudioProcessor::recallScene (int scene) noexcept
{
    juce::ignoreUnused (scene);
}

void QUAVAudioProcessor::morphSceneMix (int fromScene, int toScene, float progress) noexcept
{
    juce::ignoreUnused (fromScene, toScene, progress);
}

bool QUAVAudioProcessor::isSceneSlotUsed (int scene) const noexcept
{
    return scene >= 0 && scene < quav::kNumScenes && scenes[static_cast<size_t> (scene)].used;
}

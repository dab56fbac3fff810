/*
 * Writes the processor's scenes, song and sample pool as SCENE, SONG and POOL XML. Scenes go
 * either into the tree or straight to a stream as text, and both paths rest on createSceneElement,
 * which the text cache calls for a changed record. Scenes are read through their hand-over, song
 * values by separate loads, the pool under sampleLock.
 */
#include "SceneTextCache.h"
#include "SceneTrackWriter.h"
#include "StateElements.h"
#include "StateEncoding.h"

#include "processor/PluginProcessor.h"

namespace quav::state
{
namespace
{
// The sixteen SCENE_TRACK children of a used scene.
void appendSceneTracks (juce::XmlElement& sceneElement, const Scene& scene)
{
    for (int t = 0; t < kNumTracks; ++t)
        writeSceneTrackElement (*sceneElement.createNewChildElement ("SCENE_TRACK"), t,
                                scene.tracks[static_cast<size_t> (t)]);
}
} // namespace

std::unique_ptr<juce::XmlElement> createSceneElement (int index, const Scene& scene)
{
    auto el = std::make_unique<juce::XmlElement> ("SCENE");
    writeInt (*el, "index", index);
    appendSceneTracks (*el, scene);
    return el;
}

void appendSceneElements (juce::XmlElement& root, const QUAVAudioProcessor& p)
{
    // A save may run on a host's thread while the editor stores a scene: each slot is read
    // through the scene hand-over, so the record is never half written.
    for (int s = 0; s < kNumScenes; ++s)
    {
        p.scenes.read (s,
                       [&root, s] (const Scene& scene)
                       {
                           if (scene.used)
                               root.addChildElement (createSceneElement (s, scene).release());
                       });
    }
}

void writeSceneElementsText (juce::OutputStream& out, const QUAVAudioProcessor& p)
{
    for (int s = 0; s < kNumScenes; ++s)
    {
        p.scenes.read (s,
                       [&out, s] (const Scene& scene)
                       {
                           if (scene.used)
                               writeSceneText (out, s, scene);
                       });
    }
}

void appendSongElement (juce::XmlElement& root, const QUAVAudioProcessor& p)
{
    auto& el = *root.createNewChildElement ("SONG");
    writeFlag (el, "loop", p.songLoop.load());

    // Loaded once and bounded, so the loop stays within kNumSongEntries whatever the stored count
    // says; a negative count gives a SONG without entries.
    const int count = clampInt (p.songEntryCount.load(), 0, kNumSongEntries);
    for (int i = 0; i < count; ++i)
    {
        const auto e = static_cast<size_t> (i);
        auto& entry = *el.createNewChildElement ("ENTRY");
        writeInt (entry, "scene", p.songScene[e].load());
        writeInt (entry, "cycles", p.songCycles[e].load());
        writeFlag (entry, "morph", p.songMorph[e].load());
    }
}

void appendPoolElement (juce::XmlElement& root, const QUAVAudioProcessor& p)
{
    auto& el = *root.createNewChildElement ("POOL");

    // Only the paths are copied under the lock, so no slot is swapped or freed meanwhile.
    std::array<juce::String, kNumPoolSlots> paths;
    // Kept apart from the path, so a slot holding a sample with an empty path still gets its SLOT.
    std::array<bool, kNumPoolSlots> held {};
    {
        const juce::ScopedLock lock (p.sampleLock);
        for (size_t i = 0; i < paths.size(); ++i)
            if (const auto& sample = p.pool[i]; sample != nullptr)
            {
                held[i] = true;
                paths[i] = sample->path;
            }
    }

    for (size_t i = 0; i < paths.size(); ++i)
    {
        if (! held[i])
            continue;
        auto& slot = *el.createNewChildElement ("SLOT");
        // Counted from one, unlike the scene index: pool[0] is written as index 1. Empty slots are
        // skipped, so the numbers can have gaps.
        writeInt (slot, "index", static_cast<int> (i) + 1);
        slot.setAttribute ("file", paths[i]);
    }
}
} // namespace quav::state

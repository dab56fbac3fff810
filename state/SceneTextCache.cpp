#include "SceneTextCache.h"

#include "StateElements.h"

#include <array>
#include <cstring>
#include <memory>
#include <mutex>
#include <type_traits>

namespace quav::state
{
namespace
{
// Compared and kept by its bytes: equal bytes are an equal record (a float's sign of zero
// included), so the text cannot be stale; bytes that differ without a change only cost a
// fresh write.
static_assert (std::is_trivially_copyable_v<Scene>);

struct KeptScene
{
    std::unique_ptr<Scene> scene;
    juce::MemoryBlock text;
};

std::mutex keptLock;

std::array<KeptScene, kNumScenes>& keptScenes()
{
    static std::array<KeptScene, kNumScenes> kept;
    return kept;
}

juce::MemoryBlock sceneText (int index, const Scene& scene)
{
    const auto element = createSceneElement (index, scene);
    juce::MemoryOutputStream text;
    element->writeTo (text, juce::XmlElement::TextFormat().singleLine().withoutHeader());
    return text.getMemoryBlock();
}
} // namespace

void writeSceneText (juce::OutputStream& out, int index, const Scene& scene)
{
    if (index < 0 || index >= kNumScenes)
    {
        const auto text = sceneText (index, scene);
        out.write (text.getData(), text.getSize());
        return;
    }

    const std::lock_guard<std::mutex> lock (keptLock);
    auto& kept = keptScenes()[static_cast<size_t> (index)];
    if (kept.scene == nullptr || std::memcmp (kept.scene.get(), &scene, sizeof (Scene)) != 0)
    {
        // Whatever throws comes first: a slot never pairs one record with another's text.
        auto text = sceneText (index, scene);
        if (kept.scene == nullptr)
            kept.scene = std::make_unique<Scene>();
        std::memcpy (kept.scene.get(), &scene, sizeof (Scene));
        kept.text = std::move (text);
    }
    out.write (kept.text.getData(), kept.text.getSize());
}
} // namespace quav::state

#include "processor/sequencer/SceneStore.h"

#include <juce_core/juce_core.h>

namespace quav
{
// The slots are large (two records of about 380 KB each): they live on the heap, taken
// once with the processor.
SceneStore::SceneStore() : slots (std::make_unique<Slot[]> (kNumScenes)) {}

SceneStore::~SceneStore() = default;

void SceneStore::waitForReaders (const std::atomic<int>& readers) noexcept
{
    // A reader holds a slot for one recall or one morph step: a short wait on the writer's side.
    while (readers.load() != 0)
        juce::Thread::yield();
}

void SceneStore::yieldToWriter() noexcept
{
    juce::Thread::yield();
}

void SceneStore::beginEdit (Slot& s) noexcept
{
    // Readers that count up from now on see the flag and take the shadow, which equals the
    // working record outside an edit.
    s.editing.store (true);
    waitForReaders (s.workReaders);
}

void SceneStore::endEdit (Slot& s) noexcept
{
    s.editing.store (false);
    s.shadowSyncing.store (true);
    waitForReaders (s.shadowReaders);
    s.shadow = s.work;
    s.shadowSyncing.store (false);
}
} // namespace quav

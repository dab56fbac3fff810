/*
 * Keeps decoded samples in numbered slots, where a null pointer marks a free slot. Loading runs in
 * two halves: the file is decoded before sampleLock is taken, then the new sample replaces the
 * slot's old one under the lock, once the voices are detached from the old audio. Lookups take the
 * same lock and hand out shared pointers, so a caller's sample outlives its slot's next change.
 */
#include "processor/PluginProcessor.h"

#include "processor/samples/AudioDecoding.h"
#include "processor/samples/SampleNames.h"

#include <new>

using namespace quav;

namespace
{
bool validPoolSlot (int slot) noexcept
{
    return slot >= 1 && slot <= kNumPoolSlots;
}

// Slot 1 is index 0. A slot of 0 would wrap round to the largest size_t, so the range is checked
// before this is called.
size_t poolIndex (int slot) noexcept
{
    return static_cast<size_t> (slot - 1);
}
} // namespace

std::shared_ptr<const PoolSample> QUAVAudioProcessor::decodePoolSample (const juce::String& path)
{
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return nullptr;

    auto decoded = decodeCappedFile (formatManager, juce::File (path), kPoolSeconds, true);
    if (! decoded.decoded)
        return nullptr;

    try
    {
        auto sample = std::make_shared<PoolSample>();
        sample->path = path;
        sample->audio = std::move (decoded.audio);
        sample->sampleRate = decoded.sampleRate;
        return sample;
    }
    catch (const std::bad_alloc&)
    {
        return nullptr;
    }
}

// A bad slot number, path or file returns false before the slot is touched, so its previous sample
// stays.
bool QUAVAudioProcessor::loadPoolSlot (int slot, const juce::String& path)
{
    if (! validPoolSlot (slot))
        return false;

    auto sample = decodePoolSample (path);
    if (sample == nullptr)
        return false;

    std::shared_ptr<const PoolSample> old;
    {
        const juce::ScopedLock lock (sampleLock);
        auto& entry = pool[poolIndex (slot)];
        // This must come before the move: afterwards entry is null and no longer leads to the
        // audio.
        if (entry != nullptr)
            detachVoicesLocked (&entry->audio);
        old = std::move (entry);
        entry = std::move (sample);
    }
    return true; // `old` dies here, after the lock: its audio is never freed under it
}

int QUAVAudioProcessor::getOrLoadPoolSlot (const juce::String& path)
{
    if (path.isEmpty())
        return -1;

    int freeSlot = -1;
    {
        const juce::ScopedLock lock (sampleLock);
        // Paths compare exactly: on a case-sensitive file system two names that differ
        // only in case are two different files.
        for (int slot = 1; slot <= kNumPoolSlots; ++slot)
        {
            const auto& entry = pool[poolIndex (slot)];
            if (entry != nullptr && entry->path == path)
                return slot;
        }
        // Runs only after every slot was compared, so a path already held is found even behind a
        // gap. With slots 1 and 3 filled, a new path goes to 2.
        for (int slot = 1; slot <= kNumPoolSlots && freeSlot < 0; ++slot)
            if (pool[poolIndex (slot)] == nullptr)
                freeSlot = slot;
    }

    if (freeSlot < 0)
        return -1;
    return loadPoolSlot (freeSlot, path) ? freeSlot : -1;
}

int QUAVAudioProcessor::countUsedPoolSlots() const
{
    const juce::ScopedLock lock (sampleLock);
    int used = 0;
    for (const auto& entry : pool)
        if (entry != nullptr)
            ++used;
    return used;
}

void QUAVAudioProcessor::clearPoolSlot (int slot)
{
    if (! validPoolSlot (slot))
        return;

    std::shared_ptr<const PoolSample> old;
    {
        const juce::ScopedLock lock (sampleLock);
        auto& entry = pool[poolIndex (slot)];
        if (entry != nullptr)
            detachVoicesLocked (&entry->audio);
        // The move leaves the entry null, which frees the slot.
        old = std::move (entry);
    }
}

juce::String QUAVAudioProcessor::getPoolSlotName (int slot) const
{
    const auto sample = getPoolSample (slot);
    return sample == nullptr ? juce::String() : fileStemOfPath (sample->path);
}

std::shared_ptr<const PoolSample> QUAVAudioProcessor::getPoolSample (int slot) const
{
    if (! validPoolSlot (slot))
        return nullptr;
    const juce::ScopedLock lock (sampleLock);
    return pool[poolIndex (slot)];
}

#pragma once

#include "processor/StateRecords.h"
#include "processor/dsp/InsertFx.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <utility>

namespace quav
{
// The sixteen scene slots and their hand-over between the thread that writes them (the
// message thread, or whichever thread restores a state) and the audio thread that recalls
// and morphs them.
//
// Each slot has its working record and a shadow copy. A writer announces an edit, waits
// for readers of the working record to leave, writes, and afterwards brings the shadow up
// to date. A reader never waits: it reads the working record when no edit runs, and the
// shadow (the slot as it was before the edit) while one does. Both hand-overs are guarded
// by a flag and a reader count (store the flag, then look at the count; count up, then look
// at the flag), so a reader and a writer never touch the same record at once.
//
// Single-threaded code (tests, setting-up code) may write the working records directly
// through operator[]; code that may race with the render writes through `edit`.
class SceneStore
{
public:
    SceneStore();
    ~SceneStore();
    SceneStore (const SceneStore&) = delete;
    SceneStore& operator= (const SceneStore&) = delete;

    // The working records (writer thread).
    Scene& operator[] (size_t slot) noexcept { return slots[slot].work; }
    const Scene& operator[] (size_t slot) const noexcept { return slots[slot].work; }
    static constexpr size_t size() noexcept { return kNumScenes; }

    // Walks the working records in slot order (single-threaded walks, as operator[]).
    template <typename Store, typename Value>
    class Iterator
    {
    public:
        Iterator (Store& owner, size_t index) noexcept : store (&owner), slot (index) {}
        Value& operator*() const noexcept { return (*store)[slot]; }
        Iterator& operator++() noexcept
        {
            ++slot;
            return *this;
        }
        bool operator== (const Iterator& other) const noexcept { return slot == other.slot; }

    private:
        Store* store;
        size_t slot;
    };
    auto begin() noexcept { return Iterator<SceneStore, Scene> (*this, 0); }
    auto end() noexcept { return Iterator<SceneStore, Scene> (*this, kNumScenes); }
    auto begin() const noexcept { return Iterator<const SceneStore, const Scene> (*this, 0); }
    auto end() const noexcept { return Iterator<const SceneStore, const Scene> (*this, kNumScenes); }

    // Writer thread: runs `change` on the working record of a slot 0..15 while readers are
    // kept off it, then updates the shadow. Edits are serialised; an edit may wait for a
    // reader to finish one recall (never the other way round).
    template <typename Change>
    void edit (int slot, Change&& change)
    {
        if (slot < 0 || slot >= kNumScenes)
            return;
        auto& s = slots[static_cast<size_t> (slot)];
        const std::lock_guard<std::mutex> guard (writerMutex);
        beginEdit (s);
        change (s.work);
        endEdit (s);
    }

    // Any thread, the audio thread included: calls `use` with a stable view of the slot and
    // returns true; false for a slot outside 0..15. Never allocates. A burst of edits can
    // flip both records busy between two looks, so the audio thread gives up after a fixed
    // number of tries and gets false (its caller tries again in a later block); other
    // threads keep trying, yielding between rounds.
    template <typename Use>
    bool read (int slot, Use&& use) const noexcept (noexcept (use (std::declval<const Scene&>())))
    {
        if (slot < 0 || slot >= kNumScenes)
            return false;
        const auto& s = slots[static_cast<size_t> (slot)];
        const Scene* view = nullptr;
        std::atomic<int>* pin = nullptr;
        const bool bounded = onAudioThread();
        for (int tries = 1;; ++tries)
        {
            if (tries > kReadTries)
            {
                if (bounded)
                    return false;
                yieldToWriter();
                tries = 0;
            }
            if (tryPin (s.workReaders, s.editing))
            {
                view = &s.work;
                pin = &s.workReaders;
                break;
            }
            if (tryPin (s.shadowReaders, s.shadowSyncing))
            {
                view = &s.shadow;
                pin = &s.shadowReaders;
                break;
            }
        }
        // The pin is let go however `use` leaves (a save that runs out of memory).
        struct Unpin
        {
            std::atomic<int>* count;
            ~Unpin() { count->fetch_sub (1); }
        } unpin { pin };
        use (*view);
        return true;
    }

    // Tries of `read` on the audio thread before it gives up.
    static constexpr int kReadTries = 64;

    // Any thread: whether the slot holds a stored scene.
    bool isUsed (int slot) const noexcept
    {
        bool used = false;
        read (slot, [&used] (const Scene& scene) { used = scene.used; });
        return used;
    }

private:
    struct Slot
    {
        Scene work;
        Scene shadow;
        std::atomic<bool> editing { false }, shadowSyncing { false };
        mutable std::atomic<int> workReaders { 0 }, shadowReaders { 0 };
    };

    static bool tryPin (std::atomic<int>& readers, const std::atomic<bool>& busy) noexcept
    {
        if (busy.load())
            return false;
        readers.fetch_add (1);
        if (! busy.load())
            return true;
        readers.fetch_sub (1);
        return false;
    }

    static void waitForReaders (const std::atomic<int>& readers) noexcept;
    static void yieldToWriter() noexcept;
    void beginEdit (Slot& s) noexcept;
    void endEdit (Slot& s) noexcept;

    std::unique_ptr<Slot[]> slots;
    std::mutex writerMutex;
};
} // namespace quav

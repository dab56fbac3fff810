/*
 * Turns a menu id into an edit of the caller's vector, with no access to the processor.
 * applyMenuChoice() tests the scene and length id ranges first, then the single items, and leaves
 * the rest to applyPartOrder(), whose default case rejects unknown ids.
 */
#include "editor/scenes/SongListEdits.h"

#include "processor/QuavConstants.h"

#include <algorithm>
#include <utility>

namespace quav::songlist
{
namespace
{
constexpr int kEmptyListCycles = 4;
constexpr int kMaxCycles = 64;

bool isScene (int scene) noexcept
{
    return scene >= 0 && scene < kNumScenes;
}

// A full list is left as it is. The new part copies the last part's cycles and starts as a cut.
void append (std::vector<SongEntry>& list, int scene)
{
    if ((int)list.size() < kNumSongEntries)
        list.push_back ({ scene, newPartCycles (list), false });
}

// The items that move, copy or remove part k; false for other ids.
bool applyPartOrder (std::vector<SongEntry>& list, int k, int id)
{
    const int count = (int)list.size();
    const auto at = [] (int i) { return (size_t)i; };
    switch (id)
    {
        case moveLeftId:
            if (k >= 1 && k < count)
                std::swap (list[at (k - 1)], list[at (k)]);
            return true;
        case moveRightId:
            if (k >= 0 && k + 1 < count)
                std::swap (list[at (k)], list[at (k + 1)]);
            return true;
        case duplicateId:
            // Duplicating part 1 of A B C gives A B B C. The inserted value refers into the same
            // vector, which std::vector::insert() has to cope with even when it reallocates.
            if (k >= 0 && k < count && count < kNumSongEntries)
                list.insert (list.begin() + k + 1, list[at (k)]);
            return true;
        case removeId:
            if (k >= 0 && k < count)
                list.erase (list.begin() + k);
            return true;
        default: return false;
    }
}
} // namespace

int newPartCycles (const std::vector<SongEntry>& list) noexcept
{
    return list.empty() ? kEmptyListCycles : list.back().cycles;
}

bool applyMenuChoice (std::vector<SongEntry>& list, int part, int id, int currentScene,
                      const std::vector<SongEntry>& fromScenes)
{
    const bool onPart = part >= 0 && part < (int)list.size();
    // Valid only until the list changes size, so the branches that use it write one field and
    // return.
    SongEntry* entry = onPart ? &list[(size_t)part] : nullptr;

    if (id >= firstSceneId && id < firstSceneId + kNumScenes)
    {
        if (entry != nullptr)
            entry->scene = id - firstSceneId;
        else
            append (list, id - firstSceneId);
        return true;
    }
    // The lower bound is exclusive because firstLengthId itself would mean 0 cycles; id 204 sets
    // 4.
    if (id > firstLengthId && id <= firstLengthId + kMaxCycles)
    {
        if (entry != nullptr)
            entry->cycles = id - firstLengthId;
        return true;
    }
    switch (id)
    {
        case cutId:
        case morphId:
            if (entry != nullptr)
                entry->morph = id == morphId;
            return true;
        case addCurrentSceneId:
            if (isScene (currentScene))
                append (list, currentScene);
            return true;
        case makeFromScenesId: list = fromScenes; return true;
        case clearListId: list.clear(); return true;
        default: return applyPartOrder (list, part, id);
    }
}
} // namespace quav::songlist

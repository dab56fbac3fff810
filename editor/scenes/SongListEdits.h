#pragma once

#include "processor/StateRecords.h"

#include <vector>

// What the song part menu's items do to a copy of the song list. The menu of a part edits
// that part; the menu of the add chip (an index past the last part) appends or rebuilds.
namespace quav::songlist
{
enum MenuId
{
    firstSceneId = 100,  // + scene 0..15
    firstLengthId = 200, // + cycles 1..64
    addCurrentSceneId = 300,
    makeFromScenesId = 301,
    clearListId = 302,
    cutId = 310,
    morphId = 311,
    moveLeftId = 320,
    moveRightId = 321,
    duplicateId = 322,
    removeId = 323
};

// The cycles a new part gets: those of the last part, 4 for an empty list.
int newPartCycles (const std::vector<SongEntry>& list) noexcept;

// Carries out item `id` of the menu opened on list entry `part`. `currentScene` is the scene
// the panel is on (negative none) and `fromScenes` the list the saved scenes make in order.
// False when `id` is no item of the menu; an item whose part is gone changes nothing but is
// still an item.
bool applyMenuChoice (std::vector<SongEntry>& list, int part, int id, int currentScene,
                      const std::vector<SongEntry>& fromScenes);
} // namespace quav::songlist

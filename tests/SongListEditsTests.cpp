// Guards what the song part menu's items do to the song list: an edit that lands on the
// wrong part, a part appended with the wrong length or past 64 parts, moves and copies
// at the list's ends that reach outside it, and items of a part that is gone that change
// something anyway.
#include "editor/scenes/SongListEdits.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::songlist;

namespace
{
using List = std::vector<SongEntry>;

// Keeps the tables short: a part cuts to the next one unless morph is given.
SongEntry part (int scene, int cycles, bool morph = false)
{
    return { scene, cycles, morph };
}

// Scene, length and morph differ between neighbouring parts, so an edit that hits the wrong part
// or mixes up two fields changes the result visibly.
const List kThree = { part (0, 4), part (1, 12, true), part (2, 2) };
const List kFromScenes = { part (0, 1, true), part (1, 6) };
} // namespace

TEST (SongListEdits, EachItemEditsItsPartOrTheWholeList)
{
    // Ids carry their value: 100 + scene, so 105 picks scene 5, and 200 + cycles, so 264 sets 64
    // cycles. A part number equal to the list size, 3 for kThree, stands for the add chip, and a
    // currentScene of -1 means the panel is on no scene.
    const struct
    {
        const char* what;
        List before;
        int part, id, currentScene;
        List after;
    } cases[] = {
        { "scene of part 2", kThree, 1, 105, -1, { part (0, 4), part (5, 12, true), part (2, 2) } },
        { "scene on the add chip appends with the last length",
          kThree,
          3,
          115,
          -1,
          { part (0, 4), part (1, 12, true), part (2, 2), part (15, 2) } },
        { "an empty list's first part is 4 cycles", {}, 0, 103, -1, { part (3, 4) } },
        { "length", kThree, 2, 264, -1, { part (0, 4), part (1, 12, true), part (2, 64) } },
        { "cut", kThree, 1, cutId, -1, { part (0, 4), part (1, 12), part (2, 2) } },
        { "morph", kThree, 0, morphId, -1, { part (0, 4, true), part (1, 12, true), part (2, 2) } },
        { "move left", kThree, 2, moveLeftId, -1, { part (0, 4), part (2, 2), part (1, 12, true) } },
        { "move left of the first part", kThree, 0, moveLeftId, -1, kThree },
        { "move right", kThree, 0, moveRightId, -1, { part (1, 12, true), part (0, 4), part (2, 2) } },
        { "move right of the last part", kThree, 2, moveRightId, -1, kThree },
        { "duplicate", kThree, 0, duplicateId, -1, { part (0, 4), part (0, 4), part (1, 12, true), part (2, 2) } },
        { "remove", kThree, 1, removeId, -1, { part (0, 4), part (2, 2) } },
        { "add the scene the panel is on",
          kThree,
          3,
          addCurrentSceneId,
          9,
          { part (0, 4), part (1, 12, true), part (2, 2), part (9, 2) } },
        { "add with no scene on the panel", kThree, 3, addCurrentSceneId, -1, kThree },
        { "make the list from the saved scenes", kThree, 3, makeFromScenesId, -1, kFromScenes },
        { "clear", kThree, 3, clearListId, -1, {} },
        { "a part's item on the add chip", kThree, 3, 208, -1, kThree },
        { "remove on the add chip", kThree, 3, removeId, -1, kThree },
    };
    for (const auto& c : cases)
    {
        auto list = c.before;
        // The result says that the id is a menu item, not that the list changed. Moving the first
        // part left returns true and leaves the list as it was.
        EXPECT_TRUE (applyMenuChoice (list, c.part, c.id, c.currentScene, kFromScenes)) << c.what;
        EXPECT_EQ (list, c.after) << c.what;
    }
}

TEST (SongListEdits, AFullListTakesNoMoreParts)
{
    const List full (64, part (1, 3));
    for (const int id : { 100, (int)addCurrentSceneId, (int)duplicateId })
    {
        auto list = full;
        // Duplicate needs an existing part, here 10, while the two adding items are chosen on the
        // chip behind the last part, index 64. Each would make a 65th part and must leave the list
        // alone.
        EXPECT_TRUE (applyMenuChoice (list, id == duplicateId ? 10 : 64, id, 4, kFromScenes)) << id;
        EXPECT_EQ (list, full) << id;
    }
    auto list = List (63, part (1, 3));
    ASSERT_TRUE (applyMenuChoice (list, 63, 102, -1, kFromScenes));
    EXPECT_EQ (list.size(), 64u);
    // Id 102 appends scene 2, and the length of 3 comes from the part before it.
    EXPECT_EQ (list.back(), part (2, 3)) << "the 64th part still fits";
}

TEST (SongListEdits, IdsThatAreNoItemChangeNothing)
{
    // 99 and 116 lie just outside the scene ids 100 to 115, and 200 and 265 just outside the
    // lengths, where 200 would mean zero cycles. The part and the current scene are both valid, so
    // only the id can cause the refusal.
    for (const int id : { 99, 116, 200, 265, 303, 312, 324 })
    {
        auto list = kThree;
        EXPECT_FALSE (applyMenuChoice (list, 1, id, 2, kFromScenes)) << id;
        EXPECT_EQ (list, kThree) << id;
    }
}

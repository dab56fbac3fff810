// Guards the skin choices as menu items: ids that collide with the fixed items once there
// are many user skins, a missing or misplaced "YOUR SKINS" header, the wrong skin ticked,
// delete offered on a built-in skin, and results decoded against stale skin counts.
#include "look/SkinMenu.h"
#include "look/Skins.h"

#include <gtest/gtest.h>

#include <limits>
#include <set>

using namespace quav;
using namespace quav::skinmenu;

namespace
{
// Plain copy of the fields the tests compare. It holds values only, so the rows stay usable after
// the temporary menu they were read from is gone.
struct Row
{
    bool header = false, separator = false;
    int id = 0;
    juce::String text;
    bool enabled = false, ticked = false;
};

std::vector<Row> rowsOf (const juce::PopupMenu& menu)
{
    std::vector<Row> rows;
    // The iterator stands before the first item until next() is called, so next() has to come
    // before getItem().
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        rows.push_back (
            { item.isSectionHeader, item.isSeparator, item.itemID, item.text, item.isEnabled, item.isTicked });
    }
    return rows;
}

// Registers `count` skins named "mine 0", "mine 1" and so on. Starting from an empty registry they
// take the ids 14, 15 and up, in that order.
void addUserSkins (int count)
{
    for (int i = 0; i < count; ++i)
    {
        SkinDescriptor skin;
        skin.name = "mine " + juce::String (i);
        addUserSkin (skin);
    }
}

struct SkinMenuTest : ::testing::Test
{
    // The registry is shared by the whole process. A skin left over from another test would shift
    // the ids and row numbers written out below, so the test stops here instead.
    void SetUp() override { ASSERT_EQ (userSkinCount(), 0); }
    void TearDown() override
    {
        // Later skins move down when one is removed, so removing the first id again and again
        // empties the registry.
        while (userSkinCount() > 0)
            removeUserSkin (kFirstUserSkinId);
    }
};
} // namespace

TEST_F (SkinMenuTest, BuiltInSkinsOnlyOfferNoDeleteAndNoUserHeader)
{
    const auto rows = rowsOf (skinKeyMenu (skinSolar));
    ASSERT_EQ (rows.size(), 18u); // header, 14 skins, separator, new, delete
    EXPECT_TRUE (rows[0].header);
    EXPECT_EQ (rows[0].text, "SKIN");
    for (int id = 0; id < kBuiltInSkinCount; ++id)
    {
        // Row 0 is the header, so skin `id` sits one row further down.
        const auto& row = rows[(size_t)id + 1];
        EXPECT_EQ (row.id, 2000 + id);
        EXPECT_EQ (row.text, getSkin (id).name);
        EXPECT_TRUE (row.enabled);
        EXPECT_EQ (row.ticked, id == skinSolar) << id;
    }
    EXPECT_TRUE (rows[15].separator);
    EXPECT_EQ (rows[16].id, 1000);
    EXPECT_EQ (rows[16].text, "New skin from photo...");
    EXPECT_TRUE (rows[16].enabled);
    EXPECT_EQ (rows[17].id, 1001);
    EXPECT_EQ (rows[17].text, "Delete this skin");
    // Delete is shown but disabled, because the current skin is a built-in one.
    EXPECT_FALSE (rows[17].enabled);
}

// Three user skins add four rows to the 18 of the built-in menu: the header at row 15 and the
// skins at 16 to 18. The separator, new and delete move down to 19, 20 and 21. Skin 15 is the
// second user skin, so the tick is on row 17.
TEST_F (SkinMenuTest, UserSkinsFollowTheirHeaderAndCanBeDeletedWhenCurrent)
{
    addUserSkins (3);
    const auto rows = rowsOf (skinKeyMenu (15));
    ASSERT_EQ (rows.size(), 22u);
    EXPECT_TRUE (rows[15].header);
    EXPECT_EQ (rows[15].text, "YOUR SKINS");
    EXPECT_EQ (rows[16].id, 2014);
    EXPECT_EQ (rows[16].text, "MINE 0");
    EXPECT_TRUE (rows[17].ticked);
    EXPECT_EQ (rows[18].id, 2016);
    EXPECT_TRUE (rows[21].enabled);

    // Delete is for the current skin only, and only a user skin.
    EXPECT_FALSE (rowsOf (skinKeyMenu (skinNostalgia))[21].enabled);
    // The last user skin is 16, so 17 names no skin and there is nothing to delete.
    EXPECT_FALSE (rowsOf (skinKeyMenu (17))[21].enabled);
}

TEST_F (SkinMenuTest, ManyUserSkinsNeverShareAnIdWithTheFixedItems)
{
    // With 14 built-in skins this makes 1114, so the skin ids run from 2000 to 3113 in one menu
    // and from 10000 to 11113 in the other. Blocks this long would show an overlap with the fixed
    // items that a handful of skins would not.
    addUserSkins (1100);
    for (const auto& ids : { kSkinKeyIds, kMainMenuIds })
    {
        juce::PopupMenu menu;
        addSkinItems (menu, ids, skinDark);
        std::set<int> seen;
        int items = 0;
        for (const auto& row : rowsOf (menu))
            if (! row.header && ! row.separator)
            {
                ++items;
                EXPECT_TRUE (seen.insert (row.id).second) << row.id;
            }
        // The two extra items are new and delete. Headers and separators are left out above
        // because they cannot be chosen.
        EXPECT_EQ (items, getSkinCount() + 2);
        EXPECT_EQ (decode (ids.newFromPhoto, ids).action, Action::newFromPhoto);
        EXPECT_EQ (decode (ids.deleteSkin, ids).action, Action::deleteCurrent);
    }
    EXPECT_EQ (decode (10000 + 190, kMainMenuIds).skin, 190);
    EXPECT_EQ (decode (2000 + 1001, kSkinKeyIds).skin, 1001);
}

TEST_F (SkinMenuTest, ResultsDecodeAgainstTheSkinsRegisteredNow)
{
    addUserSkins (2);
    struct Case
    {
        int result;
        Action action;
        int skin;
    };
    // Two user skins make 16 in all, so 2015 is the last valid pick and 2016 is one too far. 0 is
    // what a JUCE menu returns when it is dismissed. The smallest int would overflow if 2000 were
    // subtracted from it before a range check. 10001 belongs to the main menu's block and means
    // nothing with these ids. `skin` is -1 for everything except a pick, so a caller that handles
    // delete must know the current skin itself.
    const Case cases[] = {
        { 0, Action::none, -1 },
        { 2000, Action::pick, 0 },
        { 2015, Action::pick, 15 },
        { 2016, Action::none, -1 },
        { 1999, Action::none, -1 },
        { 1000, Action::newFromPhoto, -1 },
        { 1001, Action::deleteCurrent, -1 },
        { -5, Action::none, -1 },
        { std::numeric_limits<int>::min(), Action::none, -1 },
        { 10001, Action::none, -1 },
    };
    for (const auto& c : cases)
    {
        const auto choice = decode (c.result, kSkinKeyIds);
        EXPECT_EQ (choice.action, c.action) << c.result;
        EXPECT_EQ (choice.skin, c.skin) << c.result;
    }
    EXPECT_EQ (decode (10013, kMainMenuIds).skin, 13);
    EXPECT_EQ (decode (100, kMainMenuIds).action, Action::none);
}

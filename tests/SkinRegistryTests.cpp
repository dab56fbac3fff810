// Guards the skin registry: an id that reads past the table or a removed user skin, a user
// skin name stored unnormalised (or with a bar that breaks its line), ids that shift wrongly
// after a deletion, and a "userSkins" text that does not read back as it was written.
#include "look/Skins.h"

#include <gtest/gtest.h>

#include <limits>

using namespace quav;

namespace
{
// Each slot gets the base plus its own number, so two swapped or skipped slots show up as a wrong
// colour.
SkinDescriptor makeSkin (const juce::String& name, juce::uint32 base)
{
    SkinDescriptor skin;
    skin.name = name;
    for (int slot = 0; slot < kSkinColourSlots; ++slot)
        skin.colours[(size_t)slot] = base + (juce::uint32)slot;
    return skin;
}

// Leaves the process-wide registry empty when a test ends, whatever it added.
struct SkinRegistryTest : ::testing::Test
{
    // The tests below write out ids such as 14 for the first user skin. They hold only if no
    // earlier test left a skin behind.
    void SetUp() override { ASSERT_EQ (userSkinCount(), 0); }
    void TearDown() override
    {
        // The remaining skins move down after each removal, so the first user id stays the right
        // one to remove until none are left.
        while (userSkinCount() > 0)
            removeUserSkin (kFirstUserSkinId);
    }
};
} // namespace

TEST_F (SkinRegistryTest, BuiltInTableHasTheFourteenSkinsInOrder)
{
    // The position in this list is the skin id. Reordering the built-in table would make a stored
    // id mean another skin.
    const char* names[] = {"DARK",     "ORIGINAL", "GRAPHITE",  "ALLOY", "EMBER",      "CONCRETE", "LAGOON",
                           "BLACKOUT", "SOLAR",    "NOSTALGIA", "DUSK",  "NIGHT WALK", "MURMUR",   "SNOWFALL"};
    for (int id = 0; id < kBuiltInSkinCount; ++id)
    {
        const auto& skin = getSkin (id);
        EXPECT_EQ (skin.name, names[id]);
        // Only DARK carries the flag for keeping the design colours.
        EXPECT_EQ (skin.keepsDesignColours, id == skinDark ? 1 : 0);
        EXPECT_TRUE (skin.photo.isEmpty());
        for (const auto colour : skin.colours)
            EXPECT_EQ (colour >> 24, 0xffu) << skin.name;
    }
    EXPECT_EQ (getSkin (skinOriginal).colours, getSkin (skinNostalgia).colours);
    EXPECT_EQ (getSkin (skinDark).colours[panelBase], 0xff1a1917u);
    EXPECT_EQ (getSkin (skinSnowfall).colours[accent2], 0xffd6dbe1u);
    EXPECT_EQ (getSkinCount(), 14);
}

TEST_F (SkinRegistryTest, IdsOutsideTheRegistryClampToABuiltInSkin)
{
    EXPECT_EQ (getSkin (-1).name, "DARK");
    EXPECT_EQ (getSkin (std::numeric_limits<int>::min()).name, "DARK");
    // 14 is one past the built-in skins and clamps to the last of them while no user skin exists.
    // Below, the same id turns into MINE once a skin is added.
    EXPECT_EQ (getSkin (14).name, "SNOWFALL");
    EXPECT_EQ (getSkin (std::numeric_limits<int>::max()).name, "SNOWFALL");

    const int id = addUserSkin (makeSkin ("mine", 0xff102030));
    EXPECT_EQ (id, 14);
    EXPECT_EQ (getSkin (14).name, "MINE");
    // Past the end the fallback is still the last built-in skin, not the last user skin.
    EXPECT_EQ (getSkin (15).name, "SNOWFALL");
    EXPECT_EQ (getSkinCount(), 15);
}

TEST_F (SkinRegistryTest, AddingStoresUpperCaseNamesOfAtMostEighteenCharacters)
{
    // This overload takes the name and photo separately from the colours. The 25 characters are
    // cut to 18, which ends exactly after CHAR. accent2 is slot 10, so makeSkin gave it the base
    // plus 0x0a.
    EXPECT_EQ (addUserSkin ("a twenty-five char name!!", makeSkin ("", 0xff000000), "skin.jpg"), 14);
    EXPECT_EQ (getSkin (14).name, "A TWENTY-FIVE CHAR");
    EXPECT_EQ (getSkin (14).photo, "skin.jpg");
    EXPECT_EQ (getSkin (14).colours[accent2], 0xff00000au);

    EXPECT_EQ (addUserSkin (makeSkin ("short", 0xff000000)), 15);
    EXPECT_EQ (getSkin (15).name, "SHORT");
}

TEST_F (SkinRegistryTest, RemovingMovesLaterSkinsDownAndKeepsOldRecordsReadable)
{
    addUserSkin (makeSkin ("one", 0xff000100));
    addUserSkin (makeSkin ("two", 0xff000200));
    addUserSkin (makeSkin ("three", 0xff000300));
    // Taken while TWO is still registered and read again after its removal. A list that closed the
    // gap in place would leave this reference showing THREE, or pointing at freed memory.
    const auto& two = getSkin (15);

    // Built-in skins cannot be removed, and 17 is one past the last user skin, 16. Both calls
    // return false and change nothing, so 15 is still TWO on the next removal.
    EXPECT_FALSE (removeUserSkin (skinNostalgia));
    EXPECT_FALSE (removeUserSkin (17));
    EXPECT_TRUE (removeUserSkin (15));

    EXPECT_EQ (userSkinCount(), 2);
    EXPECT_EQ (getSkin (14).name, "ONE");
    // THREE moved from 16 to 15. Code that keeps a skin id across a removal has to adjust it,
    // because the old id now names another skin or falls back to SNOWFALL.
    EXPECT_EQ (getSkin (15).name, "THREE");
    EXPECT_EQ (getSkin (16).name, "SNOWFALL");
    EXPECT_EQ (two.name, "TWO"); // a painter still holding the record reads valid data
}

TEST_F (SkinRegistryTest, UserSkinsTextReadsBackAsWritten)
{
    // The small base shows that colours are written without leading zeros: 0x0000000f becomes f,
    // and the eleven slots run on to 19.
    auto withPhoto = makeSkin ("left|right", 0x0000000f);
    withPhoto.photo = "skin2.jpg";
    addUserSkin (withPhoto);
    addUserSkin (makeSkin ("plain", 0xff1a1917));

    const auto text = userSkinsText();
    // Each line holds the name, eleven colours in hexadecimal and the photo, split by bars. A skin
    // without a photo still ends in a bar, and there is no line break after the last skin.
    EXPECT_EQ (text, "LEFT RIGHT|f|10|11|12|13|14|15|16|17|18|19|skin2.jpg\n"
                     "PLAIN|ff1a1917|ff1a1918|ff1a1919|ff1a191a|ff1a191b|ff1a191c|ff1a191d|ff1a191e|ff1a191f|ff1a1920|ff1a1921|");

    const auto parsed = parseUserSkins (text);
    ASSERT_EQ (parsed.size(), 2u);
    // The registry keeps the bar in the name and only the written text swaps it for a space. This
    // skin therefore reads back with a changed name and is compared field by field, while PLAIN
    // can be compared whole.
    EXPECT_EQ (getSkin (14).name, "LEFT|RIGHT");
    EXPECT_EQ (parsed[0].name, "LEFT RIGHT"); // the bar would split the line
    EXPECT_EQ (parsed[0].colours, getSkin (14).colours);
    EXPECT_EQ (parsed[0].photo, "skin2.jpg");
    EXPECT_TRUE (parsed[1] == getSkin (15));

    juce::PropertySet settings;
    writeUserSkins (settings);
    EXPECT_EQ (settings.getValue ("userSkins"), text);
}

TEST_F (SkinRegistryTest, ParsingSkipsLinesWithTheWrongFieldCount)
{
    // A valid line has 12 fields (name and eleven colours) or 13 with the photo. The lines with 11
    // and 14 fields are one off on either side.
    const juce::String twelve = "TWELVE|1|2|3|4|5|6|7|8|9|a|b";
    const juce::String thirteen = "thirteen|ff000001|2|3|4|5|6|7|8|9|a|zz0b|photo.jpg";
    const juce::String eleven = "ELEVEN|1|2|3|4|5|6|7|8|9|a";
    const juce::String fourteen = thirteen + "|extra";
    // Mixes all three line endings and an empty line, so each of them has to split the text
    // without adding a skin.
    const auto parsed = parseUserSkins (eleven + "\r\n" + twelve + "\n\n" + fourteen + "\r" + thirteen + "\n");

    ASSERT_EQ (parsed.size(), 2u);
    EXPECT_EQ (parsed[0].name, "TWELVE");
    EXPECT_TRUE (parsed[0].photo.isEmpty());
    EXPECT_EQ (parsed[0].colours[panelBase], 1u);
    EXPECT_EQ (parsed[0].keepsDesignColours, 0);
    EXPECT_EQ (parsed[1].name, "THIRTEEN");
    EXPECT_EQ (parsed[1].photo, "photo.jpg");
    EXPECT_EQ (parsed[1].colours[panelBase], 0xff000001u);
    EXPECT_EQ (parsed[1].colours[accent2], 0x0bu); // non-hexadecimal characters are skipped

    EXPECT_TRUE (parseUserSkins ({}).empty());
    // Digits past 32 bits keep the low 32.
    EXPECT_EQ (parseUserSkins ("X|1ff1a1917|2|3|4|5|6|7|8|9|a|b")[0].colours[panelBase], 0xff1a1917u);
}

TEST_F (SkinRegistryTest, StoredSkinsAreRegisteredOnlyWhileTheRegistryIsEmpty)
{
    const juce::String text = "FIRST|1|2|3|4|5|6|7|8|9|a|b|\nSECOND|1|2|3|4|5|6|7|8|9|a|b|";
    // The result is the number of skins registered. They get their ids in the order of the lines,
    // starting at 14.
    EXPECT_EQ (registerUserSkinsIfNone (text), 2);
    EXPECT_EQ (getSkin (14).name, "FIRST");
    EXPECT_EQ (getSkin (15).name, "SECOND");

    // With skins already present the text is ignored and 0 comes back, so a second call neither
    // adds to the list nor replaces it.
    EXPECT_EQ (registerUserSkinsIfNone ("THIRD|1|2|3|4|5|6|7|8|9|a|b|"), 0);
    EXPECT_EQ (userSkinCount(), 2);
}

// A settings file that names a photo outside the skins folder must not point the panel at
// another file; the skin itself still loads, without its photo.
TEST_F (SkinRegistryTest, PhotoNamesOutsideTheSkinsFolderAreDroppedButTheSkinIsKept)
{
    struct Case
    {
        const char* photo;
        const char* kept;
    };
    // Spaces inside a name are fine, but a leading space drops the photo instead of being trimmed.
    // Both kinds of slash are covered, as is a plain subfolder, so only a bare file name is kept.
    const Case cases[] = {
        { "photo.jpg", "photo.jpg" },   { "my skin 2.png", "my skin 2.png" }, { "../secret.jpg", "" },
        { "/etc/passwd", "" },          { "C:\\Users\\x.jpg", "" },           { "sub/photo.jpg", "" },
        { "..", "" },                   { " photo.jpg", "" },
    };
    for (const auto& c : cases)
    {
        const auto parsed = parseUserSkins (juce::String ("MINE|1|2|3|4|5|6|7|8|9|a|b|") + c.photo);
        // Stops the test if the line was skipped, since parsed[0] would then read past an empty
        // list.
        ASSERT_EQ (parsed.size(), 1u) << c.photo;
        EXPECT_EQ (parsed[0].name, "MINE") << c.photo;
        EXPECT_EQ (parsed[0].photo, juce::String (c.kept)) << c.photo;
    }
}

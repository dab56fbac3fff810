/*
 * Holds the built-in colour table and a process-wide registry that answers skin ids, and converts
 * the user skins to and from settings text. The table is copied into the registry on first use;
 * user skins are appended behind it, so an id is a position and not a lasting key. Saved text
 * comes back through parseUserSkins and then addUserSkin, the same way in as a new skin.
 */
#include "Skins.h"

#include <memory>

namespace quav
{
// clang-format off
const std::array<BuiltInSkin, kBuiltInSkinCount> kBuiltInSkins { {
    { "DARK",       1, { 0xff1a1917, 0xff52514a, 0xff77756b, 0xffefeee9, 0xff242320, 0xff504f49, 0xff9e9c94, 0xffefeee9, 0xff131211, 0xffe55c2b, 0xffc8db45 } },
    { "ORIGINAL",   0, { 0xffe7e5dc, 0xffaaa89f, 0xff666860, 0xff20211f, 0xff262626, 0xff555650, 0xffbab8ae, 0xffe7e5dc, 0xff242522, 0xffe55c2b, 0xffc8db45 } },
    { "GRAPHITE",   0, { 0xff2b2d31, 0xff5a5f68, 0xff8b929c, 0xffe3e6ea, 0xff3a3e44, 0xff6a7079, 0xffa9b0ba, 0xfff0f2f4, 0xff16171a, 0xffff8a2a, 0xff5fb7e8 } },
    { "ALLOY",      0, { 0xffc9cbcd, 0xff8d9093, 0xff4b4e52, 0xff141516, 0xff2a2c2e, 0xff5a5d61, 0xffa9adb2, 0xffeceeef, 0xff1d1e20, 0xffff6a1f, 0xffffb03b } },
    { "EMBER",      0, { 0xff1e1d1b, 0xff4a4844, 0xff9b9486, 0xfff1ead8, 0xff2a2927, 0xff585550, 0xffa8a192, 0xfff1ead8, 0xff121110, 0xffe8442c, 0xfff2c230 } },
    { "CONCRETE",   0, { 0xffc4c5c1, 0xff8c8e89, 0xff55585a, 0xff1c1d1e, 0xff3a3c3e, 0xff6b6e71, 0xffb4b7b9, 0xffe9eae6, 0xff1e2022, 0xffd63a2f, 0xff3fa0dc } },
    { "LAGOON",     0, { 0xff1d1e21, 0xff47494f, 0xff8e8f93, 0xffecebe7, 0xff2b2c30, 0xff5a5c62, 0xffa3a4a8, 0xffecebe7, 0xff111214, 0xffff5e4a, 0xff8fe0c6 } },
    { "BLACKOUT",   0, { 0xff151617, 0xff3f4144, 0xff7f8184, 0xffd9d9d6, 0xff232426, 0xff4c4e52, 0xff9a9c9f, 0xffe4e4e1, 0xff0c0d0e, 0xffff3b30, 0xffffa31a } },
    { "SOLAR",      0, { 0xffd9d6cf, 0xff9d9a92, 0xff5d5b56, 0xff191918, 0xff2a2a29, 0xff5a5956, 0xffb8b5ad, 0xfff2efe8, 0xff1b1b1a, 0xffff4d2e, 0xffe8ff3a } },
    { "NOSTALGIA",  0, { 0xffe7e5dc, 0xffaaa89f, 0xff666860, 0xff20211f, 0xff262626, 0xff555650, 0xffbab8ae, 0xffe7e5dc, 0xff242522, 0xffe55c2b, 0xffc8db45 } },
    { "DUSK",       0, { 0xff1f1c26, 0xff4b465a, 0xff8f8aa3, 0xfff1e6de, 0xff292632, 0xff57526a, 0xffa7a1b8, 0xfff3e8e0, 0xff141219, 0xffff7a2e, 0xff8eb0dc } },
    { "NIGHT WALK", 0, { 0xff0d0d0c, 0xff302d29, 0xff7f7667, 0xffdccfba, 0xff181715, 0xff3f3c36, 0xff918776, 0xffe6dac5, 0xff060606, 0xffffaa3c, 0xffe8e1cf } },
    { "MURMUR",     0, { 0xff2b4c78, 0xff5a7fae, 0xffb9cbe0, 0xfff4f7fa, 0xff1b232e, 0xff46505d, 0xffa8b1bc, 0xfff1f3f5, 0xff111820, 0xffe0a05e, 0xffe9dbb4 } },
    { "SNOWFALL",   0, { 0xfff3f3f1, 0xffb3b3b1, 0xff686868, 0xff121212, 0xff1d1d1d, 0xff4c4c4c, 0xffa8a8a8, 0xfff3f3f1, 0xff1a1a1a, 0xff141414, 0xffd6dbe1 } },
} };
// clang-format on

namespace
{
struct SkinRegistry
{
    std::array<SkinDescriptor, kBuiltInSkinCount> builtIn;
    // Held by pointer so that adding never moves a record a caller still refers to.
    std::vector<std::unique_ptr<SkinDescriptor>> user;
    // Removed user skins are kept until exit: getSkin promises records that stay valid.
    std::vector<std::unique_ptr<SkinDescriptor>> retired;

    SkinRegistry()
    {
        for (size_t i = 0; i < builtIn.size(); ++i)
        {
            const auto& row = kBuiltInSkins[i];
            // A string_view need not end in a null, so the length is passed along.
            builtIn[i].name = juce::String (row.name.data(), row.name.size());
            builtIn[i].keepsDesignColours = row.keepsDesignColours;
            builtIn[i].colours = row.colours;
        }
    }
};

// Created on first use, released at exit.
SkinRegistry& registry()
{
    static SkinRegistry instance;
    return instance;
}

// Parsed skins pass through here twice, in parseUserSkins and again in addUserSkin; the second
// pass leaves the name as it is.
juce::String storedSkinName (const juce::String& name)
{
    return name.toUpperCase().substring (0, kMaxSkinNameLength);
}

juce::StringArray splitLines (const juce::String& text)
{
    juce::StringArray lines;
    // CRLF is folded first; otherwise its CR would become a second line end and "a\r\nb" would
    // give three lines.
    lines.addTokens (text.replace ("\r\n", "\n").replaceCharacter ('\r', '\n'), "\n", "");
    return lines;
}
} // namespace

const SkinDescriptor& getSkin (int id)
{
    auto& r = registry();
    // Widened before subtracting, since a very negative id would overflow an int. With two user
    // skins, id 15 gives index 1, while id 16 gives index 2, fails the bound and is clamped to 13
    // below.
    const auto userIndex = (int64_t)id - kFirstUserSkinId;
    if (userIndex >= 0 && userIndex < (int64_t)r.user.size())
        return *r.user[(size_t)userIndex];
    return r.builtIn[(size_t)juce::jlimit (0, kBuiltInSkinCount - 1, id)];
}

int userSkinCount()
{
    return (int)registry().user.size();
}

int getSkinCount()
{
    return kBuiltInSkinCount + userSkinCount();
}

int addUserSkin (SkinDescriptor skin)
{
    skin.name = storedSkinName (skin.name);
    auto& r = registry();
    r.user.push_back (std::make_unique<SkinDescriptor> (std::move (skin)));
    // The size is read after the push, so the first user skin gets 13 + 1 = 14.
    return kFirstUserSkinId - 1 + (int)r.user.size();
}

int addUserSkin (const juce::String& name, const SkinDescriptor& skin, const juce::String& photo)
{
    // Works on a copy, so the skin passed in, which may be a record from getSkin, keeps its own
    // name and photo.
    auto record = skin;
    record.name = name;
    record.photo = photo;
    return addUserSkin (std::move (record));
}

bool removeUserSkin (int id)
{
    auto& r = registry();
    const auto userIndex = (int64_t)id - kFirstUserSkinId;
    if (userIndex < 0 || userIndex >= (int64_t)r.user.size())
        return false;
    const auto at = r.user.begin() + (std::ptrdiff_t)userIndex;
    // Only the pointer moves, so references to the record still hold. This must come before the
    // erase, which would otherwise destroy the record. After removing 15 from 14, 15 and 16, the
    // old 16 answers to 15, so ids held elsewhere need adjusting.
    r.retired.push_back (std::move (*at));
    r.user.erase (at);
    return true;
}

juce::String userSkinsText()
{
    juce::StringArray lines;
    for (const auto& skin : registry().user)
    {
        juce::StringArray fields;
        // A bar kept in the name would add a field: "A|B" would make 14, and parseUserSkins would
        // skip the line.
        fields.add (skin->name.replaceCharacter ('|', ' '));
        for (const auto colour : skin->colours)
            fields.add (juce::String::toHexString ((juce::int64)colour));
        // Added even when empty, which leaves the line ending in a bar.
        fields.add (skin->photo);
        lines.add (fields.joinIntoString ("|"));
    }
    return lines.joinIntoString ("\n");
}

// With no user skins the text is empty and replaces the stored list, so removed skins do not
// linger in the settings.
void writeUserSkins (juce::PropertySet& settings)
{
    settings.setValue ("userSkins", userSkinsText());
}

bool isPlainPhotoName (const juce::String& name)
{
    // The dot names contain no separator, so they need their own comparisons. The trim test
    // refuses names that begin or end with whitespace.
    return name.isNotEmpty() && name != "." && name != ".." && !name.containsAnyOf ("/\\:")
           && name.trim() == name;
}

std::vector<SkinDescriptor> parseUserSkins (const juce::String& text)
{
    std::vector<SkinDescriptor> skins;
    for (const auto& line : splitLines (text))
    {
        juce::StringArray fields; // empty fields are kept: "a||" is three fields
        fields.addTokens (line, "|", "");
        const int fieldCount = fields.size();
        // 12 is the name and eleven colours, 13 adds the photo. Blank lines have too few fields
        // and drop out here.
        if (fieldCount != 12 && fieldCount != 13)
            continue;

        SkinDescriptor skin;
        skin.name = storedSkinName (fields[0]);
        // Slot 0 reads field 1 and slot 10 reads field 11. A colour without hexadecimal digits
        // reads as 0; it does not reject the line.
        for (int slot = 0; slot < kSkinColourSlots; ++slot)
            skin.colours[(size_t)slot] = (juce::uint32)fields[slot + 1].getHexValue32();
        // A refused photo name costs the skin only its photo; the name and colours are kept.
        if (fieldCount == 13 && isPlainPhotoName (fields[12]))
            skin.photo = fields[12];
        skins.push_back (std::move (skin));
    }
    return skins;
}

int registerUserSkinsIfNone (const juce::String& text)
{
    // Without this guard a second load of the same text would append every skin again under new
    // ids.
    if (userSkinCount() > 0)
        return 0;
    const auto skins = parseUserSkins (text);
    // The registry is empty here, so the first skin in the text gets id 14 and the rest follow in
    // order.
    for (const auto& skin : skins)
        addUserSkin (skin);
    return (int)skins.size();
}
} // namespace quav

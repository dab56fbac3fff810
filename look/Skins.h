#pragma once

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <array>
#include <string_view>
#include <vector>

// The skins the panel can wear: fourteen built-in ones in a fixed table and the user's own,
// kept in one registry for the whole process (every editor the process opens shares it, and
// it outlives them). Message thread only: nothing here locks.
namespace quav
{
inline constexpr int kSkinColourSlots = 11;
inline constexpr int kBuiltInSkinCount = 14;
inline constexpr int kFirstUserSkinId = kBuiltInSkinCount;
inline constexpr int kDefaultSkinId = 9; // NOSTALGIA: the first start, and after a user skin is deleted
inline constexpr int kMaxSkinNameLength = 18;

enum SkinId : int
{
    skinDark,
    skinOriginal,
    skinGraphite,
    skinAlloy,
    skinEmber,
    skinConcrete,
    skinLagoon,
    skinBlackout,
    skinSolar,
    skinNostalgia,
    skinDusk,
    skinNightWalk,
    skinMurmur,
    skinSnowfall
};

// What the colour lookup does with each of a skin's eleven colours.
enum SkinSlot : int
{
    panelBase,   // panel scale at design lightness 0.095
    panelMid,    // panel scale at 0.3
    panelUpper,  // panel scale at 0.44
    panelTop,    // panel scale at 0.93 (text printed on the panel)
    controlBase, // the same four points for keys, knobs and displays
    controlMid,
    controlUpper,
    controlTop,
    shadow,  // where design lightness 0.07 lands on both scales
    accent1, // stands in for the design's orange accent
    accent2  // stands in for the design's lime accent
};

using SkinColours = std::array<juce::uint32, kSkinColourSlots>;

// One skin.
struct SkinDescriptor
{
    juce::String name;
    int keepsDesignColours = 0; // 1: the lookup hands every design colour back unchanged (DARK only)
    SkinColours colours {};
    juce::String photo; // file name of a user skin's photo copy inside the skins folder; empty for none

    juce::Colour colour (int slot) const { return juce::Colour (colours[(size_t) juce::jlimit (0, kSkinColourSlots - 1, slot)]); }
    bool operator== (const SkinDescriptor&) const = default;
};

// A built-in skin as a compile-time row.
struct BuiltInSkin
{
    std::string_view name;
    int keepsDesignColours;
    SkinColours colours;
};

extern const std::array<BuiltInSkin, kBuiltInSkinCount> kBuiltInSkins;

// Ids 14 and up name the registered user skins while id - 14 is below their count; every
// other id is clamped to a built-in skin (negative gives DARK, too large gives SNOWFALL).
// Never fails; the record stays valid while the program runs, even after the user skin it
// belongs to is removed.
const SkinDescriptor& getSkin (int id);

// 14 + the number of user skins.
int getSkinCount();
int userSkinCount();

// Appends a user skin and returns its id (13 + the new count). The stored name is upper
// case and at most 18 characters; the rest of the record is copied as given.
int addUserSkin (SkinDescriptor skin);
int addUserSkin (const juce::String& name, const SkinDescriptor& skin, const juce::String& photo);

// Removes the user skin with this id; later user skins move down by one. False (nothing
// changes) for a built-in or unknown id.
bool removeUserSkin (int id);

// The registry as the text of the settings key "userSkins": one line per user skin, fields
// joined by "|": the name (bars turned into spaces), the eleven colours in lower-case
// hexadecimal without leading zeros, the photo name (possibly empty).
juce::String userSkinsText();

// Stores userSkinsText() under "userSkins" in an open settings file; the caller saves it.
void writeUserSkins (juce::PropertySet& settings);

// True for a bare file name that stays inside the skins folder. The photo is opened (and
// deleted with its skin) there; a name that climbs out of it or names a path elsewhere
// ("../x", "/etc/x", "C:\\x") would let a settings file point the panel at any file on the
// machine, so such names are never used.
bool isPlainPhotoName (const juce::String& name);

// Reads "userSkins" text: lines split at LF, CR or CRLF; a line of 12 or 13 bar-separated
// fields is a skin (name, eleven hexadecimal colours, optional photo name), every other line
// is skipped. Pure: nothing is registered.
std::vector<SkinDescriptor> parseUserSkins (const juce::String& text);

// Registers the skins of a "userSkins" text in file order, but only while the registry is
// still empty (a later editor in the same process keeps what the first one loaded).
// Returns the number registered.
int registerUserSkinsIfNone (const juce::String& text);
} // namespace quav

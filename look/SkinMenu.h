#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The skin choices as popup menu items, shared by the SKIN key's menu and the main menu.
// Each menu gives skins an id range of its own, far from its fixed ids, so no number of
// user skins can make a skin id collide with "New skin from photo..." or "Delete this skin".
// Message thread only (reads the skin registry).
namespace quav::skinmenu
{
struct Ids
{
    int firstSkin;    // skin i has id firstSkin + i
    int newFromPhoto; // "New skin from photo..."
    int deleteSkin;   // "Delete this skin"
};

inline constexpr Ids kSkinKeyIds { 2000, 1000, 1001 };
inline constexpr Ids kMainMenuIds { 10000, 190, 191 };

// Every skin (ticked when current), the "YOUR SKINS" header before the first user skin,
// a separator, then the two skin actions; delete is enabled only on a user skin.
void addSkinItems (juce::PopupMenu& menu, const Ids& ids, int currentSkin);

// The SKIN key's whole menu: the "SKIN" header, then the skin items.
juce::PopupMenu skinKeyMenu (int currentSkin);

enum class Action
{
    none,
    pick,
    newFromPhoto,
    deleteCurrent
};

struct Choice
{
    Action action = Action::none;
    int skin = -1; // for pick
};

// What a result of a menu with these ids asks for, read against the skins registered now
// (a skin deleted while the menu was open is not picked).
Choice decode (int result, const Ids& ids);
} // namespace quav::skinmenu

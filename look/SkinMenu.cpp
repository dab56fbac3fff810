/*
 * Builds the popup items for choosing, creating and deleting skins, and turns the id a menu
 * returns back into a choice. Both directions use the same Ids, so decode must get the set its
 * menu was built with.
 */
#include "look/SkinMenu.h"

#include "look/Skins.h"

namespace quav::skinmenu
{
void addSkinItems (juce::PopupMenu& menu, const Ids& ids, int currentSkin)
{
    const int count = getSkinCount();
    for (int id = 0; id < count; ++id)
    {
        if (id == kFirstUserSkinId)
            menu.addSectionHeader ("YOUR SKINS");
        menu.addItem (ids.firstSkin + id, getSkin (id).name, true, id == currentSkin);
    }
    menu.addSeparator();
    menu.addItem (ids.newFromPhoto, "New skin from photo...");
    menu.addItem (ids.deleteSkin, "Delete this skin", currentSkin >= kFirstUserSkinId && currentSkin < count);
}

juce::PopupMenu skinKeyMenu (int currentSkin)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("SKIN");
    addSkinItems (menu, kSkinKeyIds, currentSkin);
    return menu;
}

Choice decode (int result, const Ids& ids)
{
    if (result == ids.newFromPhoto)
        return { Action::newFromPhoto };
    if (result == ids.deleteSkin)
        return { Action::deleteCurrent };
    // With kSkinKeyIds, 2003 picks skin 3; a dismissed menu's 0 matches nothing here and ends as
    // Action::none.
    if (result >= ids.firstSkin && result - ids.firstSkin < getSkinCount())
        return { Action::pick, result - ids.firstSkin };
    return {};
}
} // namespace quav::skinmenu

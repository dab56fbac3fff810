/*
 * Builds one menu for the type filter, the starred filter, the list order and the copy job, then
 * carries out the choice. Only the picked item's id travels from showTypeMenu to
 * applyTypeMenuResult, so both must agree on the numbering. A filter or order choice changes a
 * member first, and the list is rebuilt from it afterwards.
 */
#include "browser/QuavBrowser.h"

#include "browser/SampleTypeColours.h"

// The TYPE key's menu: show one type of this folder and its subfolders, only the starred
// samples, sort the list by type, or copy the folder into a folder per type.

using namespace quav::browser;

namespace
{
// A type's id is this base plus its value, clear of the small ids below: picking id 1003 sets
// typeFilter to 3, and 1000 itself sets 0, which shows all types.
constexpr int kTypeIdBase = 1000;
constexpr int kStarredOnlyId = 1;
constexpr int kSortByTypeId = 2;
constexpr int kSortIntoTypesId = 3;

void addTypeGroup (juce::PopupMenu& menu, const char* header, std::initializer_list<quav::SampleType> types,
                   int typeFilter)
{
    menu.addSeparator();
    menu.addSectionHeader (header);
    for (const auto type : types)
    {
        const int value = static_cast<int> (type);
        menu.addColouredItem (kTypeIdBase + value, quav::sampleTypeName (type),
                              juce::Colour (quav::sampleTypeColour (value)), true, typeFilter == value);
    }
}
} // namespace

void QuavBrowser::showTypeMenu()
{
    using T = quav::SampleType;
    juce::PopupMenu menu;
    menu.addSectionHeader ("SHOW  (this folder + its subfolders)");
    menu.addItem (kTypeIdBase, "ALL TYPES", true, typeFilter == 0);
    addTypeGroup (menu, "DRUMS", { T::kick, T::snare, T::clap, T::hat, T::cymbal, T::tom, T::perc }, typeFilter);
    addTypeGroup (menu, "TONES", { T::bass, T::synth, T::keys, T::pad, T::vox }, typeFilter);
    addTypeGroup (menu, "MORE", { T::loop, T::fx, T::texture }, typeFilter);
    menu.addSeparator();
    menu.addItem (kStarredOnlyId, juce::String::charToString (0x2605) + "  STARRED ONLY", true, starredOnly);
    menu.addItem (kSortByTypeId, "SORT THE LIST BY TYPE", true, sortByType);
    menu.addSeparator();
    menu.addItem (kSortIntoTypesId, "SORT THIS FOLDER INTO TYPES...  (copies)", currentFolder.isDirectory(), false);

    juce::Component::SafePointer<QuavBrowser> safe (this);
    presentMenu (menu,
                 [safe] (int result)
                 {
                     // Result 0 means the menu was dismissed, and the safe pointer is null if the
                     // browser was deleted while the menu was open.
                     if (safe != nullptr && result != 0)
                         safe->applyTypeMenuResult (result);
                 });
}

void QuavBrowser::applyTypeMenuResult (int result)
{
    if (result >= kTypeIdBase && result < kTypeIdBase + quav::kNumSampleTypes)
        typeFilter = result - kTypeIdBase;
    else if (result == kStarredOnlyId)
        starredOnly = ! starredOnly;
    else if (result == kSortByTypeId)
        sortByType = ! sortByType;
    else if (result == kSortIntoTypesId)
    {
        // Returns before the rebuild because neither filter nor order has changed.
        sortFolderIntoTypes();
        return;
    }
    else
        return;
    refreshFilterKeys();
    rebuildList();
}

/*
 * Builds the chip menu, shows it and applies the choice. songEntryMenu() only reads, and gives
 * each item an id from SongListEdits.h; showSongEntryMenu() opens it asynchronously and hands the
 * chosen id to applySongEntryChoice(), which has applyMenuChoice() edit a fresh copy of the list.
 * The menu and the edit share nothing but the part index and the id, so a new item needs its id
 * handled in SongListEdits.cpp too.
 */
#include "editor/PluginEditor.h"

#include "editor/scenes/SceneStripGeometry.h"
#include "editor/scenes/SongListEdits.h"
#include "editor/refresh/StatusTexts.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The menu of a song part chip: the part's scene, length and transition, moving, copying
// and removing it; on the add chip, adding a scene at the end or making or clearing the
// whole list. Every choice edits a copy of the list, writes it back whole and is one undo
// step.

using namespace quav::songlist;

namespace
{
// Each value is added to firstLengthId to make the item's id, and applyMenuChoice() takes lengths
// up to 64 only. A larger value here would show in the menu but do nothing.
constexpr int kLengthChoices[] = { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64 };

juce::String countText (int cycles, const char* one, const char* many)
{
    return juce::String (cycles) + (cycles == 1 ? one : many);
}

// The add chip and a part's own menu use the same ids for these items; whether a choice appends or
// replaces is settled later by the part index. Passing -1 ticks none.
juce::PopupMenu sceneItems (const QUAVAudioProcessor& p, int ticked)
{
    juce::PopupMenu menu;
    for (int s = 0; s < quav::kNumScenes; ++s)
        menu.addItem (firstSceneId + s,
                      "SCENE " + quav::status::sceneLetter (s) + (p.scenes.isUsed (s) ? "" : "   (empty)"), true,
                      s == ticked);
    return menu;
}
} // namespace

juce::PopupMenu QUAVAudioProcessorEditor::songEntryMenu (int part) const
{
    const auto& p = audioProcessor;
    const auto entries = p.getSongEntries();
    const int count = (int)entries.size();
    juce::PopupMenu menu;
    if (part < 0)
        return menu;

    // An index at or past the end stands for the add chip, and returning here is what makes the
    // entry lookup below valid.
    if (part >= count)
    {
        menu.addSectionHeader ("SONG  |  ADD A PART AT THE END");
        menu.addSubMenu ("Add Scene ...", sceneItems (p, -1));
        if (selectedScene >= 0 && selectedScene < quav::kNumScenes)
            menu.addItem (addCurrentSceneId,
                          "Add Scene " + quav::status::sceneLetter (selectedScene) + "  (the one you are on)");
        menu.addSeparator();
        menu.addItem (makeFromScenesId, "Make the list from the saved Scenes in order (A > B > C ...)");
        if (count > 0)
            menu.addItem (clearListId, "Clear the whole list");
        return menu;
    }

    const auto& e = entries[(size_t)part];
    menu.addSectionHeader ("SONG PART " + juce::String (part + 1) + "  |  SCENE " +
                           quav::status::sceneLetter (e.scene) + "  |  " + countText (e.cycles, " CYCLE", " CYCLES"));
    menu.addSubMenu ("Scene", sceneItems (p, e.scene));
    juce::PopupMenu lengths;
    // A length set by the wheel, such as 5 cycles, may match no item, and then none is ticked.
    for (const int n : kLengthChoices)
        lengths.addItem (firstLengthId + n, countText (n, " cycle", " cycles"), true, n == e.cycles);
    menu.addSubMenu ("Length  (wheel over the chip: +/- 1)", lengths);
    menu.addItem (cutId, "CUT into the next part", true, ! e.morph);
    menu.addItem (morphId, "MORPH into the next part  (the steps blend over the length)", true, e.morph);
    menu.addSeparator();
    menu.addItem (moveLeftId, "Move left", part > 0);
    menu.addItem (moveRightId, "Move right", part + 1 < count);
    menu.addItem (duplicateId, "Duplicate", count < quav::kNumSongEntries);
    menu.addItem (removeId, "Remove");
    return menu;
}

void QUAVAudioProcessorEditor::showSongEntryMenu (int part)
{
    if (part < 0)
        return;
    // A chip scrolled out of view has no rectangle: the menu opens at the panel's corner.
    const int slot = part - songScroll;
    const bool shown = slot >= 0 && slot < quav::scenestrip::chipSlots (getWidth());
    const auto area = shown ? quav::scenestrip::chipBounds (slot) : juce::Rectangle<int> (0, 0, 1, 1);
    // The menu outlives this call, and the editor may be deleted while it is open; the SafePointer
    // then turns null and the choice is dropped. An id of 0 means the menu was dismissed.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> editor (this);
    songEntryMenu (part).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (localAreaToGlobal (area)),
                                        [editor, part] (int id)
                                        {
                                            if (editor != nullptr && id > 0)
                                                editor->applySongEntryChoice (part, id);
                                        });
}

void QUAVAudioProcessorEditor::applySongEntryChoice (int part, int id)
{
    auto& p = audioProcessor;
    // The list is read again because it may have changed while the menu was open.
    // applyMenuChoice() checks the part against this newer list.
    auto entries = p.getSongEntries();
    if (part < 0 || id <= 0 || ! applyMenuChoice (entries, part, id, selectedScene, p.getDefaultSongEntries()))
        return;
    // The list goes in before pushHistory(), so the history step is taken with the edit already in
    // place.
    p.setSongEntries (entries);
    pushHistory();
    const int count = std::min ((int)entries.size(), quav::kNumSongEntries);
    showStatusLine ("SONG  |  " + countText (count, " PART", " PARTS") +
                    (songRunning ? "  |  CHANGES PLAY FROM THE NEXT PART ON" : ""));
    repaint();
}

#pragma once

// Chooses items of the pop-up menu open on screen the way a screen reader does: through
// each item's accessibility handler, so the menu's own code shows sub-menus and returns
// the choice to the code that opened it. Run it right after the press that opened the
// menu, before the message loop turns: a menu whose window loses the focus on a shared
// display closes itself at the next turn.
#include "editor/menus/MenuChoiceWait.h"
#include "tests/support/WaitUntil.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

namespace quav::test
{
// The item of the open (innermost) menu with this text, nullptr when there is none.
inline juce::AccessibilityHandler* openMenuItem (const juce::String& text)
{
    auto* menu = juce::Component::getCurrentlyModalComponent();
    if (menu == nullptr)
        return nullptr;
    for (auto* child : menu->getChildren())
        if (auto* item = child->getAccessibilityHandler(); item != nullptr && item->getTitle() == text)
            return item;
    return nullptr;
}

// Opens the sub-menus named in turn and presses the last item. False when a text is not an
// item of the menu open at that point, or the item cannot be chosen (disabled).
inline bool pickMenuItem (const std::vector<juce::String>& path)
{
    for (const auto& text : path)
    {
        auto* item = openMenuItem (text);
        if (item == nullptr || ! item->getActions().invoke (juce::AccessibilityActionType::press))
            return false;
    }
    return true;
}

// Runs the message loop until a main-menu choice held for the panel's paint has run (its
// waiting child goes in the call that runs the choice), then what the choice posted.
inline testing::AssertionResult menuChoiceRan (juce::Component& panel)
{
    auto ran = waitUntil ("the main menu's choice to run after the panel's paint",
                          [&panel] { return panel.findChildWithID (quav::mainmenu::kChoiceWaitId) == nullptr; });
    return ran ? postedMessagesRan() : ran;
}

template <typename Harness>
void waitForMenuChoice (Harness& h)
{
    EXPECT_TRUE (menuChoiceRan (h.editor()));
}

// Clicks a key of the harness's editor as a hand does and picks `item` of the menu it
// opened; a menu left open is dismissed. Returns once the choice has run. False when the
// item was not there.
template <typename Harness>
bool clickKeyAndPick (Harness& h, juce::Component& key, const juce::String& item)
{
    const auto centre = h.editor().getLocalArea (&key, key.getLocalBounds()).getCentre();
    h.mouseDown (centre);
    h.mouseUp (centre);
    const bool picked = pickMenuItem ({ item });
    if (! picked)
        juce::PopupMenu::dismissAllActiveMenus();
    h.pump (20);
    waitForMenuChoice (h);
    return picked;
}

// A right-click on a component of the harness's editor as a hand does, with `item` of the
// menu the press opened picked before the button is let go; a menu left open is dismissed.
// False when the item was not there.
template <typename Harness>
bool rightClickAndPick (Harness& h, juce::Component& target, const juce::String& item)
{
    const auto centre = h.editor().getLocalArea (&target, target.getLocalBounds()).getCentre();
    h.mouseDown (centre, true);
    const bool picked = pickMenuItem ({ item });
    if (! picked)
        juce::PopupMenu::dismissAllActiveMenus();
    h.mouseUp (centre);
    h.pump (20);
    return picked;
}
} // namespace quav::test

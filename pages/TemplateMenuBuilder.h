#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// What the FX and XY pages' TEMPLATES menus share: the menu's layout and the box that asks
// for a new template's name.
namespace quav::templatemenu
{
// The header, the built-in setups, the user's own (applied and deleted through two id
// ranges, see quav::xy::TemplateMenuIds) and the save item; entries named `current` are
// ticked.
juce::PopupMenu build (const juce::String& header, const juce::StringArray& factoryNames,
                       const juce::StringArray& userNames, const juce::String& current);

// The names of a list of templates, in order.
template <typename List>
juce::StringArray namesOf (const List& templates)
{
    juce::StringArray names;
    for (const auto& t : templates)
        names.add (t.name);
    return names;
}

// The SAVE box over `owner`: `onName` gets the typed text when SAVE is pressed, never on
// CANCEL nor once `owner` is gone.
void askName (juce::Component& owner, const juce::String& title, const juce::String& message,
              const juce::String& suggestion, std::function<void (const juce::String&)> onName);
} // namespace quav::templatemenu

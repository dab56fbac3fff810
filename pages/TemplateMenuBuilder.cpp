/*
 * Lays out the template menu from plain lists of names and asks for the name of a new template.
 * Neither function stores or applies a template: the menu reports a choice as an id and the name
 * box hands its text to a callback, so the calling page does the work.
 */
#include "pages/TemplateMenuBuilder.h"

#include "pages/XyTemplates.h"
#include "project/NameBoxFocus.h"

namespace quav::templatemenu
{
juce::PopupMenu build (const juce::String& header, const juce::StringArray& factoryNames,
                       const juce::StringArray& userNames, const juce::String& current)
{
    // The ids depend on both list sizes and on each name's position, so a choice must be decoded
    // against the same lists the menu was built from.
    const quav::xy::TemplateMenuIds ids { factoryNames.size(), userNames.size() };
    juce::PopupMenu myMenu, deleteMenu;
    for (int i = 0; i < ids.userCount; ++i)
    {
        myMenu.addItem (ids.applyUserId (i), userNames[i], true, userNames[i] == current);
        deleteMenu.addItem (ids.deleteUserId (i), userNames[i]);
    }
    juce::PopupMenu menu;
    menu.addSectionHeader (header);
    for (int i = 0; i < ids.factoryCount; ++i)
        menu.addItem (ids.factoryId (i), factoryNames[i], true, factoryNames[i] == current);
    menu.addSeparator();
    // The placeholder is disabled, so its id of -1 is never reported as a choice.
    if (userNames.isEmpty())
        menu.addItem (-1, "MY TEMPLATES  (none yet)", false);
    else
        menu.addSubMenu ("MY TEMPLATES", myMenu);
    menu.addItem (quav::xy::TemplateMenuIds::saveId, "SAVE CURRENT AS MY TEMPLATE...");
    if (! userNames.isEmpty())
        menu.addSubMenu ("DELETE ONE OF MINE", deleteMenu);
    return menu;
}

void askName (juce::Component& owner, const juce::String& title, const juce::String& message,
              const juce::String& suggestion, std::function<void (const juce::String&)> onName)
{
    // The box outlives this call. The last argument of enterModalState makes JUCE delete it on
    // dismissal, after the callback has run, so the callback can still read the text field.
    auto* box = new juce::AlertWindow (title, message, juce::MessageBoxIconType::NoIcon, &owner);
    box->addTextEditor ("name", suggestion);
    box->addButton ("SAVE", 1, juce::KeyPress (juce::KeyPress::returnKey));
    box->addButton ("CANCEL", 0, juce::KeyPress (juce::KeyPress::escapeKey));
    quav::project::typingGoesToField (*box, "name");
    juce::Component::SafePointer<juce::Component> alive (&owner);
    box->enterModalState (true,
                          juce::ModalCallbackFunction::create (
                              [alive, box, onName = std::move (onName)] (int result)
                              {
                                  if (alive != nullptr && result == 1)
                                      onName (box->getTextEditorContents ("name"));
                              }),
                          true);
}
} // namespace quav::templatemenu

/*
 * Runs the TEMPLATES menu from stored text to pad and back. Showing it filters the built-in and
 * user lists by pad kind, and the chosen item id is decoded against those same lists into apply,
 * save or delete. Saving and deleting load the full user list, change it and write it all back
 * through saveXyUserTemplates, which updates cache and settings together. Applying goes through
 * replaceXyTargets, so old targets are released before new ones take over.
 */
#include "editor/PluginEditor.h"

#include "editor/shell/UiSettings.h"
#include "pages/TemplateMenuBuilder.h"
#include "pages/XyTargetTables.h"
#include "processor/PluginProcessor.h"

// The XY page's TEMPLATES menu: the built-in setups and the user's own for the pad's kind,
// saving the current setup under a name and deleting the user's templates. The user's
// templates live in the UI settings file; the editor reads them once and keeps its cache
// equal to what it last wrote.

using quav::xy::TemplateMenuIds;
using quav::xy::XyTemplate;

std::vector<XyTemplate> QUAVAudioProcessorEditor::loadXyUserTemplates()
{
    // The optional tells "not read yet" from "read and empty", so a user without templates does
    // not cause a new read each time.
    if (! xyUserTemplatesCache.has_value())
        xyUserTemplatesCache = juce::StringArray::fromLines (quav::readUiSettings().xyUserTemplates);
    // Parsed anew on each call, so callers get a list of their own that they can edit before
    // saving it.
    return quav::xy::parseXyUserTemplates (xyUserTemplatesCache->joinIntoString ("\n"));
}

void QUAVAudioProcessorEditor::saveXyUserTemplates (const std::vector<XyTemplate>& list)
{
    const auto text = quav::xy::formatXyUserTemplates (list);
    // The cache is filled from the very text that goes to the settings, so the next load sees the
    // change without reading the file.
    xyUserTemplatesCache = juce::StringArray::fromLines (text);
    quav::updateUiSettings (
        [&text] (juce::PropertySet& file)
        {
            // An unchanged list does not touch the setting.
            if (file.getValue (quav::uiKeys::xyUserTemplates) != text)
                file.setValue (quav::uiKeys::xyUserTemplates, text);
        });
}

juce::String QUAVAudioProcessorEditor::matchingXyTemplateName()
{
    return quav::xy::matchingTemplateName (loadXyUserTemplates(), xyEditPad);
}

void QUAVAudioProcessorEditor::showXyTemplates()
{
    const bool master = xyEditIndex == quav::kXyMasterPad;
    const auto factory = quav::xy::templatesForPad (quav::xy::makeFactoryXyTemplates(), master);
    // Only templates of this pad's kind are offered, so positions in this list differ from those
    // in the full stored list.
    const auto mine = quav::xy::templatesForPad (loadXyUserTemplates(), master);
    const auto matching = matchingXyTemplateName();
    auto menu = quav::templatemenu::build (master ? juce::String ("MASTER PAD TEMPLATES  |  the whole mix")
                                                  : "T" + juce::String (xyEditIndex + 1) + " PAD TEMPLATES  |  this track",
                                           quav::templatemenu::namesOf (factory),
                                           quav::templatemenu::namesOf (mine), matching);

    // The lists travel with the callback: its ids name entries of the menu as it was shown.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    // The menu answers later, so the callback holds a SafePointer and drops the choice if the
    // editor is gone. A result of 0 means nothing was chosen.
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&xyPageKeys[quav::xykeys::templates]),
                        [self, factory, mine] (int result)
                        {
                            if (self != nullptr && result > 0)
                                self->applyXyTemplateChoice (result, factory, mine);
                        });
}

void QUAVAudioProcessorEditor::applyXyTemplateChoice (int id, const std::vector<XyTemplate>& factory,
                                                      const std::vector<XyTemplate>& mine)
{
    // The counts must come from the lists the menu was built with, because the delete ids start
    // right after the last apply id. With two user templates, 300 and 301 apply, 302 and 303
    // delete.
    const TemplateMenuIds ids { (int)factory.size(), (int)mine.size() };
    const auto choice = ids.decode (id);
    switch (choice.action)
    {
        case TemplateMenuIds::Action::applyFactory: applyXyTemplate (factory[(size_t)choice.index]); break;
        case TemplateMenuIds::Action::applyUser: applyXyTemplate (mine[(size_t)choice.index]); break;
        // Deleting goes by name, not by position, since the index counts in the filtered list
        // while the full list is what gets rewritten.
        case TemplateMenuIds::Action::deleteUser: deleteXyTemplatesNamed (mine[(size_t)choice.index].name); break;
        case TemplateMenuIds::Action::save:
            // The suggested number counts this kind's user templates, so with two of them it
            // offers "MY PAD 3".
            quav::templatemenu::askName (*this, "Save XY template", "Name this pad setup:",
                                         "MY PAD " + juce::String (ids.userCount + 1),
                                         [this] (const juce::String& name) { saveXyTemplateAs (name); });
            break;
        case TemplateMenuIds::Action::none: break;
    }
}

void QUAVAudioProcessorEditor::saveXyTemplateAs (const juce::String& typedName)
{
    // Cleaned before the comparison, so the name looked for is in the form in which names are
    // stored.
    const auto name = quav::xy::sanitiseXyTemplateName (typedName);
    // Both target sets are kept in the template, though applying it uses only the set of its mode.
    XyTemplate t { name, xyEditPad.mode, xyEditPad.axisTargets, xyEditPad.cornerTargets, xyEditPad.cornerMinus };
    auto all = loadXyUserTemplates();
    // A template of the same name is replaced, whichever pad kind it was for, and the new one goes
    // to the end of the list.
    quav::xy::removeTemplatesNamed (all, name);
    all.push_back (t);
    saveXyUserTemplates (all);
    showStatusLine ("XY  |  SAVED TEMPLATE  " + name.toUpperCase() + "  |  TEMPLATES > MY TEMPLATES");
}

void QUAVAudioProcessorEditor::deleteXyTemplatesNamed (const juce::String& name)
{
    // Works on the full list, so templates of the other pad kind are written back too.
    auto all = loadXyUserTemplates();
    quav::xy::removeTemplatesNamed (all, name);
    saveXyUserTemplates (all);
    showStatusLine ("XY  |  DELETED TEMPLATE  " + name.toUpperCase());
}

void QUAVAudioProcessorEditor::applyXyTemplate (const XyTemplate& t)
{
    auto& pad = xyEditPad;
    const int track = xyPadTrack();
    const auto note1 = replaceXyTargets (
        [&t] (quav::XyPadRecord& edited)
        {
            // The mode changes together with its own target set; the set of the other mode stays
            // as the pad had it.
            edited.mode = t.mode;
            if (t.mode)
            {
                edited.cornerTargets = t.cornerTargets;
                edited.cornerMinus = t.cornerMinus;
            }
            else
            {
                edited.axisTargets = t.axisTargets;
            }
        });
    // A template load is one undo step of its own, also when nothing had to be switched on.
    pushHistory();
    // Asked after the replacement, as pad refers to the live record and now lists the template's
    // targets.
    const auto note2 = unheardTargetNote (quav::xy::xyTargetsInUse (pad), track);
    showStatusLine ("XY  |  TEMPLATE  " + t.name.toUpperCase() + note1 + note2);
}

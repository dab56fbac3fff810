/*
 * Moves effect setups between a track's live parameters and named templates, and keeps the user's
 * templates as text in the UI settings. Opening the menu builds it from both lists; the chosen id
 * is decoded against those same lists and leads to applying, deleting or asking for a name to save
 * under. Saving and deleting work on the stored text and then renew the cached copy, which is what
 * the menu and the check for the template in use read. Applying writes the processor first, then
 * refreshes the page and records the undo step.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/FxNames.h"
#include "editor/shell/UiSettings.h"
#include "pages/TemplateMenuBuilder.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The FX page's TEMPLATES menu: the built-in insert setups and the user's own, saving the
// selected track's setup under a name and deleting one of the user's. The user's list is
// read from the UI settings once (the page asks which template is in use every eighth
// tick); a save or a delete reads the stored list again and changes only its own entry, so
// a template another panel saved meanwhile stays.

using quav::fx::FxTemplate;
using quav::xy::TemplateMenuIds;

namespace
{
// Paired by index with the space array in applyFxTemplate: pre, low, high. A change of order here
// needs the same change there.
constexpr int kTrackSpaceRows[] = { quav::tpSpacePre, quav::tpSpaceLow, quav::tpSpaceHigh };

// Reads the property set it is given and not the cache, so inside an update it sees what is stored
// at that moment.
std::vector<FxTemplate> storedList (const juce::PropertySet& file)
{
    return quav::fx::parseFxUserTemplates (file.getValue (quav::uiKeys::fxUserTemplates));
}

void storeList (juce::PropertySet& file, const std::vector<FxTemplate>& list)
{
    const auto text = quav::fx::formatFxUserTemplates (list);
    // Text that comes out the same is not set again, for instance when the entry to delete had
    // already gone.
    if (file.getValue (quav::uiKeys::fxUserTemplates) != text)
        file.setValue (quav::uiKeys::fxUserTemplates, text);
}
} // namespace

std::vector<FxTemplate> QUAVAudioProcessorEditor::loadFxUserTemplates()
{
    // The optional tells "not read yet" from "read and empty", so a user without templates does
    // not cause a new read on each call.
    if (! fxUserTemplatesCache.has_value())
        fxUserTemplatesCache = juce::StringArray::fromLines (quav::readUiSettings().fxUserTemplates);
    return quav::fx::parseFxUserTemplates (fxUserTemplatesCache->joinIntoString ("\n"));
}

// Replaces the whole stored list with the one given. To add or remove a single entry, use
// saveCurrentAsFxTemplate or deleteFxUserTemplate, which start from what is stored.
void QUAVAudioProcessorEditor::saveFxUserTemplates (const std::vector<FxTemplate>& list)
{
    quav::updateUiSettings ([&list] (juce::PropertySet& file) { storeList (file, list); });
    fxUserTemplatesCache = juce::StringArray::fromLines (quav::fx::formatFxUserTemplates (list));
}

FxTemplate QUAVAudioProcessorEditor::selectedTrackFxSetup() const
{
    // Without a selected track this goes back as constructed. fxTemplateMatches and
    // matchingFxTemplateName check the selection first, so these defaults are never compared as if
    // they were a track's setup.
    FxTemplate setup;
    if (! trackSelected())
        return setup;
    const auto t = (size_t)selectedTrack;
    // The slots of all tracks lie in one flat array, kInsertSlots to a track: with two per track,
    // track index 3 has entries 6 and 7.
    setup.insert1 = audioProcessor.insert[t * quav::kInsertSlots].load();
    setup.insert2 = audioProcessor.insert[t * quav::kInsertSlots + 1].load();
    // Relies on the parameter rows from tpFx1A on being consecutive and in the order of values;
    // applyFxTemplate writes them back by the same offset.
    for (int k = 0; k < (int)setup.values.size(); ++k)
        setup.values[(size_t)k] = audioProcessor.getTrackParam (selectedTrack, quav::tpFx1A + k);
    setup.spacePre = audioProcessor.getTrackParam (selectedTrack, quav::tpSpacePre);
    setup.spaceLow = audioProcessor.getTrackParam (selectedTrack, quav::tpSpaceLow);
    setup.spaceHigh = audioProcessor.getTrackParam (selectedTrack, quav::tpSpaceHigh);
    return setup;
}

bool QUAVAudioProcessorEditor::fxTemplateMatches (const FxTemplate& t) const
{
    return trackSelected() && quav::fx::fxTemplateMatchesSetup (t, selectedTrackFxSetup());
}

juce::String QUAVAudioProcessorEditor::matchingFxTemplateName()
{
    if (! trackSelected())
        return {};
    return quav::fx::matchingFxTemplateName (loadFxUserTemplates(), selectedTrackFxSetup());
}

void QUAVAudioProcessorEditor::refreshFxKeysOnEighthTick()
{
    // A match parses the user's list and reads the track's whole setup, so it is only done while
    // the FX page is showing.
    if (currentPage == quav::pageFx)
        refreshSetupButton (fxTemplatesKey, matchingFxTemplateName(), "TEMPLATES");
}

void QUAVAudioProcessorEditor::applyFxTemplate (const FxTemplate& t)
{
    if (! trackSelected())
        return;
    // Taken once, so that every write below and the status line refer to the same track.
    const int track = selectedTrack;
    const auto base = (size_t)track * quav::kInsertSlots;
    // Clamped before use, so the engine and the stored type agree: 20 becomes 15 for both. The
    // SPACE limits are the ranges of the knobs in setupFxTrackControls, so a pre value of 300 goes
    // in as 250.
    const int types[] = { std::clamp (t.insert1, 0, 15), std::clamp (t.insert2, 0, 15) };
    const float space[] = { std::clamp (t.spacePre, 0.0f, 250.0f), std::clamp (t.spaceLow, -15.0f, 15.0f),
                            std::clamp (t.spaceHigh, -15.0f, 15.0f) };
    {
        // The template goes in whole, before or after a scene the render recalls meanwhile.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        for (int s = 0; s < quav::kInsertSlots; ++s)
        {
            // The engine first: the audio thread never meets an ECHO or SPACE slot without one.
            if (juce::MessageManager::getInstance()->isThisTheMessageThread())
                audioProcessor.ensureFxEngine (track * quav::kInsertSlots + s, types[s]);
            audioProcessor.insert[base + (size_t)s].store (types[s]);
            // selectedTrackFxSetup records no on / off state, so applying a template switches
            // every slot on, including one the user had switched off.
            audioProcessor.insertOn[base + (size_t)s].store (true);
        }
        for (int k = 0; k < (int)t.values.size(); ++k)
            audioProcessor.setTrackParam (track, quav::tpFx1A + k, std::clamp (t.values[(size_t)k], 0.0f, 1.0f));
        for (size_t k = 0; k < std::size (space); ++k)
            audioProcessor.setTrackParam (track, kTrackSpaceRows[k], space[k]);
    }
    // The hold ended with the block above, so the refresh and the undo step run without it. One
    // pushHistory after the last write makes the whole template a single step.
    refreshFxInserts();
    pushHistory();
    using quav::fxnames::effectTypeName;
    showStatusLine ("FX  |  T" + juce::String (track + 1) + "  |  TEMPLATE  " + t.name.toUpperCase() + "  |  " +
                    effectTypeName (types[0]) + " + " + effectTypeName (types[1]));
}

void QUAVAudioProcessorEditor::showFxTemplates()
{
    const auto factory = quav::fx::makeFactoryFxTemplates();
    const auto mine = loadFxUserTemplates();
    const auto current = matchingFxTemplateName();
    auto menu = quav::templatemenu::build ("FX TEMPLATES  |  T" + juce::String (selectedTrack + 1) + " inserts",
                                           quav::templatemenu::namesOf (factory),
                                           quav::templatemenu::namesOf (mine), current);

    // The lists travel with the callback: its ids name entries of the menu as it was shown.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&fxTemplatesKey),
                        [self, factory, mine] (int result)
                        {
                            // The menu answers later: self is null if the editor has gone by then,
                            // and a result of 0 means it was closed without a choice.
                            if (self != nullptr && result > 0)
                                self->applyFxTemplateChoice (result, factory, mine);
                        });
}

void QUAVAudioProcessorEditor::applyFxTemplateChoice (int id, const std::vector<FxTemplate>& factory,
                                                      const std::vector<FxTemplate>& mine)
{
    // The counts must come from the lists the menu was built with, because decode sorts the id by
    // them and the cases below index the lists directly.
    const TemplateMenuIds ids { (int)factory.size(), (int)mine.size() };
    const auto choice = ids.decode (id);
    switch (choice.action)
    {
        case TemplateMenuIds::Action::applyFactory: applyFxTemplate (factory[(size_t)choice.index]); break;
        case TemplateMenuIds::Action::applyUser: applyFxTemplate (mine[(size_t)choice.index]); break;
        case TemplateMenuIds::Action::deleteUser: deleteFxUserTemplate (mine[(size_t)choice.index]); break;
        case TemplateMenuIds::Action::save: askFxTemplateName (ids.userCount); break;
        case TemplateMenuIds::Action::none: break;
    }
}

void QUAVAudioProcessorEditor::askFxTemplateName (int userCount)
{
    // The suggestion counts on from the user's list as the menu showed it: two templates give "MY
    // FX 3".
    quav::templatemenu::askName (*this, "Save FX template", "Name this effect setup:",
                                 "MY FX " + juce::String (userCount + 1),
                                 [this] (const juce::String& name) { saveCurrentAsFxTemplate (name); });
}

void QUAVAudioProcessorEditor::saveCurrentAsFxTemplate (const juce::String& typedName)
{
    // The setup is taken when the name arrives, not when the menu opened, so it holds the settings
    // of that moment.
    auto made = selectedTrackFxSetup();
    // Cleaned before the comparison below, so the name is compared in the form in which it will be
    // stored.
    made.name = quav::fx::sanitiseFxTemplateName (typedName);
    std::vector<FxTemplate> list;
    // Read, change and write in one go on the stored list, not on this panel's copy.
    quav::updateUiSettings (
        [&list, &made] (juce::PropertySet& file)
        {
            list = storedList (file);
            // Saving under a name already in use replaces that entry and moves it to the end: A,
            // B, C with B saved again becomes A, C, B.
            std::erase_if (list, [&made] (const FxTemplate& t) { return t.name == made.name; });
            list.push_back (made);
            storeList (file, list);
        });
    // Needs the update to have run its callback before returning, since list is filled there.
    // Taking the cache from that list also brings in templates stored by another panel.
    fxUserTemplatesCache = juce::StringArray::fromLines (quav::fx::formatFxUserTemplates (list));
    showStatusLine ("FX  |  SAVED TEMPLATE  " + made.name.toUpperCase() + "  |  TEMPLATES > MY TEMPLATES");
}

void QUAVAudioProcessorEditor::deleteFxUserTemplate (const FxTemplate& gone)
{
    std::vector<FxTemplate> list;
    quav::updateUiSettings (
        [&list, &gone] (juce::PropertySet& file)
        {
            // Looked up by name and not by menu index, because the stored list may have changed
            // since the menu was built.
            list = storedList (file);
            // The entry of that name, if it is still there; the others stay as stored.
            const auto found =
                std::find_if (list.begin(), list.end(), [&gone] (const FxTemplate& t) { return t.name == gone.name; });
            if (found != list.end())
                list.erase (found);
            storeList (file, list);
        });
    // Renewed even if the entry had already gone, so this panel's menu catches up with the stored
    // list.
    fxUserTemplatesCache = juce::StringArray::fromLines (quav::fx::formatFxUserTemplates (list));
    showStatusLine ("FX  |  DELETED TEMPLATE  " + gone.name.toUpperCase());
}

/*
 * Puts a ready-made or freshly rolled setup into one LFO, or rolls all three. Each key opens a
 * menu whose callback passes the id to the matching apply method, which checks the track, the
 * index and the id, changes the processor under a live-tracks hold, then refreshes the panel,
 * records the history and writes the status line. The hold covers just the processor changes, and
 * the warning in the status line is worked out after them. The small helpers turn a record into
 * text for that line.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/LfoStripTexts.h"
#include "editor/steps/PatternGenerators.h"
#include "pages/LfoTemplates.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// An LFO strip's TEMPLATES and RANDOM keys: each replaces or rolls a whole LFO, makes its
// destinations heard where it can, says what it did and is one undo step. The TEMPLATES key
// names the setup in use, refreshed every eighth timer tick while the MOD page shows.

namespace
{
// Has to stay above the number of templates, whose ids run from 1, because applyLfoTemplateChoice
// takes an id past the list as the clear choice.
constexpr int kClearId = 100;

std::vector<int> assignedDestinations (const quav::LfoSettings& s)
{
    // Unused slots hold a negative param and are left out; two slots on the same destination list
    // it twice.
    std::vector<int> ids;
    for (const int param : s.param)
        if (param >= 0)
            ids.push_back (param);
    return ids;
}

juce::String rateText (const quav::LfoSettings& s)
{
    // A synced LFO shows its division; a free one at 2.5 shows "2.50 Hz".
    if (s.sync)
        return quav::lfotext::divisionName (s.division);
    return juce::String (s.rate, 2) + " Hz";
}

juce::String destinationNames (const std::vector<int>& ids)
{
    juce::StringArray names;
    for (const int id : ids)
        names.add (quav::trackRangeClamped (id).name);
    // Without destinations the text is empty, so the status line carries no dangling arrow.
    return names.isEmpty() ? juce::String() : "  ->  " + names.joinIntoString (", ");
}

bool validLfo (int lfo)
{
    return lfo >= 0 && lfo < quav::kLfosPerTrack;
}
} // namespace

juce::PopupMenu QUAVAudioProcessorEditor::lfoTemplatesMenu (int lfo) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("LFO " + juce::String (lfo + 1) + "  |  TEMPLATES");
    // The tick goes by name, so template names must differ or several items would be ticked at
    // once.
    const auto current = quav::lfo::matchingLfoTemplateName (audioProcessor, selectedTrack, lfo);
    const auto& templates = quav::lfo::factoryLfoTemplates();
    for (size_t i = 0; i < templates.size(); ++i)
        menu.addItem ((int)i + 1, templates[i].name, true, current == templates[i].name);
    menu.addSeparator();
    menu.addItem (kClearId, "CLEAR THIS LFO");
    return menu;
}

void QUAVAudioProcessorEditor::showLfoTemplates (int lfo)
{
    // Checked before the strip is indexed for the menu's target key.
    if (! validLfo (lfo))
        return;
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    lfoTemplatesMenu (lfo).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&lfoStrips[(size_t)lfo].templatesKey),
        [safe, lfo] (int id)
        {
            if (safe != nullptr)
                safe->applyLfoTemplateChoice (lfo, id);
        });
}

void QUAVAudioProcessorEditor::applyLfoTemplateChoice (int lfo, int id)
{
    if (! trackSelected() || ! validLfo (lfo) || id <= 0)
        return;
    const auto& templates = quav::lfo::factoryLfoTemplates();
    // Id 1 is element 0. A null pointer stands for clearing and goes into lfoFromTemplate as it
    // is.
    const auto* chosen = id <= (int)templates.size() ? &templates[(size_t)id - 1] : nullptr;
    const auto record = quav::lfo::lfoFromTemplate (chosen);
    const juce::String label = chosen != nullptr ? juce::String (chosen->name) : juce::String ("CLEARED");
    const int track = selectedTrack;

    // Taken once from the new record, so the modules switched on and the warning below concern the
    // same destinations.
    const auto ids = assignedDestinations (record);
    juce::String added;
    {
        // The LFO and the modules it switches on go in together, before or after a scene
        // the render recalls meanwhile.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        audioProcessor.setLfoSettings (track, lfo, record);
        added = makeTargetsHeard (ids, track);
    }
    refreshLfoPanel();
    pushHistory();
    // Asked after makeTargetsHeard has run, so the note takes account of the modules it switched
    // on.
    const auto warning = unheardTargetNote (ids, track);
    showStatusLine ("LFO " + juce::String (lfo + 1) + "  |  " + label.toUpperCase() + added + warning +
                    "  |  UNDO TAKES IT BACK");
}

juce::PopupMenu QUAVAudioProcessorEditor::lfoRandomMenu (int lfo) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("LFO " + juce::String (lfo + 1) + "  |  RANDOM");
    const auto& texts = quav::lfo::lfoRollTexts();
    // These ids also start at 1, and lfoRollFor has to read them in the order of this list.
    for (size_t i = 0; i < texts.size(); ++i)
        menu.addItem ((int)i + 1, texts[i]);
    menu.addSeparator();
    menu.addItem (quav::lfo::kRollAllId, "ROLL ALL 3 LFOs");
    return menu;
}

void QUAVAudioProcessorEditor::showLfoRandomMenu (int lfo)
{
    if (! validLfo (lfo))
        return;
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    lfoRandomMenu (lfo).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&lfoStrips[(size_t)lfo].randomKey),
        [safe, lfo] (int id)
        {
            if (safe != nullptr)
                safe->applyLfoRandomChoice (lfo, id, quav::gen::mutateRandom());
        });
}

void QUAVAudioProcessorEditor::applyLfoRandomChoice (int lfo, int id, juce::Random& random)
{
    if (! trackSelected() || ! validLfo (lfo) || id <= 0)
        return;
    const auto roll = quav::lfo::lfoRollFor (id);
    quav::LfoRandomParts parts;
    parts.newShape = roll.shape;
    parts.newRate = roll.rate;
    parts.newDestinations = roll.destinations;
    parts.newDepths = roll.depths;
    const int track = selectedTrack;
    {
        // ROLL ALL rolls the three LFOs of one scene.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        // Other LFOs are touched only when allThree is set. The rolls share one generator in turn,
        // so the three do not start from the same random state.
        for (int l = 0; l < quav::kLfosPerTrack; ++l)
            if (roll.allThree || l == lfo)
                audioProcessor.randomiseLfo (track, l, parts, roll.amount, random);
    }
    refreshLfoPanel();
    // Pushed once after the loop, which makes ROLL ALL a single undo step.
    pushHistory();

    // The status tells of the LFO whose key was used, after all three for ROLL ALL.
    const auto s = audioProcessor.getLfoSettings (track, lfo);
    // Works on the record read back from the processor, because the roll's outcome is not known
    // here beforehand.
    const auto ids = assignedDestinations (s);
    const auto warning = unheardTargetNote (ids, track);
    const juce::String prefix = roll.allThree ? juce::String ("ALL 3 LFOs") : "LFO " + juce::String (lfo + 1);
    showStatusLine (prefix + "  |  " + roll.label + "  |  " + quav::lfotext::waveName (s.wave) + " " + rateText (s) +
                    destinationNames (ids) + warning + "  |  UNDO TAKES IT BACK");
}

void QUAVAudioProcessorEditor::refreshLfoTemplateKeys()
{
    // Each strip's setup would be compared with the templates below; leaving early spares that
    // work while another page is in front.
    if (currentPage != quav::pageMod)
        return;
    for (int lfo = 0; lfo < quav::kLfosPerTrack; ++lfo)
        refreshSetupButton (lfoStrips[(size_t)lfo].templatesKey,
                            quav::lfo::matchingLfoTemplateName (audioProcessor, selectedTrack, lfo), "TEMPLATES");
}

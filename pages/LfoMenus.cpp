/*
 * Builds, shows and applies the pop-up choices behind the keys of an LFO strip. connectLfoStrip
 * ties each key to showLfoMenu with a kind and a slot; that builds the menu through lfoMenu and
 * opens it without waiting, and the callback hands the picked id to applyLfoMenuChoice. The item
 * ids link building and applying: both sides must use the same offsets, and itemCount must agree
 * with the items added. Time passes between opening and choosing, so the apply step checks its
 * arguments and the track selection afresh.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/LfoStripTexts.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// The pop-up menus of an LFO strip's shape, trigger, division, follow-source and destination
// keys, and what their choices do. A menu shows the processor's current record; its result
// changes one field of the record the processor holds when the result arrives, stores it
// whole and records the change as one undo step (a menu lives outside the panel, so the
// panel's release watcher never sees the click that chose).

namespace
{
enum MenuKind
{
    kindShape,
    kindTrigger,
    kindDivision,
    kindFollow,
    kindDestination
};

// Waves are numbered from 0, so this is one more than the last id; a wave added after
// waveDesignSmooth would need it changed.
constexpr int kWaves = quav::waveDesignSmooth + 1;
constexpr int kTriggers = 5;
constexpr int kDivisions = 14;
constexpr int kPoolRow = quav::tpPool;
constexpr int kRandomWave = quav::waveRandom;
constexpr int kSixteenth = 3;

// The shape settings a fresh LFO has; POOL on such an LFO asks for a new slot on every hit.
bool hasDefaultShape (const quav::LfoSettings& s)
{
    // Default-constructed, so the comparison follows whatever defaults LfoSettings has; rate,
    // depths and destinations are left out of it.
    const quav::LfoSettings fresh;
    return s.wave == fresh.wave && s.trig == fresh.trig && s.sync == fresh.sync && s.division == fresh.division;
}

// The ids each kind's menu holds: 1..count.
int itemCount (int kind)
{
    switch (kind)
    {
        case kindShape: return kWaves;
        case kindTrigger: return kTriggers;
        case kindDivision: return kDivisions;
        // The extra one here and for destinations is the SELF or OFF entry at id 1.
        case kindFollow: return quav::kNumTracks + 1;
        case kindDestination: return quav::kNumTrackParams + 1;
        default: return 0;
    }
}

void addDestinationItems (juce::PopupMenu& menu, int param)
{
    // Ids start at 1 because a dismissed menu reports 0. OFF takes 1 and row 0 takes 2; applying
    // subtracts 2 again, which gives -1 for OFF and 0 for row 0.
    menu.addItem (1, "OFF", true, param < 0);
    const char* group = nullptr;
    for (int row = 0; row < quav::kNumTrackParams; ++row)
    {
        const auto& range = quav::trackParamRanges[row];
        // A header is added whenever the group text changes, so rows of one group must stand next
        // to each other in the table or its header appears twice.
        if (group == nullptr || juce::String (group) != range.group)
            menu.addSectionHeader (range.group);
        group = range.group;
        menu.addItem (row + 2, range.name, true, row == param);
    }
}
} // namespace

void QUAVAudioProcessorEditor::connectLfoStrip (int lfo)
{
    auto& strip = lfoStrips[(size_t)lfo];
    // The slot matters only to the destination keys; the other kinds pass 0.
    strip.waveKey.onClick = [this, lfo] { showLfoMenu (lfo, kindShape, 0); };
    strip.trigKey.onClick = [this, lfo] { showLfoMenu (lfo, kindTrigger, 0); };
    strip.divisionKey.onClick = [this, lfo] { showLfoMenu (lfo, kindDivision, 0); };
    strip.followKey.onClick = [this, lfo] { showLfoMenu (lfo, kindFollow, 0); };
    for (int slot = 0; slot < (int)strip.destKeys.size(); ++slot)
        strip.destKeys[(size_t)slot].onClick = [this, lfo, slot] { showLfoMenu (lfo, kindDestination, slot); };
    strip.drawKey.onClick = [this, lfo] { showLfoDesigner (lfo); };
    strip.randomKey.onClick = [this, lfo] { showLfoRandomMenu (lfo); };
    strip.templatesKey.onClick = [this, lfo] { showLfoTemplates (lfo); };
}

juce::PopupMenu QUAVAudioProcessorEditor::lfoMenu (int lfo, int kind, int slot) const
{
    juce::PopupMenu menu;
    // An empty menu is the signal for a bad index: showLfoMenu relies on it before it indexes the
    // strip and its keys.
    if (lfo < 0 || lfo >= quav::kLfosPerTrack)
        return menu;
    // Without a selected track the ticks come from lfoEdit, and applyLfoMenuChoice drops a choice
    // that arrives while none is selected.
    const auto s = trackSelected() ? audioProcessor.getLfoSettings (selectedTrack, lfo) : lfoEdit[(size_t)lfo];
    switch (kind)
    {
        case kindShape:
            for (int v = 0; v < kWaves; ++v)
                menu.addItem (v + 1, quav::lfotext::waveName (v), true, v == s.wave);
            break;
        case kindTrigger:
            for (int v = 0; v < kTriggers; ++v)
                menu.addItem (v + 1, quav::lfotext::triggerName (v), true, v == s.trig);
            break;
        case kindDivision:
            for (int v = 0; v < kDivisions; ++v)
                menu.addItem (v + 1, quav::lfotext::divisionName (v), true, v == s.division);
            break;
        case kindFollow:
            // Followers are stored from 0, with a negative value for SELF: TRACK 3 has id 4 and
            // stands for follower 2.
            menu.addItem (1, "SELF", true, s.follower < 0);
            for (int n = 1; n <= quav::kNumTracks; ++n)
                menu.addItem (n + 1, "TRACK " + juce::String (n), true, s.follower == n - 1);
            break;
        case kindDestination:
            if (slot >= 0 && slot < quav::kLfoDestinations)
                addDestinationItems (menu, s.param[(size_t)slot]);
            break;
        default: break;
    }
    return menu;
}

void QUAVAudioProcessorEditor::showLfoMenu (int lfo, int kind, int slot)
{
    auto menu = lfoMenu (lfo, kind, slot);
    if (menu.getNumItems() == 0)
        return;
    auto& strip = lfoStrips[(size_t)lfo];
    juce::Component* key = kind == kindShape      ? &strip.waveKey
                           : kind == kindTrigger  ? &strip.trigKey
                           : kind == kindDivision ? &strip.divisionKey
                           : kind == kindFollow   ? &strip.followKey
                                                  : &strip.destKeys[(size_t)slot];
    // The menu outlives this call, and the editor may be closed while it is open; the pointer then
    // reads as null and the choice is ignored.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (key),
                        [safe, lfo, kind, slot] (int id)
                        {
                            if (safe != nullptr)
                                safe->applyLfoMenuChoice (lfo, kind, slot, id);
                        });
}

void QUAVAudioProcessorEditor::applyLfoMenuChoice (int lfo, int kind, int slot, int id)
{
    // A dismissed menu arrives as id 0 and ends here, before any edit or undo step.
    if (! trackSelected() || lfo < 0 || lfo >= quav::kLfosPerTrack || id < 1 || id > itemCount (kind))
        return;
    if (kind == kindDestination && (slot < 0 || slot >= quav::kLfoDestinations))
        return;
    bool poolRule = false;
    // The lambda captures locals by reference and poolRule is read straight afterwards, so this
    // needs editLfo to run it before returning.
    editLfo (lfo,
             [&] (quav::LfoSettings& s)
             {
                 switch (kind)
                 {
                     case kindShape: s.wave = id - 1; return;
                     case kindTrigger: s.trig = id - 1; return;
                     case kindDivision: s.division = id - 1; return;
                     case kindFollow: s.follower = id - 2; return;
                     default: break;
                 }
                 const auto d = (size_t)slot;
                 s.param[d] = id - 2;
                 if (s.param[d] < 0)
                     return;
                 // A destination at zero depth would not be moved, so exactly 0 becomes 0.25; any
                 // other depth, negative ones included, is kept.
                 if (s.depth[d] == 0.0f)
                     s.depth[d] = 0.25f;
                 // Wave and division are replaced only while the shape settings are still the
                 // defaults, so a shape already chosen survives picking POOL.
                 if (s.param[d] == kPoolRow && hasDefaultShape (s))
                 {
                     s.wave = kRandomWave;
                     s.division = kSixteenth;
                     poolRule = true;
                 }
             });
    if (poolRule)
        showStatusLine ("LFO " + juce::String (lfo + 1) +
                        " -> POOL  |  WAVE RANDOM, 1/16: A NEW POOL SAMPLE EVERY HIT");
    refreshLfoPanel();
    pushHistory();
}

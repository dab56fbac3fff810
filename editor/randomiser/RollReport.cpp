/*
 * Compares the snapshots from before and after a roll: the selected track value by value, the
 * other rolled tracks only as changed or not. Differences are collected in changeFlash as areas to
 * light and knob glides, each with its own delay, while the same pass counts them for the text. A
 * change whose control is not on screen is shown on the tab, pad or step page key that stands for
 * it. The areas are complete, and those under open panels removed, before the flash starts.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/KnobScale.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// What a roll changed, shown to the user: changed knobs glide from their old to their new
// value, changed step keys, track keys and page tabs light up in turn, and the status line
// and the dock's result line count the changes.

namespace
{
using Flash = quav::editorparts::ChangeFlash;
constexpr juce::uint32 kFlashColour = 0xffc8db45;
constexpr double kKnobSpacingMs = 30.0, kStepSpacingMs = 55.0, kStepBaseMs = 180.0, kTrackSpacingMs = 40.0;
constexpr double kCategoryMs = 120.0;
constexpr float kKnobTolerance = 1.0e-6f;

// Indices into pageTabs, so the values must follow the order of the tabs; 4 is left out because
// nothing here points to it.
enum Tab : size_t
{
    tabSample = 0,
    tabFilter = 1,
    tabTexture = 2,
    tabMod = 3,
    tabFx = 5,
    tabSlicer = 6,
    tabEq = 7,
    tabMaster = 8
};

// Maps a parameter's group name to its page tab. A group not named here falls through to the
// sample tab, which is why the caller handles MIX itself before asking.
size_t tabOfGroup (const juce::String& group)
{
    if (group == "FILTER")
        return tabFilter;
    if (group == "FX" || group == "SENDS")
        return tabFx;
    if (group == "GRAIN")
        return tabTexture;
    if (group == "EQ")
        return tabEq;
    if (group == "SLICE")
        return tabSlicer;
    return tabSample;
}

// The words bring their own leading space: 1 gives "1 KNOB", 3 gives "3 KNOBS".
juce::String counted (int n, const char* one, const char* many)
{
    return juce::String (n) + (n == 1 ? one : many);
}
} // namespace

// Writes no parameter: the roll is already applied and the views refreshed when rollRandom calls
// this. `rolled` holds zero-based track indices and may be empty.
void QUAVAudioProcessorEditor::describeRoll (const RandomMixSnapshot& before, const RandomMixSnapshot& after,
                                             const std::vector<int>& rolled, bool master)
{
    // Leftovers of an earlier roll must go first, also because the knob delays below are computed
    // from the number of areas.
    changeFlash.areas.clear();
    changeFlash.glides.clear();
    changeFlash.flashColour = lookAndFeel.skinColour (juce::Colour (kFlashColour), false).getARGB();

    const int sel = selectedTrack;
    // False when the roll covered all tracks in use and the selected one was not among them; its
    // details are then skipped.
    const bool s = std::find (rolled.begin(), rolled.end(), sel) != rolled.end();
    int knobs = 0, steps = 0, others = 0;
    std::vector<juce::Component*> categories;
    // Several hidden changes can share one tab, which should light once, so each component is kept
    // only the first time.
    const auto addCategory = [&categories] (juce::Component& c)
    {
        if (std::find (categories.begin(), categories.end(), &c) == categories.end())
            categories.push_back (&c);
    };
    // In the editor's own coordinates, so that areas from different parents can be compared with
    // the panels' bounds below.
    const auto areaOf = [this] (juce::Component& c) { return getLocalArea (&c, c.getLocalBounds()); };

    if (s)
    {
        const auto& b = before.tracks[(size_t)sel];
        const auto& a = after.tracks[(size_t)sel];
        for (int i = 0; i < quav::kNumTrackParams; ++i)
        {
            const float from = b.params[(size_t)i], to = a.params[(size_t)i];
            if (std::abs (from - to) <= kKnobTolerance)
                continue;
            // Counted before looking for a slider, so a changed parameter without a visible knob
            // is in the total too.
            ++knobs;
            const auto& row = quav::trackParamRanges[i];
            // A target with track -1 serves whichever track is selected. Only a slider now showing
            // counts, since a hidden one could not be seen gliding.
            const auto found = std::find_if (lockTargets.begin(), lockTargets.end(),
                                             [&] (const quav::LockTarget& lt) {
                                                 return lt.param == i && (lt.track == -1 || lt.track == sel) &&
                                                        lt.slider != nullptr && lt.slider->isShowing();
                                             });
            if (found == lockTargets.end())
            {
                const juce::String group (row.group);
                addCategory (group == "MIX" ? (juce::Component&)trackPads[(size_t)sel]
                                            : (juce::Component&)pageTabs[tabOfGroup (group)]);
                continue;
            }
            auto& knob = *found->slider;
            // Only knobs have added areas so far, so the size is the knob's turn: the first starts
            // at 0 ms, the third at 60 ms.
            const double delay = kKnobSpacingMs * (double)changeFlash.areas.size();
            const double glideFrom = quav::knobValueForParameter (i, from, knob.getValue());
            const double glideTo = quav::knobValueForParameter (i, to, glideFrom);
            changeFlash.areas.push_back ({ areaOf (knob), delay, false });
            changeFlash.glides.push_back ({ &knob, glideFrom, glideTo, delay });
            // Puts the knob back to its old value as the start of the glide; without
            // dontSendNotification its listeners would hear of that old value.
            knob.setValue (glideFrom, juce::dontSendNotification);
        }
        for (size_t j = 0; j < (size_t)quav::kNumSteps; ++j)
        {
            if (b.steps[j] == a.steps[j])
                continue;
            ++steps;
            auto& key = stepKeys[j];
            // The delay restarts on every page of 16: steps 0 and 16 light at 180 ms, step 17 at
            // 235 ms. A hidden step lights its page key instead, step 20 that of page 1.
            if (key.isShowing())
                changeFlash.areas.push_back ({ areaOf (key), (double)(j % 16) * kStepSpacingMs + kStepBaseMs, false });
            else
                addCategory (stepPageKeys[j / 16]);
        }
        // Switches and kinds are not added to the knob count; they show up only as lit categories
        // and in the ALSO ON text.
        if (b.filterOn != a.filterOn || b.filterKind != a.filterKind)
            addCategory (filterButton.isShowing() ? (juce::Component&)filterButton
                                                  : (juce::Component&)pageTabs[tabFilter]);
        if (b.grainOn != a.grainOn)
            addCategory (pageTabs[tabTexture]);
        if (b.insertType != a.insertType || b.insertOn != a.insertOn)
            addCategory (pageTabs[tabFx]);
        if (b.lfos != a.lfos)
            addCategory (pageTabs[tabMod]);
    }

    // The selected track's pad lights as well, but it is left out of `others` because its changes
    // are itemised separately.
    for (int t : rolled)
    {
        if (! quav::randommix::trackChanged (before.tracks[(size_t)t], after.tracks[(size_t)t]))
            continue;
        changeFlash.areas.push_back ({ areaOf (trackPads[(size_t)t]), kTrackSpacingMs * t, false });
        if (t != sel)
            ++others;
    }
    if (master && before.master.globals != after.master.globals)
        addCategory (pageTabs[tabMaster]);

    juce::StringArray alsoOn;
    for (auto* c : categories)
    {
        changeFlash.areas.push_back ({ areaOf (*c), kCategoryMs, true });
        if (auto* button = dynamic_cast<juce::Button*> (c))
        {
            const auto caption = button->getButtonText().trim().toUpperCase();
            if (! button->getButtonText().startsWithChar ('T') && ! alsoOn.contains (caption))
                alsoOn.add (caption);
        }
    }

    // Nothing flashes under an open side panel or the dock itself; the knobs still glide.
    std::vector<juce::Rectangle<int>> covers;
    // Panels not yet created are null. The casts give the list one element type.
    for (juce::Component* panel :
         { (juce::Component*)mixer.get(), (juce::Component*)browser.get(), (juce::Component*)playView.get(),
           (juce::Component*)sampleInPanel.get(), (juce::Component*)randomDockPanel.get() })
        if (panel != nullptr && panel->isVisible())
            covers.push_back (panel->getBounds());
    // One overlapping cover is enough to drop an area; an area without width or height is kept.
    // Delays were fixed earlier, so the remaining areas keep their timing.
    std::erase_if (changeFlash.areas,
                   [&covers] (const Flash::FlashArea& area)
                   {
                       if (area.bounds.getWidth() <= 0 || area.bounds.getHeight() <= 0)
                           return false;
                       return std::any_of (covers.begin(), covers.end(),
                                           [&area] (const juce::Rectangle<int>& c)
                                           { return ! c.isEmpty() && c.intersects (area.bounds); });
                   });

    // Started even when no area is left, as there may still be glides to run.
    changeFlash.start (getLocalBounds());
    if (changeFlash.areas.empty())
        changeFlash.setVisible (false);

    juce::StringArray items;
    if (s)
    {
        if (knobs > 0)
            items.add (counted (knobs, " KNOB", " KNOBS"));
        if (steps > 0)
            items.add (counted (steps, " STEP", " STEPS"));
        if (! alsoOn.isEmpty())
            items.add ("ALSO ON " + alsoOn.joinIntoString (" "));
        if (others > 0)
            items.add ("+ " + counted (others, " MORE TRACK", " MORE TRACKS"));
    }
    else if (others > 0)
    {
        items.add (counted (others, " TRACK ROLLED", " TRACKS ROLLED"));
    }
    // The separator is a middle dot, outside ASCII, so it has to go through fromUTF8.
    const auto joined = items.joinIntoString (juce::String::fromUTF8 ("  \xc2\xb7  "));
    const juce::String prefix = s ? "T" + juce::String (sel + 1) + ": " : juce::String();
    // With nothing to list, the line rollRandom wrote just before stays.
    if (! items.isEmpty())
        showStatusLine ("RANDOM  |  " + prefix + joined + "  |  ROLL AGAIN, UNDO OR ORIGINAL");
    if (randomDockPanel != nullptr)
    {
        // An empty roll leaves `items` empty too, so it has to be tested first to get its own
        // message.
        if (rolled.empty())
            randomDockPanel->resultText = "NO TRACK IN USE YET - LOAD A SAMPLE OR SET SOME STEPS";
        else if (items.isEmpty())
            randomDockPanel->resultText = "NOTHING CHANGED - TRY MORE AMOUNT OR MORE CHIPS";
        else
            randomDockPanel->resultText = prefix + joined;
        randomDockPanel->repaint();
    }
    // Stores the checksum of the host parameters as they stand after the roll, so a later
    // comparison starts from the rolled values.
    paramSignature = hostParameterChecksum();
}

/*
 * Builds the learn menu for a control and carries out what is picked in it. A knob or switch is
 * first resolved into a LearnControl, which midiLearnMenu turns into items; the menu runs
 * asynchronously, and its choice comes back with a copy of that LearnControl. Both paths then
 * share carryOutLearnChoice for the processor's side and learnStatus for the wording, while the
 * knob path also moves the armed mark and refreshes the link marks.
 */
#include "editor/PluginEditor.h"

#include "editor/learn/MidiLearnLinks.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// The right-click MIDI learn menus of knobs, faders and switches, and what their choices
// do: arm the processor for the next controller, forget links, or cancel an armed learn.
// The links are saved with the project, so a forget is an undo step of its own; the menu's
// choice ends no mouse gesture on the panel that would record it.
// Arming stores scope and id before the flag: the audio thread takes the flag by exchange
// and then reads both, so exactly one controller is captured per arming.

namespace
{
using quav::learn::kFollowScope;
using quav::learn::kGlobalScope;

// These are the popup's item ids. They start at 1 because JUCE reports 0 for a menu dismissed
// without a choice, and the three learn choices stay adjacent because carryOutLearnChoice tests
// them as one range.
enum LearnChoice
{
    learnFollowing = 1,
    learnThisTrack = 2,
    learnGlobal = 3,
    forgetLink = 4,
    cancelLearn = 5
};

juce::String trackOnly (int track)
{
    return "T" + juce::String (track + 1);
}

// Names the link that would go. For a link bound to track index 2 on CC 20, channel 1, the text
// ends in "(CC 20, channel 1, T3 only)"; switches and global controls leave out the scope.
juce::String forgetText (const quav::LearnControl& control, const quav::learn::FoundLink& link)
{
    auto text = "FORGET MIDI  (CC " + juce::String (link.controller()) + ", channel " + juce::String (link.channel());
    if (control.isSwitch || link.global())
        return text + ")";
    if (link.followsSelectedTrack())
        return text + ", follows the track)";
    return text + ", " + trackOnly (link.fixedTrack()) + " only)";
}

// The scope a choice links under: following (−1), the control's track, or global (−2).
int scopeOfChoice (const quav::LearnControl& control, int choice)
{
    if (choice == learnGlobal)
        return kGlobalScope;
    return choice == learnFollowing ? kFollowScope : control.track;
}

juce::String armedEnding (const quav::LearnControl& control, int choice)
{
    if (choice == learnFollowing)
        return "  (FOLLOWS THE TRACK)";
    if (choice == learnThisTrack)
        return "  (" + trackOnly (control.track) + " ONLY)";
    return {};
}

// Null is accepted because the armed knob is held through a pointer that empties when the
// component is deleted.
void setArmedMark (juce::Component* control, bool armed)
{
    if (control == nullptr)
        return;
    control->getProperties().set ("quavLearnArmed", armed);
    control->repaint();
}

enum class LearnOutcome
{
    none,
    forgotten,
    cancelled,
    armed
};

// What a knob's and a switch's menu choice do alike in the processor.
LearnOutcome carryOutLearnChoice (QUAVAudioProcessor& processor, const quav::LearnControl& control, int choice)
{
    if (choice == forgetLink)
    {
        // The same scope and id as the menu's findLink call, so the forget addresses the control
        // whose link the item described.
        processor.forgetMidiLearn (control.global ? kGlobalScope : control.track, control.id);
        return LearnOutcome::forgotten;
    }
    if (choice == cancelLearn)
    {
        processor.learnArmed.store (false);
        return LearnOutcome::cancelled;
    }
    // Any other id leaves the processor untouched, and the callers then return without a status
    // line.
    if (choice < learnFollowing || choice > learnGlobal)
        return LearnOutcome::none;
    processor.learnTrack.store (scopeOfChoice (control, choice));
    processor.learnTarget.store (control.id);
    processor.learnArmed.store (true);
    return LearnOutcome::armed;
}

juce::String learnStatus (const quav::LearnControl& control, int choice, LearnOutcome outcome)
{
    if (outcome == LearnOutcome::forgotten)
        return "MIDI  |  " + control.name + "  |  FORGOTTEN";
    if (outcome == LearnOutcome::cancelled)
        return "MIDI LEARN  |  CANCELLED";
    // Callers return early on none, so only an armed outcome gets this far.
    return "MIDI LEARN  |  " + control.name + armedEnding (control, choice) +
           (control.isSwitch ? "  |  PRESS A BUTTON ON YOUR CONTROLLER" : "  |  MOVE A KNOB OR FADER ON YOUR CONTROLLER");
}
} // namespace

// Resolves a knob to what it edits, track rows first and then global ones. A target without a
// track of its own takes the selected one: with index 3 selected the menu offers "T4 only", while
// a strip fader registered for track 6 keeps 6. A slider in neither list gives nullopt, and
// showMidiLearnMenu then opens no menu.
std::optional<quav::LearnControl> QUAVAudioProcessorEditor::learnControlFor (const juce::Slider& slider) const
{
    const int selected = juce::jlimit (0, quav::kNumTracks - 1, selectedTrack);
    for (const auto& target : lockTargets)
        if (target.slider == &slider)
            return quav::LearnControl { target.param, target.track >= 0 ? target.track : selected,
                                        quav::trackRangeClamped (target.param).name, false, false };
    for (const auto& target : globalKnobTargets)
        if (target.slider == &slider)
        {
            // The clamp only protects the name lookup; the id handed on stays the target's own.
            const int row = juce::jlimit (0, quav::kNumGlobalParams - 1, target.param);
            return quav::LearnControl { target.param, kGlobalScope, quav::globalParamRanges[row].name, true, false };
        }
    return std::nullopt;
}

// The global scope is itself negative, so it is tested before a negative track is taken to mean
// the selected track.
quav::LearnControl QUAVAudioProcessorEditor::switchLearnControl (const quav::SwitchTarget& target) const
{
    const bool global = target.track == kGlobalScope;
    const int track = target.track >= 0 ? target.track : juce::jlimit (0, quav::kNumTracks - 1, selectedTrack);
    return { target.switchId, global ? kGlobalScope : track, quav::learn::switchName (target.switchId), global, true };
}

juce::PopupMenu QUAVAudioProcessorEditor::midiLearnMenu (const quav::LearnControl& control) const
{
    juce::PopupMenu menu;
    menu.addSectionHeader (control.name +
                           (control.isSwitch ? "  |  MIDI  (a controller button press switches it)" : "  |  MIDI"));
    // A global control has no track to follow or be bound to, so it gets a single learn item where
    // a track control gets two.
    if (control.global)
    {
        menu.addItem (learnGlobal, control.isSwitch ? "MIDI LEARN  -  then press a button on your controller"
                                                    : "MIDI LEARN  -  then move a knob or fader on your controller");
    }
    else
    {
        menu.addItem (learnFollowing, "MIDI LEARN  -  follows the selected track");
        menu.addItem (learnThisTrack, "MIDI LEARN  -  " + trackOnly (control.track) + " only");
    }
    // The forget item appears only while a link exists. With several links to one control, its
    // text names the one at the lowest table index.
    if (const auto link =
            quav::learn::findLink (audioProcessor, control.global ? kGlobalScope : control.track, control.id))
        menu.addItem (forgetLink, forgetText (control, *link));
    // The armed flag is shared by the whole processor, so the cancel item shows in every control's
    // menu, not just the one that was armed.
    if (audioProcessor.learnArmed.load())
        menu.addItem (cancelLearn, "CANCEL MIDI LEARN");
    return menu;
}

void QUAVAudioProcessorEditor::showMidiLearnMenu (juce::Slider& slider)
{
    const auto control = learnControlFor (slider);
    if (! control)
        return;
    // The call returns before anything is picked, and the editor or the knob may be gone by then,
    // hence the safe pointers. The control is captured by value, so selecting another track while
    // the menu is open does not change which track the choice applies to.
    midiLearnMenu (*control).showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&slider).withMousePosition(),
        [safe = juce::Component::SafePointer<QUAVAudioProcessorEditor> (this),
         knob = juce::Component::SafePointer<juce::Slider> (&slider), chosen = *control] (int choice)
        {
            if (safe != nullptr && choice > 0)
                safe->applyMidiLearnChoice (chosen, knob.getComponent(), choice);
        });
}

void QUAVAudioProcessorEditor::applyMidiLearnChoice (const quav::LearnControl& control, juce::Slider* slider,
                                                     int choice)
{
    // Any choice in a knob menu ends the earlier arming's mark.
    setArmedMark (armedLearnControl.getComponent(), false);
    const auto outcome = carryOutLearnChoice (audioProcessor, control, choice);
    if (outcome == LearnOutcome::none)
        return;
    if (outcome == LearnOutcome::forgotten)
    {
        // The marks are read back from the table, so they are refreshed after the processor has
        // dropped the link.
        refreshMidiLinks();
        pushHistory();
    }
    if (outcome == LearnOutcome::cancelled)
        armedLearnControl = nullptr;
    if (outcome == LearnOutcome::armed)
    {
        // Remembered so that reportMidiLearn can clear this knob's mark once a controller is
        // captured, and the refresh tick can repaint it until then.
        armedLearnControl = slider;
        setArmedMark (slider, true);
    }
    showStatusLine (learnStatus (control, choice, outcome));
}

void QUAVAudioProcessorEditor::showSwitchLearnMenu (const quav::SwitchTarget& target)
{
    const auto control = switchLearnControl (target);
    // The target component is optional: without one the menu is placed by the mouse position
    // alone.
    auto options = juce::PopupMenu::Options().withMousePosition();
    if (target.component != nullptr)
        options = options.withTargetComponent (target.component);
    // No component is captured, since a switch has no mark to update; the copied control is enough
    // to carry out the choice.
    midiLearnMenu (control).showMenuAsync (
        options,
        [safe = juce::Component::SafePointer<QUAVAudioProcessorEditor> (this), control] (int choice)
        {
            if (safe != nullptr && choice > 0)
                safe->applySwitchLearnChoice (control, choice);
        });
}

void QUAVAudioProcessorEditor::applySwitchLearnChoice (const quav::LearnControl& control, int choice)
{
    const auto outcome = carryOutLearnChoice (audioProcessor, control, choice);
    if (outcome == LearnOutcome::none)
        return;
    // Switches carry no link mark; a knob armed earlier waits for nothing once the learn is
    // cancelled, so its mark goes too.
    if (outcome == LearnOutcome::cancelled)
    {
        setArmedMark (armedLearnControl.getComponent(), false);
        armedLearnControl = nullptr;
    }
    if (outcome == LearnOutcome::forgotten)
        pushHistory();
    showStatusLine (learnStatus (control, choice, outcome));
}

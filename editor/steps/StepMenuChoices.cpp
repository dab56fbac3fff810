/*
 * Carries a menu id through to the processor's step arrays and back to the panel.
 * applyStepMenuChoice checks the track and step, then hands the id to one handler; the handlers
 * index the arrays directly and rely on that check. A changing handler stores first, and calls
 * pushHistory once after its last store. Choices that can alter captions or on states refresh
 * through showStepsRewritten, the others through the lighter refreshStepTooltips.
 */
#include "editor/PluginEditor.h"

#include "editor/steps/StepFieldAccess.h"
#include "editor/steps/StepMenuTexts.h"
#include "processor/PluginProcessor.h"

#include <optional>

// What a step menu choice does to the step of the selected track. Every choice that
// changes the instrument records its own undo step, so that one UNDO takes back exactly
// one choice; copying changes nothing and records nothing.

namespace
{
namespace menu = quav::stepmenu;

constexpr int kStepsPerPage = 16;

juce::String stepWords (int step)
{
    return "STEP " + juce::String (step + 1) + "  |  ";
}
} // namespace

// The menu is asynchronous, so the selection is checked when the choice arrives, not when the menu
// opened. Id 0 is a menu dismissed without a choice.
void QUAVAudioProcessorEditor::applyStepMenuChoice (int step, int id)
{
    if (id == 0 || ! trackSelected() || ! quav::validStep (step))
        return;
    // The three lookups are tried in turn, and a result below zero passes the id on to the next.
    // Zero is a real choice, hence >= 0: a hold of 0 is applied, not skipped. An id that fits no
    // branch does nothing.
    if (const float hold = menu::holdForId (id); hold >= 0.0f)
        applyStepHold (step, hold);
    else if (const int velocity = menu::velocityForId (id); velocity >= 0)
        applyStepVelocity (step, velocity);
    else if (const int condition = menu::conditionForId (id); condition >= 0)
        applyStepCondition (step, condition);
    else if ((id >= menu::idTrig && id <= menu::idAccent) || id == menu::idClearStep || id == menu::idClearLocks)
        applyStepResetChoice (step, id);
    else if (id >= menu::idCopyStep && id <= menu::idPastePattern)
        applyStepClipboardChoice (step, id);
}

// Puts one field back to its neutral value, flips the accent, or empties the step. The caller must
// have checked track and step, as the index is used unchecked.
void QUAVAudioProcessorEditor::applyStepResetChoice (int step, int id)
{
    const int t = selectedTrack;
    const auto i = (size_t)quav::stepIndex (t, step);
    auto& p = audioProcessor;
    // Handled apart because locks appear neither in the caption nor in the on state, so the marks
    // are all that needs refreshing.
    if (id == menu::idClearLocks)
    {
        p.clearStepLocks (t, step);
        refreshStepTooltips();
        showStatusLine (stepWords (step) + "LOCKS CLEARED");
        pushHistory();
        return;
    }

    juce::String cleared;
    switch (id)
    {
        case menu::idTrig:
            p.pattern[i].store (false);
            cleared = "TRIG";
            break;
        case menu::idPitch:
            p.pitchLocks[i].store (0.0f);
            cleared = "PITCH LOCK";
            break;
        case menu::idSlice:
            p.sliceAddresses[i].store (-1);
            cleared = "SLICE LOCK";
            break;
        // Neutral is 1 here, not 0: it is the value stepHoldsSomething treats as no probability
        // set.
        case menu::idProbability:
            p.probabilities[i].store (1.0f);
            cleared = "PROBABILITY";
            break;
        case menu::idMicro:
            p.microtiming[i].store (0.0f);
            cleared = "MICROTIMING";
            break;
        case menu::idRatchet:
            p.ratchets[i].store (1);
            cleared = "RATCHET";
            break;
        // The accent is a switch, not a reset, so it leaves the cleared text empty and the status
        // line below reads the new state back.
        case menu::idAccent: p.accents[i].store (! p.accents[i].load()); break;
        case menu::idClearStep:
            // writeStepFields does not touch locks, so they need their own call. Both changes come
            // before the single pushHistory, and one UNDO restores them together.
            p.clearStepLocks (t, step);
            quav::writeStepFields (p, t, step, quav::StepRecord {});
            cleared = "ENTIRE STEP";
            break;
        // Leaves before the refresh and the history entry, so an unknown id records no empty undo
        // step.
        default: return;
    }
    showStepsRewritten (step);
    if (id == menu::idAccent)
        showStatusLine (stepWords (step) + (p.accents[i].load() ? "ACCENT ON" : "ACCENT OFF"));
    else
        showStatusLine (stepWords (step) + cleared + " CLEARED");
    pushHistory();
}

// Copies or pastes a step, the shown page or the whole pattern of the selected track. The
// clipboards belong to the editor and do not note their source track, so a copy can be pasted onto
// another track. Pasted records go through writeStepFields and are clamped there.
void QUAVAudioProcessorEditor::applyStepClipboardChoice (int step, int id)
{
    const int t = selectedTrack;
    // The page is the one on show when the choice arrives, not worked out from the step: page 2
    // covers steps 32 to 47.
    const int pageStart = kStepsPerPage * stepPage;
    juce::String done;
    // A page or pattern is read or written whole: a scene the render recalls meanwhile comes
    // before or after it, never between two of its steps.
    std::optional<QUAVAudioProcessor::LiveTracksHold> hold (std::in_place, audioProcessor);
    switch (id)
    {
        case menu::idCopyStep:
            stepClipboard = quav::readStepFields (audioProcessor, t, step);
            stepClipboardFull = true;
            done = "STEP COPIED";
            break;
        case menu::idPasteStep:
            // An empty clipboard ends the choice with the step untouched and nothing recorded; the
            // optional's destructor releases the hold on this path.
            if (! stepClipboardFull)
                return;
            quav::writeStepFields (audioProcessor, t, step, stepClipboard);
            done = "STEP PASTED";
            break;
        case menu::idCopyPage:
            for (int k = 0; k < kStepsPerPage; ++k)
                pageClipboard[(size_t)k] = quav::readStepFields (audioProcessor, t, pageStart + k);
            pageClipboardFull = true;
            done = "PAGE COPIED";
            break;
        case menu::idPastePage:
            if (! pageClipboardFull)
                return;
            // Records keep their place within the page: with page 3 shown, record 5 lands on step
            // index 53, whichever page it was copied from.
            for (int k = 0; k < kStepsPerPage; ++k)
                quav::writeStepFields (audioProcessor, t, pageStart + k, pageClipboard[(size_t)k]);
            done = "PAGE PASTED";
            break;
        case menu::idCopyPattern:
            for (int k = 0; k < quav::kNumSteps; ++k)
                patternClipboard[(size_t)k] = quav::readStepFields (audioProcessor, t, k);
            patternClipboardFull = true;
            done = "PATTERN COPIED";
            break;
        case menu::idPastePattern:
            if (! patternClipboardFull)
                return;
            for (int k = 0; k < quav::kNumSteps; ++k)
                quav::writeStepFields (audioProcessor, t, k, patternClipboard[(size_t)k]);
            done = "PATTERN PASTED";
            break;
        default: return;
    }
    // Released here and not at the end of the method, so the hold spans the array copies but not
    // the repainting and the history entry.
    hold.reset();
    showStepsRewritten (step);
    showStatusLine ("QUAV  |  " + done);
    // A new choice that writes steps has to be added to this test, or it would leave no undo step.
    if (id == menu::idPasteStep || id == menu::idPastePage || id == menu::idPastePattern)
        pushHistory();
}

// A hold is counted in steps, from 0 up to the whole pattern of 64. No toggle or caption update
// follows, because neither shows the hold.
void QUAVAudioProcessorEditor::applyStepHold (int step, float hold)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    audioProcessor.holds[i].store (juce::jlimit (0.0f, (float)quav::kNumSteps, hold));
    pushHistory();
    refreshStepTooltips();
    showStatusLine (menu::holdStatus (step, hold));
}

void QUAVAudioProcessorEditor::applyStepVelocity (int step, int velocity)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    audioProcessor.velocities[i].store (juce::jlimit (0, 127, velocity));
    pushHistory();
    refreshStepTooltips();
    showStatusLine (menu::velocityStatus (step, velocity));
}

// Choosing condition 0 never switches a step on or off; only a condition above 0 can turn a silent
// step on.
void QUAVAudioProcessorEditor::applyStepCondition (int step, int condition)
{
    const auto i = (size_t)quav::stepIndex (selectedTrack, step);
    audioProcessor.conditions[i].store (condition);
    // A condition on a silent step would never be heard: choosing one switches the step on.
    if (condition > 0 && ! audioProcessor.pattern[i].load())
    {
        audioProcessor.pattern[i].store (true);
        // This path does not go through showStepsRewritten, so the key is set by hand. Without
        // dontSendNotification the change would count as a click and run handleStepClick.
        stepKeys[(size_t)step].setToggleState (true, juce::dontSendNotification);
    }
    // Recorded after both stores, so one UNDO takes back the condition and the switched-on step
    // together.
    pushHistory();
    refreshStepTooltips();
    showStatusLine (menu::conditionStatus (step, condition));
}

// Brings the panel into line after steps were rewritten. The step given must be valid, since it
// indexes stepKeys; captions and marks are refreshed for the 64 keys, so a page or pattern paste
// needs only the clicked step. It records no history, which stays with the caller.
void QUAVAudioProcessorEditor::showStepsRewritten (int step)
{
    stepKeys[(size_t)step].setToggleState (stepIsOn (step), juce::dontSendNotification);
    showStepStates();
    refreshStepKeyCaptions();
    refreshStepTooltips();
    refreshInfoPanel();
    repaint();
}

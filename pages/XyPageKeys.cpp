/*
 * Handles the XY page's keys by editing xyEditPad, the working copy of the pad on show, and the
 * processor's live parameters and lanes. A target choice goes from the menu's callback into the
 * pad, is stored, and then prepareXyTargets gets a chance to switch on what the new target needs.
 * RANDOM goes through replaceXyTargets, which swaps a whole target set under one LiveTracksHold.
 * Handlers that push an undo step do so after their changes, and most end with a status line that
 * reports the result.
 */
#include "editor/PluginEditor.h"

#include "editor/xy/XyValueTexts.h"
#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <optional>

// What the XY page's keys do. Every key that changes a pad setting rewrites the XY pads
// text at once (storeXyPadState), so the pads are saved with the project and undo sees
// them; RESET and CLEAR change parameters and lanes only.

namespace
{
const char* const kCornerSlotNames[] { "W (top left)", "X (top right)", "Y (bottom left)", "Z (bottom right)" };
const char* const kAxisSlotNames[] { "X (left / right)", "Y (down / up)", "Z (scroll)", "W (Shift+scroll)" };

// Pads count from 0 and labels from 1, so pad 0 reads "T1 PAD"; pad 16 is the master pad.
juce::String padPrefix (int pad)
{
    return pad == quav::kXyMasterPad ? juce::String ("MASTER PAD") : "T" + juce::String (pad + 1) + " PAD";
}

// Zero takes the plural too, so CLEAR on a pad without lanes shows "0 RECORDED MOVEMENTS".
juce::String movementCount (int n)
{
    return juce::String (n) + " RECORDED MOVEMENT" + (n == 1 ? "" : "S");
}

// The bit must be 0..63, as a wider shift is undefined. Track ids up to 62 and master rows up to
// 38 both fit.
bool laneBit (uint64_t mask, int bit) noexcept
{
    return ((mask >> bit) & 1u) != 0;
}
} // namespace

void QUAVAudioProcessorEditor::showXyTargetMenu (int slot)
{
    // The slot indexes the name table, the target array and the key array, so it is limited before
    // any of them is read.
    slot = juce::jlimit (0, 3, slot);
    const bool master = xyEditIndex == quav::kXyMasterPad;
    // The same slot means different things by mode: slot 0 is the top left corner in CORNERS and
    // left / right in AXES.
    const auto& targets = xyEditPad.mode ? xyEditPad.cornerTargets : xyEditPad.axisTargets;
    const int current = targets[(size_t)slot];

    juce::PopupMenu menu;
    menu.addSectionHeader (padPrefix (xyEditIndex) + "  |  " +
                           (xyEditPad.mode ? kCornerSlotNames[slot] : kAxisSlotNames[slot]));
    // Item ids are translated because a menu result of 0 means dismissed, while 0 is a valid
    // target and master targets are negative. A current target that is not in the list leaves no
    // item ticked.
    for (const int id : master ? quav::xy::masterMenuTargets() : quav::xy::trackMenuTargets())
        menu.addItem (quav::xy::menuIdOfTarget (id), quav::xy::xyTargetName (id), true, id == current);

    // The menu answers after this function has returned, when the editor may already be closed, so
    // the callback checks a SafePointer instead of using this.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&xyPageKeys[(size_t)slot]).withMousePosition(),
                        [self, slot] (int result)
                        {
                            if (self != nullptr && result > 0)
                                self->applyXyTargetChoice (slot, result);
                        });
}

void QUAVAudioProcessorEditor::applyXyTargetChoice (int slot, int menuId)
{
    if (menuId <= 0)
        return;
    // Item 6 gives track target 5 and item 1004 gives 999 - 1004 = -5, master row 4. The limits
    // keep the result within the known target ids.
    const int id = juce::jlimit (-39, 62, quav::xy::targetOfMenuId (menuId));
    auto& targets = xyEditPad.mode ? xyEditPad.cornerTargets : xyEditPad.axisTargets;
    targets[(size_t)juce::jlimit (0, 3, slot)] = id;
    storeXyPadState();
    const auto note = prepareXyTargets();
    refreshXyMode();
    // The new target is a change of its own even when nothing had to be switched on for it
    // (then prepareXyTargets pushed no step).
    pushHistory();
    if (note.isNotEmpty())
        showStatusLine ("XY  |  " + quav::xy::xyTargetName (id) + note);
}

void QUAVAudioProcessorEditor::toggleXyMode()
{
    // Only the flag flips; both target sets stay in the pad, so switching back finds the earlier
    // targets. The other set is now in use, which is why prepareXyTargets runs again.
    xyEditPad.mode = ! xyEditPad.mode;
    storeXyPadState();
    const auto note = prepareXyTargets();
    refreshXyMode();
    showStatusLine (juce::String (xyEditPad.mode ? "XY  |  CORNERS" : "XY  |  AXES") + note);
}

// Turns one corner's polarity round. The targets stay the same, so there is nothing to prepare.
void QUAVAudioProcessorEditor::flipXyCorner (int corner)
{
    auto& minus = xyEditPad.cornerMinus[(size_t)juce::jlimit (0, 3, corner)];
    minus = ! minus;
    storeXyPadState();
    refreshXyMode();
}

void QUAVAudioProcessorEditor::applyXyHold()
{
    // The key has already toggled itself, so its state is copied, not inverted.
    xyEditPad.hold = xyPageKeys[quav::xykeys::hold].getToggleState();
    storeXyPadState();
    // The page's line says what letting go does; HOLD changes exactly that.
    showStatusLine (quav::xy::xyPageHint (xyEditPad.mode, xyEditPad.hold));
}

void QUAVAudioProcessorEditor::applyXyOn()
{
    auto& key = xyPageKeys[quav::xykeys::on];
    xyEditPad.on = key.getToggleState();
    key.setButtonText (xyEditPad.on ? "ON" : "OFF");
    storeXyPadState();

    if (xyEditPad.on)
    {
        // Turning OFF may have put effects back, so the targets are prepared again when the pad
        // comes on.
        prepareXyTargets();
        showStatusLine ("XY  |  ON");
    }
    else
    {
        // A driven pad stops before its effects are put back, so the drive's own restore
        // does not undo what the put-back sets.
        if (xyEditDrive.driveOn)
        {
            audioProcessor.stopXyDrive (xyEditIndex);
            xyEditDrive.driveOn = false;
            refreshXyDriveControls();
        }
        // The result counts what was put back; with 0 nothing changed and no undo step is added.
        const int n = restoreXyFx();
        if (n > 0)
            pushHistory();
        showStatusLine (juce::String ("XY  |  OFF  |  THE PAD IS LOCKED") +
                        (n > 0 ? "  |  YOUR FX ARE BACK AS THEY WERE" : ""));
    }
    repaint();
}

void QUAVAudioProcessorEditor::resetXyPad()
{
    auto& p = audioProcessor;
    auto& pad = xyEditPad;
    const int t = xyPadTrack();
    // A copy with each target once, so a parameter on two corners is reset and counted once:
    // corners 29, 2, 2, 30 report 3 parameters.
    const auto targets = quav::xy::xyTargetsInUse (pad);
    int erased = 0;
    // Every target back to default and the pad re-read as one scene's.
    std::optional<QUAVAudioProcessor::LiveTracksHold> hold (std::in_place, p);
    for (const int id : targets)
    {
        if (id < 0)
        {
            // Target -5 becomes row 4, and its mask bit is 1 << 4 = 16.
            const int g = -1 - id;
            const uint64_t bit = uint64_t { 1 } << g;
            // The mask is read before the lanes are cleared, so the count tells how many
            // parameters had a recording, not how many lanes they had.
            erased += laneBit (p.globalLaneMask.load(), g) ? 1 : 0;
            p.clearGlobalLanes (g);
            // An atomic AND drops this parameter's bit alone and keeps changes another thread
            // makes to the other bits.
            p.heldByXyGlobalParams.fetch_and (~bit);
            p.setGlobalParam (g, quav::xy::masterResetDefault (g));
        }
        else if (quav::validTrack (t))
        {
            // Track targets need a valid track and are skipped without one. Their default comes
            // from the parameter's own range, not from the page's table.
            const uint64_t bit = uint64_t { 1 } << id;
            erased += laneBit (p.trackLaneMask[(size_t)t].load(), id) ? 1 : 0;
            p.clearTrackLanes (t, id);
            p.heldByXyTrackParams[(size_t)t].fetch_and (~bit);
            p.setTrackParam (t, id, quav::trackRangeClamped (id).defaultValue);
        }
    }
    // The filter goes off only if the pad's flag says it was switched on for a move; a filter that
    // was on without the flag stays on.
    if (pad.filterOnForMove && quav::validTrack (t))
    {
        p.filterOn[(size_t)t].store (false);
        p.requestTrackFilterClear (t);
    }
    pad.filterOnForMove = false;
    // With touched cleared, a later replaceXyTargets does not release this touch and bring its old
    // values back over the defaults.
    pad.touched = false;

    for (size_t i = 0; i < 4; ++i)
    {
        // Both target sets are read again, not just the active one, because they can share
        // parameters that were just reset. Equal before and current corner values mean that no
        // corner has moved.
        pad.axisValues[i] = p.getXyTargetPosition (pad.axisTargets[i], t);
        pad.cornerValuesBefore[i] = p.getXyTargetPosition (pad.cornerTargets[i], t);
        pad.cornerValues[i] = pad.cornerValuesBefore[i];
    }
    // In CORNERS mode the first two axis values go to the middle, replacing the positions just
    // read.
    if (pad.mode)
        pad.axisValues[0] = pad.axisValues[1] = 0.5f;
    // Released here, ahead of the page refreshes and the undo step, which is why the hold sits in
    // an optional.
    hold.reset();
    // A fade of 1 is what an unused trail point starts with.
    for (auto& point : pad.trail)
        point.fade = 1.0f;

    refreshSamplePage();
    refreshFxInserts();
    refreshInfoPanel();
    pushHistory();
    juce::String status = "XY  |  RESET  |  " + juce::String ((int)targets.size()) + " PARAMETERS BACK TO DEFAULT";
    if (erased > 0)
        status << "  |  " << movementCount (erased) << " ERASED";
    showStatusLine (status);
    repaint();
}

// Erases the recorded lanes of the targets in use and leaves parameter values and the pad as they
// are. The count again goes by parameters that had a lane.
void QUAVAudioProcessorEditor::clearXyPad()
{
    auto& p = audioProcessor;
    const int t = xyPadTrack();
    int cleared = 0;
    for (const int id : quav::xy::xyTargetsInUse (xyEditPad))
    {
        if (id < 0)
        {
            cleared += laneBit (p.globalLaneMask.load(), -1 - id) ? 1 : 0;
            p.clearGlobalLanes (-1 - id);
        }
        else if (quav::validTrack (t))
        {
            cleared += laneBit (p.trackLaneMask[(size_t)t].load(), id) ? 1 : 0;
            p.clearTrackLanes (t, id);
        }
    }
    refreshInfoPanel();
    showStatusLine ("XY  |  CLEARED " + movementCount (cleared));
    repaint();
}

// Swaps the pad's targets through the caller's function and returns the note from
// prepareXyTargets. It pushes no undo step itself; a caller that needs one adds it.
juce::String QUAVAudioProcessorEditor::replaceXyTargets (const std::function<void (quav::XyPadRecord&)>& setTargets)
{
    auto& pad = xyEditPad;
    juce::String note;
    {
        // The old targets put back, the new ones switched on and read as one scene's: a
        // scene the render recalls meanwhile comes before all of it or after it.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        // The old touch is let go while the pad still lists the old targets, because the values
        // saved before the touch belong to those slots.
        if (pad.touched)
            releaseXyTargets();
        setTargets (pad);
        note = prepareXyTargets();
        const int t = xyPadTrack();
        // Read after prepareXyTargets, so the positions include anything it changed.
        for (size_t i = 0; i < 4; ++i)
            pad.axisValues[i] = audioProcessor.getXyTargetPosition (pad.axisTargets[i], t);
    }
    for (auto& point : pad.trail)
        point.fade = 1.0f;
    storeXyPadState();
    refreshXyMode();
    return note;
}

void QUAVAudioProcessorEditor::randomiseXyPad (juce::Random& random)
{
    const bool master = xyEditIndex == quav::kXyMasterPad;
    // The master pad draws from master rows and a track pad from track rows, so a pick never mixes
    // the two.
    const auto picks =
        quav::xy::pickRandomXyTargets (master ? quav::xy::randomMasterPool() : quav::xy::randomTrackPool(), random);
    const int t = xyPadTrack();
    const auto note1 = replaceXyTargets (
        [&picks, &random] (quav::XyPadRecord& edited)
        {
            if (edited.mode)
            {
                edited.cornerTargets = picks;
                // Each corner is turned to minus on its own with a chance of 30 percent; AXES mode
                // has no polarities and draws none.
                for (auto& minus : edited.cornerMinus)
                    minus = random.nextFloat() < 0.3f;
            }
            else
            {
                edited.axisTargets = picks;
            }
        });

    juce::StringArray names;
    for (const int id : picks)
        names.add (quav::xy::xyTargetName (id));
    const auto note2 = unheardTargetNote ({ picks.begin(), picks.end() }, t);
    showStatusLine ("XY  |  RANDOM  |  " + names.joinIntoString ("  /  ") + "  |  LIKE IT? TEMPLATES > SAVE" + note1 +
                    note2);
}

// Switches the page between the master pad and the selected track's pad, following the key's own
// toggle state.
void QUAVAudioProcessorEditor::applyXyMasterPad()
{
    xyMasterPad = masterPadKey.getToggleState();
    selectXyPad (xyMasterPad ? quav::kXyMasterPad : selectedTrack);
    showStatusLine (xyMasterPad ? juce::String ("XY  |  MASTER PAD  |  THE WHOLE MIX")
                                : "XY  |  T" + juce::String (selectedTrack + 1) + " PAD  |  ONLY THIS TRACK");
}

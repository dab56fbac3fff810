#include "editor/PluginEditor.h"

#include "editor/sound/FxNames.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// What the MASTER page's effect controls do: a knob's move (with its TRACE recording while
// REC and PLAY run), its grab and release (held bit and host gesture), the kind, division
// and master effect menus, and the master switches.

using quav::FxSettings;

namespace
{
constexpr int kLastType = quav::fxnames::kNumEffectTypes - 1;
constexpr int kEchoDivisions = 9;
constexpr int kLastGlobalParam = quav::kNumGlobalParams - 1;

std::uint64_t paramBit (int param) noexcept
{
    return std::uint64_t { 1 } << param;
}

// Lets go of what a master knob's drag took hold of: its held bit (when the drag set it)
// and its host gesture.
void letGo (QUAVAudioProcessor& p, quav::MasterKnobHold& hold, int param)
{
    if (hold.heldBit)
        p.heldGlobalParams.fetch_and (~paramBit (param));
    if (hold.gesture)
        p.endHostGesture (-1, param);
    hold = {};
}

juce::String globalName (int param)
{
    return quav::globalParamRanges[std::clamp (param, 0, kLastGlobalParam)].name;
}
} // namespace

void QUAVAudioProcessorEditor::moveMasterKnob (int param, float value,
                                               const std::function<void (FxSettings&, float)>& setter)
{
    auto& p = audioProcessor;
    auto fx = p.getFxSettings();
    setter (fx, value);
    p.setFxSettings (fx);
    lastTouched = {};
    lastTouched.target = param;
    lastTouched.isGlobal = true;
    lastTouched.value = value;
    draggedGlobalKnob.track = param;

    const bool bound = param >= 0 && param <= kLastGlobalParam && (p.globalLaneMask.load() & paramBit (param)) != 0;
    if (p.recording.load() && p.transportRunning.load())
    {
        const int lanesBefore = p.countGlobalLanes();
        if (p.recordGlobalMove (param, value, shownSequenceLength()))
            showStatusLine ("TRACE  |  " + globalName (param) + "  |  RECORDING");
        // A move that found no play position yet is no full set of lanes: nothing to say.
        else if (globalLanesFullFor (param))
            showStatusLine ("FX TRACE FULL  |  " + juce::String (quav::kNumLanes) + " LANES  |  MENU > CLEAR TRACE");
        if (p.countGlobalLanes() != lanesBefore)
            refreshInfoPanel();
    }
    else if (bound)
    {
        showStatusLine ("TRACE ACTIVE ON " + globalName (param) +
                        "  |  PLAYBACK FOLLOWS THE RECORDING  |  MENU > CLEAR TRACE");
    }
}

void QUAVAudioProcessorEditor::grabMasterKnob (juce::Slider& knob, int param)
{
    if (param < 0 || param > kLastGlobalParam)
        return;
    auto& hold = masterKnobHolds[(size_t)param];
    // A second start without an end lets go of what the first began before it begins anew.
    if (hold.gesture)
        releaseMasterKnob (knob, param);
    draggedGlobalKnob.slider = &knob;
    draggedGlobalKnob.param = param;
    draggedGlobalKnob.track = param;
    lastTouched = {};
    lastTouched.target = param;
    lastTouched.isGlobal = true;
    lastTouched.value = (float)knob.getValue();
    // The bit may be held already (an XY pad, a second hand): only a bit this drag set is
    // this drag's to clear.
    const auto before = audioProcessor.heldGlobalParams.fetch_or (paramBit (param));
    hold.heldBit = (before & paramBit (param)) == 0;
    hold.gesture = true;
    audioProcessor.beginHostGesture (-1, param);
}

void QUAVAudioProcessorEditor::releaseMasterKnob (juce::Slider& knob, int param)
{
    if (param < 0 || param > kLastGlobalParam)
        return;
    letGo (audioProcessor, masterKnobHolds[(size_t)param], param);
    if (draggedGlobalKnob.slider != &knob)
        return;
    draggedGlobalKnob.slider = nullptr;
    draggedGlobalKnob.param = -1;
    // The next recorded move starts a new run instead of joining this one.
    audioProcessor.globalLaneLastCell.fill (-1);
}

void QUAVAudioProcessorEditor::releaseMasterKnobHolds()
{
    for (int param = 0; param <= kLastGlobalParam; ++param)
        letGo (audioProcessor, masterKnobHolds[(size_t)param], param);
}

void QUAVAudioProcessorEditor::applyFxKindChoice (int FxSettings::*field, int menuId)
{
    if (menuId <= 0)
        return;
    auto fx = audioProcessor.getFxSettings();
    fx.*field = menuId - 1;
    audioProcessor.setFxSettings (fx);
    refreshFxInserts();
    repaint();
    pushHistory();
}

void QUAVAudioProcessorEditor::showEchoDivisionMenu()
{
    const int current = audioProcessor.getFxSettings().echoDivision;
    juce::PopupMenu menu;
    for (int i = 0; i < kEchoDivisions; ++i)
        menu.addItem (i + 1, quav::fxnames::echoDivisionName (i), true, i == current);
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&echoDivisionButton),
                        [self] (int result)
                        {
                            if (self != nullptr && result > 0)
                                self->applyEchoDivisionChoice (result);
                        });
}

void QUAVAudioProcessorEditor::applyEchoDivisionChoice (int menuId)
{
    if (menuId <= 0)
        return;
    auto fx = audioProcessor.getFxSettings();
    fx.echoDivision = menuId - 1;
    audioProcessor.setFxSettings (fx);
    refreshFxInserts();
    pushHistory();
}

void QUAVAudioProcessorEditor::showMasterFxTypeMenu (int slot)
{
    if (slot < 1 || slot > quav::kInsertSlots)
        return;
    const int current = audioProcessor.masterFxType[(size_t)slot - 1].load();
    juce::PopupMenu menu;
    menu.addSectionHeader ("MASTER FX " + juce::String (slot) + "  |  WHOLE MIX");
    for (int i = 0; i <= kLastType; ++i)
        menu.addItem (i + 1, quav::fxnames::effectTypeName (i), true, i == current);
    juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&masterFxTypeButtons[(size_t)slot - 1]),
                        [self, slot] (int result)
                        {
                            if (self != nullptr && result > 0)
                                self->applyMasterFxTypeChoice (slot, result);
                        });
}

void QUAVAudioProcessorEditor::applyMasterFxTypeChoice (int slot, int menuId)
{
    if (menuId <= 0 || slot < 1 || slot > quav::kInsertSlots)
        return;
    const int type = std::min (menuId - 1, kLastType);
    // The engine first: the audio thread never meets an ECHO or SPACE slot without one.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        audioProcessor.ensureFxEngine (quav::kTrackInsertSlots + slot - 1, type);
    audioProcessor.masterFxType[(size_t)slot - 1].store (type);
    refreshFxInserts();
    pushHistory();
}

void QUAVAudioProcessorEditor::toggleMasterFx (int slot)
{
    if (slot < 1 || slot > quav::kInsertSlots)
        return;
    auto& flag = audioProcessor.masterFxOn[(size_t)slot - 1];
    const bool on = ! flag.load();
    flag.store (on);
    refreshFxInserts();
    pushHistory();
    showStatusLine ("MASTER FX " + juce::String (slot) + "  " +
                    quav::fxnames::effectTypeName (audioProcessor.masterFxType[(size_t)slot - 1].load()) +
                    (on ? "  ON" : "  OFF"));
}

void QUAVAudioProcessorEditor::toggleMasterModule (int module)
{
    const char* name = module == 0 ? "ECHO" : module == 1 ? "SPACE" : module == 3 ? "BUS" : nullptr;
    if (name == nullptr)
        return;
    auto& flag = audioProcessor.masterModuleOn[(size_t)module];
    const bool on = ! flag.load();
    flag.store (on);
    refreshFxInserts();
    pushHistory();
    showStatusLine (juce::String ("MASTER  |  ") + name + (on ? "  ON" : "  OFF  (EVERY SETTING STAYS)"));
}

void QUAVAudioProcessorEditor::selectFxSection (int section)
{
    fxPageMode = std::clamp (section, 0, 2);
    refreshFxInserts();
}

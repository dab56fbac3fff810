/*
 * Reads the effect state from the processor and pushes it into the controls in one pass.
 * refreshFxInserts is the entry: it runs refreshTrackFxControls for the selected track, then sets
 * the master controls from one copy of the effect settings. Page, slot type, slot switch and echo
 * sync together decide visibility, enabling and dimming. The small helpers at the top skip a
 * control that has no parent yet, so a refresh may run before a page is built.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/FxNames.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// Brings the effect controls of the FX page (the selected track's inserts and sends) and of
// the MASTER page (shared echo and space, bus, master inserts) into line with the processor
// and decides which of them show, are enabled and are dimmed. Values are set without
// notification: nothing is written back. Controls that are not yet children of the panel
// are left alone, so a page whose controls are not built shows nothing half-made.

namespace
{
constexpr juce::uint32 kLitFace = 0xffc8db45, kEffectFace = 0xffe55c2b, kSectionTabText = 0xff242320;
constexpr float kSlotOffAlpha = 0.55f, kKnobOffAlpha = 0.35f, kSendOffAlpha = 0.45f;
// Compared with a track's insert types to decide whether the trackSpaceKnobs show.
constexpr int kSpaceEffect = 13;
// Offsets into one track's run of switches in moduleOn, not parameter rows.
constexpr int kTrackEchoSend = 1, kTrackSpaceSend = 2;
// Indexed by slot, then by knob. The insert loop runs to kInsertSlots, so a further slot needs a
// further row here.
constexpr int kFxRows[2][3] = { { quav::tpFx1A, quav::tpFx1B, quav::tpFx1Mix },
                                { quav::tpFx2A, quav::tpFx2B, quav::tpFx2Mix } };
// Runs parallel to trackSpaceKnobs: entry k feeds knob k, so both must keep the same order and
// length.
constexpr int kTrackSpaceRows[] = { quav::tpSpacePre, quav::tpSpaceLow, quav::tpSpaceHigh };

// Having a parent is the sign that setup has added the control to the panel.
bool built (const juce::Component& c)
{
    return c.getParentComponent() != nullptr;
}

void showIfBuilt (juce::Component& c, bool visible)
{
    if (built (c))
        c.setVisible (visible);
}

void setIfBuilt (juce::Slider& knob, double value)
{
    if (built (knob))
        knob.setValue (value, juce::dontSendNotification);
}

// One insert knob: its value, shown with its page, usable only with an effect in the slot.
void showInsertKnob (juce::Slider& knob, double value, bool page, bool effect, bool slotOn, const juce::String& help)
{
    if (! built (knob))
        return;
    knob.setValue (value, juce::dontSendNotification);
    knob.setVisible (page);
    knob.setEnabled (effect);
    // Dimming and enabling differ on purpose: an effect whose slot is switched off has faded knobs
    // that can still be turned, while an empty slot disables them too.
    knob.setAlpha (effect && slotOn ? 1.0f : kKnobOffAlpha);
    // An empty help text leaves the present tooltip in place instead of erasing it.
    if (help.isNotEmpty())
        knob.setTooltip (help);
}
} // namespace

void QUAVAudioProcessorEditor::styleInsertOnKey (juce::TextButton& key, bool on)
{
    if (! built (key))
        return;
    key.setButtonText (on ? "ON" : "OFF");
    styleLitKey (key, on);
}

void QUAVAudioProcessorEditor::refreshFxInserts()
{
    using namespace quav::fxnames;
    // Held as a copy, so all master controls below are set from the same reading of the settings.
    const auto fx = audioProcessor.getFxSettings();
    refreshTrackFxControls();

    const bool master = currentPage == quav::pageMaster;
    for (int s = 0; s < (int)fxPageKeys.size(); ++s)
        if (auto& tab = fxPageKeys[(size_t)s]; built (tab))
        {
            // Hidden on every page, yet still styled below to match fxPageMode.
            tab.setVisible (false);
            styleLitKey (tab, s == fxPageMode);
            // Must follow styleLitKey, which gives a lit key fixed black text; this replaces it
            // with a skinned colour.
            if (s == fxPageMode)
                setSkinnedColour (tab, juce::TextButton::textColourOffId, kSectionTabText);
        }
    const std::pair<juce::TextButton*, int> switches[] = { { &echoOnButton, quav::mmEcho },
                                                           { &spaceOnButton, quav::mmSpace },
                                                           { &busOnButton, quav::mmBus } };
    for (const auto& [key, module] : switches)
        if (built (*key))
        {
            key->setVisible (master);
            styleOnOffKey (*key, audioProcessor.masterModuleOn[(size_t)module].load());
        }
    if (built (echoSyncButton))
        echoSyncButton.setToggleState (fx.echoSync, juce::dontSendNotification);
    if (built (pingButton))
        pingButton.setToggleState (fx.echoPingPong, juce::dontSendNotification);
    if (built (freezeButton))
        freezeButton.setToggleState (fx.spaceFreeze, juce::dontSendNotification);
    if (built (echoDivisionButton))
        echoDivisionButton.setButtonText (echoDivisionName (fx.echoDivision));
    if (built (echoTypeButton))
        echoTypeButton.setButtonText (echoTypeName (fx.echoType));
    if (built (spaceTypeButton))
        spaceTypeButton.setButtonText (spaceTypeName (fx.spaceType));

    for (auto* key : { &echoTypeButton, &spaceTypeButton, &echoSyncButton, &pingButton, &freezeButton })
        showIfBuilt (*key, master);
    // The division key and the first echo knob, the time in ms, exclude each other: with sync on
    // the division shows, with sync off the knob does.
    showIfBuilt (echoDivisionButton, master && fx.echoSync);
    showIfBuilt (echoKnobs[0], master && ! fx.echoSync);
    // Starts at 1 because knob 0 was settled just above by the sync state.
    for (size_t k = 1; k < echoKnobs.size(); ++k)
        showIfBuilt (echoKnobs[k], master);
    for (auto& knob : spaceKnobs)
        showIfBuilt (knob, master);

    for (int s = 0; s < quav::kInsertSlots; ++s)
    {
        const auto slot = (size_t)s;
        // Type 0 stands for an empty slot. The three knob values of a slot lie side by side in
        // masterFx, so slot 1, knob 2 reads index 3 * 1 + 2 = 5.
        const int type = fx.masterFxType[slot];
        const bool hasEffect = type > 0, on = fx.masterFxOn[slot];
        if (auto& key = masterFxTypeButtons[slot]; built (key))
        {
            key.setButtonText (effectTypeName (type));
            key.setVisible (master);
            styleLitKey (key, hasEffect, kEffectFace);
            key.setAlpha (on ? 1.0f : kSlotOffAlpha);
        }
        if (auto& key = masterFxOnKeys[slot]; built (key))
        {
            key.setVisible (master);
            // An empty slot adds nothing to the mix, whatever its stored switch says.
            styleOnOffKey (key, on && hasEffect);
        }
        // The knobs keep their help texts; the page paints the effect's knob names above them.
        for (size_t k = 0; k < 3; ++k)
            showInsertKnob (masterFxKnobs[slot][k], fx.masterFx[3 * slot + k], master, hasEffect, on, {});
    }

    for (auto& knob : busKnobs)
        showIfBuilt (knob, master);
    // Paired by position with masterKnobs below: index 7, spaceDamp, goes to spaceKnobs[2]. Adding
    // or moving an entry in one list needs the same change in the other.
    const float masterValues[] = {
        fx.echoTimeMs, fx.echoFeedback, fx.echoTone,   fx.echoWow,       fx.echoLevel,
        fx.spaceSize,  fx.spaceDecay,   fx.spaceDamp,  fx.spacePredelay, fx.spaceLevel,
        fx.masterGlue, fx.masterTape,   fx.masterTilt, fx.masterVolume,  fx.masterTranspose
    };
    juce::Slider* masterKnobs[] = { &echoKnobs[0],  &echoKnobs[1],  &echoKnobs[2],  &echoKnobs[3],  &echoKnobs[4],
                                    &spaceKnobs[0], &spaceKnobs[1], &spaceKnobs[2], &spaceKnobs[3], &spaceKnobs[4],
                                    &busKnobs[0],   &busKnobs[1],   &busKnobs[2],   &busKnobs[3],   &busKnobs[4] };
    // The bound comes from the knob list, so the value list must be at least as long.
    for (size_t k = 0; k < std::size (masterKnobs); ++k)
        setIfBuilt (*masterKnobs[k], masterValues[k]);
    repaint();
}

void QUAVAudioProcessorEditor::refreshTrackFxControls()
{
    const bool selected = trackSelected();
    const bool page = currentPage == quav::pageFx;
    // Without a selected track the knobs read 0 and the processor is not asked.
    const auto row = [this, selected] (int r)
    { return selected ? audioProcessor.getTrackParam (selectedTrack, r) : 0.0f; };
    // Loads one atomic entry of a per-track array, or gives the fallback without touching the
    // array when no track is selected.
    const auto field = [selected] (const auto& array, size_t index, auto none)
    { return selected ? array[index].load() : none; };
    // The 0 only keeps the index arithmetic in range when nothing is selected; row and field then
    // ignore it.
    const auto t = selected ? (size_t)selectedTrack : 0;

    bool anySpace = false;
    for (int s = 0; s < quav::kInsertSlots; ++s)
    {
        const auto slot = (size_t)s;
        // Slots are stored track after track, so track 2, slot 1 sits at 2 * kInsertSlots + 1.
        // With no track the type is 0, which leaves the slot's knobs disabled and dimmed.
        const int type = field (audioProcessor.insert, t * quav::kInsertSlots + slot, 0);
        const bool on = field (audioProcessor.insertOn, t * quav::kInsertSlots + slot, false);
        // Gathered over all slots before the loop that shows the space knobs. The slot's switch is
        // not asked, so a switched-off space effect keeps them on show.
        anySpace = anySpace || type == kSpaceEffect;
        if (auto& key = insertTypeButtons[slot]; built (key))
        {
            key.setButtonText (quav::fxnames::effectTypeName (type));
            key.setVisible (page);
            key.setAlpha (on ? 1.0f : kSlotOffAlpha);
        }
        if (auto& key = insertOnButtons[slot]; built (key))
        {
            key.setVisible (page);
            // An empty slot adds nothing to the sound, whatever its stored switch says.
            styleInsertOnKey (key, on && type > 0);
        }
        for (size_t k = 0; k < 3; ++k)
            showInsertKnob (insertKnobs[slot][k], row (kFxRows[s][k]), page, type > 0, on, {});
    }
    showIfBuilt (fxTemplatesKey, page);
    showIfBuilt (fxRandomButton, page);
    for (size_t k = 0; k < trackSpaceKnobs.size(); ++k)
    {
        // The value is set even while the knob is hidden, so it is already right when a space
        // effect makes it appear.
        setIfBuilt (trackSpaceKnobs[k], row (kTrackSpaceRows[k]));
        showIfBuilt (trackSpaceKnobs[k], page && selected && anySpace);
    }

    const std::tuple<juce::Slider*, juce::TextButton*, int, int> sends[] = {
        { &sendEchoKnob, &sendEchoButton, quav::tpSendEcho, kTrackEchoSend },
        { &sendSpaceKnob, &sendSpaceButton, quav::tpSendSpace, kTrackSpaceSend },
    };
    for (const auto& [knob, key, param, module] : sends)
    {
        const bool on = field (audioProcessor.moduleOn, t * quav::kTrackModules + (size_t)module, false);
        setIfBuilt (*knob, row (param));
        showIfBuilt (*knob, page);
        // A send that is off only fades its knob; the level is still shown and the knob is not
        // disabled here.
        if (built (*knob))
            knob->setAlpha (on ? 1.0f : kSendOffAlpha);
        if (built (*key))
        {
            key->setVisible (page);
            styleOnOffKey (*key, on);
        }
    }
}

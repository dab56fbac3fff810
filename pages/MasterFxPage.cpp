/*
 * Builds the controls of the master effects and connects each to the action that handles it. A
 * knob gets three callbacks: drag start goes to grabMasterKnob, each value change to
 * moveMasterKnob with a setter for one field, and drag end to releaseMasterKnob. Toggle keys write
 * their field directly, kind keys open a menu that ends in applyFxKindChoice, and the ON / OFF
 * switches go to toggleMasterModule. Much of the wiring rests on position: knob arrays, table
 * rows, menu ids and parameter numbers have to stay in step.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/FxNames.h"
#include "editor/sound/SoundValueTexts.h"
#include "editor/sound/TypedKnobValues.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// The MASTER page's effect section: the shared ECHO and SPACE, the bus (GLUE, TAPE, TILT,
// VOLUME, TRANSPOSE) and the two master effect slots. Every control edits the processor's
// master settings record by read, change, write; the knobs also record TRACE moves and
// tell the host when they are grabbed and let go.

using quav::FxSettings;

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyLit = 0xffe55c2b, kKeyText = 0xffe6e4dd;
constexpr int kValuePopupMs = 2000;
// These bound the menu loops that index the name arrays below without a check, so a count must not
// exceed its array's length.
constexpr int kEchoKinds = 4, kSpaceKinds = 6;

// Ties one knob to the parameter number used for TRACE and host gestures, and to the record field
// its value is written to.
struct MasterKnobRow
{
    int param;
    double minimum, maximum, defaultValue;
    float FxSettings::*field;
};

// The fifteen echo, space and bus knobs in panel order.
constexpr MasterKnobRow kMasterKnobRows[] = {
    { quav::gpEchoTime, 10.0, 2000.0, 350.0, &FxSettings::echoTimeMs },
    { quav::gpEchoFeedback, 0.0, 1.05, 0.4, &FxSettings::echoFeedback },
    { quav::gpEchoTone, 0.0, 1.0, 0.6, &FxSettings::echoTone },
    { quav::gpEchoWow, 0.0, 1.0, 0.25, &FxSettings::echoWow },
    { quav::gpEchoLevel, 0.0, 1.5, 0.8, &FxSettings::echoLevel },
    { quav::gpSpaceSize, 0.0, 1.0, 0.55, &FxSettings::spaceSize },
    { quav::gpSpaceDecay, 0.0, 1.0, 0.35, &FxSettings::spaceDecay },
    { quav::gpSpaceDamp, 0.0, 1.0, 0.4, &FxSettings::spaceDamp },
    { quav::gpSpacePre, 0.0, 1.0, 0.1, &FxSettings::spacePredelay },
    { quav::gpSpaceLevel, 0.0, 1.5, 0.8, &FxSettings::spaceLevel },
    { quav::gpMasterGlue, 0.0, 1.0, 0.0, &FxSettings::masterGlue },
    { quav::gpMasterTape, 0.0, 1.0, 0.0, &FxSettings::masterTape },
    { quav::gpMasterTilt, 0.0, 1.0, 0.5, &FxSettings::masterTilt },
    { quav::gpMasterVolume, 0.0, 2.0, 1.0, &FxSettings::masterVolume },
    { quav::gpMasterTranspose, -24.0, 24.0, 0.0, &FxSettings::masterTranspose },
};

// The position of a name is the number stored in the settings: REVERSE is menu id 4 and is stored
// as 3. Reordering the names would change what a stored kind is called.
const char* const kEchoKindNames[] = { "TAPE", "DIGITAL", "BUCKET", "REVERSE" };
const char* const kSpaceKindNames[] = { "HALL", "ROOM", "PLATE", "SPRING", "SHIMMER", "CLOUD" };
} // namespace

void QUAVAudioProcessorEditor::setupMasterSection()
{
    // The numbers are the module indexes toggleMasterModule understands. BUS is 3, not 2, and that
    // method ignores a 2.
    const std::tuple<juce::TextButton*, int, const char*> switches[] = {
        { &echoOnButton, 0,
          "ECHO ON / OFF: the shared echo. OFF keeps every setting; its return fades out (the echoes keep running, "
          "unheard)." },
        { &spaceOnButton, 1,
          "SPACE ON / OFF: the shared space. OFF keeps every setting; its return fades out (the tail keeps running, "
          "unheard)." },
        { &busOnButton, 3,
          "BUS ON / OFF: GLUE, TAPE and TILT. OFF keeps every setting; VOLUME and the safety ceiling always apply." },
    };
    for (const auto& [key, module, help] : switches)
    {
        makeEffectKey (*key, {}, help);
        // The init-capture makes a plain copy of module, since a structured binding cannot be
        // captured directly before C++20, and the handler outlives this loop.
        key->onClick = [this, module = module] { toggleMasterModule (module); };
    }
    const char* const sections[] = { "ECHO", "SPACE", "MASTER" };
    // The loop runs over the keys but reads sections, so fxPageKeys may hold no more than three
    // keys; selectFxSection clamps to 0..2 as well.
    for (int s = 0; s < (int)fxPageKeys.size(); ++s)
    {
        makeEffectKey (fxPageKeys[(size_t)s], sections[s]);
        fxPageKeys[(size_t)s].onClick = [this, s] { selectFxSection (s); };
    }

    makeEffectKey (echoSyncButton, "SYNC");
    makeFxToggle (echoSyncButton, [] (FxSettings& fx, bool on) { fx.echoSync = on; });
    makeEffectKey (pingButton, "PING");
    makeFxToggle (pingButton, [] (FxSettings& fx, bool on) { fx.echoPingPong = on; });
    makeEffectKey (freezeButton, "FREEZE");
    makeFxToggle (freezeButton, [] (FxSettings& fx, bool on) { fx.spaceFreeze = on; });
    makeFxKindKey (
        echoTypeButton, "ECHO  |  WHAT KIND", kEchoKinds, [] (int i) { return juce::String (kEchoKindNames[i]); },
        &FxSettings::echoType);
    makeFxKindKey (
        spaceTypeButton, "SPACE  |  WHAT KIND", kSpaceKinds, [] (int i) { return juce::String (kSpaceKindNames[i]); },
        &FxSettings::spaceType);
    makeEffectKey (echoDivisionButton);
    echoDivisionButton.onClick = [this] { showEchoDivisionMenu(); };

    // Must list the knobs in the order of kMasterKnobRows, because the loop below pairs them by
    // index alone: busKnobs[2] is entry 12, which is the masterTilt row. A swap here would still
    // compile but move the wrong setting.
    juce::Slider* knobs[] = { &echoKnobs[0],  &echoKnobs[1],  &echoKnobs[2],  &echoKnobs[3],  &echoKnobs[4],
                              &spaceKnobs[0], &spaceKnobs[1], &spaceKnobs[2], &spaceKnobs[3], &spaceKnobs[4],
                              &busKnobs[0],   &busKnobs[1],   &busKnobs[2],   &busKnobs[3],   &busKnobs[4] };
    for (size_t k = 0; k < std::size (knobs); ++k)
    {
        const auto& row = kMasterKnobRows[k];
        auto& knob = *knobs[k];
        makeFxKnob (knob, row.minimum, row.maximum, row.defaultValue);
        makeMasterKnob (
            knob, [field = row.field] (FxSettings& fx, float v) { fx.*field = v; }, row.param);
    }
    auto& time = echoKnobs[0];
    // Puts 300 ms at the middle of the travel, so half the turn covers 10 to 300 ms and the other
    // half 300 to 2000. The skew is worked out from the range already set, so this has to follow
    // the loop above.
    time.setSkewFactorFromMidPoint (300.0);
    // Kept in ms; a second or more shows as seconds ("1.50 s"), which fits the narrow box
    // where "1500 ms" did not.
    time.textFromValueFunction = [] (double ms) { return quav::soundtext::narrowTimeText (ms); };
    quav::typedvalue::readTypedValues (time, quav::typedvalue::milliseconds);
    auto& transpose = busKnobs[4];
    // Sets the same limits as the table row but adds a step of 1, so the knob lands on whole
    // semitones: 6.8 becomes 7.
    transpose.setRange (-24.0, 24.0, 1.0);
    transpose.setNumDecimalPlacesToDisplay (0);
    transpose.setTextValueSuffix (" st");
}

void QUAVAudioProcessorEditor::setupMasterEffectSlots()
{
    for (int s = 0; s < quav::kInsertSlots; ++s)
    {
        const auto slot = (size_t)s;
        makeEffectKey (masterFxTypeButtons[slot], {},
                       "MASTER FX " + juce::String (s + 1) +
                           ": an effect on the whole mix (before the master EQ, GLUE and TAPE)");
        // Slots count from 1 in the menu and its actions, but from 0 in the arrays here.
        masterFxTypeButtons[slot].onClick = [this, s] { showMasterFxTypeMenu (s + 1); };
        for (size_t k = 0; k < 3; ++k)
        {
            auto& knob = masterFxKnobs[slot][k];
            // Numbers the knobs straight through the slots, three to each: the last knob of the
            // second slot is 3 * 1 + 2 = 5. The same number picks the masterFx entry and the
            // offset from gpMasterFx1A, so those parameters must be consecutive and in this order.
            const int value = 3 * s + (int)k;
            makeFxKnob (knob, 0.0, 1.0, 0.5);
            // No value box: the value shows beside the knob while it is dragged or hovered.
            knob.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
            // The time limit applies to the hover popup; the editor is its parent component.
            knob.setPopupDisplayEnabled (true, true, this, kValuePopupMs);
            makeMasterKnob (
                knob, [value] (FxSettings& fx, float v) { fx.masterFx[(size_t)value] = v; },
                quav::gpMasterFx1A + value);
        }
    }
}

void QUAVAudioProcessorEditor::makeMasterKnob (juce::Slider& knob, std::function<void (FxSettings&, float)> setter,
                                               int param)
{
    // Stores the knob's address and adds an entry at each call, so call this once per knob and
    // only for knobs that stay in place as long as the editor does.
    globalKnobTargets.push_back ({ &knob, param, -1 });
    // Runs for any value change that sends a notification, not just a drag. Code that merely shows
    // a stored value must set it with dontSendNotification, or it would count as a move and could
    // be recorded.
    knob.onValueChange = [this, &knob, param, setter = std::move (setter)]
    { moveMasterKnob (param, (float)knob.getValue(), setter); };
    knob.onDragStart = [this, &knob, param] { grabMasterKnob (knob, param); };
    knob.onDragEnd = [this, &knob, param] { releaseMasterKnob (knob, param); };
}

void QUAVAudioProcessorEditor::makeFxToggle (juce::TextButton& key, std::function<void (FxSettings&, bool)> setter)
{
    // JUCE flips the toggle state before it calls onClick, so the handler below reads the new
    // state.
    key.setClickingTogglesState (true);
    key.onClick = [this, &key, setter = std::move (setter)]
    {
        // The record is fetched at the click, not when the key is built, so that writing it back
        // keeps the other settings as they are now.
        auto fx = audioProcessor.getFxSettings();
        setter (fx, key.getToggleState());
        audioProcessor.setFxSettings (fx);
        refreshFxInserts();
    };
}

void QUAVAudioProcessorEditor::makeFxKindKey (juce::TextButton& key, const juce::String& title, int count,
                                              std::function<juce::String (int)> names, int FxSettings::*field)
{
    setSkinnedColour (key, juce::TextButton::buttonColourId, kKeyFace);
    setSkinnedColour (key, juce::TextButton::buttonOnColourId, kKeyLit);
    setSkinnedColour (key, juce::TextButton::textColourOffId, kKeyText);
    setFixedColour (key, juce::TextButton::textColourOnId, juce::Colours::black);
    // Added hidden; the key appears only once something makes it visible.
    addChildComponent (key);
    key.onClick = [this, &key, title, count, names = std::move (names), field]
    {
        const int current = audioProcessor.getFxSettings().*field;
        juce::PopupMenu menu;
        menu.addSectionHeader (title);
        // Item ids start at 1 because a menu closed without a choice reports 0.
        for (int i = 0; i < count; ++i)
            menu.addItem (i + 1, names (i), true, i == current);
        // The menu returns at once and answers later, when the editor may be gone; the SafePointer
        // is null by then.
        juce::Component::SafePointer<QUAVAudioProcessorEditor> self (this);
        menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&key),
                            [self, field, count] (int result)
                            {
                                // The upper limit has to be tested here, since applyFxKindChoice
                                // rejects only ids of 0 or less and would store a larger one.
                                if (self != nullptr && result > 0 && result <= count)
                                    self->applyFxKindChoice (field, result);
                            });
    };
}

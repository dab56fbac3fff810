/*
 * Builds the RANDOM dock's buttons and slider, turns their state into one roll request, and stores
 * and restores that state as text. The chips' toggle states, allTracks and the slider value hold
 * the choices; clicks change them, and refresh() derives captions, colours and ROLL's enabled
 * state from them. doRoll() reads the same state and passes it to onRoll, while settingsText() and
 * applySettingsText() carry it to and from a string. Ticks are set without notification in code,
 * so such a change has to end in refresh(), or ROLL keeps a stale enabled state.
 */
#include "random/QuavRandomDock.h"

// The dock's controls, their ticks and colours, the roll it hands on, its keys and the
// stored form of its choices. Its layout and painting are in QuavRandomDockLayout.cpp.

namespace
{
// `id` is at once the chip's caption, the key findChip() matches and the token in the stored text.
// Renaming one loses that tick in settings saved earlier, and a space or "|" inside one would
// break the reading back.
struct ChipRow
{
    const char* id;
    bool startTicked;
    const char* help;
};

// The row order is relied on elsewhere: the index lists given to tickOnly(), the flag array in
// doRoll() and the group bounds in the layout all count these rows from 0. Moving a row means
// changing all of them.
constexpr std::array<ChipRow, QuavRandomDock::kChips> kChipRows { {
    { "FILTER", true, "FILTER: type, cutoff, resonance, filter envelope" },
    { "AMP", true, "AMP: the AMP envelope (attack, decay, sustain, release)" },
    { "FX", true, "FX: the insert effects and their knobs" },
    { "SENDS", true, "SENDS: how much goes to ECHO and SPACE" },
    { "GRAIN", false, "GRAIN: the TEXTURE page" },
    { "EQ", true, "EQ: the track EQ" },
    { "PAN", true, "PAN: left / right" },
    { "LFO", false, "LFO: the track's LFOs" },
    { "PITCH", false, "PITCH: musical intervals (octaves, fifths ...)" },
    { "STEPS", true, "STEPS: a new figure (downbeats stay likely)" },
    { "TOOLS", false, "TOOLS: PROB, MICRO, RATCH on some steps" },
    { "LOCKS", false, "LOCKS: cutoff / pitch locks on some steps" },
    { "SLICES", false, "SLICES: which slice each step plays" },
    { "MASTER", false, "MASTER: ECHO, SPACE, bus and MASTER FX (once, not per track)" },
} };

// Design colours as ARGB. They pass through colour() so that a skin can replace them; kBlack is
// used as it is.
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kLit = 0xffc8db45, kKeyText = 0xffe6e4dd, kChipText = 0xff9e9c94;
constexpr juce::uint32 kRollFace = 0xffe55c2b, kThumb = 0xffefeee9, kSliderBack = 0xff3e3d38;
const juce::Colour kBlack { 0xff000000 };

bool plainKey (const juce::KeyPress& key, int code)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == code && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isAltDown();
}

// Leading decimal digits, as the stored fields are read; none reads 0.
int leadingInteger (const juce::String& field)
{
    // A leading minus is read as well: "-5" gives -5, which the amount's caller then clamps to 0.
    return field.trimStart().getIntValue();
}
} // namespace

QuavRandomDock::QuavRandomDock()
{
    // A click flips the toggle before onClick runs, so refresh() already sees the new tick.
    for (size_t i = 0; i < chips.size(); ++i)
    {
        auto& chip = chips[i];
        chip.setButtonText (kChipRows[i].id);
        chip.setTooltip (kChipRows[i].help);
        chip.setClickingTogglesState (true);
        chip.setToggleState (kChipRows[i].startTicked, juce::dontSendNotification);
        chip.onClick = [this] { refresh(); };
        addAndMakeVisible (chip);
    }
    const auto key = [this] (juce::TextButton& b, const char* caption, const char* help, std::function<void()> click)
    {
        b.setButtonText (caption);
        b.setTooltip (help);
        b.onClick = std::move (click);
        addAndMakeVisible (b);
    };
    key (thisTrackKey, "THIS TRACK  T1", "Roll the selected track only",
         [this]
         {
             allTracks = false;
             refresh();
         });
    key (allTracksKey, "ALL TRACKS",
         "Roll every track in use: a sample (even one still downloading), steps or a pool sample",
         [this]
         {
             allTracks = true;
             refresh();
         });
    for (auto* scope : { &thisTrackKey, &allTracksKey })
        scope->getProperties().set ("quavRole", "tab");
    // The numbers are kChipRows indices: 0 to 6 are FILTER to PAN, and the other chips lose their
    // ticks.
    key (soundKey, "SOUND", "Tick the sound chips only", [this] { tickOnly ({ 0, 1, 2, 3, 4, 5, 6 }); });
    key (patternKey, "PATTERN", "Tick the pattern chips only: STEPS, TOOLS, LOCKS, SLICES",
         [this] {
             tickOnly ({ 9, 10, 11, 12 });
         });
    key (everythingKey, "EVERYTHING", "Tick everything",
         [this] {
             tickOnly ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13 });
         });
    key (rollKey, "ROLL",
         "ROLL (ENTER): roll again - every roll is one UNDO step; ORIGINAL / RANDOM MIX in the top bar blends back",
         [this] { doRoll(); });
    key (closeKey, "CLOSE", "Close RANDOM (the RANDOM key opens it again)",
         [this]
         {
             // Calling an empty std::function throws, so a dock without this callback ignores the
             // key.
             if (onClose)
                 onClose();
         });

    amountSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    // Whole percent steps, so the cast to int in settingsText() loses nothing.
    amountSlider.setRange (0.0, 100.0, 1.0);
    amountSlider.setValue (kStartAmount, juce::dontSendNotification);
    amountSlider.setTextValueSuffix ("%");
    amountSlider.setTextBoxStyle (juce::Slider::TextBoxRight, false, 46, 18);
    amountSlider.setDoubleClickReturnValue (true, kStartAmount, juce::ModifierKeys::altModifier);
    amountSlider.setTooltip ("AMOUNT: subtle (a nudge) .. wild (anything goes). Double-click = 60%.");
    addAndMakeVisible (amountSlider);

    setWantsKeyboardFocus (true);
    // The callbacks are still empty here, so this first pass shows T1 and the plain design
    // colours. The owner has to call refresh() again once it has set getSelectedTrack and
    // colourFor.
    refresh();
}

QuavRandomDock::~QuavRandomDock() = default;

juce::Colour QuavRandomDock::colour (juce::uint32 design) const
{
    return colourFor ? colourFor (design) : juce::Colour (design);
}

// Writes every chip, so those not listed are unticked; an empty list would leave ROLL disabled.
// Without notifications refresh() runs once at the end instead of once per chip.
void QuavRandomDock::tickOnly (std::initializer_list<int> ticked)
{
    for (size_t i = 0; i < chips.size(); ++i)
        chips[i].setToggleState (std::find (ticked.begin(), ticked.end(), (int)i) != ticked.end(),
                                 juce::dontSendNotification);
    refresh();
}

// The fallback means a caller can't tell a mistyped id from FILTER, so pass ids from kChipRows.
juce::TextButton& QuavRandomDock::findChip (const juce::String& id)
{
    for (auto& chip : chips)
        if (chip.getButtonText() == id)
            return chip;
    return chips[0];
}

void QuavRandomDock::refresh()
{
    // Tracks count from 0 and the caption from 1: track 0 shows as T1.
    const int track = getSelectedTrack ? getSelectedTrack() : 0;
    thisTrackKey.setButtonText ("THIS TRACK  T" + juce::String (track + 1));
    // allTracks is the one source for the scope; both toggles are set from it, so exactly one of
    // the two keys is on.
    thisTrackKey.setToggleState (! allTracks, juce::dontSendNotification);
    allTracksKey.setToggleState (allTracks, juce::dontSendNotification);
    for (auto* scope : { &thisTrackKey, &allTracksKey })
    {
        const bool lit = scope->getToggleState();
        scope->setColour (juce::TextButton::buttonColourId, colour (lit ? kLit : kKeyFace));
        scope->setColour (juce::TextButton::textColourOffId, lit ? kBlack : colour (kKeyText));
    }
    bool anyTicked = false;
    for (auto& chip : chips)
    {
        chip.setColour (juce::TextButton::buttonColourId, colour (kKeyFace));
        chip.setColour (juce::TextButton::buttonOnColourId, colour (kLit));
        chip.setColour (juce::TextButton::textColourOffId, colour (kChipText));
        chip.setColour (juce::TextButton::textColourOnId, kBlack);
        anyTicked = anyTicked || chip.getToggleState();
    }
    for (auto* b : { &soundKey, &patternKey, &everythingKey, &closeKey })
    {
        b->setColour (juce::TextButton::buttonColourId, colour (kKeyFace));
        b->setColour (juce::TextButton::textColourOffId, colour (kKeyText));
    }
    rollKey.setColour (juce::TextButton::buttonColourId, colour (kRollFace));
    rollKey.setColour (juce::TextButton::textColourOffId, kBlack);
    amountSlider.setColour (juce::Slider::trackColourId, colour (kRollFace));
    amountSlider.setColour (juce::Slider::thumbColourId, colour (kThumb));
    amountSlider.setColour (juce::Slider::backgroundColourId, colour (kSliderBack));
    // One tick is enough, MASTER alone included. doRoll() tests this enabled state, so it also
    // governs the Return key.
    rollKey.setEnabled (anyTicked);
    repaint();
}

void QuavRandomDock::doRoll()
{
    quav::RandomParts parts;
    // Must stay in the order of the first 13 rows of kChipRows, since entry i takes the tick of
    // row i. MASTER has no flag here and travels as its own argument.
    bool* partFlags[] = { &parts.rollFilter, &parts.rollAmp,   &parts.rollFx,    &parts.rollSends, &parts.rollGrain,
                          &parts.rollEq,     &parts.rollPan,   &parts.rollLfo,   &parts.rollPitch, &parts.rollSteps,
                          &parts.rollTools,  &parts.rollLocks, &parts.rollSlices };
    for (size_t i = 0; i < std::size (partFlags); ++i)
        *partFlags[i] = findChip (kChipRows[i].id).getToggleState();
    // Return calls this function directly, past the button, so a disabled ROLL has to be checked
    // here too.
    if (! onRoll || ! rollKey.isEnabled())
        return;
    // Percent to fraction: 60 becomes 0.6.
    const float amount = (float)amountSlider.getValue() / 100.0f;
    onRoll (allTracks, parts, findChip ("MASTER").getToggleState(), amount);
}

bool QuavRandomDock::keyPressed (const juce::KeyPress& key)
{
    // Return is consumed even when ROLL is disabled, so it doesn't go on to a parent component.
    // With Shift, Ctrl or Alt held it is left unhandled.
    if (plainKey (key, juce::KeyPress::returnKey))
    {
        doRoll();
        return true;
    }
    if (plainKey (key, juce::KeyPress::escapeKey))
    {
        if (onClose)
            onClose();
        return true;
    }
    return false;
}

// Chips are written in row order. A new dock gives "0|60|FILTER AMP FX SENDS EQ PAN STEPS"; with
// nothing ticked the last field is empty, as in "0|60|", and still counts as a field when read.
juce::String QuavRandomDock::settingsText() const
{
    juce::StringArray ticked;
    for (const auto& chip : chips)
        if (chip.getToggleState())
            ticked.add (chip.getButtonText());
    return juce::String (allTracks ? "1" : "0") + "|" + juce::String ((int)amountSlider.getValue()) + "|" +
           ticked.joinIntoString (" ");
}

void QuavRandomDock::applySettingsText (const juce::String& text)
{
    juce::StringArray fields;
    if (text.isNotEmpty())
        fields.addTokens (text, "|", {});
    // Checked before anything is assigned, so a malformed text can't leave the choices half
    // changed.
    if (fields.size() != 3)
        return;
    allTracks = leadingInteger (fields[0]) != 0;
    // Out of range amounts are clamped: "1|250|FX" selects all tracks at 100 with FX ticked alone.
    amountSlider.setValue (juce::jlimit (0, 100, leadingInteger (fields[1])), juce::dontSendNotification);
    juce::StringArray ids;
    ids.addTokens (fields[2], " ", {});
    ids.removeEmptyStrings();
    // An empty id list keeps the current ticks, so "0|60|" sets scope and amount only. Unknown ids
    // match no chip; a list made up of nothing else unticks them all.
    if (! ids.isEmpty())
        for (auto& chip : chips)
            chip.setToggleState (ids.contains (chip.getButtonText()), juce::dontSendNotification);
    refresh();
}

/*
 * Collects what to reset and where, then hands the choice to onApply in one call. The tick boxes
 * themselves hold the choice of parts and allTracks holds the target, so ticked() and apply() read
 * the widgets directly. Clicks on a box, a preset or a target key end in refresh(), which brings
 * the key colours and the RESET key into line with that state. The constructor does not call
 * refresh(), so code that creates the panel or sets ticks or allTracks directly has to call it
 * afterwards.
 */
#include "project/QuavResetPanel.h"

namespace
{
constexpr juce::uint32 kFace = 0xff1a1917, kOrange = 0xffe55c2b, kText = 0xffefeee9, kDim = 0xff9e9c94;
constexpr juce::uint32 kLit = 0xffc8db45, kUnlit = 0xff2d2c28, kTickOff = 0xff77756b;

struct BoxText
{
    const char* caption;
    const char* word;
};

// Indexed by Box, so the rows must stay in the order of that enum. The caption labels the tick box
// and the word is what partWords() lists.
constexpr BoxText kBoxes[QuavResetPanel::boxCount] = {
    { "SOUND  (filter, envelopes, effects, sends, grain, EQ, level, pan, pitch)", "SOUND" },
    { "AUTOMATION  (recorded knob / XY moves - TRACE)", "AUTOMATION" },
    { "LFOs", "LFOs" },
    { "STEP LOCKS ONLY  (the coloured bars on steps; the steps stay)", "LOCKS" },
    { "STEP TIMING ONLY  (MICRO / PROB / RATCH marks; the steps stay)", "STEP TIMING" },
    { "STEPS  (the pattern + everything on it: locks, PROB, MICRO, RATCH)", "STEPS" },
    { "SLICES  (slice map, markers, slice pitch)", "SLICES" },
    { "SAMPLES  (empty the track)", "SAMPLES" },
    { "MASTER SETTINGS  (ECHO, SPACE, bus, master EQ, MASTER FX)", "MASTER" },
    { "MASTER AUTOMATION", "MASTER AUTOMATION" },
};

// The boxes each preset ticks, as bits by box number.
constexpr int kPresets[] = { 1 << QuavResetPanel::sound, 0x3ff & ~(1 << QuavResetPanel::steps) & ~(1 << QuavResetPanel::samples),
                             0x3ff };

void drawLeft (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.drawText (text, area, juce::Justification::centredLeft, true);
}
} // namespace

QuavResetPanel::QuavResetPanel (bool all, int track) : allTracks (all), panelTrack (track)
{
    // Tracks count from 0 inside and from 1 on screen: track 4 reads "T5".
    thisTrackButton.setButtonText ("THIS TRACK  (T" + juce::String (panelTrack + 1) + ")");
    thisTrackButton.onClick = [this]
    {
        allTracks = false;
        refresh();
    };
    allTracksButton.onClick = [this]
    {
        // Only the target changes. The master boxes keep their ticks, although their state at
        // opening depended on the target.
        allTracks = true;
        refresh();
    };
    addAndMakeVisible (thisTrackButton);
    addAndMakeVisible (allTracksButton);

    for (int i = 0; i < boxCount; ++i)
    {
        auto& box = boxes[(size_t)i];
        box.setButtonText (kBoxes[i].caption);
        box.setColour (juce::ToggleButton::textColourId, juce::Colour (kText));
        box.setColour (juce::ToggleButton::tickColourId, juce::Colour (kLit));
        box.setColour (juce::ToggleButton::tickDisabledColourId, juce::Colour (kTickOff));
        const bool master = i == masterSettings || i == masterAutomation;
        // The master boxes start ticked only when the panel opens for all tracks. Locks, steps,
        // slices and samples start unticked for either target.
        const bool onAtOpening = i == sound || i == automation || i == lfos || i == stepTiming || (master && allTracks);
        box.setToggleState (onAtOpening, juce::dontSendNotification);
        box.onClick = [this] { refresh(); };
        addAndMakeVisible (box);
    }

    juce::TextButton* presets[] = { &soundOnlyButton, &allButStepsButton, &everythingButton };
    for (int p = 0; p < 3; ++p)
    {
        // p is captured by value because the loop variable no longer exists when the key is
        // clicked.
        presets[p]->onClick = [this, p] { applyPreset (p); };
        addAndMakeVisible (presets[p]);
    }
    resetButton.onClick = [this] { apply(); };
    cancelButton.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (resetButton);
}

void QuavResetPanel::applyPreset (int preset)
{
    // 0x3ff has ten bits set, one for each box. Preset 1 clears bits 5 (steps) and 7 (samples),
    // which leaves 0x35f, so locks and step timing are still ticked. A new box needs a wider mask.
    // Preset numbers out of range are clamped to the nearest one.
    const int bits = kPresets[juce::jlimit (0, 2, preset)];
    // The ticks are set without notification, so the boxes' onClick stays quiet and refresh() runs
    // once, after all of them are in place.
    for (int i = 0; i < boxCount; ++i)
        boxes[(size_t)i].setToggleState ((bits >> i) & 1, juce::dontSendNotification);
    refresh();
}

void QuavResetPanel::refresh()
{
    const auto light = [] (juce::TextButton& key, bool lit)
    {
        key.setColour (juce::TextButton::buttonColourId, juce::Colour (lit ? kLit : kUnlit));
        key.setColour (juce::TextButton::textColourOffId, lit ? juce::Colours::black : juce::Colours::white);
    };
    light (thisTrackButton, ! allTracks);
    light (allTracksButton, allTracks);

    bool any = false;
    for (const auto& box : boxes)
        any = any || box.getToggleState();
    // With nothing ticked RESET is disabled, so a click cannot send an empty choice to onApply.
    resetButton.setEnabled (any);
    resetButton.setColour (juce::TextButton::buttonColourId, juce::Colour (kOrange));
    resetButton.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    repaint();
}

quav::ResetParts QuavResetPanel::ticked() const
{
    // ResetParts carries the track parts only; apply() passes the two master boxes beside it as
    // separate flags.
    const auto on = [this] (Box b) { return boxes[(size_t)b].getToggleState(); };
    quav::ResetParts parts;
    parts.resetSound = on (sound);
    parts.resetAutomation = on (automation);
    parts.resetLfos = on (lfos);
    parts.resetStepLocks = on (locks);
    parts.resetStepTiming = on (stepTiming);
    parts.resetSteps = on (steps);
    parts.resetSlices = on (slices);
    parts.resetSamples = on (samples);
    return parts;
}

juce::String QuavResetPanel::partWords (const quav::ResetParts& parts, bool master, bool masterLanes)
{
    // The order must follow Box, since the same index picks the word from kBoxes. Sound and master
    // chosen together give "SOUND, MASTER"; nothing chosen gives an empty string.
    const bool chosen[boxCount] = { parts.resetSound,      parts.resetAutomation, parts.resetLfos,
                                    parts.resetStepLocks,  parts.resetStepTiming, parts.resetSteps,
                                    parts.resetSlices,     parts.resetSamples,    master,
                                    masterLanes };
    juce::StringArray words;
    for (int i = 0; i < boxCount; ++i)
        if (chosen[i])
            words.add (kBoxes[i].word);
    return words.joinIntoString (", ");
}

void QuavResetPanel::apply()
{
    // The two last arguments are both bool, master settings before master automation, so swapping
    // them would compile unnoticed. onClose is not called here.
    if (onApply)
        onApply (allTracks, ticked(), boxes[masterSettings].getToggleState(), boxes[masterAutomation].getToggleState());
}

void QuavResetPanel::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kFace));
    g.setColour (juce::Colour (kOrange));
    g.fillRect (20, 16, 48, 3);
    g.setFont (juce::Font (22.0f, juce::Font::bold));
    g.setColour (juce::Colour (kText));
    drawLeft (g, "RESET", { 20, 22, 300, 30 });
    g.setFont (juce::Font (11.0f));
    g.setColour (juce::Colour (kDim));
    drawLeft (g, "Tick what to reset. Everything else stays. UNDO takes it back.", { 20, 50, 520, 16 });
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.setColour (juce::Colour (kOrange));
    drawLeft (g, "WHERE", { 20, 74, 200, 14 });
    // Reads allTracks at each paint, so the repaint in refresh() is what updates this heading
    // after a target key is clicked.
    drawLeft (g, allTracks ? juce::String ("TRACKS (all 16)") : "TRACK " + juce::String (panelTrack + 1), { 20, 128, 300, 14 });
    drawLeft (g, "MASTER", { 20, 366, 200, 14 });
}

void QuavResetPanel::resized()
{
    thisTrackButton.setBounds (20, 92, 250, 26);
    allTracksButton.setBounds (280, 92, 260, 26);
    // samples is the last track part, so this places eight boxes 26 pixels apart. The last spans y
    // 328 to 352, clear of the MASTER heading at 366. A box added to the enum before samples would
    // push the column into that heading.
    for (int i = 0; i < samples + 1; ++i)
        boxes[(size_t)i].setBounds (20, 146 + 26 * i, 520, 24);
    boxes[masterSettings].setBounds (20, 384, 520, 24);
    boxes[masterAutomation].setBounds (20, 410, 520, 24);
    soundOnlyButton.setBounds (20, 450, 110, 26);
    allButStepsButton.setBounds (136, 450, 170, 26);
    everythingButton.setBounds (312, 450, 90, 26);
    cancelButton.setBounds (420, 450, 60, 26);
    resetButton.setBounds (484, 450, 56, 26);
}

/*
 * Supplies what the INFO box shows for a control from fixed texts and a few small functions.
 * getKnobInfoRow turns a knob's caption into its explanation through knobInfoTable, ensureContrast
 * adjusts a colour, and applyHeadRule splits a button's caption and tooltip into title and value.
 * The functions share no changing state and do not call one another, so their order does not
 * matter.
 */
#include "random/HoverHelp.h"

#include <cmath>

namespace quav::hoverhelp
{
// The captions are lookup keys compared exactly, case included. Keep kKnobRows equal to the number
// of rows: with fewer entries the array would end in null captions, which a search for an unlisted
// name would reach.
const std::array<KnobInfo, kKnobRows> knobInfoTable { {
    { "VOLUME", "Track level into the mix." },
    { "PAN", "Left / right placement." },
    { "PITCH", "Transpose in semitones. Shift+click steps to lock a pitch per step." },
    { "FINE", "Fine tune in cents - detune by a hair." },
    { "SWING", "Pushes every other 16th late for groove." },
    { "CUTOFF", "Where the filter starts cutting. Lower = darker (LP) or thinner (HP)." },
    { "RESO", "Resonance: a peak at the cutoff. High = bite and squeal." },
    { "DRIVE", "Saturation into the filter: denser, louder-feeling, growls with RES." },
    { "F.ENV AMT", "How far the filter envelope sweeps the cutoff (+ opens, - closes). 0 = off." },
    { "F.ATTACK", "Filter envelope: time to open." },
    { "F.DECAY", "Filter envelope: time to fall back - short = plucky snap." },
    { "F.SUSTAIN", "Filter envelope: where it rests while the note holds." },
    { "F.RELEASE", "Filter envelope: time to close after the note." },
    { "A.ATTACK", "Volume fade-in at each hit." },
    { "A.DECAY", "Time to fall to the sustain level." },
    { "A.SUSTAIN", "Level held after the decay." },
    { "A.RELEASE", "Fade-out after the note ends." },
    { "SAMPLE GAIN", "Gain on the sample itself, before everything else." },
    { "ACCENT LEVEL", "How much louder accented steps hit." },
    { "SEND ECHO", "How much goes to the shared ECHO (MASTER tab)." },
    { "SEND SPACE", "How much goes to the shared SPACE reverb (MASTER tab)." },
    { "SPACE PRE", "This track's reverb: gap before the reverb starts. More = clearer hit." },
    { "SPACE LOW", "This track's reverb: add or cut its lows (250 Hz). Cut for a cleaner mix." },
    { "SPACE HIGH", "This track's reverb: add or cut its highs (4 kHz). Cut = darker, older room." },
    { "GRAIN SIZE", "Length of each grain." },
    { "GRAIN POS", "Where in the sample the grains are taken." },
    { "GRAIN SPRAY", "Random scatter of grain positions." },
    { "GRAIN MIX", "Dry sample vs grain cloud." },
    { "GRAIN DENSITY", "How many grains overlap." },
    { "GRAIN PITCH", "Random pitch spread of the grains." },
    { "GRAIN STEREO", "Spreads grains across left / right." },
    { "SLICE RANDOM", "Chance a step plays a random slice." },
    { "SLICE REVERSE", "Chance a slice plays backwards." },
    { "SLICE GAP", "Shortens each slice - leaves air between hits." },
} };

const char* const kTrackKnobHints =
    "DRAG  change\nDOUBLE-CLICK  default\nSHIFT+CLICK STEPS  lock\nRIGHT-CLICK  MIDI learn";
const char* const kKnobHints = "DRAG  change\nDOUBLE-CLICK  default";
const char* const kStepKeyHints =
    "CLICK  on / off\nALT+CLICK  hear it (locks, TRACE, LFOs)\nSHIFT+CLICK  lock\nCTRL+CLICK  accent";
const char* const kSwitchHints = "CLICK  switch on / off";
const char* const kIdeaCardHints = "CLICK  new idea\nSHIFT+CLICK  previous";

juce::String getKnobInfoRow (const juce::String& caption, const juce::String& group)
{
    // The table is searched before the group is looked at, so a listed caption gets its own text
    // even in the EQ or FX group.
    for (const auto& row : knobInfoTable)
        if (caption == row.caption)
            return row.explanation;
    if (group == "EQ")
        return "Track EQ - same as the EQ tab graph.";
    if (group == "FX")
        return "Insert effect knob - its meaning depends on the effect chosen.";
    return {};
}

juce::Colour ensureContrast (juce::Colour background, bool dark, juce::Colour colour, float minimum)
{
    const float pb = background.getPerceivedBrightness();
    const float pc = colour.getPerceivedBrightness();
    if (std::abs (pc - pb) >= minimum)
        return colour;
    // With dark set, a background at 0.2 and a minimum of 0.3, a colour at 0.3 is only 0.1 away
    // and gets brightness 0.6. Hue and saturation stay; the clamps keep the result within 0..1.
    return colour.withBrightness (dark ? std::min (pb + minimum + 0.1f, 1.0f) : std::max (pb - minimum - 0.1f, 0.0f));
}

void applyHeadRule (juce::String& title, juce::String& value, const juce::String& tooltip)
{
    if (! tooltip.containsChar (':'))
        return;
    const auto head = tooltip.upToFirstOccurrenceOf (":", false, false).trim();
    // A head of 19 characters or more does not count as a name, and one equal to the title would
    // show the same word twice. On these returns both strings stay as they came in.
    if (head.isEmpty() || head.length() >= 19 || head.toUpperCase() == title)
        return;
    // value must take the old title before it is overwritten: title "ON" with the tooltip "Sync:
    // follow the host" becomes title "SYNC" and value "ON".
    value = title;
    title = head.toUpperCase();
}
} // namespace quav::hoverhelp

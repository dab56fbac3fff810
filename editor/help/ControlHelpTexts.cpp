/*
 * Holds one table of names and help texts for the editor's controls and applies it to them. Each
 * row pairs a function that finds a control from the editor and an index with the number of
 * controls it covers, an optional name, a text and an optional ending that follows a track number.
 * The small templates at the top produce those functions from member pointers, so the table is
 * constant data and needs no editor to exist. applyTooltips later walks the rows with a live
 * editor and fills in what is still empty.
 */
#include "editor/help/ControlHelpTexts.h"

#include "editor/PluginEditor.h"

// Texts begin with the key's caption in capitals and a colon where the INFO box should title
// the key by it; knob texts are one short sentence and the knob's name is its title.

namespace quav
{
namespace
{
using Editor = QUAVAudioProcessorEditor;

// For a control that is a single member. The index is unused, but the parameter stays so that the
// function has the same signature as the others and fits the same table column. Rows built on it
// have a count of 1. The table names the members from outside the class, so they must be public.
template <auto Member> juce::Component& one (Editor& e, size_t)
{
    return e.*Member;
}

// For a row that covers a whole array with one text: the index picks the element. The row's count
// must not exceed the array's size, because the subscript does not check it. The muteButtons row
// uses kNumTracks and so asks for indices 0 to kNumTracks - 1.
template <auto Member> juce::Component& each (Editor& e, size_t i)
{
    // The brackets are needed: a subscript binds tighter than .* and would otherwise be applied to
    // the member pointer.
    return (e.*Member)[i];
}

// For arrays whose elements each need a text of their own. The element is fixed in the template
// argument and the index is ignored, so every such row has a count of 1. The rows for
// stepPageKeys, for example, use 0 to 3 for the four pages of 16 steps. Reordering such an array
// means reordering its rows' numbers too, or the texts land on the wrong keys.
template <auto Member, size_t I> juce::Component& at (Editor& e, size_t)
{
    return (e.*Member)[I];
}

// For a control that each LFO strip has once. Here the index is the strip, so these rows have a
// count of 3, and Field points into LfoStrip rather than into the editor.
template <auto Field> juce::Component& inStrip (Editor& e, size_t strip)
{
    // No brackets are needed here, since the strip is picked first and the member is then taken
    // from it.
    return e.lfoStrips[strip].*Field;
}

// Four per strip: index = strip * 4 + destination.
template <auto Field> juce::Component& eachInStrip (Editor& e, size_t i)
{
    // With index 6, 6 / 4 gives strip 1 and 6 % 4 gives destination 2. The count of 12 in the
    // table covers indices 0 to 11, and the last one reaches strip 2, destination 3. A change in
    // the number of strips or destinations has to be made here and in those counts together.
    return (e.lfoStrips[i / 4].*Field)[i % 4];
}

// Echo time .. level, SPACE size .. level, then glue, tape, tilt, volume and transpose.
template <size_t I> juce::Component& masterKnob (Editor& e, size_t)
{
    // The knob number is a template argument, so the choice is made at compile time and only one
    // branch is kept. Numbers 0 to 4 are echo knobs, 5 to 9 are space knobs and 10 upwards are bus
    // knobs: masterKnob<7> is spaceKnobs[2] and masterKnob<12> is busKnobs[2]. The names in the
    // table rely on this numbering, so a knob added to the echo or space group shifts all that
    // follow.
    if constexpr (I < 5)
        return e.echoKnobs[I];
    else if constexpr (I < 10)
        return e.spaceKnobs[I - 5];
    else
        return e.busKnobs[I - 10];
}

// The knob is fixed per row while the index runs over the two effect slots, so both slots' knobs
// in the same position share a name and a text.
template <size_t Knob> juce::Component& masterFxKnob (Editor& e, size_t slot)
{
    // The slot comes first and the knob second: masterFxKnob<2> at index 1 is masterFxKnobs[1][2],
    // the mix knob of the second slot.
    return e.masterFxKnobs[slot][Knob];
}

// Adds the same closing sentence to the six EQ band texts. It has to be a macro given a string
// literal, because neighbouring literals are joined by the compiler and the row still holds a
// plain constant pointer. The added part starts with a space, so the text passed in should end
// with its full stop. It is undefined again after the table.
#define QUAV_BAND_TEXT(text) text " Click to edit it with the knobs."

// clang-format off
constexpr HelpEntry kEntries[] = {
    // Top bar and per-track keys.
    { one<&Editor::menuButton>, 1, nullptr, "Projects (open, save), sample tools, skins, reset / random panels, autosaves, controller, about.", nullptr },
    { one<&Editor::bpmSlider>, 1, "TEMPO", "Tempo in BPM (30-300). Drag, or double-click to type. In a DAW, QUAV follows the DAW's tempo.", nullptr },
    { each<&Editor::padLoadButtons>, kNumTracks, nullptr, "Load a sample onto track ", ": LOAD opens the browser aimed at it, Shift+LOAD a file dialog (WAV, AIFF, FLAC, MP3, OGG)." },
    { each<&Editor::muteButtons>, kNumTracks, nullptr, "Mute track ", "." },
    { each<&Editor::soloButtons>, kNumTracks, nullptr, "Solo track ", ": only soloed tracks play." },

    // Step area.
    { at<&Editor::stepPageKeys, 0>, 1, nullptr, "Show steps 1-16 of this track's 64.", nullptr },
    { at<&Editor::stepPageKeys, 1>, 1, nullptr, "Show steps 17-32 of this track's 64.", nullptr },
    { at<&Editor::stepPageKeys, 2>, 1, nullptr, "Show steps 33-48 of this track's 64.", nullptr },
    { at<&Editor::stepPageKeys, 3>, 1, nullptr, "Show steps 49-64 of this track's 64.", nullptr },
    { one<&Editor::probButton>, 1, nullptr, "PROB: click it, then click steps to give them the chance on the slider (100% = always plays).", nullptr },
    { one<&Editor::probabilitySlider>, 1, "PROBABILITY", "The chance a step plays, for steps you click while PROB is on.", nullptr },
    { one<&Editor::microButton>, 1, nullptr, "MICRO: click it, then click steps to push them early or late by the slider amount.", nullptr },
    { one<&Editor::microSlider>, 1, "MICRO TIMING", "How early (left) or late (right) the clicked steps play.", nullptr },
    { one<&Editor::ratchButton>, 1, nullptr, "RATCH: click it, then click steps to repeat them 2-4 times inside the step.", nullptr },
    { one<&Editor::ratchetSlider>, 1, "RATCHET", "How many hits inside each clicked step (1 = normal).", nullptr },
    { one<&Editor::lengthSlider>, 1, "LENGTH", "How many steps this track plays before it loops (1-64). Different lengths = polyrhythms.", nullptr },

    // Page tabs, in page order.
    { at<&Editor::pageTabs, 0>, 1, nullptr, "SAMPLE: playback (REV, LOOP, ONCE, SMOOTH), the Quav window tools and the AMP envelope.", nullptr },
    { at<&Editor::pageTabs, 1>, 1, nullptr, "FILTER: the track's filter, DRIVE and filter envelope.", nullptr },
    { at<&Editor::pageTabs, 2>, 1, nullptr, "TEXTURE: the grain cloud.", nullptr },
    { at<&Editor::pageTabs, 3>, 1, nullptr, "MOD: 3 LFOs that move any setting.", nullptr },
    { at<&Editor::pageTabs, 4>, 1, nullptr, "GEN: make patterns (EUCLID) and vary them (MUTATE).", nullptr },
    { at<&Editor::pageTabs, 5>, 1, nullptr, "FX: two effects on this track, plus its ECHO and SPACE sends.", nullptr },
    { at<&Editor::pageTabs, 6>, 1, nullptr, "SLICER: chop the sample into slices and play them from the steps.", nullptr },
    { at<&Editor::pageTabs, 7>, 1, nullptr, "EQ: this track's EQ with live spectrum.", nullptr },
    { at<&Editor::pageTabs, 8>, 1, nullptr, "MASTER: shared ECHO and SPACE, the bus, MASTER FX and the master EQ.", nullptr },
    { one<&Editor::xyTab>, 1, nullptr, "XY: the performance pad - move up to four settings at once.", nullptr },

    // SAMPLE, FILTER and TEXTURE pages.
    { one<&Editor::revButton>, 1, nullptr, "REV: play the sample backwards.", nullptr },
    { one<&Editor::loopButton>, 1, nullptr, "LOOP: loop the Quav window while the step holds.", nullptr },
    { one<&Editor::onceButton>, 1, nullptr, "ONCE: play to the end even when the next step comes.", nullptr },
    { one<&Editor::smoothButton>, 1, nullptr, "SMOOTH: tiny fades at the window edges - no clicks. Right-click: the fade length (3 ms tight, 10 ms soft, 30 ms gentle).", nullptr },
    { one<&Editor::stopButton>, 1, nullptr, "STOP: silence this track right now. The pattern keeps running; the next step plays again.", nullptr },
    { one<&Editor::shiftButton>, 1, nullptr, "SHIFT: move the Quav window along the sample.", nullptr },
    { one<&Editor::snapButton>, 1, nullptr, "SNAP: move the window edges onto the nearest hits (transients).", nullptr },
    { one<&Editor::previousTransientButton>, 1, nullptr, "Jump the window to the previous hit in the sample.", nullptr },
    { one<&Editor::nextTransientButton>, 1, nullptr, "Jump the window to the next hit in the sample.", nullptr },
    { one<&Editor::filterButton>, 1, nullptr, "Filter on / off for this track (turning DRIVE or the XY pad's filter targets switches it on).", nullptr },
    { at<&Editor::filterKindKeys, 0>, 1, nullptr, "LP: low-pass, 12 dB - removes highs.", nullptr },
    { at<&Editor::filterKindKeys, 1>, 1, nullptr, "HP: high-pass, 12 dB - removes lows.", nullptr },
    { at<&Editor::filterKindKeys, 2>, 1, nullptr, "BP: band-pass - keeps a band around the cutoff.", nullptr },
    { at<&Editor::filterKindKeys, 3>, 1, nullptr, "COMB+: a tuned comb (metallic, resonant). CUTOFF = its pitch, RES = feedback.", nullptr },
    { at<&Editor::filterKindKeys, 4>, 1, nullptr, "COMB-: the hollow comb. CUTOFF = its pitch, RES = feedback.", nullptr },
    { at<&Editor::filterKindKeys, 5>, 1, nullptr, "LP24: the 24 dB ladder - deep, round, growls with RES and DRIVE.", nullptr },
    { at<&Editor::filterKindKeys, 6>, 1, nullptr, "HP24: steep 24 dB high-pass with a resonant edge.", nullptr },
    { one<&Editor::grainButton>, 1, nullptr, "GRAIN on / off: turns the sample into a cloud of tiny grains.", nullptr },

    // MOD page: the same entries on each of the three LFO strips.
    { inStrip<&Editor::LfoStrip::waveKey>, 3, nullptr, "The LFO's shape: TRI, SINE, SQUARE, SAW, RAMP, EXP, RANDOM, DRIFT, FOLLOW (follows a track's level), DESIGN (draw it).", nullptr },
    { inStrip<&Editor::LfoStrip::trigKey>, 3, nullptr, "FREE runs on; TRIG restarts on each step; HOLD freezes; ONE plays once; HALF plays half a cycle.", nullptr },
    { inStrip<&Editor::LfoStrip::syncButton>, 3, nullptr, "SYNC: lock the speed to the tempo (1/64 to 16 bars). Off = speed in Hz.", nullptr },
    { inStrip<&Editor::LfoStrip::divisionKey>, 3, nullptr, "How long one LFO cycle lasts, in notes or bars.", nullptr },
    { inStrip<&Editor::LfoStrip::drawKey>, 3, nullptr, "Draw the LFO's 16 steps yourself.", nullptr },
    { inStrip<&Editor::LfoStrip::followKey>, 3, nullptr, "Which track's level the FOLLOW LFO follows (sidechain).", nullptr },
    { inStrip<&Editor::LfoStrip::lfoRateSlider>, 3, "LFO RATE", "Speed in Hz (when SYNC is off).", nullptr },
    { inStrip<&Editor::LfoStrip::lfoStartSlider>, 3, "LFO START", "Where in the cycle the LFO starts on a restart.", nullptr },
    { inStrip<&Editor::LfoStrip::lfoFadeSlider>, 3, "LFO FADE", "Fade the LFO in (left) or out (right) after each restart.", nullptr },
    { eachInStrip<&Editor::LfoStrip::destKeys>, 12, nullptr, "Choose a setting for this LFO to move. The value next to it = how far (+ or -).", nullptr },
    { eachInStrip<&Editor::LfoStrip::depthSliders>, 12, "LFO DEPTH", "How far the LFO moves this setting (+ or -).", nullptr },

    // GEN page.
    { one<&Editor::euclidPulsesKnob>, 1, "EUCLID PULSES", "How many hits spread evenly over the track's LENGTH.", nullptr },
    { one<&Editor::euclidRotateKnob>, 1, "EUCLID ROTATE", "Shift the Euclid pattern around the loop.", nullptr },
    { one<&Editor::euclidAccentsKnob>, 1, "EUCLID ACCENTS", "How many of the hits are accented.", nullptr },
    { one<&Editor::accentRotateKnob>, 1, "ACCENT ROTATE", "Shift which hits get the accents.", nullptr },
    { one<&Editor::generateButton>, 1, nullptr, "GENERATE: write the Euclid pattern to this track's steps (UNDO takes it back).", nullptr },
    { one<&Editor::mutateAmountKnob>, 1, "MUTATE AMOUNT", "How much MUTATE changes each time.", nullptr },
    { at<&Editor::mutateTicks, 0>, 1, nullptr, "MUTATE may move hits around.", nullptr },
    { at<&Editor::mutateTicks, 1>, 1, nullptr, "MUTATE may change accents.", nullptr },
    { at<&Editor::mutateTicks, 2>, 1, nullptr, "MUTATE may change step pitches.", nullptr },
    { at<&Editor::mutateTicks, 3>, 1, nullptr, "MUTATE may change step chances.", nullptr },
    { at<&Editor::mutateTicks, 4>, 1, nullptr, "MUTATE may push steps early / late.", nullptr },
    { at<&Editor::mutateTicks, 5>, 1, nullptr, "MUTATE may add ratchets.", nullptr },
    { one<&Editor::mutateButton>, 1, nullptr, "MUTATE: vary this track's pattern by the AMOUNT, only in the ticked ways. ORIGINAL (top bar) takes you back.", nullptr },

    // Track effects and EQ.
    { each<&Editor::insertTypeButtons>, 2, nullptr, "Choose this slot's effect: DRIVE, FOLD, LOFI, CHORUS, PHASER, FLANGER, RING, STUTTER, RESONATOR, TAPE STOP, FREQ SHIFT, ECHO, SPACE, FILTER, DJ FILTER.", nullptr },
    { at<&Editor::eqBandKeys, 0>, 1, nullptr, QUAV_BAND_TEXT ("LOW CUT: removes everything below its frequency (slope 12 / 24 / 48 dB)."), nullptr },
    { at<&Editor::eqBandKeys, 1>, 1, nullptr, QUAV_BAND_TEXT ("LOW: shelf or bell on the lows."), nullptr },
    { at<&Editor::eqBandKeys, 2>, 1, nullptr, QUAV_BAND_TEXT ("LOW MID: a bell in the low mids."), nullptr },
    { at<&Editor::eqBandKeys, 3>, 1, nullptr, QUAV_BAND_TEXT ("HIGH MID: a bell in the high mids."), nullptr },
    { at<&Editor::eqBandKeys, 4>, 1, nullptr, QUAV_BAND_TEXT ("HIGH: shelf or bell on the highs."), nullptr },
    { at<&Editor::eqBandKeys, 5>, 1, nullptr, QUAV_BAND_TEXT ("HIGH CUT: removes everything above its frequency (slope 12 / 24 / 48 dB)."), nullptr },
    { one<&Editor::eqShapeKey>, 1, nullptr, "SHAPE / SLOPE: LOW and HIGH switch between SHELF and BELL; LOW CUT and HIGH CUT set the slope - OFF, 12, 24 or 48 dB per octave.", nullptr },
    { one<&Editor::eqOnKey>, 1, nullptr, "EQ ON / OFF: the EQ is heard or not (EQ tab: this track; MASTER tab: the whole mix). OFF keeps every band; it fades out, no click.", nullptr },

    // Master section.
    { each<&Editor::masterFxTypeButtons>, 2, nullptr, "Choose an effect for the whole mix.", nullptr },
    { one<&Editor::echoSyncButton>, 1, nullptr, "ECHO SYNC: echo time in notes (on) or milliseconds (off).", nullptr },
    { one<&Editor::echoDivisionButton>, 1, nullptr, "The echo's note length.", nullptr },
    { one<&Editor::pingButton>, 1, nullptr, "PING: echoes bounce left / right.", nullptr },
    { one<&Editor::echoTypeButton>, 1, nullptr, "ECHO TYPE: TAPE (warm, wobbling), DIGITAL (clean, exact), BUCKET (dark and gritty, an old analog chip), REVERSE (each repeat plays backwards).", nullptr },
    { one<&Editor::spaceTypeButton>, 1, nullptr, "SPACE TYPE: HALL, ROOM (small, close), PLATE (dense, bright), SPRING (the drip of an amp tank), SHIMMER (an octave rises in the tail), CLOUD (long, smeared, moving).", nullptr },
    { one<&Editor::freezeButton>, 1, nullptr, "FREEZE: hold the reverb's tail forever (a pad from the room).", nullptr },
    { masterKnob<0>, 1, "ECHO TIME", "Echo time in milliseconds (SYNC off).", nullptr },
    { masterKnob<1>, 1, "ECHO FEEDBACK", "How many repeats.", nullptr },
    { masterKnob<2>, 1, "ECHO TONE", "Darker (left) or brighter (right) repeats.", nullptr },
    { masterKnob<3>, 1, "ECHO WOW", "Tape wobble on the repeats.", nullptr },
    { masterKnob<4>, 1, "ECHO LEVEL", "How loud the shared echo is in the mix.", nullptr },
    { masterKnob<5>, 1, "SPACE SIZE", "Size of the shared reverb's room.", nullptr },
    { masterKnob<6>, 1, "SPACE DECAY", "How long the reverb rings.", nullptr },
    { masterKnob<7>, 1, "SPACE DAMP", "Softens the reverb's highs.", nullptr },
    { masterKnob<8>, 1, "SPACE PRE", "Gap before the reverb starts.", nullptr },
    { masterKnob<9>, 1, "SPACE LEVEL", "How loud the shared reverb is in the mix.", nullptr },
    { masterKnob<10>, 1, "GLUE", "Bus compression - holds the mix together.", nullptr },
    { masterKnob<11>, 1, "TAPE", "Tape saturation on the mix - warmth and weight.", nullptr },
    { masterKnob<12>, 1, "TILT", "Tilt the mix darker (left) or brighter (right).", nullptr },
    { masterKnob<13>, 1, "MASTER VOLUME", "The final level (the ceiling never clips above 0 dBFS).", nullptr },
    { masterKnob<14>, 1, "TRANSPOSE", "MASTER TRANSPOSE: every track up or down in semitones (-24 .. +24). WARP tracks keep their length. Double-click = 0.", nullptr },
    { masterFxKnob<0>, 2, "MASTER FX A", "The effect's first control (its name shows above the knob).", nullptr },
    { masterFxKnob<1>, 2, "MASTER FX B", "The effect's second control.", nullptr },
    { masterFxKnob<2>, 2, "MASTER FX MIX", "How much of the effect you hear.", nullptr },
    { each<&Editor::masterEqKnobs>, 18, nullptr, "Master EQ: the selected band's frequency, gain or Q / slope.", nullptr },
};
// clang-format on

#undef QUAV_BAND_TEXT
} // namespace

// Gives other files a view of the table without exposing the array or the templates behind it.
// Nothing is copied, and the view stays valid for the whole run because the array is static.
std::span<const HelpEntry> controlHelpEntries()
{
    return kEntries;
}

// Builds the final text for one control of a row. The index is the one given to the row's control
// function, so the number in the text and the control it is set on belong together.
juce::String helpTextOf (const HelpEntry& entry, size_t index)
{
    // Without an ending the text is complete as it stands and the index plays no part: all twelve
    // LFO depth sliders get the same sentence.
    if (entry.afterTrack == nullptr)
        return entry.text;
    // Indices start at 0 and the tracks on screen at 1, so index 4 of the mute row gives "Mute
    // track 5." The row's text therefore ends with a space, and its ending brings its own
    // punctuation.
    return juce::String (entry.text) + juce::String ((int)index + 1) + entry.afterTrack;
}
} // namespace quav

// Visits each row and, within it, each index below the row's count. Because only empty names and
// texts are filled, a second run leaves the earlier results alone, and if two rows led to the same
// control the first would win. A control that should keep a text of its own can have it set before
// this runs.
void QUAVAudioProcessorEditor::applyTooltips()
{
    // A name or text a control already has stays: the two are independent.
    for (const auto& entry : quav::controlHelpEntries())
        for (size_t i = 0; i < entry.count; ++i)
        {
            // This is a reference to the editor's own member, found afresh from the row's
            // function; nothing is created or owned here.
            auto& control = entry.control (*this, i);
            // A null name means that the row offers none, so the control's name is left as it is
            // even when empty. The tooltip below is still handled.
            if (entry.name != nullptr && control.getName().isEmpty())
                control.setName (entry.name);
            // The table hands out plain components, which have no setTooltip. The cast finds the
            // tooltip interface on controls that also derive from it, as JUCE's buttons and
            // sliders do, and gives null for others, which then get at most a name.
            auto* tips = dynamic_cast<juce::SettableTooltipClient*> (&control);
            // The null test must come first, as the second half calls through the pointer. The
            // text is built only when it is going to be used.
            if (tips != nullptr && tips->getTooltip().isEmpty())
                tips->setTooltip (quav::helpTextOf (entry, i));
        }
}

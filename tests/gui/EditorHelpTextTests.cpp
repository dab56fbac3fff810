// Guards the help texts and names the built panel gives its controls: a missing or wrong
// text, a track number off by one or padded, a format list without OGG, a text or name the
// control already had being overwritten, and a name set on a control that takes none. The
// checks run on a real editor in a window.
#include "editor/help/ControlHelpTexts.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <functional>

using quav::test::EditorHarness;
using Editor = QUAVAudioProcessorEditor;

namespace
{
// A tooltip is not part of juce::Component, so the control is asked for it through a cast. One
// that cannot hold a tooltip gives an empty string, which fails the text checks below instead of
// stopping the run.
juce::String tipOf (juce::Component& c)
{
    auto* tips = dynamic_cast<juce::SettableTooltipClient*> (&c);
    return tips == nullptr ? juce::String() : tips->getTooltip();
}

// One row of the table: where to find a control on a built panel and the words it must carry. The
// control is a function of the editor, so a row holds no reference into any one panel.
struct Expected
{
    // Added to the failure message, since the loop runs every row through the same checks.
    const char* what;
    std::function<juce::Component&(Editor&)> control;
    const char* text;
    const char* name; // nullptr: the control keeps an empty name
};

// Nothing here calls applyTooltips: the texts have to be in place once the harness has opened the
// panel.
TEST (EditorHelpTexts, BuiltPanelCarriesTheTextsAndNames)
{
    // Declared before the harness so that it outlives it: the harness's destructor still calls the
    // processor to report the editor's closing.
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    // Indices count from 0 and the texts from 1: muteButtons[15] must say track 16, and
    // stepPageKeys[2] starts at step 2 * 16 + 1 = 33 and ends at 48. Each lambda spells out its
    // return type because a deduced one would return the control by value, and JUCE components
    // cannot be copied.
    const Expected cases[] = {
        { "LOAD of track 1", [] (Editor& x) -> juce::Component& { return x.padLoadButtons[0]; },
          "Load a sample onto track 1: LOAD opens the browser aimed at it, Shift+LOAD a file dialog (WAV, AIFF, FLAC, "
          "MP3, OGG).",
          nullptr },
        { "mute of track 16", [] (Editor& x) -> juce::Component& { return x.muteButtons[15]; }, "Mute track 16.",
          nullptr },
        { "solo of track 10", [] (Editor& x) -> juce::Component& { return x.soloButtons[9]; },
          "Solo track 10: only soloed tracks play.", nullptr },
        { "tempo", [] (Editor& x) -> juce::Component& { return x.bpmSlider; },
          "Tempo in BPM (30-300). Drag, or double-click to type. In a DAW, QUAV follows the DAW's tempo.", "TEMPO" },
        { "third step page", [] (Editor& x) -> juce::Component& { return x.stepPageKeys[2]; },
          "Show steps 33-48 of this track's 64.", nullptr },
        { "XY tab", [] (Editor& x) -> juce::Component& { return x.xyTab; },
          "XY: the performance pad - move up to four settings at once.", nullptr },
        { "MASTER tab", [] (Editor& x) -> juce::Component& { return x.pageTabs[8]; },
          "MASTER: shared ECHO and SPACE, the bus, MASTER FX and the master EQ.", nullptr },
        { "HP24", [] (Editor& x) -> juce::Component& { return x.filterKindKeys[6]; },
          "HP24: steep 24 dB high-pass with a resonant edge.", nullptr },
        { "third LFO's depth 4", [] (Editor& x) -> juce::Component& { return x.lfoStrips[2].depthSliders[3]; },
          "How far the LFO moves this setting (+ or -).", "LFO DEPTH" },
        { "second LFO's FOLLOW source", [] (Editor& x) -> juce::Component& { return x.lfoStrips[1].followKey; },
          "Which track's level the FOLLOW LFO follows (sidechain).", nullptr },
        { "MUTATE PROB", [] (Editor& x) -> juce::Component& { return x.mutateTicks[3]; },
          "MUTATE may change step chances.", nullptr },
        { "LOW band", [] (Editor& x) -> juce::Component& { return x.eqBandKeys[1]; },
          "LOW: shelf or bell on the lows. Click to edit it with the knobs.", nullptr },
        { "second insert", [] (Editor& x) -> juce::Component& { return x.insertTypeButtons[1]; },
          "Choose this slot's effect: DRIVE, FOLD, LOFI, CHORUS, PHASER, FLANGER, RING, STUTTER, RESONATOR, TAPE STOP, "
          "FREQ "
          "SHIFT, ECHO, SPACE, FILTER, DJ FILTER.",
          nullptr },
        { "echo level", [] (Editor& x) -> juce::Component& { return x.echoKnobs[4]; },
          "How loud the shared echo is in the mix.", "ECHO LEVEL" },
        { "SPACE pre-delay", [] (Editor& x) -> juce::Component& { return x.spaceKnobs[3]; },
          "Gap before the reverb starts.", "SPACE PRE" },
        { "transpose", [] (Editor& x) -> juce::Component& { return x.busKnobs[4]; },
          "MASTER TRANSPOSE: every track up or down in semitones (-24 .. +24). WARP tracks keep their length. "
          "Double-click = 0.",
          "TRANSPOSE" },
        { "second master FX mix", [] (Editor& x) -> juce::Component& { return x.masterFxKnobs[1][2]; },
          "How much of the effect you hear.", "MASTER FX MIX" },
        { "a master EQ knob", [] (Editor& x) -> juce::Component& { return x.masterEqKnobs[17]; },
          "Master EQ: the selected band's frequency, gain or Q / slope.", "" },
    };
    for (const auto& c : cases)
    {
        auto& control = c.control (e);
        EXPECT_EQ (tipOf (control), juce::String (c.text)) << c.what;
        // A null name leaves the name unchecked, so such a row tests the text alone.
        if (c.name != nullptr)
        {
            EXPECT_EQ (control.getName(), juce::String (c.name)) << c.what;
        }
    }

    // Every entry of the table reached its control.
    for (const auto& entry : quav::controlHelpEntries())
        for (size_t i = 0; i < entry.count; ++i)
        {
            auto& control = entry.control (e, i);
            // Asks only that some text arrived; exact wording is the job of the rows above. The
            // index in the message tells which control of a group was missed.
            EXPECT_FALSE (tipOf (control).isEmpty()) << entry.text << " #" << i;
            if (entry.name != nullptr)
            {
                EXPECT_EQ (control.getName(), juce::String (entry.name));
            }
        }
}

// Text and name are filled independently, each only where it is empty. The four sliders and keys
// below cover the combinations: own text, own name, one kept while the other is filled, and a text
// cleared and restored.
TEST (EditorHelpTexts, TextsAndNamesAlreadyThereAreKept)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();

    // A text and a name set before the texts are applied stay; emptied ones are filled again.
    e.muteButtons[3].setTooltip ("Mute the hats.");
    // Only the name changes here; the text from the opening stays and is checked by its beginning.
    e.bpmSlider.setName ("SPEED");
    // Clearing the text makes the control look untouched, so the next run must write the numbered
    // text again, with index 0 as track 1.
    e.soloButtons[0].setTooltip ({});
    e.microSlider.setName ({});
    e.microSlider.setTooltip ("Own words.");
    e.lengthSlider.setTooltip ({});
    e.lengthSlider.setName ("STEPS");
    // A second run over a panel that already has its texts, which is where overwriting would show.
    e.applyTooltips();

    EXPECT_EQ (e.muteButtons[3].getTooltip(), "Mute the hats.");
    EXPECT_EQ (e.bpmSlider.getName(), "SPEED");
    // The first 12 characters are exactly "Tempo in BPM".
    EXPECT_EQ (e.bpmSlider.getTooltip().substring (0, 12), "Tempo in BPM");
    EXPECT_EQ (e.soloButtons[0].getTooltip(), "Solo track 1: only soloed tracks play.");
    EXPECT_EQ (e.microSlider.getName(), "MICRO TIMING") << "a name is set even where the text is kept";
    EXPECT_EQ (e.microSlider.getTooltip(), "Own words.");
    EXPECT_EQ (e.lengthSlider.getName(), "STEPS") << "a text is set even where the name is kept";
    EXPECT_EQ (e.lengthSlider.getTooltip(),
               "How many steps this track plays before it loops (1-64). Different lengths = polyrhythms.");
}

// Closes one panel and opens another on the same processor, then compares them control by control.
TEST (EditorHelpTexts, AReopenedPanelGetsTheSameTexts)
{
    QUAVAudioProcessor p;
    // Holds the strings themselves, because the first panel and its controls are gone by the time
    // of the comparison.
    juce::StringArray first;
    {
        // The inner scope closes this panel before the second one opens, while the processor lives
        // on.
        EditorHarness h (p);
        for (const auto& entry : quav::controlHelpEntries())
            for (size_t i = 0; i < entry.count; ++i)
                first.add (tipOf (entry.control (h.editor(), i)));
    }
    EditorHarness h (p);
    // Runs on across entries, matching the flat order in which the texts were collected: after a
    // first entry of 16 controls, the next entry's control 0 is compared with first[16]. Both
    // walks must therefore visit entries and controls in the same order.
    int n = 0;
    for (const auto& entry : quav::controlHelpEntries())
        for (size_t i = 0; i < entry.count; ++i)
            EXPECT_EQ (tipOf (entry.control (h.editor(), i)), first[n++]);
}
} // namespace

// Guards typing a value into a knob's box on the panel: a number read in the unit the
// knob stores instead of the unit its box shows (the filter envelope's DECAY showing
// "200 ms" took "350" as 5.00 s), a unit typed after the number ignored ("2 kHz" as 2 Hz,
// "40 %" as a full 100%), a box that switches between ms and s or Hz and kHz read in the
// wrong one, a box left showing something other than what was meant, and an editable box
// on the panel that reads typed text some other way.
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/KnobTestSupport.h"
#include "tests/gui/TypingBox.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::valueBoxText;

using quav::test::typingBoxIn;

namespace
{
using Editor = QUAVAudioProcessorEditor;

juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box;
    return nullptr;
}

// As a musician types a value: a click on the knob's value box opens it, the keys replace
// its whole text, Return closes it.
void typeInto (EditorHarness& h, juce::Slider& knob, const juce::String& text)
{
    auto* label = valueBoxOf (knob);
    ASSERT_NE (label, nullptr) << "the knob has no value box";
    h.click (*label);
    h.pump (20);
    auto* box = typingBoxIn (knob);
    ASSERT_NE (box, nullptr) << "a click on the value box opened no typing box";
    ASSERT_TRUE (quav::test::giveKeyboardFocus (*box));
    box->selectAll();
    for (auto c : text)
        h.pressKey (juce::KeyPress ((int)c, {}, c));
    h.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    h.pump (20);
    EXPECT_EQ (typingBoxIn (knob), nullptr) << "Return closed the box";
}

struct Typing
{
    const char* typed;
    double stored;
    const char* shows;
};

struct BoxCase
{
    const char* what;
    int page;
    std::function<juce::Slider&(Editor&)> knob;
    std::function<void (EditorHarness&)> reveal;
    int row;
    const char* showsFirst;
    std::vector<Typing> typings;
};

const std::vector<BoxCase>& boxCases()
{
    static const std::vector<BoxCase> cases = {
        { "filter envelope DECAY",
          pageFilter,
          [] (Editor& e) -> juce::Slider& { return e.filterDecaySlider; },
          {},
          tpFilterDecay,
          "200 ms",
          { { "350", 0.35, "350 ms" },
            { "1.2 s", 1.2, "1.20 s" },
            { "2", 2.0, "2.00 s" },
            { "500ms", 0.5, "500 ms" },
            { "0.35", 0.00035, "0 ms" } } },
        { "CUTOFF",
          pageFilter,
          [] (Editor& e) -> juce::Slider& { return e.cutoffSlider; },
          {},
          tpCutoff,
          "20.0 kHz",
          { { "2 kHz", 2000.0, "2.00 kHz" },
            { "3", 3000.0, "3.00 kHz" },
            { "440 Hz", 440.0, "440 Hz" },
            { "880", 880.0, "880 Hz" } } },
        { "filter envelope SUSTAIN",
          pageFilter,
          [] (Editor& e) -> juce::Slider& { return e.filterSustainSlider; },
          {},
          tpFilterSustain,
          "0%",
          { { "40 %", 0.4, "40%" }, { "25", 0.25, "25%" } } },
        { "grain MIX",
          pageTexture,
          [] (Editor& e) -> juce::Slider& { return e.grainMixSlider; },
          {},
          tpGrainMix,
          "0%",
          { { "40 %", 0.4, "40%" }, { "12", 0.12, "12%" } } },
        { "EQ HIGH MID frequency",
          pageEq,
          [] (Editor& e) -> juce::Slider& { return e.eqKnobs[(size_t)(tpEqHmidFreq - tpEqLowFreq)]; },
          [] (EditorHarness& h) { h.click (h.editor().eqBandKeys[3]); },
          tpEqHmidFreq,
          "2.50 kHz",
          { { "4", 4000.0, "4.00 kHz" }, { "900 Hz", 900.0, "900 Hz" }, { "1.2k", 1200.0, "1.20 kHz" } } },
    };
    return cases;
}
} // namespace

TEST (EditorTypedValues, ATypedValueIsReadInTheUnitItsBoxShowsAndShownAsMeant)
{
    for (const auto& c : boxCases())
    {
        SCOPED_TRACE (c.what);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        h.click (e.pageTab (c.page));
        if (c.reveal)
            c.reveal (h);
        auto& knob = c.knob (e);
        ASSERT_TRUE (knob.isShowing());
        EXPECT_EQ (valueBoxText (knob), juce::String (c.showsFirst));

        for (const auto& t : c.typings)
        {
            typeInto (h, knob, t.typed);
            EXPECT_NEAR (p.getTrackParam (0, c.row), t.stored, t.stored * 1e-4) << "typed " << t.typed;
            EXPECT_EQ (valueBoxText (knob), juce::String (t.shows)) << "typed " << t.typed;
        }

        // Text that means no value of the knob's kind leaves it where it was.
        const float before = p.getTrackParam (0, c.row);
        const auto shownBefore = valueBoxText (knob);
        typeInto (h, knob, "loud");
        EXPECT_EQ (p.getTrackParam (0, c.row), before);
        EXPECT_EQ (valueBoxText (knob), shownBefore);
    }
}

TEST (EditorTypedValues, EveryEditableValueBoxOfThePanelReadsTypedUnits)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    std::vector<juce::Slider*> editable;
    std::function<void (juce::Component&)> walk = [&] (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* slider = dynamic_cast<juce::Slider*> (child);
                slider != nullptr && slider->getTextBoxPosition() != juce::Slider::NoTextBox &&
                slider->isTextBoxEditable())
                editable.push_back (slider);
            walk (*child);
        }
    };
    walk (h.editor());
    ASSERT_GT (editable.size(), 40u) << "the walk found the panel's knobs";
    for (auto* slider : editable)
        EXPECT_NE (slider->valueFromTextFunction, nullptr)
            << slider->getName() << " showing " << slider->getTextFromValue (slider->getValue());

    // The FX, MASTER and MOD boxes: a plain share takes a percent, a box counted in
    // milliseconds takes seconds.
    auto& e = h.editor();
    const struct
    {
        const char* what;
        juce::Slider& knob;
        const char* typed;
        double value;
    } cases[] = {
        { "FX1 A", e.insertKnobs[0][0], "25 %", 0.25 },
        { "FX1 A bare", e.insertKnobs[0][0], "0.3", 0.3 },
        { "SPACE PRE", e.trackSpaceKnobs[0], "0.1 s", 100.0 },
        { "SPACE LOW", e.trackSpaceKnobs[1], "-3 dB", -3.0 },
        { "ECHO TIME", e.echoKnobs[0], "1.2 s", 1200.0 },
        { "ECHO TIME bare", e.echoKnobs[0], "450", 450.0 },
        { "LFO START", e.lfoStrips[0].lfoStartSlider, "50%", 0.5 },
        { "LFO RATE", e.lfoStrips[0].lfoRateSlider, "0.002 kHz", 2.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.knob.getValueFromText (c.typed), c.value, 1e-9) << c.what << " typed " << c.typed;
}

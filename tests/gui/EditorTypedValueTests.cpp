// Guards typing a value into a knob's box on the panel: a bare number read in the scale
// the box happens to show (CUTOFF showing "5.00 kHz" took "800" as 800 kHz, DECAY showing
// "1.20 s" took "350" as 350 s) where it means hertz or milliseconds from either scale, a
// unit typed after the number ignored ("2 kHz" as 2 Hz, "40 %" as a full 100%), a box
// left showing something other than what was meant, an editable box on the panel that
// reads typed text some other way, and a page pasted into a box freezing the window.
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/KnobTestSupport.h"
#include "tests/gui/TypingBox.h"
#include "tests/gui/TypingIntoKnob.h"
#include "tests/support/BestTime.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::valueBoxText;

using quav::test::typingBoxIn;
using quav::test::valueBoxOf;

namespace
{
using Editor = QUAVAudioProcessorEditor;

// As a musician types a value: the box opened and typed into, then Return closes it.
void typeInto (EditorHarness& h, juce::Slider& knob, const juce::String& text)
{
    quav::test::openAndType (h, knob, text);
    if (::testing::Test::HasFatalFailure())
        return;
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

// A value the knob is set to before each typing, and how its box shows it.
struct Start
{
    double value;
    const char* shows;
};

struct BoxCase
{
    const char* what;
    int page;
    std::function<juce::Slider&(Editor&)> knob;
    std::function<void (EditorHarness&)> reveal;
    int row;
    // One start shown in the box's larger scale (s, kHz), one in its smaller (ms, Hz).
    Start starts[2];
    std::vector<Typing> typings;
    // Texts that hold no number, or a unit of another measure: the knob stays at its start.
    std::vector<const char*> refused;
};

const std::vector<Typing> kTimeTypings = {
    { "350", 0.35, "350 ms" },  { "2", 0.002, "2 ms" },      { "1500", 1.5, "1.50 s" },
    { "1.2 s", 1.2, "1.20 s" }, { "350ms", 0.35, "350 ms" },
};
const std::vector<const char*> kTimeRefused = { "loud", "2 kHz", "-6 dB" };

const std::vector<BoxCase>& boxCases()
{
    static const std::vector<BoxCase> cases = {
        { "AMP ATTACK",
          pageSample,
          [] (Editor& e) -> juce::Slider& { return e.ampAttackSlider; },
          {},
          tpAmpAttack,
          { { 1.2, "1.20 s" }, { 0.2, "200 ms" } },
          kTimeTypings,
          kTimeRefused },
        { "AMP DECAY",
          pageSample,
          [] (Editor& e) -> juce::Slider& { return e.ampDecaySlider; },
          {},
          tpAmpDecay,
          { { 1.2, "1.20 s" }, { 0.2, "200 ms" } },
          kTimeTypings,
          kTimeRefused },
        { "filter envelope DECAY",
          pageFilter,
          [] (Editor& e) -> juce::Slider& { return e.filterDecaySlider; },
          {},
          tpFilterDecay,
          { { 2.5, "2.50 s" }, { 0.05, "50 ms" } },
          kTimeTypings,
          kTimeRefused },
        { "CUTOFF",
          pageFilter,
          [] (Editor& e) -> juce::Slider& { return e.cutoffSlider; },
          {},
          tpCutoff,
          { { 5000.0, "5.00 kHz" }, { 500.0, "500 Hz" } },
          { { "800", 800.0, "800 Hz" },
            { "12000", 12000.0, "12.0 kHz" },
            { "2 kHz", 2000.0, "2.00 kHz" },
            { "2.5k", 2500.0, "2.50 kHz" },
            { "440 Hz", 440.0, "440 Hz" } },
          { "loud", "1.2 s", "40%" } },
        { "EQ HIGH MID frequency",
          pageEq,
          [] (Editor& e) -> juce::Slider& { return e.eqKnobs[(size_t)(tpEqHmidFreq - tpEqLowFreq)]; },
          [] (EditorHarness& h) { h.click (h.editor().eqBandKeys[3]); },
          tpEqHmidFreq,
          { { 2500.0, "2.50 kHz" }, { 800.0, "800 Hz" } },
          { { "900", 900.0, "900 Hz" }, { "4000", 4000.0, "4.00 kHz" }, { "1.2k", 1200.0, "1.20 kHz" } },
          { "loud", "350 ms" } },
        { "AMP SUSTAIN",
          pageSample,
          [] (Editor& e) -> juce::Slider& { return e.ampSustainSlider; },
          {},
          tpAmpSustain,
          { { 1.0, "100%" }, { 0.05, "5%" } },
          { { "40", 0.4, "40%" }, { "40%", 0.4, "40%" }, { "25 %", 0.25, "25%" } },
          { "loud", "350 ms", "-6 dB" } },
        { "filter envelope SUSTAIN",
          pageFilter,
          [] (Editor& e) -> juce::Slider& { return e.filterSustainSlider; },
          {},
          tpFilterSustain,
          { { 0.9, "90%" }, { 0.0, "0%" } },
          { { "40 %", 0.4, "40%" }, { "25", 0.25, "25%" } },
          { "1 kHz" } },
        { "grain MIX",
          pageTexture,
          [] (Editor& e) -> juce::Slider& { return e.grainMixSlider; },
          {},
          tpGrainMix,
          { { 100.0, "100%" }, { 0.0, "0%" } },
          { { "40 %", 0.4, "40%" }, { "12", 0.12, "12%" } },
          { "2 s" } },
    };
    return cases;
}
} // namespace

// What a bare number means must not hang on the scale the box shows before the typing:
// CUTOFF showing "5.00 kHz" took "800" as 800 kHz, DECAY showing "1.20 s" took "350" as
// 350 s. A bare number is hertz or milliseconds (percent in a percent box) from either
// start, and a number with a unit is read in that unit.
TEST (EditorTypedValues, ABareNumberMeansTheSameFromEitherScaleTheBoxShows)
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

        for (const auto& start : c.starts)
        {
            const auto startAt = [&]
            {
                knob.setValue (start.value, juce::sendNotificationSync);
                EXPECT_EQ (valueBoxText (knob), juce::String (start.shows));
            };
            for (const auto& t : c.typings)
            {
                startAt();
                typeInto (h, knob, t.typed);
                EXPECT_NEAR (p.getTrackParam (0, c.row), t.stored, t.stored * 1e-4 + 1e-9)
                    << "typed " << t.typed << " from " << start.shows;
                EXPECT_EQ (valueBoxText (knob), juce::String (t.shows))
                    << "typed " << t.typed << " from " << start.shows;
            }
            for (const auto* text : c.refused)
            {
                startAt();
                const float before = p.getTrackParam (0, c.row);
                typeInto (h, knob, text);
                EXPECT_EQ (p.getTrackParam (0, c.row), before) << "typed " << text << " from " << start.shows;
                EXPECT_EQ (valueBoxText (knob), juce::String (start.shows)) << "typed " << text;
            }
        }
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

    // A bare number means the same whatever the box shows: a box at either end of its
    // range (CUTOFF at "20 Hz" and at "20.0 kHz") reads it as the same value.
    for (auto* slider : editable)
    {
        const double was = slider->getValue();
        slider->setValue (slider->getMinimum(), juce::dontSendNotification);
        const auto lowShows = slider->getTextFromValue (slider->getValue());
        const double atLow = slider->getValueFromText ("1");
        slider->setValue (slider->getMaximum(), juce::dontSendNotification);
        const double atHigh = slider->getValueFromText ("1");
        EXPECT_EQ (atLow, atHigh) << slider->getName() << " showing " << lowShows << " and "
                                  << slider->getTextFromValue (slider->getValue());
        slider->setValue (was, juce::dontSendNotification);
    }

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
        { "LFO RATE bare", e.lfoStrips[0].lfoRateSlider, "2", 2.0 },
        { "MASTER EQ HIGH MID bare", e.masterEqKnobs[(size_t)(tpEqHmidFreq - tpEqLowFreq)], "900", 900.0 },
        { "GRAIN SIZE bare", e.grainSizeSlider, "120", 120.0 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (c.knob.getValueFromText (c.typed), c.value, 1e-9) << c.what << " typed " << c.typed;
}

// A page of text pasted into a value box: reading it walked the text from its start for
// every character looked at, so 100 KB held the message thread for seconds. Return closes
// the box at once and the knob keeps its value. "At once" is timed against a page of a
// sixteenth of the length, each the best of a few taken in turn: the text box's own handling
// grows with the page, about sixteen times, where the old reading grew with its square.
TEST (EditorTypedValues, APagePastedIntoAValueBoxIsRefusedAtOnce)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    auto& knob = e.cutoffSlider;
    knob.setValue (5000.0, juce::sendNotificationSync);
    auto* label = valueBoxOf (knob);
    ASSERT_NE (label, nullptr);

    const auto pasteAndReturn = [&] (int length, quav::test::BestTime& best)
    {
        h.click (*label);
        h.pump (20);
        auto* box = typingBoxIn (knob);
        ASSERT_NE (box, nullptr) << "a click on the value box opened no typing box";
        ASSERT_TRUE (quav::test::giveKeyboardFocus (*box));
        box->selectAll();
        // What the box's paste does with the clipboard's text.
        box->insertTextAtCaret (juce::String::repeatedString ("x", length) + "800");
        best.time ([&] { h.pressKey (juce::KeyPress (juce::KeyPress::returnKey)); });
        h.pump (20);
        EXPECT_EQ (typingBoxIn (knob), nullptr) << "Return closed the box";
        EXPECT_EQ (p.getTrackParam (0, tpCutoff), 5000.0f);
        EXPECT_EQ (valueBoxText (knob), juce::String ("5.00 kHz"));
    };
    // 200 KB: read from its start at every step, it held the window for 15 s.
    constexpr int kPage = 200 * 1000;
    quav::test::BestTime page, sixteenth;
    for (int run = 0; run < quav::test::kTimedRuns; ++run)
    {
        pasteAndReturn (kPage / 16, sixteenth);
        pasteAndReturn (kPage, page);
        if (HasFatalFailure())
            return;
    }
    EXPECT_LT (page.seconds, 64.0 * sixteenth.seconds)
        << "the pasted page took " << page.seconds * 1000.0 << " ms to read, a sixteenth of it "
        << sixteenth.seconds * 1000.0 << " ms";
}

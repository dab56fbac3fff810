// Guards the status line after a value typed into a knob's box: a typed CUTOFF wrote
// "FILTER  |  CUTOFF 800 Hz", but a typed filter DECAY, ECHO TIME (and every other knob
// whose own callback writes no line) wrote nothing, and the line before stayed as if it
// were about the new value. Every value typed into a box says what it set.
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/TypingBox.h"
#include "tests/gui/TypingIntoKnob.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::PanelPointer;
using quav::test::typingBoxIn;

namespace
{
using Editor = QUAVAudioProcessorEditor;
const juce::String kLineBefore ("THE LINE BEFORE");

// The knobs SYNC hides run free: the MOD page's RATE and the MASTER page's ECHO TIME show.
void runFree (QUAVAudioProcessor& p)
{
    for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
    {
        auto lfoSettings = p.getLfoSettings (0, lfo);
        lfoSettings.sync = false;
        p.setLfoSettings (0, lfo, lfoSettings);
    }
    auto fx = p.getFxSettings();
    fx.echoSync = false;
    p.setFxSettings (fx);
    // Track 1's insert slots hold an effect, so their knobs take typing.
    for (int slot = 0; slot < kInsertSlots; ++slot)
    {
        p.insert[(size_t)slot].store (1 + slot);
        p.insertOn[(size_t)slot].store (true);
    }
}

// A bar's box opens with a double-click (a click or drag moves the bar), a knob's with a click.
void openBoxAndType (EditorHarness& h, juce::Slider& knob, const juce::String& text)
{
    const auto style = knob.getSliderStyle();
    if (style != juce::Slider::LinearBar && style != juce::Slider::LinearBarVertical)
    {
        quav::test::openAndType (h, knob, text);
        return;
    }
    PanelPointer (h).doubleClick (centreOf (h.editor(), knob));
    h.pump (20);
    auto* box = typingBoxIn (knob);
    ASSERT_NE (box, nullptr) << "a double-click on the bar opened no typing box";
    box->selectAll();
    for (auto c : text)
        h.pressKey (juce::KeyPress ((int)c, {}, c));
}

// As a musician types a value: the box opened, the text typed, Return. The status line is
// set to kLineBefore first; returns the line after.
juce::String typeAndReadTheLine (EditorHarness& h, juce::Slider& knob, const juce::String& text)
{
    auto& e = h.editor();
    e.statusLabel.setText (kLineBefore, juce::dontSendNotification);
    openBoxAndType (h, knob, text);
    h.pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    h.pump (20);
    EXPECT_EQ (typingBoxIn (knob), nullptr) << "Return closed the box";
    return e.statusLabel.getText();
}

void collectTypable (juce::Component& parent, std::vector<juce::Slider*>& out)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child);
            slider != nullptr && slider->isShowing() && slider->isEnabled() &&
            slider->getTextBoxPosition() != juce::Slider::NoTextBox && slider->isTextBoxEditable())
            out.push_back (slider);
        collectTypable (*child, out);
    }
}
} // namespace

// The lines in full: a knob with a line of its own keeps it, the others name the track or
// MASTER, the knob and the value as its box shows it.
TEST (EditorTypedValueLine, ATypedValueNamesWhatItSet)
{
    const struct
    {
        const char* what;
        int page;
        std::function<juce::Slider&(Editor&)> knob;
        const char* typed;
        const char* line;
    } cases[] = {
        { "CUTOFF", pageFilter, [] (Editor& e) -> juce::Slider& { return e.cutoffSlider; }, "800",
          "FILTER  |  CUTOFF 800 Hz" },
        { "filter envelope DECAY", pageFilter, [] (Editor& e) -> juce::Slider& { return e.filterDecaySlider; },
          "350", "TRACK 1  |  F.DECAY 350 ms" },
        { "grain MIX", pageTexture, [] (Editor& e) -> juce::Slider& { return e.grainMixSlider; }, "40",
          "TRACK 1  |  GRAIN MIX 40%" },
        { "ECHO TIME", pageMaster, [] (Editor& e) -> juce::Slider& { return e.echoKnobs[0]; }, "450",
          "MASTER  |  ECHO TIME 450 ms" },
        { "LFO 2 RATE", pageMod, [] (Editor& e) -> juce::Slider& { return e.lfoStrips[1].lfoRateSlider; }, "2",
          "TRACK 1  |  LFO 2 RATE 2.00 Hz" },
    };
    QUAVAudioProcessor p;
    runFree (p);
    EditorHarness h (p);
    auto& e = h.editor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        h.click (e.pageTab (c.page));
        auto& knob = c.knob (e);
        ASSERT_TRUE (knob.isShowing());
        EXPECT_EQ (typeAndReadTheLine (h, knob, c.typed), juce::String (c.line));
    }
}

// Every box on the panel that can be typed into, page by page (the EQ and MASTER boxes of
// each band and section): a typed value replaces the line before with one that names it.
TEST (EditorTypedValueLine, EveryTypableBoxWritesALine)
{
    // As the program: its tempo box takes typing too.
    auto processor = quav::test::makeProcessorAs (juce::AudioProcessor::wrapperType_Standalone);
    auto& p = *processor;
    runFree (p);
    EditorHarness h (p);
    auto& e = h.editor();

    std::vector<std::function<void()>> views;
    for (int page = 0; page < kNumEditorPages; ++page)
        views.push_back ([&h, &e, page] { h.click (e.pageTab (page)); });
    for (auto& band : e.eqBandKeys)
        views.push_back ([&h, &e, &band]
                         {
                             h.click (e.pageTab (pageEq));
                             h.click (band);
                         });
    for (auto& section : e.fxPageKeys)
        views.push_back ([&h, &e, &section]
                         {
                             h.click (e.pageTab (pageMaster));
                             h.click (section);
                         });

    std::set<juce::Slider*> typed;
    for (const auto& view : views)
    {
        view();
        std::vector<juce::Slider*> shown;
        collectTypable (e, shown);
        for (auto* knob : shown)
        {
            if (! typed.insert (knob).second || ! knob->isShowing())
                continue;
            // A value a good way along the knob's travel, as its box writes it.
            const auto now = knob->getTextFromValue (knob->getValue());
            auto text = knob->getTextFromValue (knob->proportionOfLengthToValue (0.37));
            if (text == now)
                text = knob->getTextFromValue (knob->proportionOfLengthToValue (0.63));
            const auto where = knob->getName() + " at " + juce::String (knob->getX()) + "," +
                               juce::String (knob->getY()) + " typed " + text;
            const auto line = typeAndReadTheLine (h, *knob, text);
            EXPECT_NE (line, kLineBefore) << where;
            EXPECT_TRUE (line.isNotEmpty()) << where;
            EXPECT_FALSE (line.startsWith ("VALUE ")) << where << ": the line names no knob";
        }
    }
    EXPECT_GT (typed.size(), 40u) << "the walk reached the panel's boxes";
}

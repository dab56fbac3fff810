// Guards the value boxes of the panel's knobs and bars: a value whose text is wider than
// its box is drawn cut short with an ellipsis, so the musician cannot read it (the MASTER
// page's ECHO TIME showed "1500...", "1200...", "1000..." for a second and more). The text
// is laid out as the box draws it, with the box's own font, border and squeeze.
#include "processor/PluginProcessor.h"
#include "tests/gui/FxPageTestSupport.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
juce::Label* valueBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

struct Fitted
{
    juce::String drawn;           // the characters the box draws, blanks left out
    juce::Rectangle<float> inked; // where they stand
    juce::Rectangle<float> room;  // the box less its border
};

// `text` laid out in `box` as the look-and-feel's label painter lays it out.
Fitted fitInto (juce::Label& box, const juce::String& text)
{
    auto& lf = box.getLookAndFeel();
    const auto font = lf.getLabelFont (box);
    const auto area = lf.getLabelBorderSize (box).subtractedFrom (box.getLocalBounds());
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, (float)area.getX(), (float)area.getY(), (float)area.getWidth(),
                          (float)area.getHeight(), box.getJustificationType(),
                          std::max (1, (int)((float)area.getHeight() / font.getHeight())),
                          box.getMinimumHorizontalScale());
    Fitted f { {}, glyphs.getBoundingBox (0, -1, false), area.toFloat() };
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        if (! glyphs.getGlyph (i).isWhitespace())
            f.drawn << juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    return f;
}

// Whether the whole text shows, inside the box's width.
::testing::AssertionResult showsWhole (juce::Label& box, const juce::String& text)
{
    const auto f = fitInto (box, text);
    if (f.drawn != text.removeCharacters (" "))
        return ::testing::AssertionFailure() << "'" << text << "' is drawn as '" << f.drawn << "'";
    if (f.inked.getX() < f.room.getX() - 0.5f || f.inked.getRight() > f.room.getRight() + 0.5f)
        return ::testing::AssertionFailure()
               << "'" << text << "' takes x " << f.inked.getX() << ".." << f.inked.getRight() << " of " << f.room.getX()
               << ".." << f.room.getRight();
    return ::testing::AssertionSuccess();
}

void collectSliders (juce::Component& parent, std::vector<juce::Slider*>& out)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* slider = dynamic_cast<juce::Slider*> (child))
            out.push_back (slider);
        collectSliders (*child, out);
    }
}
} // namespace

TEST (ValueBoxFit, EchoTimeOfASecondAndMoreShowsWholeAtEveryZoom)
{
    QUAVAudioProcessor p;
    auto fx = p.getFxSettings();
    fx.echoSync = false; // the TIME knob shows only when the echo runs free
    p.setFxSettings (fx);
    EditorHarness h (p);
    auto& e = h.editor();
    openPage (h, pageMaster);
    auto& time = e.echoKnobs[0];
    ASSERT_TRUE (time.isShowing());
    auto* box = valueBoxOf (time);
    ASSERT_NE (box, nullptr);

    const struct
    {
        float ms;
        const char* text;
    } cases[] = { { 1000.0f, "1.00 s" }, { 1500.0f, "1.50 s" }, { 2000.0f, "2.00 s" },
                  { 999.6f, "1.00 s" },  { 999.4f, "999 ms" },  { 350.0f, "350 ms" } };
    for (const float zoom : { 0.75f, 1.0f, 2.0f })
    {
        e.setUiScale (zoom);
        h.pump (5);
        ASSERT_FLOAT_EQ (e.appliedScale(), zoom);
        for (const auto& c : cases)
        {
            fx.echoTimeMs = c.ms;
            p.setFxSettings (fx);
            for (int tick = 0; tick < 10 && std::abs (time.getValue() - c.ms) > 0.01; ++tick)
                h.tick(); // the panel follows the processor
            EXPECT_NEAR (time.getValue(), c.ms, 0.01) << c.ms;
            EXPECT_EQ (box->getText(), c.text) << c.ms << " ms at " << zoom;
            EXPECT_TRUE (showsWhole (*box, box->getText())) << c.ms << " ms at " << zoom;
        }
    }

    // The box reads back what it shows, and a time typed in seconds.
    EXPECT_NEAR (time.getValueFromText ("1.50 s"), 1500.0, 1e-9);
    EXPECT_NEAR (time.getValueFromText ("1200"), 1200.0, 1e-9);
}

// A knob that SYNC hid shows, the moment SYNC goes off, its value as its box writes it:
// an LFO whose RATE was never set read "1.00..." (cut), ECHO TIME "350.00" without its
// unit, as the boxes had been given the value before their text form.
TEST (ValueBoxFit, AKnobShownBySyncGoingOffShowsItsWholeValueWithItsUnit)
{
    for (const float zoom : { 1.0f, 2.0f })
    {
        SCOPED_TRACE ("zoom " + juce::String (zoom));
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.setUiScale (zoom);
        h.pump (5);
        ASSERT_FLOAT_EQ (e.appliedScale(), zoom);

        struct Shown
        {
            juce::String what;
            int page;
            juce::Button& sync;
            juce::Slider& knob;
            const char* text;
        };
        std::vector<Shown> cases;
        for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
        {
            auto& strip = e.lfoStrips[(size_t)lfo];
            cases.push_back ({ "LFO " + juce::String (lfo + 1) + " RATE", pageMod, strip.syncButton,
                               strip.lfoRateSlider, "1.00 Hz" });
        }
        cases.push_back ({ "ECHO TIME", pageMaster, e.echoSyncButton, e.echoKnobs[0], "350 ms" });

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            openPage (h, c.page);
            ASSERT_TRUE (c.sync.isShowing());
            ASSERT_TRUE (c.sync.getToggleState()) << "SYNC starts on";
            ASSERT_FALSE (c.knob.isShowing());
            h.click (c.sync);
            ASSERT_FALSE (c.sync.getToggleState()) << "the click switched SYNC off";
            ASSERT_TRUE (c.knob.isShowing());
            auto* box = valueBoxOf (c.knob);
            ASSERT_NE (box, nullptr);
            EXPECT_EQ (box->getText(), juce::String (c.text));
            EXPECT_TRUE (showsWhole (*box, box->getText()));
        }
    }
}

// Every value box of the panel and of the mixer and sample-in panels, swept over its
// knob's whole travel: the widest text it can show still shows whole.
TEST (ValueBoxFit, EveryValueBoxShowsItsWholeValueOverItsTravel)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    int boxes = 0;
    // Each panel is swept while it is open: opening another may delete it.
    const auto sweep = [&boxes] (juce::Component& parent)
    {
        std::vector<juce::Slider*> sliders;
        collectSliders (parent, sliders);
        constexpr int kSteps = 200;
        for (auto* slider : sliders)
        {
            auto* box = valueBoxOf (*slider);
            if (box == nullptr || ! box->isVisible() || box->getWidth() <= 0 || slider->getWidth() <= 0)
                continue;
            ++boxes;
            const auto name = slider->getName().isNotEmpty() ? slider->getName() : slider->getTitle();
            // One report per box: its first value that does not show whole.
            for (int i = 0; i <= kSteps; ++i)
            {
                const double v = slider->proportionOfLengthToValue ((double)i / kSteps);
                const auto shown = showsWhole (*box, slider->getTextFromValue (v));
                EXPECT_TRUE (shown) << "'" << name << "' at " << slider->getX() << "," << slider->getY() << " value "
                                    << v;
                if (! shown)
                    break;
            }
        }
    };

    sweep (e);
    const int panelBoxes = boxes;
    EXPECT_GT (panelBoxes, 30) << "the sweep must reach the panel's value boxes";
    h.click (e.sampleInButton);
    ASSERT_NE (e.sampleInPanel, nullptr);
    sweep (*e.sampleInPanel);
    h.click (e.mixerButton);
    ASSERT_NE (e.mixer, nullptr);
    sweep (*e.mixer);
}

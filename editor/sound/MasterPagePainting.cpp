#include "editor/PluginEditor.h"

#include "editor/sound/FxNames.h"
#include "editor/sound/OutputReadout.h"
#include "editor/shell/PaintCaches.h"
#include "look/Fonts.h"
#include "look/TextPictures.h"
#include "processor/PluginProcessor.h"

// What the MASTER page draws besides its controls: the page frame, the captions of the
// shared echo, space and bus with their chosen types, the labels over the knobs, the output
// display (peak readout, CEILING lamp, two meters) and the master insert slots' captions.
// Everything is read at paint time; the output display and the insert box follow the right
// edge, the rest stays where it is.

namespace
{
struct MasterColours
{
    juce::Colour label, caption, meter, hot, alarm, display, light, lampText;
};

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, juce::Colour colour, float height,
           bool bold, juce::Justification just = juce::Justification::centred)
{
    quav::look::drawText (g, s, quav::panelFont (height, bold), colour, box, just, true);
}

// The master page's section caption: bold 10 points at the top of the page box.
void caption (juce::Graphics& g, juce::Colour colour, const juce::String& s, float x)
{
    text (g, s, { x, 472.0f, 200.0f, 14.0f }, colour, 10.0f, true, juce::Justification::centredLeft);
}

void knobLabels (juce::Graphics& g, juce::Colour colour, std::initializer_list<std::pair<const char*, float>> labels)
{
    for (const auto& [name, x] : labels)
        if (name != nullptr)
            text (g, name, { x, 486.0f, 50.0f, 11.0f }, colour, 10.0f, false);
}

void paintMeters (juce::Graphics& g, const MasterColours& c, float w, const std::array<float, 4>& meter)
{
    namespace out = quav::output;
    const float x0 = w - 254.0f;
    for (int i = 0; i < 2; ++i)
    {
        const float y = 496.0f + 13.0f * (float)i;
        text (g, i == 0 ? "L" : "R", { w - 268.0f, y, 12.0f, 10.0f }, c.label, 9.0f, false);
        g.setColour (c.light.withAlpha ((juce::uint8)0x14));
        g.fillRect (x0, y, out::kMeterLength, 10.0f);
        const float xl = x0 + out::meterOffset (meter[(size_t)i]);
        g.setColour (c.meter);
        g.fillRect (x0, y, std::min (xl, x0 + out::kHotFrom) - x0, 10.0f);
        if (xl > x0 + out::kHotFrom)
        {
            g.setColour (c.hot);
            g.fillRect (x0 + out::kHotFrom, y, xl - (x0 + out::kHotFrom), 10.0f);
        }
        const float xp = x0 + out::meterOffset (meter[(size_t)i + 2]);
        g.setColour (c.light);
        g.fillRect (xp - 1.0f, y, 2.0f, 10.0f);
        g.setColour (c.alarm);
        g.fillRect (x0 + out::kCeilingMark - 1.0f, y - 1.0f, 2.0f, 12.0f);
    }
}

void paintOutputDisplay (juce::Graphics& g, const MasterColours& c, float w, const std::array<float, 4>& meter)
{
    namespace out = quav::output;
    g.setColour (c.display);
    g.fillRect (w - 274.0f, 474.0f, 250.0f, 62.0f);
    const float peakDb = out::peakDb (std::max (meter[2], meter[3]));
    const bool lit = out::ceilingLit (peakDb);
    text (g, "OUTPUT", { w - 266.0f, 477.0f, 60.0f, 14.0f }, c.light, 10.0f, true, juce::Justification::centredLeft);
    text (g, out::readoutText (peakDb), { w - 204.0f, 476.0f, 90.0f, 16.0f }, lit ? c.alarm : c.light, 13.0f, true,
          juce::Justification::centredLeft);
    const juce::Rectangle<float> lamp (w - 88.0f, 478.0f, 56.0f, 13.0f);
    g.setColour (lit ? c.alarm : c.light.withAlpha ((juce::uint8)0x1f));
    g.fillRoundedRectangle (lamp, 3.0f);
    text (g, "CEILING", lamp, lit ? c.lampText : c.label, 9.5f, true);
    paintMeters (g, c, w, meter);
}

// The page frame, the section captions with the chosen types, the knob labels, the
// dividers and the master insert slots' box and captions.
void paintMasterStill (juce::Graphics& g, const MasterColours& c, float w, const quav::FxSettings& fx,
                       const std::array<int, quav::kInsertSlots>& inserts)
{
    namespace names = quav::fxnames;
    const juce::Rectangle<float> frame (20.0f, 470.0f, w - 40.0f, 166.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x38));
    g.fillRoundedRectangle (frame, 4.0f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x8c));
    g.drawRoundedRectangle (frame.reduced (1.0f).withWidth (std::max (0.0f, w - 42.0f)), 4.0f, 2.0f);

    const auto divider = c.caption.withAlpha ((juce::uint8)0x1a);
    caption (g, c.caption, "ECHO  |  " + names::echoTypeName (fx.echoType), 28.0f);
    knobLabels (g, c.label,
                { { fx.echoSync ? nullptr : "TIME", 88.0f },
                  { "FEEDBK", 140.0f },
                  { "TONE", 192.0f },
                  { "WOW", 244.0f },
                  { "LEVEL", 296.0f } });
    g.setColour (divider);
    g.fillRect (416.0f, 476.0f, 1.0f, 76.0f);
    caption (g, c.caption, "SPACE  |  " + names::spaceTypeName (fx.spaceType), 432.0f);
    knobLabels (
        g, c.label,
        { { "SIZE", 432.0f }, { "DECAY", 484.0f }, { "DAMP", 536.0f }, { "PRE", 588.0f }, { "LEVEL", 640.0f } });
    g.setColour (divider);
    g.fillRect (776.0f, 476.0f, 1.0f, 76.0f);
    caption (g, c.caption, "BUS", 792.0f);
    knobLabels (g, c.label, { { "GLUE", 792.0f }, { "TAPE", 844.0f }, { "TILT", 896.0f }, { "VOLUME", 948.0f } });
    text (g, "TRANSPOSE", { 994.0f, 486.0f, 62.0f, 11.0f }, c.label, 10.0f, false);
    g.setColour (divider);
    g.fillRect (28.0f, 554.0f, 1080.0f, 1.0f);

    g.setColour (c.caption.withAlpha ((juce::uint8)0x0f));
    g.fillRect (w - 274.0f, 540.0f, 250.0f, 94.0f);
    for (int i = 0; i < quav::kInsertSlots; ++i)
    {
        const float y0 = 540.0f + 47.0f * (float)i;
        const int type = inserts[(size_t)i];
        text (g, "MASTER FX " + juce::String (i + 1), { w - 268.0f, y0 + 3.0f, 84.0f, 12.0f }, c.caption, 10.0f, true,
              juce::Justification::centredLeft);
        text (g, names::effectKnobA (type), { w - 186.0f, y0, 56.0f, 10.0f }, c.label, 9.0f, false);
        text (g, names::effectKnobB (type), { w - 134.0f, y0, 56.0f, 10.0f }, c.label, 9.0f, false);
        text (g, "MIX", { w - 82.0f, y0, 56.0f, 10.0f }, c.label, 9.0f, false);
    }
}
} // namespace

void QUAVAudioProcessorEditor::paintMasterPage (juce::Graphics& g)
{
    const auto skin = [this] (juce::uint32 design, bool onPanel)
    { return lookAndFeel.skinColour (juce::Colour (design), onPanel); };
    const MasterColours c { skin (0xff9e9c94, true),  skin (0xffefeee9, true),  skin (0xffc8db45, false),
                            skin (0xffe8a33a, false), skin (0xffe0582a, false), skin (0xff151513, true),
                            skin (0xffe6e4dd, false), skin (0xff242320, false) };
    const float w = (float)getWidth();
    const auto fx = audioProcessor.getFxSettings();
    std::array<int, quav::kInsertSlots> inserts {};
    for (size_t i = 0; i < inserts.size(); ++i)
        inserts[i] = audioProcessor.masterFxType[i].load();

    // All but the output display changes only with the effect types and the skin: it is
    // kept with the face as one picture. The display lies apart from the rest, so it is
    // painted over the picture as it was over the rest.
    static_assert (quav::kInsertSlots <= 4);
    quav::painting::FacePicture::Key key { (std::int64_t)c.caption.getARGB(),
                                           (std::int64_t)c.label.getARGB(),
                                           getWidth(),
                                           fx.echoType,
                                           fx.echoSync ? 1 : 0,
                                           fx.spaceType };
    for (size_t i = 0; i < inserts.size(); ++i)
        key[6 + i] = inserts[i];
    // Two pixels of face round the frame: shapes filled up to a picture's edge are
    // smoothed there a little differently than on the panel.
    const auto area =
        juce::Rectangle<int> (20, 470, getWidth() - 40, 166).expanded (2).getIntersection (getLocalBounds());
    if (! quav::painting::paintCaches().masterPage.draw (g, backgroundCache, getLocalBounds(), area, key,
                                                         [&] (juce::Graphics& pg)
                                                         { paintMasterStill (pg, c, w, fx, inserts); }))
        paintMasterStill (g, c, w, fx, inserts);
    paintOutputDisplay (g, c, w, outputMeter);
}

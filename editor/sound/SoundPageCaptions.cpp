#include "editor/shell/PanelPalette.h"
#include "editor/PluginEditor.h"

#include "look/Fonts.h"
#include "look/TextPictures.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// What the panel paints inside the page box besides the controls: the section captions of
// the GEN, FX and SAMPLE pages and, on the MOD page, each LFO's captions, its live output
// meter and, in the accent colour, why an LFO that moves is not heard. Drawn on each paint
// from the controls' and the processor's state; the meters move when the tick repaints
// them.

using namespace quav::painting;

namespace
{
const juce::Rectangle<int> kPageBox { 18, 418, 1364, 220 };
constexpr float kMeterHalf = 72.0f;

struct InsertNames
{
    const char* a;
    const char* b;
};

constexpr InsertNames kInsertNames[] = {
    { "A", "B" },           { "DRIVE", "TONE" },   { "FOLD", "BIAS" },    { "BITS", "RATE" },
    { "SPEED", "DEPTH" },   { "SPEED", "FEEDBK" }, { "SPEED", "FEEDBK" }, { "FREQ", "SHAPE" },
    { "LENGTH", "REPEAT" }, { "PITCH", "DECAY" },  { "TIME", "STOP" },    { "SHIFT", "FEEDBK" },
    { "TIME", "FEEDBK" },   { "SIZE", "DECAY" },   { "CUTOFF", "RESO" },  { "LP <> HP", "RESO" },
};

const InsertNames& insertNames (int type)
{
    return type >= 0 && type < (int)std::size (kInsertNames) ? kInsertNames[type] : kInsertNames[0];
}

void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, juce::Colour colour, float height,
           bool bold, juce::Justification just = juce::Justification::centred)
{
    quav::look::drawText (g, s, quav::panelFont (height, bold), colour, box, just, true);
}

void drawCaption (juce::Graphics& g, juce::Colour colour, const juce::String& s, int x, int y)
{
    text (g, s, { (float)x, (float)y, 160.0f, 14.0f }, colour, 10.0f, true, juce::Justification::centredLeft);
}
} // namespace

void QUAVAudioProcessorEditor::paintSoundPageCaptions (juce::Graphics& g)
{
    if (! g.clipRegionIntersects (kPageBox))
        return;
    const auto p = resolvePalette (lookAndFeel);
    const auto panel = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), true); };
    const auto left = juce::Justification::centredLeft;
    const int t = trackSelected() ? selectedTrack : -1;

    if (currentPage == quav::pageGen)
    {
        const auto caption = panel (0xff9e9c94);
        text (g, "RHYTHM / EUCLID", { 300, 476, 140, 14 }, caption, 10.0f, true, left);
        text (g, "ACCENT", { 610, 476, 100, 14 }, caption, 10.0f, true, left);
        text (g, "MUTATION", { 900, 476, 110, 14 }, caption, 10.0f, true, left);
        g.setColour (panel (0xff2e2e2a));
        g.fillRect (585, 474, 1, 142);
        g.fillRect (875, 474, 1, 142);
    }
    else if (currentPage == quav::pageFx)
    {
        const auto label = panel (0xff9e9c94);
        const auto divider = p.text.withAlpha ((juce::uint8)0x14);
        for (int i = 0; i < quav::kInsertSlots; ++i)
        {
            const float y = 486.0f + 70.0f * (float)i;
            const int type = t >= 0 ? audioProcessor.insert[(size_t)(t * quav::kInsertSlots + i)].load() : 0;
            drawCaption (g, p.text, "INSERT " + juce::String (i + 1), 27, (int)y);
            text (g, insertNames (type).a, { 110, y, 50, 11 }, label, 10.0f, false);
            text (g, insertNames (type).b, { 160, y, 50, 11 }, label, 10.0f, false);
            text (g, "MIX", { 210, y, 50, 11 }, label, 10.0f, false);
        }
        drawCaption (g, p.text, "SENDS", 270, 486);
        text (g, "ECHO", { 270, 552, 50, 11 }, label, 10.0f, false);
        text (g, "SPACE", { 320, 552, 50, 11 }, label, 10.0f, false);
        g.setColour (divider);
        g.fillRect (380, 486, 1, 136);
        drawCaption (g, p.text, "TRACK FX", 400, 482);
        g.setColour (label);
        g.setFont (quav::panelFont (10.0f, false));
        g.drawFittedText ("Shared ECHO, SPACE, the bus and the master EQ are on the MASTER tab.", { 400, 528, 210, 26 },
                          juce::Justification::topLeft, 2, 1.0f);
        if (trackSpaceKnobs[0].isVisible())
        {
            g.setColour (divider);
            g.fillRect (624, 486, 1, 136);
            drawCaption (g, p.text, "SPACE  |  THIS TRACK", 640, 482);
            text (g, "PRE", { 640, 554, 54, 11 }, label, 10.0f, false);
            text (g, "LOW", { 696, 554, 54, 11 }, label, 10.0f, false);
            text (g, "HIGH", { 752, 554, 54, 11 }, label, 10.0f, false);
        }
    }
    else if (currentPage == quav::pageMod)
    {
        paintLfoStrips (g);
    }
    else if (currentPage == quav::pageSample)
    {
        const auto caption = panel (0xffbab8ae);
        text (g, "PLAY", { 28, 469, 120, 12 }, caption, 10.0f, true, left);
        text (g, "QUAV WINDOW", { 276, 469, 200, 12 }, caption, 10.0f, true, left);
        g.setColour (panel (0xff57564f));
        g.drawLine (266.0f, 486.0f, 266.0f, 541.0f, 1.0f);
    }
}

void QUAVAudioProcessorEditor::paintLfoStrips (juce::Graphics& g)
{
    const auto p = resolvePalette (lookAndFeel);
    const auto panel = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), true); };
    const auto left = juce::Justification::centredLeft;
    const bool selected = trackSelected();
    const auto label = panel (0xff9e9c94), lime = panel (0xffc8db45);

    for (int i = 0; i < quav::kLfosPerTrack; ++i)
    {
        const auto& s = lfoEdit[(size_t)i];
        const float x0 = 290.0f * (float)i;
        if (i > 0)
        {
            g.setColour (p.text.withAlpha ((juce::uint8)0x14));
            g.fillRect (290 * i + 22, 486, 1, 136);
        }
        text (g, "LFO " + juce::String (i + 1), { x0 + 27, 470, 80, 12 }, panel (0xffbab8ae), 10.0f, true, left);
        if (s.wave != quav::waveFollow)
        {
            text (g, "RATE", { x0 + 25, 572, 50, 11 }, label, 10.0f, false);
            if (s.sync)
            {
                text (g, lfoStrips[(size_t)i].divisionKey.getButtonText(), { x0 + 25, 526, 50, 20 }, panel (0xffe7e5dc),
                      13.0f, true);
                text (g, "SYNC", { x0 + 25, 546, 50, 11 }, label, 9.0f, false);
            }
            text (g, "START", { x0 + 73, 572, 50, 11 }, label, 10.0f, false);
            text (g, "FADE", { x0 + 121, 572, 50, 11 }, label, 10.0f, false);
        }

        bool active = false;
        for (size_t d = 0; d < s.param.size(); ++d)
            active = active || (s.param[d] >= 0 && s.depth[d] != 0.0f);
        const float o =
            selected ? audioProcessor.lfoDisplay[(size_t)(selectedTrack * quav::kLfosPerTrack + i)].load() : 0.0f;

        // A value outside -1..1 (or not a number) draws as far as the meter goes, never past it.
        const float c = x0 + 99.0f;
        const float shown = std::isnan (o) ? 0.0f : o;
        const float half = shown < -1.0f ? -kMeterHalf : std::min (shown, 1.0f) * kMeterHalf;
        const float barLeft = std::min (c, c + half);
        const float width = shown < -1.0f ? kMeterHalf : std::abs (half);
        g.setColour (panel (0xff151513));
        g.fillRoundedRectangle ({ x0 + 27, 590, 144, 6 }, 2.0f);
        if (active)
        {
            g.setColour (lime.withAlpha ((juce::uint8)0x40));
            g.fillRoundedRectangle ({ barLeft, 587, std::max (width, 0.0f), 12 }, 3.0f);
        }
        g.setColour (active ? lime : panel (0xff57564f));
        g.fillRoundedRectangle ({ barLeft, 590, width, 6 }, 2.0f);
        g.setColour (label.withAlpha ((juce::uint8)0x99));
        g.fillRect (juce::Rectangle<float> (c - 0.5f, 588, 1, 10));

        text (g, "LFO " + juce::String (i + 1), { x0 + 73, 598, 60, 14 }, active ? panel (0xffefeee9) : label, 10.0f,
              true, left);

        juce::String reason;
        for (size_t d = 0; d < s.param.size() && reason.isEmpty(); ++d)
            if (s.param[d] >= 0)
                reason = inactiveTargetReason (s.param[d], selected ? selectedTrack : quav::kNumTracks);
        if (reason.isNotEmpty())
            text (g, reason, { x0 + 213, 602, 96, 12 }, p.accent, 10.0f, true, juce::Justification::centredRight);
    }
}

/*
 * Paints the XY page from the editor's own copies: xyEditPad for the dot, trail and values,
 * xyDrives for the other pads. paintXyPage works from back to front, so each layer relies on the
 * ones before it: pad box, outline, grid, trail, guides, dot, texts, then the OFF veil. Positions
 * from 0 to 1 go through px and py into panel coordinates, and the helpers take a colour set that
 * is built anew on each paint.
 */
#include "editor/PluginEditor.h"

#include "editor/xy/XyValueTexts.h"
#include "look/Fonts.h"
#include "pages/XyTargetTables.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// What the XY page draws besides its keys: the SIZE label, the row letters, the pad with an
// outline that tells held, driven and recording apart, the pad's description with the other
// pads that drive, the grid, the fading trail, the dot with its guides, the Z ring or the
// corner lines, the value texts, the OFF notice and the Z and W bars. It only reads.

namespace
{
using J = juce::Justification;

// The dot's span lies 6 px inside kPadBox, so the dot, 6 px in radius, still fits at the edges.
// padX and padY of the mouse code use the same 336, 588, 482 and 144; change them together or the
// dot leaves the pointer.
constexpr float kLeft = 336.0f, kTop = 482.0f, kWidth = 588.0f, kHeight = 144.0f;
constexpr float kBottom = kTop + kHeight, kRight = kLeft + kWidth;
const juce::Rectangle<float> kPadBox { 330.0f, 476.0f, 600.0f, 156.0f };
const juce::Rectangle<float> kHeadline { 340.0f, 480.0f, 580.0f, 14.0f };

struct XyColours
{
    juce::Colour light, label, lime, orange, letter, letterAccent, pad, alarm;
};

// Limits the share before the cast, since a byte would wrap: 1.2 gives 306, which would end as 50,
// almost clear instead of solid.
juce::Colour withAlphaShare (juce::Colour c, float share)
{
    const auto alpha = share <= 0.0f ? 0 : share >= 1.0f ? 0xff : juce::roundToInt (255.0f * share);
    return c.withAlpha ((juce::uint8)alpha);
}

// Leaves its colour and font set in the graphics context, so a later bare drawText inherits them.
// Text too long for the box ends in an ellipsis.
void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<float> box, juce::Colour colour, float height,
           bool bold, J just)
{
    g.setColour (colour);
    g.setFont (quav::panelFont (height, bold));
    g.drawText (s, box, just, true);
}

float px (float x)
{
    return kLeft + kWidth * x;
}

// Values grow upwards while pixels grow downwards: 0 lands on 626, 1 on 482 and 0.25 on 590.
float py (float y)
{
    return kBottom - kHeight * y;
}

// With pad 2 edited and pads 1 and 4 driving, the line names T3 and ends in ALSO DRIVING: T2 T5.
// The edited pad is left out of that list.
juce::String padDescription (int edited, const std::array<bool, quav::kXyPadCount>& driving)
{
    juce::String s = edited == quav::kXyMasterPad ? juce::String ("MASTER PAD  |  THE WHOLE MIX")
                                                  : "T" + juce::String (edited + 1) + " PAD  |  ONLY THIS TRACK";
    juce::StringArray others;
    for (int q = 0; q < quav::kXyPadCount; ++q)
        if (q != edited && driving[(size_t)q])
            others.add (q == quav::kXyMasterPad ? juce::String ("MASTER") : "T" + juce::String (q + 1));
    if (! others.isEmpty())
        s << "  |  ALSO DRIVING: " << others.joinIntoString (" ");
    return s;
}

// The order top left, top right, bottom left, bottom right must match the weights in dragXyPad. A
// plus corner pulls its target towards 1, a minus corner towards 0.
void paintCornerTexts (juce::Graphics& g, const XyColours& c, const quav::XyPadRecord& pad)
{
    static const char* const letters[] { "W", "X", "Y", "Z" };
    const J justs[] { J::topLeft, J::topRight, J::bottomLeft, J::bottomRight };
    for (size_t i = 0; i < 4; ++i)
    {
        const int id = pad.cornerTargets[i];
        const auto s = juce::String (letters[i]) + (pad.cornerMinus[i] ? " -  " : " +  ") +
                       quav::xy::xyTargetName (id) + "  " + quav::xy::xyAxisValueText (id, pad.cornerValues[i]);
        const juce::Rectangle<float> box { 340.0f, i < 2 ? 486.0f : 610.0f, 580.0f, 12.0f };
        // The text brightens with the target's value but stays readable at 0: the alpha share runs
        // from 0.35 to 1, with 0.675 at a value of 0.5.
        text (g, s, box, withAlphaShare (c.lime, 0.65f * pad.cornerValues[i] + 0.35f), 10.0f, true, justs[i]);
    }
}

void paintAxisCaptions (juce::Graphics& g, const XyColours& c, const quav::XyPadRecord& pad)
{
    const auto colour = c.label.withAlpha ((juce::uint8)0xcc);
    const struct
    {
        // x and y are the corner's place on the pad, with y = 1 at the top; top is the text's
        // panel pixel.
        float x, y, top;
        J just;
    } corners[] { { 0, 1, 486, J::topLeft },
                  { 1, 1, 486, J::topRight },
                  { 0, 0, 610, J::bottomLeft },
                  { 1, 0, 610, J::bottomRight } };
    for (const auto& k : corners)
        text (g, quav::xy::xyAxisCaption (pad.axisTargets, k.x, k.y), { 340.0f, k.top, 580.0f, 12.0f }, colour, 9.5f,
              false, k.just);
}

void paintBar (juce::Graphics& g, const XyColours& c, float x, float value, juce::Colour level, const char* letter)
{
    g.setColour (c.pad);
    g.fillRoundedRectangle ({ x, 476.0f, 20.0f, 156.0f }, 3.0f);
    // The level grows from the bottom: 0.25 gives a top of 591 and a height of 37, and 0 gives 628
    // with no height.
    const float top = 480.0f + 148.0f * (1.0f - juce::jlimit (0.0f, 1.0f, value));
    g.setColour (level);
    g.fillRoundedRectangle ({ x + 4.0f, top, 12.0f, std::max (0.0f, 628.0f - top) }, 2.0f);
    g.setColour (c.label);
    g.drawText (letter, juce::Rectangle<float> { x, 476.0f, 20.0f, 14.0f }, J::centred, true);
}
} // namespace

void QUAVAudioProcessorEditor::paintXyPage (juce::Graphics& g)
{
    const auto skin = [this] (juce::uint32 design, bool onPanel)
    { return lookAndFeel.skinColour (juce::Colour (design), onPanel); };
    // Filled by position, so the order must follow the members of XyColours.
    const XyColours c { skin (0xffe6e4dd, false), skin (0xff9e9c94, false), skin (0xffc8db45, false),
                        skin (0xffe55c2b, false), skin (0xffefeee9, true),  skin (0xffe55c2b, true),
                        skin (0xff151513, true),  skin (0xffe0582a, false) };
    const auto& pad = xyEditPad;
    const bool corners = pad.mode;
    const bool held = pad.touched;
    const bool active = held || xyEditDrive.driveOn;
    // REC alone is not enough: the transport must run and the pad must be held or driven.
    const bool recording = active && audioProcessor.recording.load() && audioProcessor.transportRunning.load();

    const auto size = xySizeSlider.getBounds().toFloat();
    const juce::Rectangle<float> sizeStrip { size.getX(), size.getY() - 14.0f, size.getWidth(), 12.0f };
    text (g, "SIZE", sizeStrip, c.label, 9.5f, true, J::centredLeft);
    text (g, juce::String (juce::roundToInt (xyEditDrive.driveSize * 100.0f)) + "%", sizeStrip, c.label, 9.5f, true,
          J::centredRight);

    static const char* const cornerLetters[] { "W", "X", "Y", "Z" };
    static const char* const axisLetters[] { "X", "Y", "Z", "W" };
    for (int i = 0; i < 4; ++i)
        text (g, (corners ? cornerLetters : axisLetters)[i], { 28.0f, 476.0f + 26.0f * (float)i, 20.0f, 23.0f },
              (! corners && i >= 2) ? c.letterAccent : c.letter, 13.0f, true, J::centred);

    g.setColour (c.pad);
    g.fillRoundedRectangle (kPadBox, 4.0f);
    // The half pixel inset puts a 1 px stroke on whole pixels, so the idle outline stays sharp.
    const juce::Rectangle<float> outline { 330.5f, 476.5f, 599.0f, 155.0f };
    if (recording)
    {
        g.setColour (c.alarm);
        g.drawRoundedRectangle (outline, 4.0f, 3.0f);
        text (g, "REC", kHeadline, c.alarm, 10.0f, true, J::centred);
    }
    else
    {
        g.setColour (active ? c.lime.withAlpha ((juce::uint8)0xb2) : c.light.withAlpha ((juce::uint8)0x26));
        g.drawRoundedRectangle (outline, 4.0f, active ? 2.0f : 1.0f);
        if (xyPlayingRecording)
            text (g, "PLAYING THE RECORDING", kHeadline, c.lime.withAlpha ((juce::uint8)0xcc), 10.0f, true, J::centred);
    }

    // The edited pad's slot may be behind xyEditDrive, which does no harm here because
    // padDescription skips that pad.
    std::array<bool, quav::kXyPadCount> driving {};
    for (int q = 0; q < quav::kXyPadCount; ++q)
        driving[(size_t)q] = xyDrives[(size_t)q].driveOn;
    text (g, padDescription (xyEditIndex, driving), { 340.0f, 614.0f, 580.0f, 14.0f },
          active ? c.lime.withAlpha ((juce::uint8)0xd9) : c.light.withAlpha ((juce::uint8)0x73), 9.5f, true,
          J::centred);

    g.setColour (c.light.withAlpha ((juce::uint8)0x0f));
    // The lines cut the dot's span into eighths across (588 / 8 = 73.5, so 409, 483, 556) and
    // quarters down (36 px), with fractions dropped.
    for (const int x : { 409, 483, 556, 630, 703, 777, 850 })
        g.fillRect (x, 482, 1, 144);
    for (const int y : { 518, 554, 590 })
        g.fillRect (336, y, 588, 1);

    for (const auto& point : pad.trail)
    {
        if (point.fade >= 1.0f)
            continue;
        // A fresh point has a radius of 9 and an alpha share of 0.35; at a fade of 0.5 they are 6
        // and 0.175.
        const float k = 1.0f - point.fade, r = 6.0f * k + 3.0f;
        g.setColour (withAlphaShare (c.lime, 0.35f * k));
        g.fillEllipse (px (point.x) - r, py (point.y) - r, 2.0f * r, 2.0f * r);
    }

    const float x = pad.axisValues[0], y = pad.axisValues[1];
    const float dotX = px (x), dotY = py (y);
    g.setColour (c.light.withAlpha ((juce::uint8) (held ? 0x59 : 0x26)));
    g.fillRect ((int)dotX, 482, 1, 144);
    g.fillRect (336, (int)dotY, 588, 1);

    if (corners)
    {
        // These are the products dragXyPad uses as weights, and they add up to 1: at x = 0.25, y =
        // 0.5 both left corners get 0.375 and both right ones 0.125.
        const struct
        {
            float cx, cy, weight;
        } lines[] { { kLeft, kTop, y * (1.0f - x) },
                    { kRight, kTop, x * y },
                    { kLeft, kBottom, (1.0f - y) * (1.0f - x) },
                    { kRight, kBottom, (1.0f - y) * x } };
        for (const auto& l : lines)
        {
            // The added 0.08 and 1 px keep a line faintly visible when its corner has no pull.
            g.setColour (withAlphaShare (c.lime, 0.6f * l.weight + 0.08f));
            g.drawLine (dotX, dotY, l.cx, l.cy, 2.0f * l.weight + 1.0f);
        }
    }
    else
    {
        // Axis value 2 sets the ring from 8 to 34 px, so even at 0 it stays outside the 6 px dot.
        const float r = 26.0f * pad.axisValues[2] + 8.0f;
        g.setColour (c.orange.withAlpha ((juce::uint8)0xcc));
        g.drawEllipse (dotX - r, dotY - r, 2.0f * r, 2.0f * r, 1.5f);
    }

    g.setColour (held ? c.lime : c.light);
    g.fillEllipse (dotX - 6.0f, dotY - 6.0f, 12.0f, 12.0f);

    if (! corners)
    {
        const int ax = pad.axisTargets[0], ay = pad.axisTargets[1];
        const auto label = quav::xy::xyTargetName (ax) + " " + quav::xy::xyAxisValueText (ax, x) + "   " +
                           quav::xy::xyTargetName (ay) + " " + quav::xy::xyAxisValueText (ay, y);
        // The limits keep the 12 px label between the corner captions, which end at 498 above and
        // start at 610 below.
        const float top = (float)juce::roundToInt (juce::jlimit (498.0f, 598.0f, dotY - 20.0f));
        // Past the middle of the pad the label changes to the dot's left, keeping a 14 px gap: at
        // 924 it spans 674 to 910 instead of running off the pad.
        const bool right = dotX > 630.0f;
        const float left = (float)juce::roundToInt (right ? dotX - 250.0f : dotX + 14.0f);
        text (g, label, { left, top, 236.0f, 12.0f }, c.light, 10.0f, true, right ? J::centredRight : J::centredLeft);
        paintAxisCaptions (g, c, pad);
    }
    else
    {
        paintCornerTexts (g, c, pad);
    }

    // Painted after all else in the pad, so the veil dims the whole picture and the notice stays
    // clear on top.
    if (! pad.on)
    {
        g.setColour (c.pad.withAlpha ((juce::uint8)0xb2));
        g.fillRoundedRectangle (kPadBox, 4.0f);
        text (g, "XY OFF  |  press ON", kPadBox, c.label, 14.0f, true, J::centred);
    }

    if (! corners)
    {
        // The bar letters take the font set last (the OFF notice's when it was drawn).
        if (pad.on)
            g.setFont (quav::panelFont (9.5f, false));
        // The bars' 20 px columns at 1078 and 1101 match the strips the mouse code tests, so both
        // must move together.
        paintBar (g, c, 1078.0f, pad.axisValues[2], c.orange, "Z");
        paintBar (g, c, 1101.0f, pad.axisValues[3], c.lime, "W");
    }
}

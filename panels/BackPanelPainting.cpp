/*
 * Paints the panel from back to front, so that order decides what covers what: the background and
 * ruler, then the rows, then the beat lines across them, then the MIDI OUT section. Horizontal
 * positions on the grid come from Geometry, the same source the pointer tests use, so what is
 * drawn and what is hit stay together. Pattern data is read straight from the processor while
 * drawing, one atomic at a time, so a single frame can show values from both sides of a change.
 */
#include "panels/QuavBackPanel.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// The back panel's drawing: title, help, ruler, the sixteen rows with their steps, locks,
// gates and LENGTH edges, then the MIDI OUT section with its sockets and footer.

using namespace quav::backpanel;

namespace
{
juce::Font plain (float h)
{
    return juce::Font (h);
}
juce::Font bold (float h)
{
    return juce::Font (h, juce::Font::bold);
}

// The cast selects the overload that takes 0..255; the float overload takes 0..1.
juce::Colour withAlpha (juce::Colour c, int alpha)
{
    return c.withAlpha ((juce::uint8)alpha);
}

// Limited to 255 before the cast, since a larger value would wrap round in 8 bits and turn nearly
// transparent.
juce::Colour scaledAlpha (juce::Colour c, float factor)
{
    return c.withAlpha ((juce::uint8)std::min (255, juce::roundToInt (c.getAlpha() * factor)));
}

// A socket centred on (x, 538): a ring of radius 26, a hole of radius 18 and five pins on a circle
// of radius 11. Lit gives the outer ring the ring colour, otherwise it is dim.
void drawJack (juce::Graphics& g, float x, const juce::String& label, bool lit, juce::Colour ring, juce::Colour dim,
               juce::Colour ink)
{
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x99));
    g.fillEllipse (x - 26, 512, 52, 52);
    g.setColour (lit ? ring : dim);
    g.drawEllipse (x - 26, 512, 52, 52, 2.0f);
    g.setColour (juce::Colours::black);
    g.fillEllipse (x - 18, 520, 36, 36);
    g.setColour (dim);
    for (const float degrees : { 0.0f, 67.5f, -67.5f, 135.0f, -135.0f })
    {
        // Angles run clockwise from the top, hence the sine for x and the negated cosine for y; 0
        // degrees puts a pin at (x, 527).
        const float a = juce::degreesToRadians (degrees);
        g.fillEllipse (x + 11.0f * std::sin (a) - 2.0f, 538.0f - 11.0f * std::cos (a) - 2.0f, 4.0f, 4.0f);
    }
    g.setColour (ink);
    g.setFont (bold (10.0f));
    g.drawText (label, juce::Rectangle<float> (x - 50, 568, 100, 14), juce::Justification::centred);
}
} // namespace

juce::String QuavBackPanel::helpLine()
{
    return "click = on / off  |  drag = paint  |  Alt+click = hear  |  Shift+click = lock the last knob  |  "
           "Ctrl+click = accent  |  orange edge = LENGTH  |  right-click a row = COPY / PASTE / DOUBLE / CLEAR";
}

// Picks the first name that is not empty: the pool slot's name when the track has a slot above 0,
// the track's sample name, the track's role, then "EMPTY". Only the last extension is cut, so
// "kick.v2.wav" becomes "kick.v2"; a name such as ".wav" becomes empty and falls through to the
// role.
juce::String QuavBackPanel::rowName (int t) const
{
    auto name = processor.getTrackSampleName (t);
    if (const int slot = juce::roundToInt (processor.poolSlot[(size_t)t].load()); slot > 0)
        if (const auto poolName = processor.getPoolSlotName (slot); poolName.isNotEmpty())
            name = poolName;
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    if (name.isEmpty())
        name = processor.getTrackRole (t);
    return name.isEmpty() ? juce::String ("EMPTY") : name;
}

void QuavBackPanel::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    const auto geo = geometry();
    const float sw = geo.stepWidth();
    g.fillAll (panelColour);
    g.setColour (inkColour);
    g.setFont (bold (13.0f));
    g.drawText ("BACK PANEL  |  ALL 16 TRACKS", 24, 10, 400, 18, juce::Justification::centredLeft, true);

    const auto key = kDragOutKey.toFloat();
    g.setColour (withAlpha (accentColour, 0x2e));
    g.fillRoundedRectangle (key, 3.0f);
    g.setColour (accentColour);
    // Inset by half a pixel on each side, so the 1 px outline fills whole pixels inside the key
    // instead of blurring over two.
    g.drawRoundedRectangle (270.5f, 9.5f, 167.0f, 19.0f, 3.0f, 1.0f);
    g.setFont (bold (10.5f));
    g.drawText (juce::String (juce::CharPointer_UTF8 ("\xe2\x87\xb1  DRAG ALL AS MIDI")), key,
                juce::Justification::centred);

    g.setColour (dimColour);
    g.setFont (plain (10.0f));
    g.drawText (helpLine(), 24, 26, w - 48, 14, juce::Justification::centredLeft, true);
    g.setFont (plain (9.5f));
    g.drawText ("BAR . BEAT", 32, 47, 220, 13, juce::Justification::centredLeft, true);

    // One mark per beat of four steps, a taller one per bar of sixteen. Step 16 is labelled "2";
    // step 20 is 20 / 16 + 1 = 2 and 4 / 4 + 1 = 2, so "2.2".
    for (int u = 0; u < 64; u += 4)
    {
        const float x = geo.stepX (u);
        const bool bar = u % 16 == 0;
        g.setColour (bar ? inkColour : dimColour);
        if (bar)
            g.fillRect (x, 48.0f, 2.0f, 12.0f);
        else
            g.fillRect (x, 54.0f, 1.0f, 6.0f);
        g.setFont (bar ? bold (10.5f) : plain (8.5f));
        const auto label =
            bar ? juce::String (u / 16 + 1) : juce::String (u / 16 + 1) + "." + juce::String (u % 16 / 4 + 1);
        g.drawText (label, (int)x + 4, 47, (int)(4 * sw) - 4, 13, juce::Justification::centredLeft, true);
    }

    for (int t = 0; t < 16; ++t)
        drawRow (g, t);

    // Drawn after the rows, which would otherwise cover the lines. The height of 397 is 15 pitches
    // of 25 plus one row of 22, so the lines end with the bottom of T16.
    for (int u = 4; u < 64; u += 4)
    {
        const bool bar = u % 16 == 0;
        g.setColour (withAlpha (inkColour, bar ? 0x8c : 0x29));
        g.fillRect (kGridLeft + u * sw - 0.5f, (float)kRowTop, bar ? 1.5f : 1.0f, 397.0f);
    }
    drawMidiSection (g);
    juce::ignoreUnused (h);
}

// Draws one row from left to right: number, name, length, mute box, steps and LENGTH edge.
void QuavBackPanel::drawRow (juce::Graphics& g, int t) const
{
    const int w = getWidth();
    const float y = (float)(kRowTop + kRowPitch * t);
    const int len = trackLength (t);
    const bool selected = t == selectedRow;
    const bool muted = processor.mute[(size_t)t].load();
    g.setColour (selected ? rowColour.brighter (0.12f) : rowColour);
    g.fillRect (24.0f, y, (float)(w - 48), 22.0f);
    g.setColour (selected ? accent2Colour : inkColour);
    g.setFont (bold (11.0f));
    g.drawText ("T" + juce::String (t + 1), 32, (int)y, 30, 22, juce::Justification::centredLeft, true);
    // Selection comes first; otherwise a track with a sample has almost full ink and one without
    // is faded.
    g.setColour (selected                       ? accent2Colour
                 : processor.hasTrackSample (t) ? withAlpha (inkColour, 0xeb)
                                                : withAlpha (inkColour, 0x73));
    g.setFont (plain (10.5f));
    // A long name is squeezed to as little as 75 % of its width on one line before it is
    // shortened.
    g.drawFittedText (rowName (t).toUpperCase(), 62, (int)y, 130, 22, juce::Justification::centredLeft, 1, 0.75f);
    g.setColour (dimColour);
    g.setFont (plain (9.5f));
    g.drawText (juce::String (len), 194, (int)y, 28, 22, juce::Justification::centredRight, true);

    const juce::Rectangle<float> muteBox (228.0f, y + 3.0f, 22.0f, 16.0f);
    g.setColour (muted ? accentColour : cellColour);
    g.fillRoundedRectangle (muteBox, 2.0f);
    g.setColour (muted ? juce::Colours::black : dimColour);
    g.setFont (bold (9.5f));
    g.drawText ("M", muteBox, juce::Justification::centred);

    drawSteps (g, t, y, len, muted);

    // Comes after the steps so that the handle stays visible on top of the cells it borders. The
    // three short lines below are its grip.
    const float edge = geometry().lengthEdgeX (len);
    g.setColour (accentColour);
    g.fillRoundedRectangle (edge - 2.0f, y, 4.0f, 22.0f, 1.5f);
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x80));
    for (int k = 0; k < 3; ++k)
        g.fillRect (edge - 1.0f, y + 6.0f + 4.0f * k, 2.0f, 1.0f);
}

// Works in two passes. The first paints all 64 cells with what belongs inside each one; the second
// adds condition marks and gates to the active steps within the length. A gate can run over the
// cells after its own, so in a single pass those cells would paint over it.
void QuavBackPanel::drawSteps (juce::Graphics& g, int t, float y, int len, bool muted) const
{
    const auto geo = geometry();
    const float sw = geo.stepWidth();
    const bool running = processor.transportRunning.load();
    const int playStep = processor.currentStepPerTrack[(size_t)t].load();
    // Accented steps take the second accent colour. A muted track keeps its step pattern but loses
    // most of the colour.
    const auto stepColour = [&] (size_t i, float factor)
    {
        auto c = scaledAlpha (processor.accents[i].load() ? accent2Colour : accentColour, factor);
        return muted ? c.withMultipliedSaturation (0.2f) : c;
    };
    for (int s = 0; s < 64; ++s)
    {
        const auto i = (size_t)quav::stepIndex (t, s);
        const float x0 = geo.stepX (s);
        const auto cell = s % 16 == 0  ? cellColour.brighter (0.35f)
                          : s % 4 == 0 ? cellColour.brighter (0.15f)
                                       : cellColour;
        g.setColour (cell);
        g.fillRect (x0 + 1.0f, y + 2.0f, sw - 2.0f, 18.0f);
        if (processor.pattern[i].load())
        {
            // Inside the length the opacity shows the probability: 1 gives full opacity, 0.5 gives
            // 0.45 + 0.275 = 0.725, and 0 still leaves 0.45 so the step can be seen. Steps past
            // the length are a flat 0.25.
            g.setColour (stepColour (i, s < len ? 0.45f + 0.55f * processor.probabilities[i].load() : 0.25f));
            const float velocity = (float)processor.velocities[i].load();
            // The bar grows from the bottom with velocity: 127 fills 16 px, 64 gives 16 * 64 /
            // 127, about 8 px. The floor of 0.2 keeps at least 3.2 px. A velocity below 1 is drawn
            // at full height, not as an empty bar.
            const float top =
                velocity < 1.0f ? y + 3.0f : y + 3.0f + 16.0f * (1.0f - std::max (velocity / 127.0f, 0.2f));
            g.fillRect (x0 + 2.0f, top, std::max (sw - 4.0f, 0.0f), y + 19.0f - top);
            const int c = juce::jlimit (1, 4, processor.ratchets[i].load());
            g.setColour (juce::Colours::black.withAlpha ((juce::uint8)0x8c));
            // A step with c ratchets gets c - 1 dividers at equal distances, so a count of 1 draws
            // none. The limit also keeps the division below from meeting 0.
            for (int j = 1; j < c; ++j)
                g.fillRect (x0 + 1.0f + j * (sw - 2.0f) / c, y + 5.0f, 1.0f, 12.0f);
        }
        // The dot stands for a pitch lock of more than 0.01 either way or any used lock slot; the
        // loop stops at the first one found. It is outside the pattern test, so a lock on a step
        // that is off shows too.
        bool locked = std::abs (processor.pitchLocks[i].load()) > 0.01f;
        for (int slot = 0; slot < quav::kNumLockSlots && ! locked; ++slot)
            locked = processor.getStepLockSlot (t, s, slot).param >= 0;
        if (locked)
        {
            g.setColour (lockColour);
            g.fillEllipse (x0 + sw - 6.0f, y + 3.5f, 3.5f, 3.5f);
        }
        // A veil of the panel colour over what the cell holds so far. It has to follow the step,
        // ratchets and lock dot to fade them along with the cell.
        if (s >= len)
        {
            g.setColour (withAlpha (panelColour, 0x8c));
            g.fillRect (x0 + 1.0f, y + 2.0f, sw - 2.0f, 18.0f);
        }
        // Last in the cell, so the play position stays clear even on a veiled step.
        if (running && s == playStep)
        {
            g.setColour (withAlpha (inkColour, 0xe6));
            g.drawRect (x0 + 0.5f, y + 1.5f, std::max (sw - 1.0f, 0.0f), 19.0f, 1.5f);
        }
    }
    for (int s = 0; s < len; ++s)
    {
        const auto i = (size_t)quav::stepIndex (t, s);
        if (! processor.pattern[i].load())
            continue;
        const float x0 = geo.stepX (s);
        if (processor.conditions[i].load() > 0)
        {
            juce::Path mark;
            mark.addTriangle (x0 + 2.0f, y + 3.0f, x0 + 8.0f, y + 3.0f, x0 + 2.0f, y + 9.0f);
            g.setColour (withAlpha (inkColour, 0xe6));
            g.fillPath (mark);
        }
        if (const float gate = processor.holds[i].load(); gate > 0.0f)
        {
            g.setColour (stepColour (i, muted ? 0.35f : 0.85f));
            const float right = std::min (kGridLeft + (s + gate) * sw - 1.0f, kGridLeft + len * sw - 1.0f);
            g.fillRect (x0 + 2.0f, y + 18.0f, std::max (2.0f, right - x0 - 2.0f), 2.5f);
        }
    }
}

void QuavBackPanel::drawMidiSection (juce::Graphics& g) const
{
    const int w = getWidth(), h = getHeight();
    // Sixteen equal columns start at x = 324. The pitch is a whole number rounded down, so on a
    // panel wide enough for them the last column ends no further right than w - 40: a width of
    // 1052 gives 43 px each and ends at 1012.
    const int a = geometry().keyPitch();
    g.setColour (rowColour.darker (0.35f));
    g.fillRoundedRectangle (24.0f, 476.0f, (float)(w - 48), (float)(h - 488), 4.0f);
    // Skips the stripes when w - 56 would be zero or negative. They lie every third pixel and stop
    // at h - 12, the plate's lower border.
    if (w - 28 > 28)
    {
        g.setColour (withAlpha (inkColour, 0x14));
        for (int yy = 479; yy < h - 12; yy += 3)
            g.fillRect (28, yy, w - 56, 1);
    }
    g.setColour (withAlpha (inkColour, 0x40));
    // Four slotted screw heads, each 10 px in from the plate's two nearest sides.
    for (const auto c : { juce::Point<float> (34.0f, 486.0f),
                          { (float)(w - 34), 486.0f },
                          { 34.0f, (float)(h - 22) },
                          { (float)(w - 34), (float)(h - 22) } })
    {
        g.drawEllipse (c.x - 4.0f, c.y - 4.0f, 8.0f, 8.0f, 1.2f);
        g.drawLine (c.x - 2.5f, c.y, c.x + 2.5f, c.y, 1.2f);
    }
    const int device = processor.midiOutDevice.load();
    drawJack (g, 94.0f, "MIDI IN", true, accent2Colour, dimColour, inkColour);
    drawJack (g, 214.0f, "MIDI OUT", device != 0, accent2Colour, dimColour, inkColour);

    g.setColour (inkColour);
    g.setFont (bold (10.0f));
    g.drawText ("MIDI OUT PER TRACK", 324, 490, 300, 14, juce::Justification::centredLeft, true);
    for (int t = 0; t < 16; ++t)
    {
        // Follows the same selected row as the grid, so a track's column can be found from its
        // row.
        g.setColour (t == selectedRow ? accent2Colour : inkColour);
        g.drawText ("T" + juce::String (t + 1), 324 + t * a, 510, a, 14, juce::Justification::centred, true);
    }
    g.setColour (dimColour);
    g.setFont (plain (9.5f));
    g.drawText ("CHANNEL", 324, 532, 200, 12, juce::Justification::centredLeft, true);
    g.drawText ("NOTE", 324, 582, 200, 12, juce::Justification::centredLeft, true);
    if (device == 0)
    {
        g.setColour (accentColour);
        g.setFont (bold (10.0f));
        g.drawText ("MIDI OUT IS OFF: choose a device to send", 324, 626, 400, 26, juce::Justification::centredLeft,
                    true);
    }
    g.setColour (dimColour);
    g.setFont (bold (9.5f));
    // The middle dots are UTF-8 bytes, so they need CharPointer_UTF8. Keep the space after each
    // \xb7: a digit or a letter from A to F directly behind it would be read as part of the
    // escape.
    g.drawText (
        juce::String (juce::CharPointer_UTF8 ("TRELK  \xc2\xb7  QUAV  \xc2\xb7  16-TRACK SAMPLE INSTRUMENT  \xc2\xb7  "
                                              "MAIN OUT 1-2  \xc2\xb7  16 TRACK OUTS  \xc2\xb7  BUILD ")) +
            "0.0.252",
        40, h - 42, w - 80, 14, juce::Justification::centredLeft, true);
}

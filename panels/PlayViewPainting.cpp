/*
 * Paints the view from back to front: background, frame and title first, then what the mode calls
 * for. paint picks one route and returns early for KEYS, for SCRUB and for SLICES or SLOTS without
 * pads; what remains ends in the pad pass. Both kinds of waveform go through fillBars, the scrub
 * one over the whole sample and each slice pad over its own stretch of the same peaks. The view's
 * state is read as it stands and not changed, so a repaint at any moment is harmless to playing.
 */
#include "panels/QuavPlayView.h"

#include "editor/shell/EditorClock.h"
#include "panels/ChordTypes.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The play view's drawing: frame and title, the KEYS octave text, the SCRUB waveform and
// needle, the empty-mode messages and the pads with their labels and small waveforms.

namespace
{
// Design colours as ARGB. The drawing passes them through colour() and sets any alpha afterwards;
// the black on lit pads is taken straight from JUCE instead.
constexpr juce::uint32 kBack = 0xff1a1917, kOrange = 0xffe55c2b, kLime = 0xffc8db45, kTitle = 0xffb9b5a3,
                       kPad = 0xff2d2c28, kPadCurrent = 0xff3d3c37, kPadEdge = 0xff151513, kText = 0xffe6e4dd;

// Cuts at the last dot, so "kick.01.wav" gives "kick.01". A name with a dot but no extension loses
// its tail too: "Kick v1.2" becomes "Kick v1".
juce::String cutExtension (juce::String name)
{
    return name.containsChar ('.') ? name.upToLastOccurrenceOf (".", false, false) : name;
}

// Draws the stretch of peaks between from and to, both fractions of the whole sample, as bars
// mirrored about centre. Each bar takes a single peak, not the largest of its stretch. peaks must
// not be empty, or the index range would end at -1; both callers test for that first.
void fillBars (juce::Graphics& g, const std::vector<float>& peaks, float x, float width, float centre, float halfHeight,
               float from, float to)
{
    // One bar per two pixels or so: a width of 100 gives b = 50, hence 51 bars 2 px apart and 1.5
    // px wide. The floor of 2 keeps b from being zero in the divisions below.
    const int b = std::max (2, (int)(width / 2.0f));
    const int count = (int)peaks.size();
    juce::Path bars;
    for (int j = 0; j <= b; ++j)
    {
        // With to = 1 the last j lands on count, one past the end; the clamp brings it back to the
        // last peak.
        const int k = juce::jlimit (0, count - 1, (int)((from + j * (to - from) / b) * count));
        const float a = std::min (std::abs (peaks[(size_t)k]), 1.0f) * halfHeight;
        // The floors of one pixel keep silence visible as a thin line.
        bars.addRectangle (x + j * width / b, centre - a, std::max (1.0f, width / b - 0.5f), std::max (1.0f, 2.0f * a));
    }
    g.fillPath (bars);
}
} // namespace

juce::String QuavPlayView::padSampleName (int t) const
{
    return cutExtension (processor.getTrackSampleName (t)).toUpperCase();
}

void QuavPlayView::paint (juce::Graphics& g)
{
    g.fillAll (colour (kBack));
    g.setColour (colour (kOrange).withAlpha ((juce::uint8)0x8c));
    g.drawRect (getLocalBounds(), 1);

    g.setColour (colour (kTitle));
    g.setFont (juce::Font (11.0f, juce::Font::bold));
    const int titleX = modeKeys[5].getRight() + 14;
    const auto title =
        mode == drums ? juce::String ("ALL 16 TRACKS") : "T" + juce::String (track + 1) + "  " + padSampleName (track);
    g.drawText (title, titleX, 6, std::max (40, keyKey.getX() - titleX - 10), 24, juce::Justification::centredLeft,
                true);

    if (mode == keys)
    {
        g.drawText ("COMPUTER KEYS FROM C" + juce::String (octave), octaveDownKey.getX() - 220, 6, 210, 24,
                    juce::Justification::centredRight, true);
        return;
    }
    if (mode == scrub)
    {
        paintScrub (g);
        return;
    }
    // With no pads paintPads would loop zero times and leave a blank area, so these two modes say
    // how to get some.
    if ((mode == slices || mode == slots) && padCount() == 0)
    {
        g.setColour (colour (kTitle));
        g.setFont (juce::Font (13.0f));
        g.drawFittedText (mode == slots
                              ? "The pool is empty.\nBROWSE > POOL: drag samples in (or + POOL in SAMPLE IN) "
                                "- a pad appears for each."
                              : "No slices on this track yet.\nOpen the SLICER page and choose how many slices "
                                "(or let QUAV find the hits) - the pads appear here.",
                          padArea(), juce::Justification::centred, 3);
        return;
    }
    paintPads (g);
}

void QuavPlayView::paintScrub (juce::Graphics& g)
{
    const auto area = padArea();
    g.setColour (colour (kPad));
    g.fillRoundedRectangle (area.toFloat(), 3.0f);
    if (peaks.empty())
    {
        g.setColour (colour (kTitle));
        g.setFont (juce::Font (13.0f));
        g.drawFittedText ("No sample on this track yet.", area, juce::Justification::centred, 2);
        return;
    }
    const float aw = (float)area.getWidth(), ah = (float)area.getHeight();
    const float w = std::max (0.0f, aw - 16.0f), h = std::max (0.0f, ah - 20.0f);
    // A negative scrubPosition means nobody is scrubbing; from 0 up it is a fraction of the
    // sample.
    const bool scrubbing = scrubPosition >= 0.0f;
    g.setColour (colour (kLime).withAlpha ((juce::uint8) (scrubbing ? 230 : 153)));
    // The size follows the pad area but the offsets are fixed: bars start at x 16 and fill the
    // height from y 46 to 46 + h. The needle below uses the same w and origin, so change them
    // together.
    fillBars (g, peaks, 16.0f, w, h * 0.5f + 46.0f, h * 0.5f, 0.0f, 1.0f);
    if (! scrubbing)
    {
        g.setColour (colour (kTitle).withAlpha ((juce::uint8)0xcc));
        g.setFont (juce::Font (11.0f, juce::Font::bold));
        g.drawText ("PRESS AND DRAG  -  FAST = FAST, BACKWARDS = BACKWARDS", 18, 42,
                    std::max (20, getWidth() - 16) - 20, std::max (42, getHeight() - 12) - 42,
                    juce::Justification::topRight, true);
        return;
    }
    g.setColour (colour (kOrange));
    // Starting at 15 centres the 2 px needle on its place in the waveform: with w = 400 and
    // position 0.5 it covers 215 to 217, around 16 + 200.
    g.fillRect (scrubPosition * w + 15.0f, 38.0f, 2.0f, ah - 4.0f);
}

void QuavPlayView::paintPads (juce::Graphics& g)
{
    const double now = quav::editorNowMs();
    const int poolSlot = juce::jlimit (0, 64, processor.activePoolSlot[(size_t)track].load());
    for (int i = 0; i < padCount(); ++i)
    {
        const auto r = padBounds (i);
        // flashEnd is on the editorNowMs clock. A held pad stays lit after its flash has run out.
        const bool lit = (now < flashEnd && i == flashPad) || i == heldPad;
        const bool current =
            mode == slices  ? processor.lastTriggeredTrack.load() == track && processor.lastTriggeredSlice.load() == i
            : mode == slots ? poolPads[(size_t)i] == poolSlot
                            : false;
        // Lit wins over current for the fill, yet the lime edge below still marks a current pad
        // while it is lit.
        auto fill = colour (lit ? kOrange : current ? kPadCurrent : kPad);
        // The tint grows with the level and stops at 0.45, reached at level 0.75; a level of 0.5
        // mixes in 0.3 of lime.
        if (mode == drums && ! lit && drumLevels[(size_t)i] > 0.01f)
            fill = fill.interpolatedWith (colour (kLime), std::min (drumLevels[(size_t)i] * 0.6f, 0.45f));
        g.setColour (fill);
        g.fillRoundedRectangle (r.toFloat(), 3.0f);
        g.setColour (current ? colour (kLime) : colour (kPadEdge).withAlpha ((juce::uint8)0xb2));
        g.drawRoundedRectangle (r.toFloat(), 3.0f, 1.0f);
        if (mode == slices)
            paintSliceWave (g, i, r, lit, current);
        else
            paintPadLabels (g, i, r, lit);
    }
}

void QuavPlayView::paintSliceWave (juce::Graphics& g, int i, juce::Rectangle<int> r, bool lit, bool current)
{
    const float s0 = sliceStarts[(size_t)i];
    // A slice ends where the next one starts, the last at the end of the sample. If two starts
    // coincide the stretch is empty and the pad shows just its number.
    const float s1 = i + 1 < (int)sliceStarts.size() ? sliceStarts[(size_t)i + 1] : 1.0f;
    const float ww = (float)r.getWidth() - 10.0f;
    if (! peaks.empty() && s0 < s1 && ww > 4.0f)
    {
        // Leaves 18 px above for the number and 6 px below: a pad 80 px high gets a band of 56,
        // from y + 18 to y + 74.
        const float band = std::max (0.0f, (float)r.getHeight() - 24.0f);
        g.setColour (lit ? juce::Colours::black.withAlpha ((juce::uint8)0xa6)
                         : colour (kLime).withAlpha ((juce::uint8) (current ? 0xf2 : 0xb2)));
        fillBars (g, peaks, (float)r.getX() + 5.0f, ww, (float)r.getY() + 18.0f + band * 0.5f, band * 0.5f, s0, s1);
    }
    g.setColour (lit ? juce::Colours::black : colour (kText));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (juce::String (i + 1), r.getX() + 5, r.getY() + 2, std::max (0, r.getWidth() - 10),
                std::max (0, r.getHeight() - 4), juce::Justification::topLeft, true);
}

void QuavPlayView::paintPadLabels (juce::Graphics& g, int i, juce::Rectangle<int> r, bool lit)
{
    const float x = (float)r.getX(), y = (float)r.getY(), w = (float)r.getWidth(), h = (float)r.getHeight();
    g.setColour (lit ? juce::Colours::black.withAlpha ((juce::uint8)0x4c)
                     : colour (kOrange).withAlpha ((juce::uint8)0x4c));
    g.fillRect (x + 6.0f, y + 0.17f * h, w - 12.0f, 1.0f);

    juce::String first, second;
    if (mode == slots)
    {
        const int slot = poolPads[(size_t)i];
        first = juce::String (slot).paddedLeft ('0', 2);
        second = cutExtension (processor.getPoolSlotName (slot)).toUpperCase();
    }
    else if (mode == drums)
    {
        first = "T" + juce::String (i + 1);
        // Falls back from sample name to track role to EMPTY, so a drum pad is not left without a
        // second line.
        second = padSampleName (i);
        if (second.isEmpty())
            second = processor.getTrackRole (i);
        if (second.isEmpty())
            second = "EMPTY";
    }
    else
    {
        const auto chord = quav::chords::chordForDegree (chordKey, minor, sevenths, i);
        first = quav::chords::degreeLabel (i, chord.type);
        second = chord.name + (i == 7 ? "  (UP)" : "");
    }
    // The box starts 5 px under the rule and ends 5 px above the pad's bottom: at h = 100 the rule
    // is at y + 17 and the box runs from y + 22 to y + 95. Both texts share it, one held to the
    // top and the other to the bottom.
    const auto box = juce::Rectangle<float> (x + 7.0f, y + 5.0f + 0.17f * h, std::max (0.0f, w - 14.0f),
                                             std::max (0.0f, std::max (0.0f, h - 10.0f) - 0.17f * h))
                         .toNearestInt();
    g.setColour (lit ? juce::Colours::black : colour (kText));
    g.setFont (juce::Font (h >= 61.0f ? 18.0f : 13.0f, juce::Font::bold));
    g.drawText (first, box, juce::Justification::topLeft, true);
    g.setColour (lit ? juce::Colours::black.withAlpha ((juce::uint8)0xbf) : colour (kTitle));
    g.setFont (juce::Font (10.0f));
    g.drawFittedText (second, box, juce::Justification::bottomLeft, 2);
}

/*
 * Paints the marks back to front with one coordinate mapping, so a later item covers an earlier
 * one and the marks line up with the envelope. paintWaveformBody calls it last and hands over the
 * play, start and end values it used itself, so the played fill and the marks agree within one
 * paint. The mark lists and the chosen slice come from editor state filled elsewhere, and nothing
 * here changes that state.
 */
#include "editor/shell/PanelPalette.h"
#include "editor/PluginEditor.h"
#include "editor/waveform/WaveformView.h"

#include "look/Fonts.h"

// What the waveform display draws over the envelope: transient marks (only while the
// track is not sliced), the chosen slice, the playhead with its trail and the QUAV window
// with its shade, frame and IN and OUT handles.

using namespace quav::painting;

void QUAVAudioProcessorEditor::paintWaveformMarks (juce::Graphics& g, const PanelPalette& p, juce::Rectangle<int> area,
                                                   float play, float start, float end)
{
    const auto w = viewOf (area);
    const auto& a = w.a;
    const float top = (float)a.getY(), height = (float)a.getHeight();
    const auto& transients = waveformMarks.transientPositions;
    const auto& slices = waveformMarks.sliceMarkers;

    // The colour goes by place in the list: entries 0, 4, 8 and so on get the accent tick, the
    // others lime. Slice lines are drawn by paintWaveformOverview after this method returns.
    if (! transients.empty() && slices.empty())
        for (size_t m = 0; m < transients.size(); ++m)
        {
            const float xm = w.at (juce::jlimit (0.0f, 1.0f, transients[m]));
            g.setColour (m % 4 == 0 ? p.accent.withAlpha ((juce::uint8)0x8c) : p.lime.withAlpha ((juce::uint8)0x6b));
            g.fillRect (juce::Rectangle<float> (xm - 0.5f, top, 1.0f, 10.0f));
            g.setColour (p.lime.withAlpha ((juce::uint8)0x29));
            g.drawLine (xm, top + 10.0f, xm, top + height, 0.75f);
        }

    const int chosen = dragState.placeSlice;
    if (chosen >= 0 && dragState.placeTrack == selectedTrack)
    {
        // The chosen index counts in whichever list is on display. It can outlive a change of that
        // list, so it is checked against the size before use.
        const auto& list = slices.empty() ? transients : slices;
        if ((size_t)chosen < list.size())
        {
            const float from = juce::jlimit (0.0f, 1.0f, list[(size_t)chosen]);
            // A slice ends where the next one starts, and the last ends at 1: with starts 0, 0.25
            // and 0.6, choice 2 covers 0.6 to 1.
            const float to =
                (size_t)chosen + 1 < list.size() ? juce::jlimit (0.0f, 1.0f, list[(size_t)chosen + 1]) : 1.0f;
            // Equal or descending neighbours, or two starts both clamped to 1, leave no span and
            // draw nothing.
            if (from < to)
            {
                const float xa = w.at (from), wd = std::max (1.0f, w.at (to) - xa);
                g.setColour (p.lime.withAlpha ((juce::uint8)0x29));
                g.fillRect (juce::Rectangle<float> (xa, top, wd, height));
                g.setColour (p.lime.withAlpha ((juce::uint8)0xf2));
                g.fillRect (juce::Rectangle<float> (xa, top, wd, 3.0f));
                g.drawLine (xa, top, xa, top + height, 2.0f);
            }
        }
    }

    // A play value outside 0..1, such as the -1 passed with no track, draws no playhead.
    if (play >= 0.0f && play <= 1.0f)
    {
        const float xh = w.at (play);
        // Cutting the trail to the area stops it spilling out on the left. The gradient still runs
        // over the full 28 pixels, so the fade does not change near the edge.
        const auto trail = juce::Rectangle<float> (xh - 28.0f, top, 28.0f, height).getIntersection (a.toFloat());
        g.setGradientFill (juce::ColourGradient (p.accent.withAlpha ((juce::uint8)0), xh - 28.0f, 0.0f,
                                                 p.accent.withAlpha ((juce::uint8)0x38), xh, 0.0f, false));
        g.fillRect (trail);
        g.setColour (p.accent.withAlpha ((juce::uint8)0x40));
        g.fillRect (juce::Rectangle<float> (xh - 2.5f, top, 5.0f, height));
        g.setColour (p.accent.interpolatedWith (juce::Colours::white, 0.25f));
        g.fillRect (juce::Rectangle<float> (xh - 0.75f, top, 1.5f, height));
    }

    // Start and end may arrive in either order. Shade and frame use the sorted pair, while the
    // handles and labels keep xs and xe, so IN stays with start and OUT with end.
    const float xs = w.at (start), xe = w.at (end);
    const float lo = std::min (xs, xe), hi = std::max (xs, xe);
    g.setColour (juce::Colour (0xa9000000));
    if (lo > (float)a.getX())
        g.fillRect (juce::Rectangle<float> ((float)a.getX(), top, lo - (float)a.getX(), height));
    if ((float)a.getRight() > hi)
        g.fillRect (juce::Rectangle<float> (hi, top, (float)a.getRight() - hi, height));
    const juce::Rectangle<float> inside (lo, top, std::max (1.0f, hi - lo), height);
    g.setColour (p.lime.withAlpha ((juce::uint8)0x14));
    g.fillRect (inside);
    g.setColour (p.lime.withAlpha ((juce::uint8)0xbf));
    g.drawRect (inside, 1.0f);
    g.setColour (p.accent);
    g.fillRect (juce::Rectangle<float> (xs - 2.0f, top - 4.0f, 4.0f, height + 8.0f));
    g.setColour (p.lime);
    g.fillRect (juce::Rectangle<float> (xe - 2.0f, top - 4.0f, 4.0f, height + 8.0f));
    if (hi - lo > 100.0f)
        drawPanelText (g, "QUAV / DRAG", { (int)lo, a.getY(), (int)(hi - lo), 18 },
                       lookAndFeel.skinColour (juce::Colour (0xff282825), true), quav::panelFont (10.0f),
                       juce::Justification::centred);
    drawPanelText (g, "IN", { (int)xs + 6, a.getY() - 17, 24, 12 }, p.accent, quav::panelFont (9.0f),
                   juce::Justification::centredLeft);
    // This box ends 17 pixels below the area, and waveformPaintArea repaints 18 below it. A lower
    // label needs that margin raised too.
    drawPanelText (g, "OUT", { (int)xe - 34, a.getBottom() + 5, 30, 12 }, p.lime, quav::panelFont (9.0f),
                   juce::Justification::centredRight);
}

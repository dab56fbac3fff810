/*
 * Paints the sample box from data gathered beforehand. paintWaveformOverview is the entry: it
 * draws the title, then either a bare guide line with a hint or the full body, and finally the
 * drop zone and slice lines on top. paintWaveformBody sets up the envelope layers, takes the still
 * part from a cached picture when it can, fills the played part and ends with paintWaveformMarks.
 * The cached part is redrawn by key, so whatever is added to it must have its inputs in stillKey
 * as well.
 */
#include "editor/shell/PaintCaches.h"
#include "editor/shell/PanelPalette.h"
#include "editor/PluginEditor.h"
#include "editor/waveform/WaveformView.h"

#include "look/Fonts.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/SampleNames.h"

#include <bit>
#include <cmath>
#include <cstdint>

// The sample box: the selected track's sample as an envelope with its RMS band, scaled by
// the sample gain, the QUAV window with its handles, transient or slice marks, the chosen
// slice, the played part and the playhead, and the drop hint while a file is dragged over.
// The columns come from the overview refresh; this only draws.

using namespace quav::painting;

namespace
{
void text (juce::Graphics& g, const juce::String& s, juce::Rectangle<int> box, juce::Colour c, float height, bool bold,
           juce::Justification just, bool ellipsis = true)
{
    drawPanelText (g, s, box, c, quav::panelFont (height, bold), just, ellipsis);
}

// The centre line.
void paintGuide (juce::Graphics& g, const PanelPalette& p, const WaveView& w)
{
    g.setColour (p.muted.withMultipliedAlpha (0.6f));
    if (w.a.getWidth() > 0)
        g.fillRect (juce::Rectangle<float> ((float)w.a.getX(), w.cy, (float)w.a.getWidth(), 1.0f));
}

// The centre line, the sixteenth lines and the dotted half-level lines under the envelope.
void paintGrid (juce::Graphics& g, const PanelPalette& p, const WaveView& w)
{
    paintGuide (g, p, w);
    const auto& a = w.a;
    const auto grid = p.muted;
    for (int k = 1; k < 16; ++k)
    {
        // Every fourth line is stronger, which marks the quarters. With x0 = 15 and a span of 320,
        // k = 4 falls at 4 * 320 / 16 + 15 = 95.
        g.setColour (grid.withAlpha ((juce::uint8) (k % 4 == 0 ? 0x1a : 0x0b)));
        if (a.getHeight() > 0)
            g.fillRect (juce::roundToInt ((float)k * w.span / 16.0f + w.x0), a.getY(), 1, a.getHeight());
    }
    g.setColour (grid.withAlpha ((juce::uint8)0x0f));
    for (const float level : { 0.5f, -0.5f })
    {
        const int y = juce::roundToInt (w.cy - level * w.amp);
        // Dots are 2 pixels wide and start every 6 pixels; the last is shortened so that it does
        // not pass the end of the span.
        for (float xx = w.x0; xx < w.x0 + w.span; xx += 6.0f)
            g.fillRect (juce::Rectangle<float> (xx, (float)y, std::min (2.0f, w.x0 + w.span - xx), 1.0f));
    }
}

// Everything the still layers' pixels depend on besides the face: the columns, the gain,
// the area and the colours.
FacePicture::Key stillKey (const quav::WaveformOverview& o, const WaveView& w, float gain, const PanelPalette& p)
{
    const auto& a = w.a;
    // The version stands in for the column data, since refreshWaveformOverview raises it whenever
    // it replaces the columns. The gain goes in as its bit pattern, so even a tiny change gives a
    // new key, where a cast to an integer would merge 0.5 and 0.9. The two closing zeros carry no
    // information.
    return { o.version,
             (std::int64_t)std::bit_cast<std::uint32_t> (gain),
             a.getX(),
             a.getY(),
             a.getWidth(),
             a.getHeight(),
             (std::int64_t)p.ink.getARGB(),
             (std::int64_t)p.lime.getARGB(),
             (std::int64_t)p.accent.getARGB(),
             (std::int64_t)p.muted.getARGB(),
             0,
             0 };
}
} // namespace

// Tries three cases in order: no loaded name, where a missing sample's name is shown if there is
// one; a loaded sample whose file is gone; and the plain name.
juce::String QUAVAudioProcessorEditor::waveformSampleTitle() const
{
    const int t = selectedTrack;
    const auto name = trackSelected() ? audioProcessor.getTrackSampleName (t).toUpperCase() : juce::String();
    if (name.isEmpty())
    {
        const auto missing =
            trackSelected() ? quav::fileStemOfPath (audioProcessor.getMissingSampleName (t)) : juce::String();
        return missing.isEmpty()
                   ? juce::String ("NO SAMPLE")
                   : quav::markGoneFile (missing.toUpperCase(), true) + "  |  " + quav::kMissingSampleWords;
    }
    // Only a selected track can give a non-empty name, so t is a usable index here without another
    // check.
    if (audioProcessor.isTrackSampleFileGone (t))
        return quav::markGoneFile (name, true) + "  |  " + quav::kGoneFileWords;
    return name;
}

void QUAVAudioProcessorEditor::paintWaveformOverview (juce::Graphics& g)
{
    const auto p = resolvePalette (lookAndFeel);
    const auto w = viewOf (waveformMarks.area);
    const auto& a = w.a;
    const int t = selectedTrack;
    const auto& o = waveformOverview;

    // Title.
    const juce::Rectangle<int> title (a.getX(), a.getY() - 23, a.getWidth(), 16);
    // Slot 0 means the track plays no named pool slot, so the title shows the track's own sample.
    if (o.poolSlot < 1)
    {
        text (g, "04 / QUAV    " + waveformSampleTitle(), title, p.muted, 9.5f, false,
              juce::Justification::centredLeft);
    }
    else
        text (g,
              "04 / QUAV    POOL " + juce::String (o.poolSlot) + "  |  " +
                  audioProcessor.getPoolSlotName (o.poolSlot).toUpperCase(),
              title, lookAndFeel.skinColour (juce::Colour (0xffc8db45), false), 9.5f, false,
              juce::Justification::centredLeft);

    // Without peaks the body is skipped as a whole, so neither the window handles nor the playhead
    // appear. The load hint gives way to the drop hint, which would be drawn in the same place.
    if (o.peaks.empty())
    {
        paintGuide (g, p, w);
        if (! dropOverWaveform)
            text (g, "DROP AUDIO / LOAD SOURCE", a, lookAndFeel.skinColour (juce::Colour (0xff77756b), true), 11.0f,
                  false, juce::Justification::centred);
    }
    else
        paintWaveformBody (g, p, w.a);

    if (dropOverWaveform)
    {
        const auto zone = a.expanded (4);
        g.setColour (p.lime.withAlpha ((juce::uint8)0x1a));
        g.fillRect (zone);
        g.setColour (p.lime);
        g.drawRect (zone, 2);
        text (g, dropHintText (t), a, p.lime, 12.0f, true, juce::Justification::centred);
    }

    const auto& slices = waveformMarks.sliceMarkers;
    // Drawn after the body, so the lines and numbers stay clear of the shade outside the window.
    // The first slice is set apart by colour and thickness, and the numbers count from 1.
    for (size_t k = 0; k < slices.size(); ++k)
    {
        const float xk = w.at (juce::jlimit (0.0f, 1.0f, slices[k]));
        const auto c = k == 0 ? p.accent.withAlpha ((juce::uint8)0xf2)
                              : lookAndFeel.skinColour (juce::Colour (0xfff0efec), true).withAlpha ((juce::uint8)0xd1);
        g.setColour (c);
        g.drawLine (xk, (float)a.getY(), xk, (float)a.getBottom(), k == 0 ? 1.8f : 1.25f);
        g.fillRect (juce::Rectangle<float> (xk - 1.5f, (float)a.getY(), 3.0f, 5.0f));
        text (g, juce::String ((int)k + 1), { (int)(xk + 3.0f), a.getY() + 3, 22, 11 }, c, 9.0f, false,
              juce::Justification::centredLeft, false);
    }
}

// Reads the gain, playhead and window once at the top and uses those values throughout, because
// the gain and playhead are atomics that can change during the paint.
void QUAVAudioProcessorEditor::paintWaveformBody (juce::Graphics& g, const quav::painting::PanelPalette& p,
                                                  juce::Rectangle<int> area)
{
    const auto w = viewOf (area);
    const auto& a = w.a;
    const int t = selectedTrack;
    const bool hasTrack = trackSelected();
    const auto& o = waveformOverview;

    const float gainDb = hasTrack ? audioProcessor.sampleGainDb[(size_t)t].load() : 0.0f;
    // Decibels become a linear factor: 0 dB gives 1, -6 dB about 0.5, and -100 dB or less counts
    // as silence and gives exactly 0.
    const float v = ! hasTrack ? 1.0f : gainDb <= -100.0f ? 0.0f : std::pow (10.0f, gainDb / 20.0f);
    const float play = hasTrack ? audioProcessor.playheadDisplay[(size_t)t].load() : -1.0f;
    const bool playingNow = play >= 0.0f && play <= 1.0f;
    const float start = hasTrack ? audioProcessor.getQuavStart (t) : 0.0f;
    const float end = hasTrack ? audioProcessor.getQuavEnd (t) : 1.0f;

    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Has to run before envelope(), drawUnder and drawOver below, which use what it makes.
    waveformLayers.prepare (o, w, v, p, pixelScale);
    // Taking the smaller of play and start makes the played part empty while the playhead is
    // before the window: xs then equals xp and the test below fails.
    const float xp = w.at (play), xs = w.at (std::min (play, start));
    const bool played = playingNow && ! waveformLayers.envelope().isEmpty() && xp > xs + 1.0f;

    // The layers under and over the played part lie still between sample, gain and skin
    // changes: with nothing played between them they are one picture with the face, else
    // the lower one is.
    const auto key = stillKey (o, w, v, p);
    const auto pictureArea = a.expanded (4);
    auto& caches = quav::painting::paintCaches();
    // The two pictures share the same key but differ in content, as only the still one holds the
    // outline. They need separate cache entries, or a picture with the outline could be reused
    // beneath the played fill.
    auto& face = played ? caches.waveformBase : caches.waveformStill;
    const bool fromPicture = face.draw (g, backgroundCache, getLocalBounds(), pictureArea, key,
                                        [&] (juce::Graphics& pg)
                                        {
                                            paintGrid (pg, p, w);
                                            waveformLayers.drawUnder (pg);
                                            if (! played)
                                                waveformLayers.drawOver (pg);
                                        });
    // The picture was not used, so the same grid and lower layer are drawn straight to the screen.
    // The outline is left for the step after the played fill.
    if (! fromPicture)
    {
        paintGrid (g, p, w);
        waveformLayers.drawUnder (g);
    }
    if (played)
    {
        // The clip must be undone before the outline and the marks, which reach beyond the played
        // part.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (juce::roundToInt (xs), a.getY(), juce::roundToInt (xp - xs), a.getHeight());
        g.setGradientFill (juce::ColourGradient (p.lime.withAlpha ((juce::uint8)0x0d), xs, 0.0f,
                                                 p.lime.withAlpha ((juce::uint8)0x6b), xp, 0.0f, false));
        g.fillPath (waveformLayers.envelope());
    }
    // The outline belongs above the played fill. It is skipped in just one case, when nothing is
    // played and the picture already contains it.
    if (played || ! fromPicture)
        waveformLayers.drawOver (g);

    paintWaveformMarks (g, p, area, play, start, end);
}

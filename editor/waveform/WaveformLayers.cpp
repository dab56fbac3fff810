/*
 * Renders a waveform into two transparent images, one for the glow, body and RMS band and one for
 * the outline and clip marks, so that repaints can reuse them. Preparing builds the paths from the
 * overview's columns, strokes and fills them into the images, and remembers a key of its inputs; a
 * call with the same key returns at once. Drawing maps an image back to panel coordinates with the
 * scale and origin stored by that preparation, so it has to come after it.
 */
#include "editor/waveform/WaveformLayers.h"

#include <cmath>

namespace quav::painting
{
namespace
{
// Room round the area for the glow stroke.
constexpr int kMargin = 4;

juce::uint8 alphaTimes (float factor, juce::Colour c)
{
    // The factor scales the colour's own alpha, so a translucent ink stays in proportion: 0.3 of
    // 200 is 60. The cap keeps factors above 1 from wrapping round in the 8-bit result.
    return (juce::uint8)std::min (255, juce::roundToInt (factor * (float)c.getAlpha()));
}

// The envelope and RMS band of the columns, scaled by the gain factor v, and the x of every
// column after the first whose value clips.
std::vector<float> buildShapes (const WaveformOverview& o, const WaveView& w, float v, juce::Path& envelope,
                                juce::Path& band)
{
    // The shortest of the three arrays sets the column count, so no index runs past an end. It
    // must be at least 2, since x divides by n - 1; prepare checks this first.
    const size_t n = std::min ({ o.minima.size(), o.maxima.size(), o.rms.size() });
    std::vector<float> clips;
    const auto x = [&w, n] (size_t i) { return w.x0 + (float)i * w.span / (float)(n - 1); };
    // Panel y grows downwards, so positive peaks are subtracted from the centre. The half-pixel
    // limits here and in bottom keep a silent column 1 px tall instead of vanishing.
    const auto top = [&] (size_t i)
    { return std::min (w.cy - 0.5f, w.cy - juce::jlimit (-1.0f, 1.0f, o.maxima[i] * v) * w.amp); };
    const auto bottom = [&] (size_t i)
    { return std::max (w.cy + 0.5f, w.cy - juce::jlimit (-1.0f, 1.0f, o.minima[i] * v) * w.amp); };
    const auto level = [&] (size_t i) { return std::min (o.rms[i] * v, 1.0f) * w.amp; };

    envelope.preallocateSpace ((int)n * 6 + 8);
    band.preallocateSpace ((int)n * 6 + 8);
    envelope.startNewSubPath (x (0), top (0));
    band.startNewSubPath (x (0), w.cy - level (0));
    for (size_t i = 1; i < n; ++i)
    {
        envelope.lineTo (x (i), top (i));
        band.lineTo (x (i), w.cy - level (i));
        // The test uses the scaled value before clamping: 0.8 at a gain of 1.5 is 1.2 and clips,
        // while exactly 1.0 does not.
        if (std::abs (o.maxima[i] * v) > 1.0f || std::abs (o.minima[i] * v) > 1.0f)
            clips.push_back (x (i));
    }
    // The way back along the lower side turns each line into a closed outline. Decrementing inside
    // the condition lets the unsigned index reach 0 and stop.
    for (size_t i = n; i-- > 0;)
    {
        envelope.lineTo (x (i), bottom (i));
        band.lineTo (x (i), w.cy + level (i));
    }
    envelope.closeSubPath();
    band.closeSubPath();
    return clips;
}
} // namespace

void WaveformLayers::clear()
{
    // Emptying the key as well makes the next prepare rebuild, because a built key contains
    // separators and is never empty.
    under = over = {};
    envelopePath.clear();
    key.clear();
}

void WaveformLayers::prepare (const WaveformOverview& o, const WaveView& w, float v, const PanelPalette& p,
                              float pixelScale)
{
    const auto a = w.a;
    // Anything further that comes to affect the drawing has to join this key, or the old images
    // would stay in use after it changes.
    const auto newKey = juce::String (o.version) + "|" + juce::String (v) + "|" + a.toString() + "|" +
                        juce::String::toHexString ((juce::int64)p.ink.getARGB()) +
                        juce::String::toHexString ((juce::int64)p.lime.getARGB()) +
                        juce::String::toHexString ((juce::int64)p.accent.getARGB()) + "|" + juce::String (pixelScale);
    if (newKey == key)
        return;
    clear();
    // The key is stored before the data check, so an unusable overview is not tried again on each
    // call. The images stay invalid and draw skips them.
    key = newKey;
    if (std::min ({ o.minima.size(), o.maxima.size(), o.rms.size() }) < 2 || a.isEmpty())
        return;

    juce::Path band;
    const auto clips = buildShapes (o, w, v, envelopePath, band);
    // Draw divides by the scale, so zero or less is replaced by 1.
    scale = pixelScale > 0.0f ? pixelScale : 1.0f;
    origin = { (float)(a.getX() - kMargin), (float)(a.getY() - kMargin) };
    // The image covers the area plus the margin in device pixels: 1080 px at scale 2 needs (1080 +
    // 8) * 2 = 2176.
    const int iw = juce::roundToInt ((float)(a.getWidth() + 2 * kMargin) * scale);
    const int ih = juce::roundToInt ((float)(a.getHeight() + 2 * kMargin) * scale);
    // Translation comes before scaling, so the area's left edge lands 4 px in, which is pixel 8 at
    // scale 2.
    const auto toImage = juce::AffineTransform::translation (-origin.x, -origin.y).scaled (scale);

    under = juce::Image (juce::Image::ARGB, iw, ih, true);
    {
        juce::Graphics g (under);
        g.addTransform (toImage);
        g.setColour (p.ink.withAlpha (alphaTimes (0.1f, p.ink)));
        // The 5 px stroke reaches 2.5 px outside the path, which the 4 px margin holds without
        // cutting it off.
        g.strokePath (envelopePath,
                      juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (p.ink.withAlpha (alphaTimes (0.16f, p.ink)));
        g.strokePath (envelopePath,
                      juce::PathStrokeType (2.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        juce::ColourGradient body (p.ink.withAlpha (alphaTimes (0.3f, p.ink)), 0.0f, (float)a.getY(),
                                   p.ink.withAlpha (alphaTimes (0.3f, p.ink)), 0.0f, (float)a.getBottom(), false);
        // The body is densest at mid-height, 0.78 of the ink's alpha, and fades to 0.3 at the top
        // and bottom of the area.
        body.addColour (0.5, p.ink.withAlpha (alphaTimes (0.78f, p.ink)));
        g.setGradientFill (body);
        g.fillPath (envelopePath);
        const auto rms = p.ink.interpolatedWith (p.lime, 0.45f).interpolatedWith (juce::Colours::white, 0.15f);
        g.setColour (rms.withMultipliedAlpha (0.6f));
        g.fillPath (band);
    }

    // Same size and transform as the lower image, so the two line up pixel for pixel even when
    // drawn separately.
    over = juce::Image (juce::Image::ARGB, iw, ih, true);
    {
        juce::Graphics g (over);
        g.addTransform (toImage);
        g.setColour (p.ink.withAlpha (alphaTimes (0.95f, p.ink)));
        g.strokePath (envelopePath, juce::PathStrokeType (0.8f));
        g.setColour (p.accent);
        for (const float x : clips)
        {
            // Each clipped column gets a tick 1 px wide and 4 px high at both the top and bottom
            // edge, centred on its x.
            g.fillRect (juce::Rectangle<float> (x - 0.5f, (float)a.getY(), 1.0f, 4.0f));
            g.fillRect (juce::Rectangle<float> (x - 0.5f, (float)a.getBottom() - 4.0f, 1.0f, 4.0f));
        }
    }
}

void WaveformLayers::draw (juce::Graphics& g, const juce::Image& image) const
{
    // Images take the opacity of the colour last set; these are drawn whole.
    g.setOpacity (1.0f);
    // This undoes the transform used in prepare: at scale 2, pixel 8 shrinks to 4, and adding the
    // origin gives the area's left edge again.
    if (image.isValid())
        g.drawImageTransformed (image, juce::AffineTransform::scale (1.0f / scale).translated (origin.x, origin.y));
}
} // namespace quav::painting

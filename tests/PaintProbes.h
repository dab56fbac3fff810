#pragma once

// Helpers for tests that paint a control into an image and read pixels at points computed
// from the drawing rules.
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace quav::test
{
// An opaque canvas of one colour.
inline juce::Image canvas (int width, int height, juce::Colour background = juce::Colour (0xff000000))
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.fillAll (background);
    return image;
}

// Paints into a fresh canvas with the given scale (device pixels per logical pixel).
inline juce::Image paintScaled (int width, int height, float scale, const std::function<void (juce::Graphics&)>& paint,
                                juce::Colour background = juce::Colour (0xff000000))
{
    auto image = canvas ((int)std::ceil (width * scale), (int)std::ceil (height * scale), background);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    paint (g);
    return image;
}

inline int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// How many pixels of `area` lie within `tolerance` of `colour`.
inline int pixelsNear (const juce::Image& image, juce::Rectangle<int> area, juce::Colour colour, int tolerance = 24)
{
    int n = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            n += channelDistance (image.getPixelAt (x, y), colour) < tolerance ? 1 : 0;
    return n;
}

// Writes `image` as a PNG to the file the environment variable names, when it is set, for a
// person to look at; true when nothing was asked or the file was written.
inline bool saveScreenshotIfAsked (const char* variable, const juce::Image& image)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (variable, {});
    if (path.isEmpty())
        return true;
    juce::File target (path);
    target.deleteFile();
    juce::FileOutputStream out (target);
    juce::PNGImageFormat png;
    return out.openedOk() && png.writeImageToStream (image, out);
}

inline std::string hex (juce::Colour c)
{
    return juce::String::toHexString ((juce::int64)c.getARGB()).toStdString();
}

// How much of `ink` a pixel holds over `background`, 0..1 (projection on the colour line).
inline double inkShare (juce::Colour pixel, juce::Colour background, juce::Colour ink)
{
    const double dr = ink.getRed() - background.getRed(), dg = ink.getGreen() - background.getGreen(),
                 db = ink.getBlue() - background.getBlue();
    const double len = dr * dr + dg * dg + db * db;
    if (len == 0.0)
        return 0.0;
    const double t = ((pixel.getRed() - background.getRed()) * dr + (pixel.getGreen() - background.getGreen()) * dg +
                      (pixel.getBlue() - background.getBlue()) * db) /
                     len;
    return std::clamp (t, 0.0, 1.0);
}

// The summed ink share along a run of pixels: the width of a line crossed by the run.
inline double inkAcross (const juce::Image& image, juce::Point<int> from, juce::Point<int> step, int count,
                         juce::Colour background, juce::Colour ink)
{
    double sum = 0.0;
    for (int i = 0; i < count; ++i)
    {
        const auto p = from + step * i;
        sum += inkShare (image.getPixelAt (p.x, p.y), background, ink);
    }
    return sum;
}
} // namespace quav::test

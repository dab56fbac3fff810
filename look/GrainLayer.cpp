#include "look/GrainLayer.h"

#include <algorithm>

namespace quav::look
{
namespace
{
// The byte loop below is the whole cost; GCC vectorises it only when asked.
#if defined(__GNUC__) && ! defined(__clang__)
#define QUAV_VECTORISE __attribute__ ((optimize ("tree-vectorize")))
#else
#define QUAV_VECTORISE
#endif

// What blending a premultiplied pixel gives: c + d * (256 - a) / 256 rounded down, written
// as d - ceil (d * a / 256) so every term stays a byte-sized product. The rows do not
// overlap, which lets the compiler handle many bytes per step.
QUAV_VECTORISE void blendRow (std::uint8_t* __restrict d, const std::uint8_t* __restrict c,
                              const std::uint8_t* __restrict a, size_t bytes)
{
    for (size_t i = 0; i < bytes; ++i)
    {
        const std::uint16_t under = d[i];
        const std::uint16_t mixed = (std::uint16_t) (c[i] + under - ((under * a[i] + 255) >> 8));
        d[i] = (std::uint8_t) (mixed > 255 ? 255 : mixed);
    }
}
} // namespace

void GrainLayer::clear()
{
    width = height = 0;
    channel.clear();
    alpha.clear();
}

void GrainLayer::set (const juce::Image& grain)
{
    clear();
    if (! grain.isValid())
        return;
    const auto argb = grain.convertedToFormat (juce::Image::ARGB);
    const juce::Image::BitmapData data (argb, juce::Image::BitmapData::readOnly);
    width = data.width;
    height = data.height;
    const auto bytes = (size_t)width * (size_t)height * 3;
    channel.resize (bytes);
    alpha.resize (bytes);
    // Laid out in the byte order of an RGB pixel, so a row of grain lines up with a row of
    // the target byte for byte.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const auto& pixel = *reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y));
            auto* c = channel.data() + ((size_t)y * (size_t)width + (size_t)x) * 3;
            auto* a = alpha.data() + ((size_t)y * (size_t)width + (size_t)x) * 3;
            c[juce::PixelRGB::indexR] = pixel.getRed();
            c[juce::PixelRGB::indexG] = pixel.getGreen();
            c[juce::PixelRGB::indexB] = pixel.getBlue();
            std::fill (a, a + 3, pixel.getAlpha());
        }
}

void GrainLayer::applyTo (juce::Image& target, juce::Rectangle<int> area) const
{
    area = area.getIntersection (getBounds()).getIntersection (target.getBounds());
    if (area.isEmpty() || target.getFormat() != juce::Image::RGB)
        return;
    juce::Image::BitmapData data (target, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                  juce::Image::BitmapData::readWrite);
    if (data.pixelStride != 3)
        return;
    const auto rowBytes = (size_t)area.getWidth() * 3;
    for (int y = 0; y < area.getHeight(); ++y)
    {
        const auto start = ((size_t)(area.getY() + y) * (size_t)width + (size_t)area.getX()) * 3;
        blendRow (data.getLinePointer (y), channel.data() + start, alpha.data() + start, rowBytes);
    }
}
} // namespace quav::look

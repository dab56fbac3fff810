#include "look/TextPictures.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>

namespace quav::look
{
namespace
{
// Room round the glyph boxes: outlines reach a little past their advance, and the edge
// pixels are blended.
constexpr int kMargin = 3;
// Past this many pictures the cache starts again: the strings left are mostly gone from
// the panel, and a fresh fill costs one direct draw per string shown.
constexpr size_t kMaxPictures = 1536;

enum class Layout
{
    fitted,
    line,
    lineWithEllipsis
};

struct TextKey
{
    juce::String text, typeface, style;
    float height = 0.0f, horizontalScale = 1.0f, kerning = 0.0f;
    bool underlined = false;
    juce::uint32 colour = 0;
    juce::Rectangle<float> area;
    int justification = 0, maximumLines = 0;
    float minimumScale = 0.0f, shiftY = 0.0f;
    Layout layout = Layout::fitted;

    bool operator== (const TextKey&) const = default;
};

struct TextKeyHash
{
    size_t operator() (const TextKey& k) const noexcept
    {
        std::uint64_t h = (std::uint64_t)k.text.hashCode64();
        const auto mix = [&h] (std::uint64_t v) { h = (h ^ v) * 0x100000001b3ull; };
        mix ((std::uint64_t)k.typeface.hashCode64());
        mix (std::bit_cast<std::uint32_t> (k.height));
        mix (k.colour);
        mix (std::bit_cast<std::uint32_t> (k.area.getX()));
        mix (std::bit_cast<std::uint32_t> (k.area.getY()));
        mix (std::bit_cast<std::uint32_t> (k.area.getWidth()));
        mix (std::bit_cast<std::uint32_t> (k.area.getHeight()));
        mix ((std::uint64_t)k.justification << 8 | (std::uint64_t)k.layout);
        return (size_t)h;
    }
};

struct Picture
{
    juce::Image image;
    juce::Point<int> origin;
};

bool picturesEnabled = true;

std::unordered_map<TextKey, Picture, TextKeyHash>& pictures()
{
    static std::unordered_map<TextKey, Picture, TextKeyHash> made;
    return made;
}

// The glyphs laid out exactly as the Graphics call of the same layout lays them out.
juce::GlyphArrangement arrange (const TextKey& k, const juce::Font& font)
{
    juce::GlyphArrangement glyphs;
    const auto& a = k.area;
    if (k.layout == Layout::fitted)
    {
        glyphs.addFittedText (font, k.text, a.getX(), a.getY(), a.getWidth(), a.getHeight(),
                              juce::Justification (k.justification), k.maximumLines, k.minimumScale);
        return glyphs;
    }
    glyphs.addCurtailedLineOfText (font, k.text, 0.0f, 0.0f, a.getWidth(), k.layout == Layout::lineWithEllipsis);
    glyphs.justifyGlyphs (0, glyphs.getNumGlyphs(), a.getX(), a.getY(), a.getWidth(), a.getHeight(),
                          juce::Justification (k.justification));
    return glyphs;
}

Picture render (const TextKey& k, const juce::Font& font, juce::Colour colour)
{
    const auto glyphs = arrange (k, font);
    Picture picture;
    if (glyphs.getNumGlyphs() == 0)
        return picture;
    const auto box = glyphs.getBoundingBox (0, -1, true)
                         .translated (0.0f, k.shiftY)
                         .getSmallestIntegerContainer()
                         .expanded (kMargin);
    if (box.isEmpty())
        return picture;
    picture.origin = box.getPosition();
    picture.image = juce::Image (juce::Image::ARGB, box.getWidth(), box.getHeight(), true);
    juce::Graphics g (picture.image);
    g.setColour (colour);
    g.setFont (font);
    // Whole-pixel moves keep each glyph's sub-pixel position, so its edges are filled as
    // they are on the panel.
    glyphs.draw (g, juce::AffineTransform::translation ((float)-box.getX(), k.shiftY - (float)box.getY()));
    return picture;
}

// The smallest part of a picture holding every pixel that is not fully transparent. A clear
// pixel leaves what lies under it exactly as it was, and the line box round capitals is
// mostly clear, so the rest need not be blended on every paint.
juce::Rectangle<int> inkBounds (const juce::Image& image)
{
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int left = data.width, right = -1, top = data.height, bottom = -1;
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
            if (reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() != 0)
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return right < left ? juce::Rectangle<int>()
                        : juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1);
}

// The picture cut down to its ink, as a picture of its own (a clipped image would keep the
// whole one alive).
Picture trimmed (Picture picture)
{
    if (! picture.image.isValid())
        return picture;
    const auto ink = inkBounds (picture.image);
    if (ink.isEmpty())
        return {};
    if (ink == picture.image.getBounds())
        return picture;
    Picture cut;
    cut.origin = picture.origin + ink.getPosition();
    cut.image = juce::Image (juce::Image::ARGB, ink.getWidth(), ink.getHeight(), false);
    const juce::Image::BitmapData from (picture.image, ink.getX(), ink.getY(), ink.getWidth(), ink.getHeight());
    juce::Image::BitmapData to (cut.image, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < ink.getHeight(); ++y)
        std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t)ink.getWidth() * (size_t)from.pixelStride);
    return cut;
}

void drawDirect (juce::Graphics& g, const TextKey& k)
{
    const juce::Graphics::ScopedSaveState saved (g);
    g.addTransform (juce::AffineTransform::translation (0.0f, k.shiftY));
    if (k.layout == Layout::fitted)
        g.drawFittedText (k.text, k.area.toNearestInt(), juce::Justification (k.justification), k.maximumLines,
                          k.minimumScale);
    else
        g.drawText (k.text, k.area, juce::Justification (k.justification), k.layout == Layout::lineWithEllipsis);
}

void draw (juce::Graphics& g, TextKey&& key, const juce::Font& font, juce::Colour colour, juce::Rectangle<int> reach)
{
    g.setColour (colour);
    g.setFont (font);
    if (key.text.isEmpty() || ! g.clipRegionIntersects (reach) || colour.isTransparent())
        return;
    if (! picturesEnabled || g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f)
    {
        drawDirect (g, key);
        return;
    }
    auto& made = pictures();
    auto found = made.find (key);
    if (found == made.end())
    {
        if (made.size() >= kMaxPictures)
            made.clear();
        auto picture = trimmed (render (key, font, colour));
        found = made.emplace (std::move (key), std::move (picture)).first;
    }
    const auto& picture = found->second;
    if (! picture.image.isValid())
        return;
    // A picture is drawn at the colour's opacity; it carries the colour's own already.
    g.setOpacity (1.0f);
    g.drawImageAt (picture.image, picture.origin.x, picture.origin.y);
    g.setColour (colour);
}

TextKey keyOf (const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    TextKey k;
    k.text = text;
    k.typeface = font.getTypefaceName();
    k.style = font.getTypefaceStyle();
    k.height = font.getHeight();
    k.horizontalScale = font.getHorizontalScale();
    k.kerning = font.getExtraKerningFactor();
    k.underlined = font.isUnderlined();
    k.colour = colour.getARGB();
    return k;
}
} // namespace

void drawFittedText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                     juce::Rectangle<int> area, juce::Justification justification, int maximumLines,
                     float minimumHorizontalScale, float shiftY)
{
    if (area.isEmpty())
    {
        g.setColour (colour);
        g.setFont (font);
        return;
    }
    auto key = keyOf (text, font, colour);
    key.area = area.toFloat();
    key.justification = justification.getFlags();
    key.maximumLines = maximumLines;
    key.minimumScale = minimumHorizontalScale;
    key.shiftY = shiftY;
    key.layout = Layout::fitted;
    // The shift is applied to the clip test as a translation of the context would.
    const auto reach = shiftY == 0.0f ? area : area.toFloat().translated (0.0f, shiftY).getSmallestIntegerContainer();
    draw (g, std::move (key), font, colour, reach);
}

void drawText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
               juce::Rectangle<float> area, juce::Justification justification, bool useEllipsesIfTooBig)
{
    auto key = keyOf (text, font, colour);
    key.area = area;
    key.justification = justification.getFlags();
    key.layout = useEllipsesIfTooBig ? Layout::lineWithEllipsis : Layout::line;
    draw (g, std::move (key), font, colour, area.getSmallestIntegerContainer());
}

size_t cachedTextPictures()
{
    return pictures().size();
}

void clearTextPictures()
{
    pictures().clear();
}

void setTextPicturesEnabled (bool enabled)
{
    picturesEnabled = enabled;
}
} // namespace quav::look

/*
 * Builds a skin's colours from a photo. The image is read on a fixed grid, the samples are grouped
 * into clusters of similar colour, and the mean lightness decides between a light and a dark skin.
 * One large cluster on the skin's own side and one from the opposite end of the lightness scale
 * then supply hue and saturation for nine palette slots, while the most colourful clusters supply
 * the two accents. The steps pass their results along as values and share no state, but the
 * pickers rely on the sample counts left by the clustering.
 */
#include "look/SkinFromPhoto.h"

#include <algorithm>
#include <cmath>

namespace quav::photoskin
{
namespace
{
struct Channels
{
    float r, g, b; // 0..1
};

Channels channelsOf (juce::uint32 argb)
{
    return { (float)((argb >> 16) & 0xff) / 255.0f, (float)((argb >> 8) & 0xff) / 255.0f,
             (float)(argb & 0xff) / 255.0f };
}

int maxChannel (juce::uint32 argb)
{
    return (int)std::max ({ (argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff });
}

int minChannel (juce::uint32 argb)
{
    return (int)std::min ({ (argb >> 16) & 0xff, (argb >> 8) & 0xff, argb & 0xff });
}

juce::uint32 opaqueRgb (float r, float g, float b)
{
    const auto byte = [] (float v) { return (juce::uint32)juce::jlimit (0, 255, juce::roundToInt (v * 255.0f)); };
    return 0xff000000u | (byte (r) << 16) | (byte (g) << 8) | byte (b);
}

// HSL to an opaque colour; hue as a fraction of the circle.
juce::uint32 fromHsl (float hue, float saturation, float lightness)
{
    const float c = (1.0f - std::abs (2.0f * lightness - 1.0f)) * saturation;
    const float h6 = (hue - std::floor (hue)) * 6.0f;
    const float x = c * (1.0f - std::abs (std::fmod (h6, 2.0f) - 1.0f));
    // Added to all three channels, m lifts them to the requested lightness: with lightness 0.5 and
    // saturation 1, c is 1 and m is 0; with lightness 0.9 and saturation 0.5, c is 0.1 and m is
    // 0.85.
    const float m = lightness - c / 2.0f;
    float r = 0, g = 0, b = 0;
    // The remainder matters when a tiny negative hue rounds up to a full turn: h6 is then 6 and
    // must count as sector 0.
    switch ((int)h6 % 6)
    {
        case 0: r = c, g = x; break;
        case 1: r = x, g = c; break;
        case 2: g = c, b = x; break;
        case 3: g = x, b = c; break;
        case 4: r = x, b = c; break;
        default: r = c, b = x; break;
    }
    return opaqueRgb (r + m, g + m, b + m);
}

juce::uint32 fromHsb (float hue, float saturation, float brightness)
{
    // Hues past a full turn are wrapped here, so callers may add an offset without checking.
    return juce::Colour (hue - std::floor (hue), saturation, brightness, 1.0f).getARGB() | 0xff000000u;
}

float squaredDistance (juce::uint32 a, juce::uint32 b)
{
    const auto x = channelsOf (a), y = channelsOf (b);
    return (x.r - y.r) * (x.r - y.r) + (x.g - y.g) * (x.g - y.g) + (x.b - y.b) * (x.b - y.b);
}

int nearestCluster (const Clusters& clusters, juce::uint32 sample)
{
    int best = 0;
    float bestDistance = squaredDistance (clusters[0].centre, sample);
    for (int k = 1; k < kClusterCount; ++k)
        if (const float d = squaredDistance (clusters[(size_t)k].centre, sample); d < bestDistance)
            best = k, bestDistance = d; // a tie keeps the lower index
    return best;
}

// Needs a count above 0. The mean is rounded to bytes, so each pass starts from centres that are
// real 8-bit colours.
juce::uint32 meanCentre (const Cluster& c)
{
    const auto mean = [&c] (double sum) { return (float)(sum / c.count); };
    return opaqueRgb (mean (c.red), mean (c.green), mean (c.blue));
}

// Takes the shorter way round the circle: 0.95 and 0.05 are 0.1 apart, not 0.9. Both hues must lie
// in 0..1.
float hueDistance (float a, float b)
{
    const float d = std::abs (a - b);
    return std::min (d, 1.0f - d);
}

juce::uint32 accentFrom (juce::uint32 source)
{
    // Raises weak sources to at least 0.55 saturation and 0.85 brightness while keeping their hue.
    // A grey has hue 0 and would turn red here, so greys must be kept out beforehand.
    return fromHsb (hueOf (source), std::max (hsbSaturationOf (source), 0.55f),
                    std::max (brightnessOf (source), 0.85f));
}

// A recipe for one slot: the source cluster gives the hue and its saturation up to the cap, while
// the lightness is fixed by the row whatever the photo holds.
struct PaletteRow
{
    bool fromBase;
    float saturationCap, lightness;
};

// Slots 0..8, light skin and dark skin.
constexpr std::array<PaletteRow, 9> kLightPalette { { { true, 0.20f, 0.89f },
                                                      { true, 0.18f, 0.66f },
                                                      { false, 0.15f, 0.38f },
                                                      { false, 0.15f, 0.12f },
                                                      { false, 0.15f, 0.15f },
                                                      { false, 0.15f, 0.33f },
                                                      { true, 0.12f, 0.70f },
                                                      { true, 0.12f, 0.91f },
                                                      { false, 0.15f, 0.13f } } };
constexpr std::array<PaletteRow, 9> kDarkPalette { { { true, 0.35f, 0.11f },
                                                     { true, 0.30f, 0.30f },
                                                     { false, 0.15f, 0.58f },
                                                     { false, 0.15f, 0.90f },
                                                     { true, 0.30f, 0.15f },
                                                     { true, 0.28f, 0.33f },
                                                     { false, 0.12f, 0.64f },
                                                     { false, 0.12f, 0.92f },
                                                     { true, 0.30f, 0.06f } } };
} // namespace

float lightnessOf (juce::uint32 argb)
{
    return (float)(maxChannel (argb) + minChannel (argb)) / 2.0f / 255.0f;
}

float hueOf (juce::uint32 argb)
{
    const auto [r, g, b] = channelsOf (argb);
    const float hi = std::max ({ r, g, b }), lo = std::min ({ r, g, b }), d = hi - lo;
    if (d <= 0.0f)
        return 0.0f;
    float h = hi == r ? (g - b) / d : hi == g ? (b - r) / d + 2.0f : (r - g) / d + 4.0f;
    h /= 6.0f;
    return h < 0.0f ? h + 1.0f : h;
}

float hsbSaturationOf (juce::uint32 argb)
{
    const int hi = maxChannel (argb);
    return hi == 0 ? 0.0f : (float)(hi - minChannel (argb)) / (float)hi;
}

float hslSaturationOf (juce::uint32 argb)
{
    const float l = lightnessOf (argb);
    // Black and white would make the divisor below zero.
    if (l <= 0.0f || l >= 1.0f)
        return 0.0f;
    return (float)(maxChannel (argb) - minChannel (argb)) / 255.0f / (1.0f - std::abs (2.0f * l - 1.0f));
}

float brightnessOf (juce::uint32 argb)
{
    return (float)maxChannel (argb) / 255.0f;
}

std::vector<juce::uint32> samplePhoto (const juce::Image& image)
{
    std::vector<juce::uint32> samples;
    if (! image.isValid())
        return samples;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);
    samples.reserve ((size_t)(kGridSize * kGridSize));
    const int last = kGridSize - 1;
    for (int i = 0; i < kGridSize; ++i)
        for (int j = 0; j < kGridSize; ++j)
        {
            // getPixelColour hands back unpremultiplied channels.
            const auto c =
                pixels.getPixelColour ((image.getWidth() - 1) * j / last, (image.getHeight() - 1) * i / last);
            // A fully transparent pixel counts as black; a partly transparent one counts with its
            // full colour.
            samples.push_back (c.getAlpha() == 0 ? 0xff000000u : c.withAlpha ((juce::uint8)0xff).getARGB());
        }
    return samples;
}

Clusters clusterSamples (const std::vector<juce::uint32>& samples)
{
    Clusters clusters;
    if (samples.empty())
        return clusters;

    auto sorted = samples;
    std::stable_sort (sorted.begin(), sorted.end(),
                      [] (juce::uint32 a, juce::uint32 b) { return lightnessOf (a) < lightnessOf (b); });
    const auto n = sorted.size();
    // Seeds are spread over the samples in order of lightness: with 1201 samples, k = 0 takes
    // position 100 and k = 1 position 300. The divisor 12 suits up to six clusters, since k = 5
    // gives the factor 11 but k = 6 would give 13 and could run past the end.
    for (size_t k = 0; k < (size_t)kClusterCount; ++k)
        clusters[k].centre = sorted[(2 * k + 1) * (n - 1) / 12];

    for (int pass = 0; pass < kPasses; ++pass)
    {
        for (auto& c : clusters)
            c.red = c.green = c.blue = 0.0, c.count = 0;
        for (const auto sample : samples)
        {
            // Only sums and counts change in this loop. The centres must stay put until all
            // samples are assigned, or the result would depend on sample order.
            auto& c = clusters[(size_t)nearestCluster (clusters, sample)];
            const auto ch = channelsOf (sample);
            c.red += ch.r, c.green += ch.g, c.blue += ch.b;
            ++c.count;
        }
        // An empty cluster keeps its old centre and may still win samples in a later pass. In a
        // one-colour photo cluster 0 takes every sample and the others stay empty, so the pickers
        // have to skip counts of 0.
        for (auto& c : clusters)
            if (c.count > 0)
                c.centre = meanCentre (c);
    }
    return clusters;
}

bool isLightPhoto (const std::vector<juce::uint32>& samples)
{
    if (samples.empty())
        return false;
    double sum = 0.0;
    for (const auto s : samples)
        sum += lightnessOf (s);
    return sum / (double)samples.size() > 0.55;
}

// Chooses the fullest cluster on the skin's own side of lightness 0.5, the lower index on a tie. A
// photo of one colour at lightness 0.52 is judged dark yet has no centre below 0.5; the fallback
// then takes the darkest filled cluster.
int pickBaseCluster (const Clusters& clusters, bool light)
{
    int best = -1;
    for (int k = 0; k < kClusterCount; ++k)
    {
        const auto& c = clusters[(size_t)k];
        const float l = lightnessOf (c.centre);
        const bool onSide = light ? l >= 0.5f : l < 0.5f;
        if (c.count > 0 && onSide && (best < 0 || c.count > clusters[(size_t)best].count))
            best = k;
    }
    return best >= 0 ? best : pickExtremeCluster (clusters, ! light);
}

// Looks at the end opposite to the skin: the darkest filled cluster for a light skin, the lightest
// for a dark one. pickBaseCluster passes the flag inverted to get the near end instead.
int pickExtremeCluster (const Clusters& clusters, bool light)
{
    int best = -1;
    for (int k = 0; k < kClusterCount; ++k)
    {
        const auto& c = clusters[(size_t)k];
        if (c.count == 0)
            continue;
        if (best < 0)
        {
            best = k;
            continue;
        }
        const float l = lightnessOf (c.centre), bestL = lightnessOf (clusters[(size_t)best].centre);
        if (light ? l < bestL : l > bestL)
            best = k;
    }
    // With no filled cluster this gives 0, so callers can index with the result unchecked.
    return std::max (best, 0);
}

std::array<juce::uint32, 2> pickAccents (const Clusters& clusters, bool light)
{
    struct Candidate
    {
        juce::uint32 centre;
        float score;
    };
    std::vector<Candidate> candidates;
    for (const auto& c : clusters)
        if (c.count > 0 && brightnessOf (c.centre) > 0.0f && hsbSaturationOf (c.centre) > 0.22f)
            candidates.push_back ({ c.centre, hsbSaturationOf (c.centre) * std::sqrt ((float)c.count) });
    std::stable_sort (candidates.begin(), candidates.end(),
                      [] (const Candidate& a, const Candidate& b) { return a.score > b.score; });

    // These neutral pairs are returned directly, since accentFrom would colour them.
    if (candidates.empty())
        return light ? std::array<juce::uint32, 2> { 0xff141414u, 0xffd6dbe1u }
                     : std::array<juce::uint32, 2> { 0xfff2f2f2u, 0xff9aa0a8u };

    const auto first = candidates.front().centre;
    const float firstHue = hueOf (first);
    // Stands in when no other candidate differs enough in hue: the first accent's hue moved on by
    // 0.42 of the circle, about 151 degrees. Otherwise the best-scoring candidate more than 0.09,
    // about 32 degrees, away replaces it.
    auto second = fromHsb (firstHue + 0.42f, hsbSaturationOf (first), brightnessOf (first));
    for (const auto& c : candidates)
        if (hueDistance (hueOf (c.centre), firstHue) > 0.09f)
        {
            second = c.centre;
            break;
        }
    return { accentFrom (first), accentFrom (second) };
}

SkinDescriptor deriveSkinColours (const juce::Image& image)
{
    const auto samples = samplePhoto (image);
    const auto clusters = clusterSamples (samples);
    const bool light = isLightPhoto (samples);
    const auto base = clusters[(size_t)pickBaseCluster (clusters, light)].centre;
    const auto extreme = clusters[(size_t)pickExtremeCluster (clusters, light)].centre;

    SkinDescriptor skin;
    const auto& palette = light ? kLightPalette : kDarkPalette;
    for (size_t slot = 0; slot < palette.size(); ++slot)
    {
        const auto& row = palette[slot];
        const auto source = row.fromBase ? base : extreme;
        // On a light skin, slot 0 with a base saturation of 0.5 is capped to 0.20 and set to
        // lightness 0.89; a base saturation of 0.1 stays as it is.
        skin.colours[slot] =
            fromHsl (hueOf (source), std::min (hslSaturationOf (source), row.saturationCap), row.lightness);
    }
    const auto accents = pickAccents (clusters, light);
    skin.colours[accent1] = accents[0];
    skin.colours[accent2] = accents[1];
    return skin;
}
} // namespace quav::photoskin

#pragma once

#include "look/Skins.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

// Turns a photo into a skin's eleven colours. The photo is read on a 64 x 64 grid, the
// samples fall into six colour clusters, the photo's mean lightness decides a light or a
// dark skin, the panel and control ramps take the hues of two clusters at fixed lightness
// levels, and the accents come from the most colourful clusters. Never looks at more than
// 4096 pixels, so it runs inside a click. Pure: any thread.
namespace quav::photoskin
{
inline constexpr int kGridSize = 64;
inline constexpr int kClusterCount = 6;
inline constexpr int kPasses = 12;

struct Cluster
{
    double red = 0.0, green = 0.0, blue = 0.0; // sums of the members' channels, each 0..1
    int count = 0;
    juce::uint32 centre = 0xff000000; // opaque
};

using Clusters = std::array<Cluster, kClusterCount>;

// The channel measures used throughout (8-bit channels; hue as a fraction of the circle).
float lightnessOf (juce::uint32 argb);
float hueOf (juce::uint32 argb);
float hsbSaturationOf (juce::uint32 argb);
float hslSaturationOf (juce::uint32 argb);
float brightnessOf (juce::uint32 argb);

// The grid samples in row order (opaque; fully transparent pixels read as black). An
// invalid image gives no samples.
std::vector<juce::uint32> samplePhoto (const juce::Image& image);

// Seeds from the lightness-sorted samples, then twelve passes of nearest-centre assignment.
Clusters clusterSamples (const std::vector<juce::uint32>& samples);

// A light skin when the mean lightness of the samples is above 0.55.
bool isLightPhoto (const std::vector<juce::uint32>& samples);

// The cluster the panel ramp takes its hue from: the fullest one on the skin's side of
// lightness 0.5, else the lightest (light skin) or darkest (dark skin) non-empty one.
int pickBaseCluster (const Clusters& clusters, bool light);

// The darkest non-empty cluster for a light skin, the lightest for a dark one.
int pickExtremeCluster (const Clusters& clusters, bool light);

// accent1 and accent2 from the clusters' saturation and size.
std::array<juce::uint32, 2> pickAccents (const Clusters& clusters, bool light);

// The whole derivation: keepsDesignColours 0, no name, no photo. An image with no pixels
// gives the dark skin of a black photo.
SkinDescriptor deriveSkinColours (const juce::Image& image);
} // namespace quav::photoskin

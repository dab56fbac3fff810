#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <vector>

namespace quav::look
{
// The panel's grain, kept in a form that lays it over already painted pixels several times
// faster than drawing the translucent grain picture does: for every byte of an RGB row, the
// grain's premultiplied channel and its alpha. The result is the same, to the bit, as
// drawing the picture over the pixels with full opacity. Message thread only.
class GrainLayer
{
public:
    // Takes the grain picture (ARGB); an invalid picture clears the layer.
    void set (const juce::Image& grain);
    void clear();

    bool isValid() const noexcept { return width > 0 && height > 0; }
    juce::Rectangle<int> getBounds() const noexcept { return { width, height }; }

    // Lays the grain over `area` of `target`, an RGB image whose pixel (x, y) lies under the
    // grain's pixel (x, y). Parts of `area` outside both are left alone.
    void applyTo (juce::Image& target, juce::Rectangle<int> area) const;

private:
    int width = 0, height = 0;
    std::vector<std::uint8_t> channel, alpha;
};
} // namespace quav::look

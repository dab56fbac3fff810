#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace quav::look
{
// Pictures of raised key caps, one per look: the layered gradients and rounded shapes of a
// cap cost far more to fill than to copy, and a panel shows hundreds of caps in a few
// dozen looks. A look is everything the pixels depend on (size, key colour, the skin's
// shadow colour, hover and press), so a cached picture is the cap it stands for. The
// number kept is bounded: when full, the cache starts again. Message thread only.
class KeyCapCache
{
public:
    struct Look
    {
        juce::uint32 colour = 0, shadow = 0;
        int width = 0, height = 0;
        bool highlighted = false, down = false;

        bool operator== (const Look&) const = default;
    };

    struct Entry
    {
        juce::Image image;
        float faceTop = 0.0f, faceHeight = 0.0f;
    };

    // The picture of `look`, drawn by `paint` into a transparent image of the look's size the
    // first time (paint returns the face's top and height).
    const Entry& get (const Look& look, const std::function<std::pair<float, float> (juce::Graphics&)>& paint);

    void clear() { entries.clear(); }
    size_t size() const noexcept { return entries.size(); }

    static constexpr size_t kMaxEntries = 768;

private:
    struct LookHash
    {
        size_t operator() (const Look& l) const noexcept
        {
            std::uint64_t h = l.colour;
            h = h * 1000003u ^ l.shadow;
            h = h * 1000003u ^ (std::uint64_t) (unsigned)l.width;
            h = h * 1000003u ^ (std::uint64_t) (unsigned)l.height;
            h = h * 1000003u ^ (std::uint64_t) ((l.highlighted ? 1u : 0u) | (l.down ? 2u : 0u));
            return (size_t)h;
        }
    };

    std::unordered_map<Look, Entry, LookHash> entries;
};
} // namespace quav::look

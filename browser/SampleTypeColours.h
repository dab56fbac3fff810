#pragma once

#include "browser/SampleTypes.h"

#include <juce_core/juce_core.h>

#include <array>

namespace quav
{
// The fixed colour of each sample type (ARGB), the same in every skin so that a type looks
// alike in menus, keys and tags; index 0 (none) is the neutral grey.
inline constexpr std::array<juce::uint32, kNumSampleTypes> sampleTypeColours {
    0xff57564f, 0xffe55c2b, 0xfff08a4b, 0xfff2a65a, 0xffe8d36a, 0xffd9c27a, 0xffd4a373, 0xffc97a55,
    0xff7f9cf5, 0xff6fc3df, 0xff8fd3c1, 0xffa58fe0, 0xffe08fb6, 0xffb0aea4, 0xffc8db45, 0xff8f9b86
};

// The colour of a stored type value; anything outside 1..15 is the neutral grey.
constexpr juce::uint32 sampleTypeColour (int value)
{
    return value >= 1 && value < kNumSampleTypes ? sampleTypeColours[static_cast<size_t> (value)]
                                                 : sampleTypeColours[0];
}
} // namespace quav

#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The six kinds a parameter lock is sorted into, by the group of its parameter row: each has
// a fixed colour, the same on every skin, shown on step keys and on the knobs whose
// parameter holds a lock.
namespace quav
{
inline constexpr int kNumLockGroups = 6;

// bit 0 everything else, 1 PITCH, 2 FILTER, 3 AMP, 4 GRAIN and QUAV, 5 FX and SENDS.
inline constexpr std::array<juce::uint32, kNumLockGroups> kLockGroupColours { 0xfff0efec, 0xffc8db45, 0xff4fd2ff,
                                                                              0xffffb000, 0xff8fa3b0, 0xffff4d6d };

// The lock group of a TrackParam row; rows above the last are read as the last, negative
// rows as the first.
int lockGroupOf (int trackParamRow) noexcept;

inline juce::uint32 lockGroupColour (int group) noexcept
{
    return kLockGroupColours[(size_t)juce::jlimit (0, kNumLockGroups - 1, group)];
}
} // namespace quav

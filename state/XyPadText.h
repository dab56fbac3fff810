#pragma once

#include "processor/QuavConstants.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

namespace quav
{
// One XY pad's settings as parsed from its line of the XY pads text. Target ids: 0..62 is a
// TrackParam of the pad's track, a negative id is the GlobalParam −1 − id.
struct XyPadSettings
{
    bool valid = false;
    bool cornersMode = false;
    bool hold = false;
    bool on = true;
    std::array<int, 4> axisTargets {};
    std::array<int, 4> cornerTargets {};
    std::array<bool, 4> cornerInvert {};
    int driveShape = 0; // 0..5: CIRCLE, FIGURE 8, SWEEP, BOUNCE, SQUARE, DRIFT
    int driveRate = 2;  // 0..5: 1/4, 1/2, 1 BAR, 2 BARS, 4 BARS, 8 BARS per turn
    float driveAmount = 0.7f;

    bool operator== (const XyPadSettings&) const = default;
};

inline constexpr int kMasterXyPad = kNumXyPads - 1;
inline constexpr int kXyTargetMin = -39;
inline constexpr int kXyTargetMax = 62;
inline constexpr int kXyDriveChoiceMax = 5;

// Reads line `pad` (0..16) of the XY pads text: seven "|"-separated fields (CORNERS, HOLD,
// on, axis targets, corner targets, corner flags, drive "shape,rate,amount"). A missing or
// malformed line gives the defaults; a target list that breaks the pad's sign rule gives
// the settings read so far with `valid` false. Never fails. Any thread.
XyPadSettings parseXyPad (const juce::String& text, int pad);

// Four comma-separated target ids, each clamped to −39..62; track pads (master false) need
// ids of 0 or more, the master pad ids below 0. Ids before the first bad one may already be
// stored in `out` when it returns false.
bool parseXyTargetList (const juce::String& text, bool master, std::array<int, 4>& out);

// The pad's distinct target ids, ascending (global ids first): the corner targets in
// CORNERS mode, else the axis targets. One to four ids.
std::vector<int> getXyPadTargets (const XyPadSettings& settings);
} // namespace quav

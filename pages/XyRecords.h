#pragma once

#include <array>

// The editor's records of the seventeen XY pads (sixteen tracks and the master pad). The XY
// page fills and edits them; the editor holds one per pad and a working copy of the edited
// one.
namespace quav
{
inline constexpr int kXyTrailPoints = 32;

struct XyTrailPoint
{
    float x = 0.0f, y = 0.0f, fade = 1.0f;
};

struct XyPadRecord
{
    // Target ids: 0..62 a track parameter, -1..-39 a master parameter (~index).
    std::array<int, 4> axisTargets{5, 6, 30, 29}; // CUTOFF, RESO, SEND SPACE, SEND ECHO
    std::array<float, 4> axisValues{0.5f, 0.5f, 0.0f, 0.0f};
    std::array<float, 4> axisValuesBefore{};
    bool mode = false; // false AXES, true CORNERS
    std::array<int, 4> cornerTargets{29, 30, 19, -35};
    std::array<float, 4> cornerValuesBefore{};
    std::array<float, 4> cornerValues{};
    std::array<bool, 4> cornerMinus{};
    int touchTrack = -1;
    bool touched = false;
    bool hold = false;
    bool on = true;
    bool filterOnForMove = false;
    std::array<XyTrailPoint, kXyTrailPoints> trail{};
    int trailHead = 0;
};

struct XyDriveRecord
{
    bool driveOn = false;
    bool driveRecorded = false;
    int driveShape = 0;
    int driveRate = 2;
    float driveSize = 0.7f;
};

// One effect change a pad's move makes (filled by the XY page).
struct XyFxChange
{
};
} // namespace quav

#pragma once

#include <array>
#include <cstddef>

// The editor's records of the seventeen XY pads (sixteen tracks and the master pad). The XY
// page fills and edits them; the editor holds one per pad and a working copy of the edited
// one.
namespace quav
{
inline constexpr int kXyTrailPoints = 32;
inline constexpr int kXyPadCount = 17;
inline constexpr int kXyMasterPad = kXyPadCount - 1;

// The XY page's keys in the editor's xyPageKeys, by position.
namespace xykeys
{
enum : size_t
{
    target0 = 0, // four target slot keys, 0..3
    on = 4,
    mode,
    hold,
    reset,
    clear,
    templates,
    random,
    count
};
} // namespace xykeys

struct XyTrailPoint
{
    float x = 0.0f, y = 0.0f, fade = 1.0f;
};

// A fresh track pad; makeDefaultXyPad gives the master pad its own targets.
struct XyPadRecord
{
    // Target ids: 0..62 a track parameter, -1..-39 a master parameter (~index).
    std::array<int, 4> axisTargets { 5, 6, 30, 29 }; // CUTOFF, RESO, SEND SPACE, SEND ECHO
    std::array<float, 4> axisValues { 0.5f, 0.5f, 0.0f, 0.0f };
    std::array<float, 4> axisValuesBefore {};
    bool mode = false;                                   // false AXES, true CORNERS
    std::array<int, 4> cornerTargets { 29, 30, 19, 25 }; // SEND ECHO, SEND SPACE, GRAIN MIX, FX1 MIX
    std::array<float, 4> cornerValuesBefore {};
    std::array<float, 4> cornerValues {};
    std::array<bool, 4> cornerMinus {};
    int touchTrack = -1;
    bool touched = false;
    bool hold = false;
    bool on = true;
    bool filterOnForMove = false;
    // A touch's targets' own values from before it, which the let-go puts back, and the
    // live-tracks rewrite mark they were taken at.
    std::array<float, 4> axisRawBefore {};
    std::array<float, 4> cornerRawBefore {};
    int rewriteSeen = 0;
    std::array<XyTrailPoint, kXyTrailPoints> trail {};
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

// One switch a pad made so its targets are heard, kept so that it can be put back while
// the user has not changed that setting since.
struct XyFxChange
{
    enum Kind : int
    {
        masterInsertType,
        masterInsertOn,
        echoLevel,
        spaceLevel,
        trackFilterOn,
        trackGrainOn,
        trackInsertType,
        trackInsertOn
    };

    int kind = masterInsertType;
    int track = -1; // -1 for the master section
    int slot = 0;   // insert slot 0 or 1 for the insert kinds
    float before = 0.0f;
    float after = 0.0f;
};
} // namespace quav

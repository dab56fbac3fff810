// Guards the arithmetic of the waveform and slice-card gestures: markers that answer
// outside their reach (or not inside it), an edge grabbed from too far, a snap that reaches
// past its radius, cards beyond the 32nd answering, and slice pitches that step at the
// wrong distance, round halves the wrong way or leave +-24.
#include "editor/waveform/WaveGestureMath.h"

#include <gtest/gtest.h>

namespace
{
using namespace quav::wavegesture;

// 42..1358 wide as the panel lays it out: x0 = 47, g = 1306.
const juce::Rectangle<int> kBounds { 42, 678, 1316, 92 };

TEST (WaveGestureMath, MarkerReachInAndBelowTheStrip)
{
    // A marker at 0.5 draws its line at x = 47 + 653 = 700.
    const std::vector<float> starts { 0.0f, 0.5f };
    const int stripY = 680, belowY = 720;
    const struct
    {
        int x, y;
        bool alt;
        int marker;
    } cases[] = {
        // In the strip: strictly between 6 px left and 18 px right of the line.
        { 695, stripY, false, 1 }, { 694, stripY, false, -1 }, { 701, stripY, false, 1 },  { 711, stripY, false, 1 },
        { 717, stripY, false, 1 }, { 718, stripY, false, -1 }, { 700, belowY, false, -1 }, { 695, belowY, true, 1 },
        { 705, belowY, true, 1 },  { 694, belowY, true, -1 },  { 706, belowY, true, -1 },  { 700, 600, true, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (markerAt (starts, kBounds, { c.x, c.y }, c.alt), c.marker) << c.x << "," << c.y << " alt " << c.alt;
    EXPECT_EQ (markerAt ({}, kBounds, { 701, stripY }, false), -1);
}

TEST (WaveGestureMath, NearerMarkerWinsAndTheFirstOfEquals)
{
    // Lines 4 px apart at 700 and 704 (0.5 and 0.5 + 4/1306): in the strip both reach x = 706.
    const float second = 0.5f + 4.0f / 1306.0f;
    EXPECT_EQ (markerAt ({ 0.5f, second }, kBounds, { 710, 680 }, false), 1) << "|710 - 710| beats |710 - 706|";
    EXPECT_EQ (markerAt ({ 0.5f, 0.5f }, kBounds, { 706, 680 }, false), 0);
}

TEST (WaveGestureMath, EdgeAndWindowGrabs)
{
    const Axis axis { 47.0f, 1306.0f };
    // Window 0.25..0.75: start edge at 373.5, end edge at 1026.5.
    const struct
    {
        float x;
        int mode;
        bool jumps;
    } cases[] = {
        { 382.5f, 1, false },  { 364.5f, 1, false }, { 383.5f, 2, false }, { 1017.5f, 3, false },
        { 1016.5f, 2, false }, { 200.0f, 1, true },  { 1200.0f, 3, true },
    };
    for (const auto& c : cases)
    {
        const auto g = grabAt (c.x, axis, 0.25f, 0.75f);
        EXPECT_EQ (g.mode, c.mode) << c.x;
        EXPECT_EQ (g.jumps, c.jumps) << c.x;
    }
}

TEST (WaveGestureMath, SnapRadiusIsEighteenPixels)
{
    // A usable width of 1024 px keeps every pixel distance exact.
    const float g = 1024.0f, radius = 18.0f / g;
    const std::vector<float> transients { 0.25f, 0.5f };
    bool didSnap = false;
    EXPECT_FLOAT_EQ (snapped (transients, 0.5f - 18.0f / g, radius, didSnap), 0.5f);
    EXPECT_TRUE (didSnap);
    EXPECT_FLOAT_EQ (snapped (transients, 0.5f + 19.0f / g, radius, didSnap), 0.5f + 19.0f / g);
    EXPECT_FALSE (didSnap);
    EXPECT_FLOAT_EQ (snapped (transients, 0.4f, radius, didSnap), 0.4f);
    EXPECT_FALSE (didSnap);
    EXPECT_FLOAT_EQ (snapped (transients, 0.5f + 1.0f / g, -1.0f, didSnap), 0.5f + 1.0f / g)
        << "snapping off never snaps";
    EXPECT_FALSE (didSnap);
    EXPECT_FLOAT_EQ (snapped ({ 0.3f, 0.5f }, 0.4f, 0.5f, didSnap), 0.3f) << "first of equal distances";
}

TEST (WaveGestureMath, RegionsOfAPosition)
{
    const std::vector<float> starts { 0.1f, 0.4f, 0.7f };
    EXPECT_EQ (regionAt (starts, 0.05f), 0);
    EXPECT_EQ (regionAt (starts, 0.4f), 1);
    EXPECT_EQ (regionAt (starts, 0.99f), 2);
    EXPECT_EQ (regionAt ({}, 0.5f), -1);
}

TEST (WaveGestureMath, SliceCardCells)
{
    // 4 slices: one row of 267 px cards (1084 - 16) / 4, 80 px high.
    EXPECT_EQ (cardAt (4, { 28, 552 }), 0);
    EXPECT_EQ (cardAt (4, { 294, 600 }), 0);
    EXPECT_EQ (cardAt (4, { 295, 600 }), -1) << "the gap between cards";
    EXPECT_EQ (cardAt (4, { 299, 600 }), 1);
    EXPECT_EQ (cardAt (0, { 28, 552 }), -1);
    // 40 slices: 16 columns, 3 rows of 24 px; the third row holds cards 32..39, which never answer.
    EXPECT_EQ (cardAt (40, { 28 + 67 * 15, 552 + 28 }), 31);
    EXPECT_EQ (cardAt (40, { 28, 552 + 56 }), -1);
    EXPECT_EQ (cardAt (32, { 28 + 67 * 15, 552 + 42 }), 31);
}

TEST (WaveGestureMath, SlicePitchByDragAndFromTheTrack)
{
    const struct
    {
        float start;
        int dy; // pixels moved up
        float pitch;
    } drags[] = {
        { 0.0f, 8, 1.0f },   { 0.0f, 80, 10.0f }, { 0.0f, 3, 0.0f },    { 0.0f, 4, 1.0f },
        { 0.0f, -4, -1.0f }, { 0.0f, -3, 0.0f },  { 20.0f, 80, 24.0f }, { -20.0f, -80, -24.0f },
    };
    for (const auto& d : drags)
        EXPECT_FLOAT_EQ (draggedPitch (d.start, 500, 500 - d.dy), d.pitch) << d.start << " " << d.dy;

    const struct
    {
        float track, slice;
    } fromTrack[] = { { 3.6f, 4.0f }, { -3.6f, -4.0f }, { 2.5f, 3.0f }, { 30.0f, 24.0f }, { -48.0f, -24.0f } };
    for (const auto& c : fromTrack)
        EXPECT_FLOAT_EQ (pitchFromTrack (c.track), c.slice) << c.track;
}
} // namespace

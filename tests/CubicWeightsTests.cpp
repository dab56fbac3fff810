// Guards the Catmull-Rom weights that a two-channel read works out once against the nested
// four-point form every other read uses: a weight set that strays would make a stereo voice,
// grain, echo or tape read sound different from the same audio read one channel at a time.

#include "processor/dsp/CubicWeights.h"
#include "processor/dsp/DspShared.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

using namespace quav;

TEST (CubicWeights, MatchTheFourPointFormAcrossFractionsAndShapes)
{
    // Steps, ramps, spikes and alternations, with values up to full scale and beyond.
    const std::array<std::array<float, 4>, 6> shapes { { { 0.0f, 0.0f, 1.0f, 1.0f },
                                                         { -1.0f, -0.33f, 0.33f, 1.0f },
                                                         { 0.0f, 1.0f, 0.0f, 0.0f },
                                                         { 0.9f, -0.9f, 0.9f, -0.9f },
                                                         { 2.5f, -3.0f, 0.125f, 4.0f },
                                                         { 0.2f, 0.2f, 0.2f, 0.2f } } };
    for (const auto& p : shapes)
        for (int step = 0; step <= 64; ++step)
        {
            const float t = static_cast<float> (step) / 64.0f;
            const float expected = catmullRomPoint (p[0], p[1], p[2], p[3], t);
            const float got = catmullRomWeights (t).apply (p.data() + 1);
            EXPECT_NEAR (got, expected, 2.0e-6f)
                << "t " << t << " points " << p[0] << " " << p[1] << " " << p[2] << " " << p[3];
        }
}

TEST (CubicWeights, PassThroughThePointsAndKeepAConstant)
{
    const auto atStart = catmullRomWeights (0.0f);
    EXPECT_EQ (atStart.before, 0.0f);
    EXPECT_EQ (atStart.at, 1.0f);
    EXPECT_EQ (atStart.after, 0.0f);
    EXPECT_EQ (atStart.next, 0.0f);
    const auto atEnd = catmullRomWeights (1.0f);
    EXPECT_EQ (atEnd.before, 0.0f);
    EXPECT_EQ (atEnd.at, 0.0f);
    EXPECT_EQ (atEnd.after, 1.0f);
    EXPECT_EQ (atEnd.next, 0.0f);
    for (const float t : { 0.1f, 0.37f, 0.5f, 0.81f, 0.999f })
    {
        const auto w = catmullRomWeights (t);
        EXPECT_NEAR (w.before + w.at + w.after + w.next, 1.0f, 1.0e-6f) << "t " << t;
    }
}

TEST (CubicWeights, StereoLineReadGivesEachChannelsOwnReadAcrossTheWrap)
{
    // Two different channels on a short circular line, read at delays that put the four
    // taps on either side of the write index and across the line's end.
    constexpr int length = 37;
    std::vector<float> left (length), right (length);
    for (int i = 0; i < length; ++i)
    {
        left[static_cast<size_t> (i)] = std::sin (0.7f * static_cast<float> (i));
        right[static_cast<size_t> (i)] = 0.5f - 0.03f * static_cast<float> (i * i % 29);
    }
    for (const int writeIndex : { 0, 1, 2, 17, length - 2, length - 1 })
        for (const double delay : { 1.0, 1.25, 2.5, 3.999, 10.125, 20.5, static_cast<double> (length) - 8.0 })
        {
            float l = 0.0f, r = 0.0f;
            readCatmullRomPair (left.data(), right.data(), length, writeIndex, delay, l, r);
            EXPECT_NEAR (l, readCatmullRom (left.data(), length, writeIndex, delay), 2.0e-6f)
                << "write " << writeIndex << " delay " << delay;
            EXPECT_NEAR (r, readCatmullRom (right.data(), length, writeIndex, delay), 2.0e-6f)
                << "write " << writeIndex << " delay " << delay;
        }
}

// Guards the step key marks: lock segments in the wrong order, without the one-pixel gaps
// or drawn with no lock counted, a frame in the wrong colour, the veil past the pattern
// length missing, ratchet dividers or the micro-timing tick in the wrong place, and marks
// that stay put when a raised key is pressed. A 40 x 40 key (w' = 39) is painted and read
// at points computed from the mark rules.
#include "look/LockGroups.h"
#include "look/QuavHardwareLookAndFeel.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace quav::test;

namespace
{
const juce::Colour kFace (0xff808080);
constexpr juce::uint32 kPlate = 0xff0d0e10;

juce::Image paintStep (QuavHardwareLookAndFeel& lf, juce::TextButton& key, bool down = false)
{
    return paintScaled (key.getWidth(), key.getHeight(), 1.0f,
                        [&] (juce::Graphics& g) { lf.drawButtonBackground (g, key, kFace, false, down); });
}

juce::TextButton& stepKey (juce::TextButton& key, int width = 40)
{
    key.setSize (width, 40);
    key.getProperties().set ("quavIsStep", true);
    return key;
}

struct LockCase
{
    const char* what;
    int count, mask;
    std::vector<juce::uint32> segments; // colours in drawing order
};

class LockSegments : public ::testing::TestWithParam<LockCase>
{
};

TEST_P (LockSegments, OneSegmentPerGroupWithGapsBetween)
{
    const auto c = GetParam();
    QuavHardwareLookAndFeel lf;
    juce::TextButton key;
    stepKey (key).getProperties().set ("quavLockCount", c.count);
    key.getProperties().set ("quavLockMask", c.mask);
    const auto image = paintStep (lf, key);

    // Segments lie on rows 3.5 .. 8.5 of the face (top 0.5); row 5 crosses them all.
    const int row = 5;
    if (c.segments.empty())
    {
        EXPECT_NE (hex (image.getPixelAt (20, row)), hex (juce::Colour (kPlate))) << c.what << ": a strip was drawn";
        return;
    }
    const double sw = (39.0 - 6.0) / (double)c.segments.size();
    for (size_t i = 0; i < c.segments.size(); ++i)
    {
        const double left = 3.5 + (double)i * sw;
        const int middle = (int)std::floor (left + sw / 2.0 - 0.5);
        EXPECT_EQ (hex (image.getPixelAt (middle, row)), hex (juce::Colour (c.segments[i])))
            << c.what << " segment " << i;
    }
    // The frame's left band (1.5 .. 3.0) at mid height carries the first colour.
    EXPECT_EQ (hex (image.getPixelAt (2, 20)), hex (juce::Colour (c.segments.front()))) << c.what << " frame";
}

INSTANTIATE_TEST_SUITE_P (
    Cases, LockSegments,
    ::testing::Values (
        LockCase { "pitch and filter", 3, 6, { 0xffc8db45, 0xff4fd2ff } },
        LockCase { "every group", 6, 63, { 0xfff0efec, 0xffc8db45, 0xff4fd2ff, 0xffffb000, 0xff8fa3b0, 0xffff4d6d } },
        LockCase { "a mask without a count draws nothing", 0, 6, {} },
        LockCase { "one group", 1, 32, { 0xffff4d6d } }));

TEST (StepKeyMarks, MaskSixDrawsTwoSegmentsWithOnePixelGaps)
{
    QuavHardwareLookAndFeel lf;
    juce::TextButton key;
    stepKey (key).getProperties().set ("quavLockCount", 2);
    key.getProperties().set ("quavLockMask", 6);
    const auto image = paintStep (lf, key);
    // sw = 16.5: lime over 3.5 .. 19, plate at 19 .. 20, cyan over 20 .. 36.5.
    EXPECT_EQ (hex (image.getPixelAt (18, 5)), "ffc8db45");
    EXPECT_EQ (hex (image.getPixelAt (19, 5)), "ff0d0e10");
    EXPECT_EQ (hex (image.getPixelAt (20, 5)), "ff4fd2ff");
    EXPECT_EQ (hex (image.getPixelAt (35, 5)), "ff4fd2ff");
}

TEST (StepKeyMarks, VeilAndStrikePastThePatternLength)
{
    QuavHardwareLookAndFeel lf;
    juce::TextButton inside, outside;
    stepKey (inside);
    stepKey (outside).getProperties().set ("quavOutsideLength", true);
    const auto a = paintStep (lf, inside), b = paintStep (lf, outside);
    // Away from the strike the face is veiled (darker); on the strike's middle it is orange.
    EXPECT_LT (b.getPixelAt (30, 30).getBrightness(), a.getPixelAt (30, 30).getBrightness() - 0.2f);
    // The strike runs from (6.5, 29.5) to (33.5, 6.5).
    const auto strikeMid = b.getPixelAt (20, 17);
    EXPECT_GT (inkShare (strikeMid, b.getPixelAt (30, 30), juce::Colour (0xffe55c2b)), 0.3) << hex (strikeMid);
}

struct GrooveCase
{
    const char* what;
    int ratchet;
    double micro;
    std::vector<int> dividers; // columns holding a divider
    int tickColumn;            // -1: no tick
};

class GrooveMarks : public ::testing::TestWithParam<GrooveCase>
{
};

TEST_P (GrooveMarks, RatchetDividersAndMicroTick)
{
    const auto c = GetParam();
    QuavHardwareLookAndFeel lf;
    juce::TextButton plain, marked;
    stepKey (plain, 41).getProperties().set ("quavShowGrooveDNA", true);
    stepKey (marked, 41).getProperties().set ("quavShowGrooveDNA", true);
    marked.getProperties().set ("quavRatchet", c.ratchet);
    marked.getProperties().set ("quavMicro", c.micro);
    const auto a = paintStep (lf, plain), b = paintStep (lf, marked);

    // A 41-pixel key (w' = 40, face 0.5 .. 35.5): dividers span rows 7.5 .. 28.5, the tick
    // rows 13 .. 23; row 10 crosses only the dividers.
    std::vector<int> darker;
    for (int x = 1; x < 40; ++x)
        if (b.getPixelAt (x, 10).getBrightness() < a.getPixelAt (x, 10).getBrightness() - 0.05f)
            darker.push_back (x);
    EXPECT_EQ (darker, c.dividers) << c.what;

    const int tickRow = 17;
    for (int x = 1; x < 40; ++x)
    {
        const bool changed = b.getPixelAt (x, tickRow) != a.getPixelAt (x, tickRow);
        const bool onDivider = std::find (c.dividers.begin(), c.dividers.end(), x) != c.dividers.end();
        if (c.tickColumn >= 0 && x == c.tickColumn)
        {
            EXPECT_TRUE (changed) << c.what << ": no tick at " << x;
        }
        else if (c.tickColumn < 0 || std::abs (x - c.tickColumn) > 2)
        {
            EXPECT_EQ (changed, onDivider) << c.what << " at column " << x;
        }
    }
}

// Dividers at i * 40 / r; the tick centre at 20.5 + 0.3 * 40 * m / 0.2.
INSTANTIATE_TEST_SUITE_P (Cases, GrooveMarks,
                          ::testing::Values (GrooveCase { "plain step", 1, 0.0, {}, -1 },
                                             GrooveCase { "ratchet 0 reads as 1", 0, 0.0, {}, -1 },
                                             GrooveCase { "ratchet 2", 2, 0.0, { 20 }, -1 },
                                             GrooveCase { "ratchet 7 reads as 4", 7, 0.0, { 10, 20, 30 }, -1 },
                                             GrooveCase { "late by the limit", 1, 0.2, {}, 32 },
                                             GrooveCase { "late beyond the limit", 1, 0.5, {}, 32 },
                                             GrooveCase { "early", 1, -0.1, {}, 14 },
                                             GrooveCase { "too small to show", 1, 0.001, {}, -1 }));

TEST (StepKeyMarks, PressedRaisedKeyCarriesItsMarksDown)
{
    QuavHardwareLookAndFeel lf;
    juce::TextButton key;
    stepKey (key).getProperties().set ("quavLockCount", 1);
    key.getProperties().set ("quavLockMask", 4);
    // d = 0.12 x 39 = 4 (limit): pressed, the face top moves from 0.5 to 3.5 and the strip
    // with it: its plate from rows 2 .. 10 to 5 .. 13, its segment from 3.5 .. 8.5 to 6.5 .. 11.5.
    const auto up = paintStep (lf, key, false), down = paintStep (lf, key, true);
    EXPECT_EQ (hex (up.getPixelAt (20, 9)), hex (juce::Colour (kPlate)));
    EXPECT_NE (hex (up.getPixelAt (20, 12)), hex (juce::Colour (kPlate)));
    EXPECT_EQ (hex (down.getPixelAt (20, 9)), "ff4fd2ff");
    EXPECT_EQ (hex (down.getPixelAt (20, 12)), hex (juce::Colour (kPlate)));

    lf.skinIndex = 9; // flat keys do not move
    EXPECT_EQ (hex (paintStep (lf, key, true).getPixelAt (20, 9)), hex (juce::Colour (kPlate)));
}
} // namespace

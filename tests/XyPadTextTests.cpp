// Guards the reading of the XY pads text: a pad that takes a target of the wrong kind (a
// master row on a track pad or the reverse), a line shifted onto the wrong pad, or a drive
// setting read out of range would move the wrong parameters when the pad is engaged.
#include "state/XyPadText.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
juce::String sixteenTrackLines()
{
    juce::StringArray lines;
    for (int i = 0; i < 16; ++i)
        lines.add ("0|0|1|0,1,2,3|4,5,6,7|0000|0,2,0.7");
    return lines.joinIntoString ("\n");
}
} // namespace

TEST (XyPadText, DefaultsHoldWhenThereIsNoLineForThePad)
{
    const auto s = parseXyPad ({}, 0);
    EXPECT_FALSE (s.valid);
    EXPECT_TRUE (s.on);
    EXPECT_EQ (s.driveShape, 0);
    EXPECT_EQ (s.driveRate, 2); // one bar per turn
    EXPECT_FLOAT_EQ (s.driveAmount, 0.7f);
    // Compares the whole record, so a default not listed above is covered too.
    EXPECT_EQ (s, XyPadSettings {});

    // Sixteen track lines: the master pad has no line of its own.
    EXPECT_FALSE (parseXyPad (sixteenTrackLines(), 16).valid);
    // The last line has no break after it and must still count as a line.
    EXPECT_TRUE (parseXyPad (sixteenTrackLines(), 15).valid);
    // 17 and -1 are no pad numbers; the parser answers them with plain defaults, just as it does a
    // pad without a line.
    EXPECT_EQ (parseXyPad (sixteenTrackLines(), 17), XyPadSettings {});
    EXPECT_EQ (parseXyPad (sixteenTrackLines(), -1), XyPadSettings {});
}

TEST (XyPadText, ReadsEveryFieldOfAWellFormedLine)
{
    // The first line cannot be parsed as a pad but still takes up index 0, so the second belongs
    // to pad 1. The "\r\n" has to count as a single break for that to hold.
    const auto s = parseXyPad ("ignored\r\n1|1|0|0,1,2,3|62,5,6,7|1010|3,4,0.5", 1);
    ASSERT_TRUE (s.valid);
    EXPECT_TRUE (s.cornersMode);
    EXPECT_TRUE (s.hold);
    EXPECT_FALSE (s.on);
    EXPECT_EQ (s.axisTargets, (std::array<int, 4> { 0, 1, 2, 3 }));
    // 62 is the highest target id and passes unclamped, as does 0, the lowest id of a track pad,
    // in the axis list.
    EXPECT_EQ (s.cornerTargets, (std::array<int, 4> { 62, 5, 6, 7 }));
    // Flag character n belongs to corner n, so "1010" inverts corners 0 and 2.
    EXPECT_EQ (s.cornerInvert, (std::array<bool, 4> { true, false, true, false }));
    EXPECT_EQ (s.driveShape, 3);
    EXPECT_EQ (s.driveRate, 4);
    EXPECT_FLOAT_EQ (s.driveAmount, 0.5f);
}

TEST (XyPadText, FieldCasesKeepTheirDefaultsOrClamp)
{
    // A target of the wrong kind makes the whole pad invalid here, whereas readXyPadsText puts the
    // slot's default in its place. A bad drive field is milder: the pad stays valid and the drive
    // keeps or clamps its values.
    const struct
    {
        const char* name;
        const char* line;
        int pad;
        bool valid;
        // Left null for the invalid cases, where the valid flag is all that is compared.
        std::function<void (const XyPadSettings&)> check;
    } cases[] = {
        { "six fields", "0|0|1|0,1,2,3|4,5,6,7|0000", 0, false, nullptr },
        { "eight fields", "0|0|1|0,1,2,3|4,5,6,7|0000|0,2,0.7|x", 0, false, nullptr },
        { "negative target on a track pad", "0|0|1|0,-1,2,3|4,5,6,7|0000|0,2,0.7", 0, false, nullptr },
        { "negative corner on a track pad", "0|0|1|0,1,2,3|4,5,-6,7|0000|0,2,0.7", 3, false, nullptr },
        { "three targets", "0|0|1|0,1,2|4,5,6,7|0000|0,2,0.7", 0, false, nullptr },
        { "master pad with a track target", "0|0|1|-1,-2,0,-4|-5,-6,-7,-8|0000|0,2,0.7", 16, false, nullptr },
        { "master pad with master targets", "0|0|1|-1,-2,-3,-39|-5,-6,-7,-8|0000|0,2,0.7", 16, true,
          [] (const XyPadSettings& s) { EXPECT_EQ (s.axisTargets[3], -39); } },
        { "targets clamp to -39..62", "0|0|1|-50,-2,-3,-4|-5,-6,-7,-8|0000|0,2,0.7", 16, true,
          [] (const XyPadSettings& s) { EXPECT_EQ (s.axisTargets[0], -39); } },
        { "track targets clamp at 62", "0|0|1|70,+1,2,3|4,5,6,7|0000|0,2,0.7", 0, true,
          [] (const XyPadSettings& s) { EXPECT_EQ (s.axisTargets, (std::array<int, 4> { 62, 1, 2, 3 })); } },
        { "drive items clamp", "0|0|1|0,1,2,3|4,5,6,7|0000|9,-3,5", 0, true,
          [] (const XyPadSettings& s)
          {
              // The items "9,-3,5" clamp one by one to the ends of their ranges: shape 0..5, rate
              // from 0, amount 0.1..1.
              EXPECT_EQ (s.driveShape, 5);
              EXPECT_EQ (s.driveRate, 0);
              EXPECT_FLOAT_EQ (s.driveAmount, 1.0f);
          } },
        { "small drive amount", "0|0|1|0,1,2,3|4,5,6,7|0000|1,1,0.01", 0, true,
          [] (const XyPadSettings& s) { EXPECT_FLOAT_EQ (s.driveAmount, 0.1f); } },
        { "drive amount not a number", "0|0|1|0,1,2,3|4,5,6,7|0000|1,1,nan", 0, true,
          [] (const XyPadSettings& s) { EXPECT_FLOAT_EQ (s.driveAmount, 0.7f); } },
        { "drive with two items keeps defaults", "0|0|1|0,1,2,3|4,5,6,7|0000|4,4", 0, true,
          [] (const XyPadSettings& s)
          {
              // Both 4s are in range, yet neither is taken, because the drive field needs exactly
              // its three items to be read.
              EXPECT_EQ (s.driveShape, 0);
              EXPECT_EQ (s.driveRate, 2);
          } },
        { "on field other than 0 keeps the pad on", "0|0||0,1,2,3|4,5,6,7||0,2,0.7", 0, true,
          [] (const XyPadSettings& s)
          {
              EXPECT_TRUE (s.on);
              // The flags field is empty here, which leaves the corners uninverted and the pad
              // valid.
              EXPECT_EQ (s.cornerInvert, (std::array<bool, 4> {}));
          } },
        { "flags other than 1 are off", "yes|2|1|0,1,2,3|4,5,6,7|1|0,2,0.7", 0, true,
          [] (const XyPadSettings& s)
          {
              EXPECT_FALSE (s.cornersMode);
              EXPECT_FALSE (s.hold);
              // One character sets corner 0; the corners without a character stay off.
              EXPECT_EQ (s.cornerInvert, (std::array<bool, 4> { true, false, false, false }));
          } },
    };

    for (const auto& c : cases)
    {
        juce::StringArray lines;
        // Filler lines push the case's line to index c.pad: for the master pad, sixteen track
        // lines come first.
        for (int i = 0; i < c.pad; ++i)
            lines.add ("0|0|1|0,1,2,3|4,5,6,7|0000|0,2,0.7");
        lines.add (c.line);
        const auto s = parseXyPad (lines.joinIntoString ("\n"), c.pad);
        EXPECT_EQ (s.valid, c.valid) << c.name;
        if (c.check)
            c.check (s);
    }
}

TEST (XyPadText, TargetListStopsAtTheFirstIdOfTheWrongKind)
{
    // 9 appears in none of the lists below, so a slot still holding 9 was not written.
    std::array<int, 4> ids { 9, 9, 9, 9 };
    // The ids are written while parsing, so a false return can leave the array half filled: here 1
    // and 2 are in and -3 stops it. A caller must not use the array after false, unlike
    // parseXyTargetQuad, which leaves it untouched.
    EXPECT_FALSE (parseXyTargetList ("1,2,-3,4", false, ids));
    EXPECT_EQ (ids[0], 1);
    EXPECT_EQ (ids[1], 2);
    EXPECT_EQ (ids[2], 9);

    // The flag selects the master kind, and with it negative ids pass.
    EXPECT_TRUE (parseXyTargetList ("-1,-2,-3,-4", true, ids));
    EXPECT_EQ (ids, (std::array<int, 4> { -1, -2, -3, -4 }));
    EXPECT_FALSE (parseXyTargetList ("", false, ids));
    EXPECT_FALSE (parseXyTargetList ("1,2,3,4,5", false, ids));
}

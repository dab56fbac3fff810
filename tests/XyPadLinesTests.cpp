// Guards the editor's XY pads text: a line that a reader would not take back (a size
// written "0.7" or with a comma, a target without its sign), a pad shifted onto another
// line, and a reader that lets a malformed line or a target of the wrong kind reach a pad.
#include "pages/XyPadLines.h"

#include <gtest/gtest.h>

#include <clocale>

using namespace quav;
using namespace quav::xy;

namespace
{
// Fields in order: CORNERS mode, HOLD, ON, four axis targets, four corner targets, four corner
// minus flags, then drive shape, rate and size.
constexpr const char* kFreshTrackLine = "0|0|1|5,6,30,29|29,30,19,25|0000|0,2,0.70";
// A master id is -1 minus a global row and so below zero, while track ids start at 0; the sign
// tells the kinds apart.
constexpr const char* kFreshMasterLine = "0|0|1|-33,-34,-10,-5|-2,-6,-35,-38|0000|0,2,0.70";

struct Pads
{
    PadRecords pads;
    DriveRecords drives;

    Pads()
    {
        // The index matters, because the master pad gets other default targets than a track pad.
        // The drives need no loop: their member defaults already write "0,2,0.70".
        for (int p = 0; p < kXyPadCount; ++p)
            pads[(size_t)p] = makeDefaultXyPad (p);
    }
    juce::String text() const { return formatXyPadsText (pads, drives); }
};

// A text whose line `pad` is `line` and every other line a fresh pad's.
juce::String textWithLine (int pad, const juce::String& line)
{
    // Line index equals pad index, so replacing one line touches that pad alone.
    auto lines = juce::StringArray::fromLines (Pads().text());
    lines.set (pad, line);
    return lines.joinIntoString ("\n");
}
} // namespace

TEST (XyPadLines, FreshPadsWriteSeventeenExactLines)
{
    const auto lines = juce::StringArray::fromLines (Pads().text());
    ASSERT_EQ (lines.size(), kXyPadCount);
    for (int p = 0; p < kXyMasterPad; ++p)
        EXPECT_EQ (lines[p], kFreshTrackLine) << "pad " << p;
    EXPECT_EQ (lines[kXyMasterPad], kFreshMasterLine);
    EXPECT_FALSE (Pads().text().endsWithChar ('\n'));
}

TEST (XyPadLines, SizeHasTwoDecimalsAndAPointInACommaLocale)
{
    // A German numeric locale writes 0,70 through printf; the file must not follow it.
    const juce::String before (std::setlocale (LC_NUMERIC, nullptr));
    // setlocale returns null and changes nothing when the system lacks this locale; the test then
    // checks the decimals but not the comma.
    const bool comma = std::setlocale (LC_NUMERIC, "de_DE.UTF-8") != nullptr;
    Pads p;
    p.drives[3].driveSize = 1.0f;
    p.drives[4].driveSize = 0.1f;
    // 0.555f is stored slightly above 0.555, so two-decimal rounding goes up to 0.56.
    p.drives[5].driveSize = 0.555f;
    const auto lines = juce::StringArray::fromLines (p.text());
    // The locale belongs to the whole process, so it goes back before the checks, but after
    // p.text() has formatted under it.
    std::setlocale (LC_NUMERIC, before.toRawUTF8());
    EXPECT_TRUE (lines[3].endsWith ("|0,2,1.00")) << lines[3] << (comma ? " (comma locale)" : "");
    EXPECT_TRUE (lines[4].endsWith ("|0,2,0.10")) << lines[4];
    EXPECT_TRUE (lines[5].endsWith ("|0,2,0.56")) << lines[5];
}

TEST (XyPadLines, EditedPadsComeBackAsTheyWereWritten)
{
    Pads p;
    auto& pad = p.pads[3];
    pad.mode = true;
    pad.hold = true;
    pad.on = false;
    pad.axisTargets = { 62, 0, 17, 57 };
    pad.cornerTargets = { 2, 2, 36, 7 };
    pad.cornerMinus = { true, false, false, true };
    // The first two flags have no place in the pad's line, so this round trip says nothing about
    // them.
    p.drives[3] = { false, false, 4, 5, 0.35f };
    p.pads[kXyMasterPad].cornerTargets = { -35, -1, -39, -29 };
    const auto text = p.text();
    // The literal pins the layout; a writer and reader that changed together would still pass the
    // round trip below.
    EXPECT_EQ (juce::StringArray::fromLines (text)[3], "1|1|0|62,0,17,57|2,2,36,7|1001|4,5,0.35");

    Pads back;
    readXyPadsText (text, back.pads, back.drives);
    EXPECT_EQ (back.text(), text);
    EXPECT_EQ (back.pads[kXyMasterPad].cornerTargets, (std::array<int, 4> { -35, -1, -39, -29 }));
}

TEST (XyPadLines, ReaderTakesOnlyWhatFitsAndDefaultsTheRest)
{
    // A wrong field count drops the line, while a wrong target costs its own slot. On pad 2,
    // "-5,1,2,3" reads as 5,1,2,3, since -5 is a master id and slot 0 defaults to 5. On the master
    // pad -40 clamps to -39, which is still a master id, so it stays and the default -33 is not
    // used.
    const struct
    {
        const char* what;
        int pad;
        const char* line;
        const char* readBack; // the pad's line as the editor writes it again
    } cases[] = {
        { "six fields: the whole pad keeps its defaults", 2, "1|1|0|0,1,2,3|4,5,6,7|1111", kFreshTrackLine },
        { "eight fields likewise", 2, "1|1|0|0,1,2,3|4,5,6,7|1111|0,2,0.5|x", kFreshTrackLine },
        { "a master id on a track pad gets that slot's default", 2, "0|0|1|-5,1,2,3|4,5,6,-1|0000|0,2,0.70",
          "0|0|1|5,1,2,3|4,5,6,25|0000|0,2,0.70" },
        { "a track id on the master pad likewise", kXyMasterPad, "0|0|1|12,-2,-3,-4|-1,-2,-3,-4|0000|0,2,0.70",
          "0|0|1|-33,-2,-3,-4|-1,-2,-3,-4|0000|0,2,0.70" },
        { "ids clamp to -39..62 before the kind check", kXyMasterPad, "0|0|1|-40,-2,-3,-4|-1,-2,-3,-4|0000|0,2,0.70",
          "0|0|1|-39,-2,-3,-4|-1,-2,-3,-4|0000|0,2,0.70" },
        { "three targets leave the slot quadruple as it was", 2, "1|0|1|7,8,9|9,8,7,6|0000|0,2,0.70",
          "1|0|1|5,6,30,29|9,8,7,6|0000|0,2,0.70" },
        { "an empty ON field reads on, only \"1\" sets CORNERS and HOLD", 2,
          "yes|true||5,6,30,29|29,30,19,25|0000|0,2,0.70", kFreshTrackLine },
        { "short corner flags set only what is there", 2, "0|0|1|5,6,30,29|29,30,19,25|01|0,2,0.70",
          "0|0|1|5,6,30,29|29,30,19,25|0100|0,2,0.70" },
        { "drive numbers clamp", 2, "0|0|1|5,6,30,29|29,30,19,25|0000|9,-1,5",
          "0|0|1|5,6,30,29|29,30,19,25|0000|5,0,1.00" },
        { "a drive of two numbers keeps the drive", 2, "0|0|1|5,6,30,29|29,30,19,25|0000|3,4", kFreshTrackLine },
    };
    for (const auto& c : cases)
    {
        Pads p;
        readXyPadsText (textWithLine (c.pad, c.line), p.pads, p.drives);
        EXPECT_EQ (juce::StringArray::fromLines (p.text())[c.pad], c.readBack) << c.what;
    }
}

TEST (XyPadLines, MissingAndExtraLinesAndLineBreakKinds)
{
    Pads p;
    // Changed first, so that a reader which left the pads alone on an empty text would fail the
    // comparison.
    p.pads[0].mode = true;
    readXyPadsText ({}, p.pads, p.drives);
    EXPECT_EQ (p.text(), Pads().text()) << "an empty text gives every pad its defaults";

    auto lines = juce::StringArray::fromLines (Pads().text());
    lines.set (1, "1|0|1|5,6,30,29|29,30,19,25|0000|0,2,0.70");
    lines.add ("1|1|1|5,6,30,29|29,30,19,25|1111|0,2,0.70"); // an eighteenth line
    Pads q;
    readXyPadsText (lines.joinIntoString ("\r\n"), q.pads, q.drives);
    EXPECT_TRUE (q.pads[1].mode);
    EXPECT_EQ (q.text(),
               [&]
               {
                   // Index 17 is the extra line. It is removed after the reader has had the text,
                   // leaving the seventeen lines that q should write.
                   lines.remove (17);
                   return lines.joinIntoString ("\n");
               }());
}

TEST (XyPadLines, TargetQuadReadsFourFieldsOrNothing)
{
    // This parser clamps but does not check the kind, so -35 and 2 may stand together. Each field
    // is read as a leading integer: "9z" gives 9 and "x" gives 0 without failing the quadruple.
    const struct
    {
        const char* text;
        bool taken;
        std::array<int, 4> ids;
    } cases[] = {
        { "5,6,-40,70", true, { 5, 6, -39, 62 } },  { " 7,x,3,4", true, { 7, 0, 3, 4 } },
        { "-35,+2,9z,0", true, { -35, 2, 9, 0 } },  { "1,2,3", false, { 11, 12, 13, 14 } },
        { "1,2,3,4,5", false, { 11, 12, 13, 14 } }, { "", false, { 11, 12, 13, 14 } },
    };
    for (const auto& c : cases)
    {
        // The start values differ from every parsed result here, so a refused text shows that no
        // slot was written, not even the first three of "1,2,3".
        std::array<int, 4> ids { 11, 12, 13, 14 };
        EXPECT_EQ (parseXyTargetQuad (c.text, ids), c.taken) << c.text;
        EXPECT_EQ (ids, c.ids) << c.text;
    }
    EXPECT_EQ (formatXyTargetQuad ({ -35, 0, 62, -1 }), "-35,0,62,-1");
}

TEST (XyPadLines, DriveDefaultsSettingReadsThreeBlankSeparatedNumbers)
{
    // Each number clamps by itself, so "9 -4 3" becomes 5, 0 and 1.0. With fewer than three
    // numbers nothing is taken: "1 1" leaves shape 0, not 1. A run of blanks counts as one gap.
    const struct
    {
        const char* text;
        int shape, rate;
        float size;
    } cases[] = {
        { "3 2 0.50", 3, 2, 0.5f }, { "0 2 0.7", 0, 2, 0.7f }, { "9 -4 3", 5, 0, 1.0f },
        { "1 1", 0, 2, 0.7f },      { "", 0, 2, 0.7f },        { "2  4  0.2", 2, 4, 0.2f },
        { "5 0 0.05", 5, 0, 0.1f }, // DRIFT, one turn per quarter, the smallest size
    };
    for (const auto& c : cases)
    {
        XyDriveRecord d;
        readXyDriveDefaults (c.text, d);
        EXPECT_EQ (d.driveShape, c.shape) << c.text;
        EXPECT_EQ (d.driveRate, c.rate) << c.text;
        EXPECT_FLOAT_EQ (d.driveSize, c.size) << c.text;
    }
    EXPECT_EQ (formatXyDriveDefaults ({ false, false, 3, 2, 0.5f }), "3 2 0.50");
}

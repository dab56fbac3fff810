// Guards the FX template text and matching: lines of the wrong shape that load, values that
// escape their range ("nan", "inf", types out of the table), a saved line that reads back
// differently, names that could break the line format, and matching that ignores the
// tolerances, compares SPACE settings without a SPACE slot or prefers a built-in template
// over the user's.
#include "pages/FxTemplates.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace quav::fx;

TEST (FxTemplates, UserLinesLoadOnlyInTheirExactShapeAndClampWhatTheyHold)
{
    const struct
    {
        const char* line;
        bool loads;
        int type1, type2;
        float firstValue, lastValue;
        float pre;
    } cases[] = {
        { "X|3,4|0.5,0.5,1,0.5,0.5|10,0,0", false, 0, 0, 0, 0, 0 },            // five values
        { "X|3,4|2,0.5,1,0.5,0.5,1|10,0,0", true, 3, 4, 1.0f, 1.0f, 10.0f },   // FX1 A clamps to 1
        { "X|99,-5|0.5,0.5,1,0.5,0.5,1|10,0,0", true, 15, 0, 0.5f, 1.0f, 10 }, // DJ FILTER and OFF
        { "X|3|0.5,0.5,1,0.5,0.5,1|10,0,0", false, 0, 0, 0, 0, 0 },            // one type
        { "X|3,4|0.5,0.5,1,0.5,0.5,1|10,0", false, 0, 0, 0, 0, 0 },            // two SPACE settings
        { "X|3,4|0.5,0.5,1,0.5,0.5,1", false, 0, 0, 0, 0, 0 },                 // three fields
        { "X|3,4|0.5,0.5,1,0.5,0.5,1|10,0,0|", false, 0, 0, 0, 0, 0 },         // five fields
        { "|3,4|0.5,0.5,1,0.5,0.5,1|10,0,0", false, 0, 0, 0, 0, 0 },           // no name
        { "X| +7xyz,junk|0.5,0.5,1,0.5,0.5,1|10,0,0", true, 7, 0, 0.5f, 1.0f, 10 },
        { "X|99999999999999999999,1|0.5,0.5,1,0.5,0.5,1|10,0,0", true, 15, 1, 0.5f, 1.0f, 10 },
        { "X|1,2|nan,0.5,1,0.5,0.5,NaN|nan,0,0", true, 1, 2, 0.0f, 0.0f, 0.0f },   // not a number: 0
        { "X|1,2|inf,0.5,1,0.5,0.5,-inf|inf,0,0", true, 1, 2, 1.0f, 0.0f, 0.0f },  // clamped ends
        { "X|1,2|abc,0.5,1,0.5,0.5,1e9|-3.5,0,0", true, 1, 2, 0.0f, 1.0f, -3.5f }, // SPACE not clamped here
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.line);
        const auto list = parseFxUserTemplates (c.line);
        ASSERT_EQ (list.size(), c.loads ? 1u : 0u);
        if (! c.loads)
            continue;
        const auto& t = list[0];
        EXPECT_EQ (t.name, "X");
        EXPECT_EQ (t.insert1, c.type1);
        EXPECT_EQ (t.insert2, c.type2);
        EXPECT_EQ (t.values[0], c.firstValue);
        EXPECT_EQ (t.values[5], c.lastValue);
        if (juce::String (c.line).endsWith ("inf,0,0"))
            EXPECT_TRUE (std::isinf (t.spacePre) && t.spacePre > 0.0f) << "read as out of range; applying clamps it";
        else
            EXPECT_EQ (t.spacePre, c.pre);
        for (const float v : t.values)
            EXPECT_TRUE (v >= 0.0f && v <= 1.0f) << v;
    }
}

TEST (FxTemplates, LinesSplitAtEveryLineEndAndABadLineCostsOnlyItself)
{
    const auto list = parseFxUserTemplates ("A|1,2|0.1,0.2,0.3,0.4,0.5,0.6|1,2,3\r\n"
                                            "broken line\r"
                                            "B|3,4|0.5,0.5,1,0.5,0.5,1|10,0,0\n"
                                            "\n"
                                            "C|13,0|0.9,0.8,0.5,0.5,0.5,1|45,3,-9");
    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0].name, "A");
    EXPECT_EQ (list[1].name, "B");
    EXPECT_EQ (list[2].name, "C");
    EXPECT_FLOAT_EQ (list[0].values[4], 0.5f);
    EXPECT_FLOAT_EQ (list[2].spaceHigh, -9.0f);
}

TEST (FxTemplates, TheWornTapeExampleLineIsWrittenAndReadBack)
{
    auto t = makeFactoryFxTemplates()[0];
    ASSERT_EQ (t.name, "WORN TAPE");
    t.name = "MY FX 1";
    const juce::String line = "MY FX 1|3,4|0.550,0.450,0.700,0.250,0.500,0.400|10.00,0.00,0.00";
    EXPECT_EQ (formatFxUserTemplates ({ t }), line);

    const auto back = parseFxUserTemplates (line);
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (back[0].name, t.name);
    EXPECT_EQ (back[0].insert1, 3);
    EXPECT_EQ (back[0].insert2, 4);
    for (size_t k = 0; k < 6; ++k)
        EXPECT_FLOAT_EQ (back[0].values[k], t.values[k]) << k;
    EXPECT_TRUE (fxTemplateMatchesSetup (back[0], t));

    // Several lines join with one line feed and none after the last; rounding to the
    // written decimals is all a round trip changes.
    FxTemplate odd;
    odd.name = "ODD";
    odd.values = { 0.12345f, 1.0f, 0.0f, 0.5f, 0.9996f, 0.3f };
    odd.spacePre = 12.345f;
    odd.spaceLow = -7.891f;
    const auto text = formatFxUserTemplates ({ t, odd });
    EXPECT_EQ (text, line + "\nODD|0,0|0.123,1.000,0.000,0.500,1.000,0.300|12.35,-7.89,0.00");
    const auto both = parseFxUserTemplates (text);
    ASSERT_EQ (both.size(), 2u);
    EXPECT_FLOAT_EQ (both[1].values[0], 0.123f);
    EXPECT_FLOAT_EQ (both[1].spacePre, 12.35f);
    EXPECT_EQ (formatFxUserTemplates ({}), "");
}

TEST (FxTemplates, TypedNamesBecomeSafeNames)
{
    const struct
    {
        const char *typed, *stored;
    } cases[] = {
        { "  DUSTY  ", "DUSTY" }, { "A|B\r\nC", "ABC" },
        { "", "MY FX" },          { "   \t ", "MY FX" },
        { "|\n|", "MY FX" },      { "0123456789012345678901234567890123456789", "01234567890123456789012345678901" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sanitiseFxTemplateName (c.typed), c.stored) << c.typed;
    // A name with a separator written straight into the list cannot split its line.
    FxTemplate t;
    t.name = "A|B";
    const auto back = parseFxUserTemplates (formatFxUserTemplates ({ t }));
    ASSERT_EQ (back.size(), 1u);
    EXPECT_EQ (back[0].name, "AB");
}

TEST (FxTemplates, MatchingKeepsItsTolerancesAndComparesSpaceOnlyWithASpaceSlot)
{
    const auto factory = makeFactoryFxTemplates();
    ASSERT_EQ (factory.size(), 14u);
    const auto& worn = factory[0];     // LOFI + CHORUS
    const auto& darkHall = factory[2]; // SPACE + OFF
    EXPECT_EQ (factory[13].name, "CLEAN  (both off)");

    const struct
    {
        const char* what;
        FxTemplate t;
        int value;     // which of the six values moves, -1 none
        float by;      // how far it moves
        float spaceBy; // how far SPACE PRE moves
        bool matches;
    } cases[] = {
        { "equal", worn, -1, 0.0f, 0.0f, true },
        { "exactly 0.006 up", worn, 0, 0.006f, 0.0f, true },
        { "exactly 0.006 down", worn, 5, -0.006f, 0.0f, true },
        { "0.0061 off", worn, 2, 0.0061f, 0.0f, false },
        { "no SPACE slot: SPACE settings ignored", worn, -1, 0.0f, 40.0f, true },
        { "SPACE slot: exactly 0.06", darkHall, -1, 0.0f, 0.06f, true },
        { "SPACE slot: 0.07 off", darkHall, -1, 0.0f, 0.07f, false },
        { "OFF slot values are not compared", darkHall, 4, 0.4f, 0.0f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The track's values as the processor stores them: floats, moved in float.
        auto setup = c.t;
        if (c.value >= 0)
            setup.values[(size_t)c.value] = c.t.values[(size_t)c.value] + c.by;
        setup.spacePre = c.t.spacePre + c.spaceBy;
        EXPECT_EQ (fxTemplateMatchesSetup (c.t, setup), c.matches);
    }

    auto setup = worn;
    setup.insert2 = 5;
    EXPECT_FALSE (fxTemplateMatchesSetup (worn, setup)) << "another type never matches";
}

TEST (FxTemplates, TheUsersTemplatesComeFirstThenTheBuiltInOnes)
{
    FxTemplate bothOff;
    bothOff.values = { 0.9f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f };
    bothOff.spacePre = 200.0f;
    EXPECT_EQ (matchingFxTemplateName ({}, bothOff), "CLEAN  (both off)") << "any values with both slots OFF";

    FxTemplate mine;
    mine.name = "MY SILENCE";
    EXPECT_EQ (matchingFxTemplateName ({ mine }, bothOff), "MY SILENCE");

    auto plate = makeFactoryFxTemplates()[3];
    FxTemplate other = plate;
    other.name = "NOT THIS";
    other.values[0] = 0.1f;
    auto same = plate;
    same.name = "BRIGHT PLATE";
    EXPECT_EQ (matchingFxTemplateName ({ other }, plate), "BRIGHT PLATE");
    EXPECT_EQ (matchingFxTemplateName ({ other, same }, plate), "BRIGHT PLATE");

    FxTemplate none;
    none.insert1 = 7;
    none.values[0] = 0.01f;
    EXPECT_EQ (matchingFxTemplateName ({ other }, none), "");
}

// Guards the text forms of the state and their parsers: a number written in a form its
// reader misreads, a lane blob accepted with the wrong length, or a malformed list entry
// that stops the rest of a list from loading would silently change or lose a project.
#include "state/StateEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <vector>

using namespace quav;
using namespace quav::state;

namespace
{
// Builds a ramp in steps of a quarter, from -17.5 in cell 0 to 46.25 in cell 255. Each value is
// exact in binary and differs from the rest, so tests can compare cells with == and a shifted or
// swapped cell shows.
LaneCells rampCells()
{
    LaneCells cells {};
    for (size_t i = 0; i < cells.size(); ++i)
        cells[i] = static_cast<float> (i) * 0.25f - 17.5f;
    return cells;
}

// Gives the Base64 text of a fixed byte pattern (7, 20, 33 and so on, wrapping at 256) without the
// leading B, which callers add. The byte count is free so that blobs of a wrong size can be made
// as well as the right 1024.
juce::String base64Of (size_t byteCount, uint8_t seed = 7)
{
    std::vector<uint8_t> bytes (byteCount);
    for (size_t i = 0; i < byteCount; ++i)
        bytes[i] = static_cast<uint8_t> (seed + i * 13);
    return juce::Base64::toBase64 (bytes.data(), bytes.size());
}

// Gives count numbers as plain text, for example "0.5,1.5,2.5" for 3. The halves are exact floats,
// and item i holds i + 0.5, so a value read back tells which item it came from.
juce::String commaListOf (int count)
{
    juce::StringArray items;
    for (int i = 0; i < count; ++i)
        items.add (juce::String (i) + ".5");
    return items.joinIntoString (",");
}
} // namespace

//==============================================================================
TEST (StateNumbers, IntegersSaturateAcceptOneSignAndStopAtTheFirstOtherCharacter)
{
    // Both ends of the int range are tried at the limit, one past it or far past it: 2147483648
    // must give the maximum and not wrap to a negative number. After one sign a digit must follow,
    // so "+-3" and "--3" read as 0, not as 3 or -3.
    const struct
    {
        const char* text;
        int expected;
    } cases[] = {
        { "12", 12 },
        { "  7x", 7 },
        { "+5", 5 },
        { "-5", -5 },
        { "2.9", 2 },
        { "x", 0 },
        { "", 0 },
        { "+-3", 0 },
        { "--3", 0 },
        { "2147483647", std::numeric_limits<int>::max() },
        { "2147483648", std::numeric_limits<int>::max() },
        { "99999999999999999999", std::numeric_limits<int>::max() },
        { "-2147483648", std::numeric_limits<int>::min() },
        { "-99999999999999999999", std::numeric_limits<int>::min() },
    };
    for (const auto& c : cases)
        EXPECT_EQ (readInt (c.text), c.expected) << "text: \"" << c.text << "\"";
}

TEST (StateNumbers, RealsRoundTripExactlyThroughTheirText)
{
    // Values such as 0.1f have no short exact decimal form. The text must hold enough digits for
    // the reader to land on the same float again, which is why the comparison below is exact and
    // has no tolerance.
    const float values[] = { 0.0f, 0.5f, 1.0f, 350.0f, 0.1f, -0.7071f, 1.0e-7f, 20000.0f, 3.3333333f, -24.0f };
    for (const float v : values)
    {
        const auto text = formatReal (v);
        EXPECT_EQ (readFloat (text), v) << text;
    }
    // A whole number keeps one decimal place, so 350 is written "350.0" and not "350".
    EXPECT_EQ (formatReal (0.5), "0.5");
    EXPECT_EQ (formatReal (350.0), "350.0");
    EXPECT_EQ (formatReal (-2.0), "-2.0");
}

TEST (StateNumbers, NonFiniteRealsAreWrittenAsTextTheReaderTakesBack)
{
    EXPECT_EQ (formatReal (std::numeric_limits<double>::quiet_NaN()), "nan");
    EXPECT_EQ (formatReal (std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ (formatReal (-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_TRUE (std::isnan (readReal ("nan")));
    EXPECT_EQ (readReal ("-inf"), -std::numeric_limits<double>::infinity());
    // A double beyond the float range becomes an infinity rather than undefined behaviour.
    EXPECT_EQ (readFloat ("1e300"), std::numeric_limits<float>::infinity());
    EXPECT_EQ (readFloat ("-1e300"), -std::numeric_limits<float>::infinity());
    // Text with no number in it reads as zero, not as NaN, so a caller can't tell "abc" from a
    // stored 0.
    EXPECT_EQ (readReal ("abc"), 0.0);
}

TEST (StateNumbers, PrintfRealsMatchNinePlacesOfGeneralFormat)
{
    // The values cover both shapes of %g. With nine significant digits 123456789 still prints
    // plainly, while 1.5e12 becomes "1.5e+12" and 1.0e-7 becomes "1e-07". The entries with an f
    // suffix are floats widened to double, so 0.1f prints as "0.100000001".
    const double values[] = { 0.0, 1.0, 0.1f, 20000.0, 0.7071f, -24.0, 1.0e-7, 123456789.0, 1.5e12, 0.00012345678f };
    for (const double v : values)
    {
        char expected[64];
        // The C library prints the decimal sign of the process locale, so this expected text is
        // right only while that sign is a point. A test that changes the locale has to put it
        // back.
        std::snprintf (expected, sizeof (expected), "%.9g", v);
        EXPECT_EQ (formatPrintfReal (v), juce::String (expected));
    }
}

TEST (StateNumbers, FixedRealsKeepTrailingZeros)
{
    // The second argument is the count of decimal places, filled up with zeros. A value too small
    // for them rounds to zero: 0.0005 with two places is "0.00".
    EXPECT_EQ (formatFixed (0.5, 3), "0.500");
    EXPECT_EQ (formatFixed (-0.25, 5), "-0.25000");
    EXPECT_EQ (formatFixed (0.0005, 2), "0.00");
    EXPECT_EQ (formatFixed (12.0, 6), "12.000000");
}

// Saved states and projects keep the text the framework's serialiser gave them: the
// writer's own quicker printing must give the same bytes, or a project saved again would
// differ in every number (and an older reader of a shortened form could read it otherwise).
TEST (StateNumbers, QuickPrintingGivesTheFrameworksTextForEveryKindOfReal)
{
    // Hand-picked edges: both zeros, values at and just beside 1e-5 and 1e6, the smallest
    // subnormal and smallest normal double, the largest double, and floats widened to double,
    // which carry long decimal tails.
    std::vector<double> values = { 0.0, -0.0, 1.0, -1.0, 0.5, 0.125, 2.5, 0.0625, 1.0e-5, -1.0e-5, 1.00001e-5,
                                   9.99999e-6, 1.0e6, 999999.9999, 999999.0, 1.0e-4, 1.0e-3, 0.01, 0.1, 9.999999999,
                                   10.0, 99.5, 100.25, 1000.125, 12345.678, 99999.99999, 123456.5, 2147483647.0,
                                   4294967296.5, 1.0e20, -1.0e20, 1.0e300, 5.0e-324, 2.2250738585072014e-308,
                                   std::numeric_limits<double>::max(), 0.1f, 0.2f, 0.7071f, 1.0e-7f, 3.3333333f };
    // Every kind of float a state holds, by its bits, and doubles across the magnitudes.
    uint32_t seed = 12345;
    // A fixed seed and unsigned arithmetic, which wraps by definition, give the same sequence on
    // each run, so a failure can be repeated. Adding or removing a call in the loop below changes
    // all the values that follow.
    const auto next = [&seed]
    {
        seed = seed * 1664525u + 1013904223u;
        return seed;
    };
    for (int i = 0; i < 20000; ++i)
    {
        // Any 32 bits are taken as a float, which reaches subnormals and huge values that
        // arithmetic would seldom give. Patterns that are NaN or infinity are left out here;
        // non-finite values have a test of their own.
        const auto f = std::bit_cast<float> (next());
        if (std::isfinite (f))
            values.push_back (f);
        // The mantissa lies in [0, 1) and the power of ten runs from -20 to 19. Even passes give
        // positive values and odd passes negative ones.
        const double mantissa = static_cast<double> (next()) / 4294967296.0;
        values.push_back ((i % 2 == 0 ? 1.0 : -1.0) * mantissa * std::pow (10.0, (int) (next() % 40) - 20));
        // Values on a tie when printed with a few places.
        values.push_back (static_cast<double> (next() % 100000) / 1024.0);
    }
    for (const double v : values)
    {
        // ASSERT stops at the first mismatch, as thousands of values could fail for one cause. The
        // message prints the value in hexadecimal, which shows its exact bits where a decimal
        // print could round them away.
        ASSERT_EQ (formatReal (v), juce::var (v).toString()) << std::hexfloat << v;
        // The state prints floats with places; the framework cuts a longer text at 48
        // characters, which no float reaches.
        if (std::abs (v) <= std::numeric_limits<float>::max())
            for (const int decimals : { 1, 2, 3, 5, 6 })
                ASSERT_EQ (formatFixed (v, decimals), juce::String (v, decimals)) << std::hexfloat << v << " " << decimals;
        else
            ASSERT_EQ (readReal (formatFixed (v, 1)), v) << std::hexfloat << v; // a whole number at this size
    }
    // The lists print each value as formatFixed does.
    const std::vector<float> list = { 0.125f, -0.0f, 3.0e-7f, 1.0e9f };
    // Negative zero keeps its sign, 3.0e-7 rounds away to "0.000", and 1.0e9 is written out in
    // full rather than with an exponent.
    EXPECT_EQ (formatFixedList (list, 3), "0.125,-0.000,0.000,1000000000.000");
}

TEST (StateNumbers, FormattingIgnoresTheProcessLocale)
{
    // The returned pointer belongs to the C library and a later setlocale call may overwrite what
    // it points to, so the name is copied into a string before the locale is changed.
    const char* previous = std::setlocale (LC_ALL, nullptr);
    const std::string saved = previous != nullptr ? previous : "C";
    // The second locale is tried only if the first is not installed. A failed setlocale call
    // changes nothing, so the skip leaves the locale as it was.
    if (std::setlocale (LC_ALL, "de_DE.UTF-8") == nullptr && std::setlocale (LC_ALL, "fr_FR.UTF-8") == nullptr)
        GTEST_SKIP() << "no locale with a decimal comma installed";

    // All four results are taken while the comma locale is in force, and the locale is restored
    // before the first check. A check that failed earlier would format its message under the
    // changed locale, and an early return would leave it set for later tests.
    const auto printf = formatPrintfReal (0.5);
    const auto fixed = formatFixed (0.5, 3);
    const auto real = formatReal (0.5);
    const float back = readFloat ("0.25");
    std::setlocale (LC_ALL, saved.c_str());

    EXPECT_EQ (printf, "0.5");
    EXPECT_EQ (fixed, "0.500");
    EXPECT_EQ (real, "0.5");
    EXPECT_EQ (back, 0.25f);
}

TEST (StateNumbers, FlagsFollowTheFrameworkBooleanRule)
{
    // In each accepted text the first character that is not a blank is 1, t or y, in either case.
    // So "2" is off although it is a non-zero number, and "yes" is on by its first letter.
    for (const char* on : { "1", "t", "T", "y", "Y", "  true", "yes" })
        EXPECT_TRUE (readFlag (on)) << on;
    for (const char* off : { "0", "", "false", "n", "2", " x" })
        EXPECT_FALSE (readFlag (off)) << off;
}

//==============================================================================
TEST (StateLists, SplittingKeepsEmptyEntriesButAnEmptyTextHasNone)
{
    EXPECT_EQ (splitList ("", ',').size(), 0);
    EXPECT_EQ (splitList ("a", ',').size(), 1);
    const auto items = splitList ("a,,b,", ',');
    // The size is asserted before items are looked at: a StringArray gives an empty string for an
    // index past its end, so the check of items[3] would also pass on a list that had lost its
    // last entry.
    ASSERT_EQ (items.size(), 4);
    EXPECT_EQ (items[1], "");
    EXPECT_EQ (items[3], "");
    // An entry made only of blanks counts as empty here and is dropped too.
    EXPECT_EQ (splitListDroppingEmpty ("a;; ;b;", ';'), juce::StringArray ({ "a", "b" }));
}

// Lists are read where they stand, without splitting: every item must read as it does on
// its own, whatever it holds (blanks, a cut exponent, words, an empty item, a trailing
// separator), and a list shorter or longer than the steps must count its items.
TEST (StateLists, ItemsReadInPlaceAsTheyReadSplit)
{
    const char* texts[] = { "", ",", "1,,2", " 1 , -2 ,+3", "1e,2e-,3e+2", "nan,inf,-inf,NaN", "abc,5x,x5",
                            "0.5,", "1:2;3", "2147483648,-2147483649", "1.5e308,1e400,-1e-400", "\xc3\xa9,4" };
    for (const char* raw : texts)
        for (const juce::juce_wchar separator : { ',', ';', ':', ' ' })
        {
            // The raw bytes are wrapped as UTF-8 because a String made from a plain char pointer
            // expects ASCII. The last text starts with a character of two bytes, which the readers
            // must step over as one.
            const auto text = juce::String (juce::CharPointer_UTF8 (raw));
            const auto items = splitList (text, separator);
            // Three places are fewer than some lists have items. "nan,inf,-inf,NaN" split at
            // commas must still return 4 while only its first three items are stored.
            std::array<float, 3> reals {};
            std::array<int, 3> ints {};
            EXPECT_EQ (readFloatItems (text, separator, reals), static_cast<size_t> (items.size())) << raw;
            EXPECT_EQ (readIntItems (text, separator, ints), static_cast<size_t> (items.size())) << raw;
            for (int i = 0; i < std::min (3, items.size()); ++i)
            {
                const float expected = readFloat (items[i]);
                // NaN is unequal to itself, so an expected NaN has to be asked for with isnan.
                if (std::isnan (expected))
                    EXPECT_TRUE (std::isnan (reals[(size_t)i])) << raw << " item " << i;
                else
                    EXPECT_EQ (reals[(size_t)i], expected) << raw << " item " << i;
                EXPECT_EQ (ints[(size_t)i], readInt (items[i])) << raw << " item " << i;
            }
        }

    // The literal "\xc3\xa9" "1" is in two parts because a hex escape takes every hex digit after
    // it: joined, the 1 would become part of the escape. Its flag 1 is the second character but
    // the third byte, so a reader counting bytes would fail here.
    for (const char* flags : { "", "1", "0101", "1x1", "\xc3\xa9" "1", "111111111" })
    {
        const auto text = juce::String (juce::CharPointer_UTF8 (flags));
        std::array<bool, 6> read {};
        readFlagChars (text, read);
        // Six flags are compared whatever the text holds, so the short texts check missing
        // characters and the one of nine checks that the surplus is ignored.
        for (int k = 0; k < 6; ++k)
            EXPECT_EQ (read[(size_t)k], flagCharIsOn (text, k)) << flags << " " << k;
    }
}

// The two rules differ on anything that is neither 1 nor 0. flagCharIsOn takes only a 1, so an x
// or a position past the end is off; flagCharIsNotOff refuses only a 0, so both of those are on.
// Swapping the calls would flip the flags of short texts.
TEST (StateLists, FlagStringsReadMissingCharactersByTheirRule)
{
    const std::array<bool, 4> flags { true, false, false, true };
    const auto text = formatFlagString (flags);
    EXPECT_EQ (text, "1001");
    EXPECT_TRUE (flagCharIsOn (text, 0));
    EXPECT_FALSE (flagCharIsOn (text, 1));
    EXPECT_FALSE (flagCharIsOn (text, 9));
    EXPECT_TRUE (flagCharIsNotOff ("1x0", 1));
    EXPECT_FALSE (flagCharIsNotOff ("1x0", 2));
    EXPECT_TRUE (flagCharIsNotOff ("1x0", 5));
}

TEST (StateLists, StepPairsListOnlyValuesAboveZeroAndReadBackInOrder)
{
    std::array<int, kNumSteps> chords {};
    chords[3] = 7;
    chords[63] = 11;
    chords[5] = -2;
    EXPECT_EQ (formatStepPairs (chords), "3:7,63:11");
    EXPECT_EQ (formatStepPairs (std::array<int, kNumSteps> {}), "");

    std::array<float, kNumSteps> holds {};
    holds[0] = 1.5f;
    // NaN is not above zero in any comparison, so it is left out of the text just as a zero or
    // negative value is.
    holds[2] = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ (formatStepPairsFixed (holds, 3), "0:1.500");
    EXPECT_TRUE (anyAboveZero (holds));
    EXPECT_FALSE (anyAboveZero (std::array<float, 2> { 0.0f, -1.0f }));

    // 3:5 then 3:7 (later wins), 70 out of range, x reads as step 0 with an empty value.
    std::array<int, kNumSteps> read {};
    std::vector<int> stepsSeen;
    parseStepPairs ("3:5,3:7,70:2,x", [&] (int step, const juce::String& value)
                    {
                        stepsSeen.push_back (step);
                        // The index is used unchecked because the parser holds back steps outside
                        // the range: 70:2 never gets here. A callback may see one step more than
                        // once, and storing each value makes the last one win.
                        read[static_cast<size_t> (step)] = readInt (value);
                    });
    EXPECT_EQ (stepsSeen, (std::vector<int> { 3, 3, 0 }));
    EXPECT_EQ (read[3], 7);
    EXPECT_EQ (read[0], 0);
}

TEST (StateLists, KeyMapListsNonZeroEntriesInKeyOrder)
{
    std::array<int, kLearnTableSize> map {};
    map[130] = 5;
    map[7] = 9;
    map[0] = 1;
    map[2047] = -1; // a packed code with the top bit set is written unsigned
    EXPECT_EQ (formatKeyMap (map), "0:1;7:9;130:5;2047:4294967295;");
    EXPECT_EQ (formatKeyMap (std::array<int, 3> {}), "");

    std::vector<std::pair<int, int>> entries;
    // Only the empty entry between the two semicolons is dropped. A missing value reads as 0, and
    // so does a key without digits, so "x" arrives as key 0 with value 0 and a callback that
    // stores what it gets would clear that key.
    parseKeyMap ("5:12;;2048:3;7:0;x;9", [&] (int k, int v) { entries.emplace_back (k, v); });
    EXPECT_EQ (entries, (std::vector<std::pair<int, int>> { { 5, 12 }, { 2048, 3 }, { 7, 0 }, { 0, 0 }, { 9, 0 } }));
}

//==============================================================================
TEST (StateLaneBlob, EncodesCellsAsLittleEndianFloatsAndRoundTrips)
{
    const auto cells = rampCells();
    const auto blob = encodeLaneBlob (cells);
    // 256 floats are 1024 bytes, which is 341 groups of three and one byte over. That makes 342
    // groups of four characters, 1368 in all, plus the leading B.
    EXPECT_EQ (blob.length(), 1369);
    EXPECT_TRUE (blob.startsWith ("B"));

    LaneCells back {};
    ASSERT_TRUE (parseLaneBlob (blob, back));
    EXPECT_EQ (back, cells);

    // Cell 0 is -17.5f = 0xC18C0000, so its bytes 00 00 8C C1 lead the Base64 text.
    EXPECT_TRUE (blob.startsWith ("BAACMwQ"));
}

TEST (StateLaneBlob, RefusesEveryMalformedTextAndLeavesTheOutputAlone)
{
    // The refused texts differ from this valid one in few ways. 1020 bytes is one cell short. 1026
    // bytes fills its last group, so its text is as long as that of 1024 bytes, and only a count
    // of the decoded bytes tells them apart.
    const auto valid = "B" + base64Of (1024);
    auto badChar = valid;
    badChar = badChar.replaceSection (10, 1, "*");

    const struct
    {
        const char* name;
        juce::String text;
    } refused[] = {
        { "B alone", "B" },
        { "1020 bytes", "B" + base64Of (1020) },
        { "1026 bytes", "B" + base64Of (1026) },
        { "character outside the alphabet", badChar },
        { "group cut short", valid.dropLastCharacters (1) },
        { "blank inside", valid.replaceSection (40, 1, " ") },
        { "255 numbers", commaListOf (255) },
        { "257 numbers", commaListOf (257) },
        { "empty text", "" },
    };
    for (const auto& c : refused)
    {
        LaneCells out;
        // The marker value must survive at both ends. A parser decoding straight into the output
        // would already have overwritten cell 0 by the time it met a fault near the end, such as
        // the missing last character.
        out.fill (42.0f);
        EXPECT_FALSE (parseLaneBlob (c.text, out)) << c.name;
        EXPECT_EQ (out[0], 42.0f) << c.name;
        EXPECT_EQ (out[255], 42.0f) << c.name;
    }

    // The unchanged text is accepted, so the refusals of its edited copies come from the edits and
    // not from the pattern itself.
    LaneCells out {};
    EXPECT_TRUE (parseLaneBlob (valid, out));
}

TEST (StateLaneBlob, PaddingEndsAGroupEarlyAndDecodingGoesOn)
{
    // Two bytes ("xxx=") and then 1022 more: padding in the middle still decodes to 1024.
    std::vector<uint8_t> bytes (1024);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<uint8_t> (i * 7 + 1);
    const auto text = "B" + juce::Base64::toBase64 (bytes.data(), 2) + juce::Base64::toBase64 (bytes.data() + 2, 1022);
    LaneCells out {};
    ASSERT_TRUE (parseLaneBlob (text, out));
    // Cell 0 takes its first two bytes from the padded group and the other two from the group
    // after it, so it comes out right only if decoding carries on across the padding. Comparing
    // bits instead of floats keeps the check exact.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes.data()), std::bit_cast<uint32_t> (out[0]));
    EXPECT_EQ (out[255], std::bit_cast<float> (juce::ByteOrder::littleEndianInt (bytes.data() + 1020)));

    // Padding in the third place gives one byte whatever the fourth character is.
    auto lastGroupAnything = "B" + base64Of (1024);
    // 1024 bytes leave one over after groups of three, which is why the text ends in two padding
    // characters. Only the last is replaced, so the one in third place still ends the group.
    ASSERT_TRUE (lastGroupAnything.endsWith ("=="));
    lastGroupAnything = lastGroupAnything.dropLastCharacters (1) + "*";
    EXPECT_TRUE (parseLaneBlob (lastGroupAnything, out));
}

TEST (StateLaneBlob, AcceptsTheOlderListOfExactly256Numbers)
{
    LaneCells out {};
    ASSERT_TRUE (parseLaneBlob (commaListOf (256), out));
    EXPECT_EQ (out[0], 0.5f);
    EXPECT_EQ (out[255], 255.5f);
}

//==============================================================================
TEST (StateLockList, WritesUsedSlotsStepMajorWithFiveDecimals)
{
    // The callback is asked for each step and slot, and an entry left at its default is not
    // written. The text holds the parameter but not the slot: slots 0 and 3 of step 2 become "2:5"
    // and "2:1", in slot order.
    const auto text = formatLockList ([] (int step, int slot) -> StepLock
                                      {
                                          if (step == 2 && (slot == 0 || slot == 3))
                                              return { slot == 0 ? 5 : 1, slot == 0 ? 0.5f : -0.25f };
                                          if (step == 63 && slot == 7)
                                              return { 62, 1.0f };
                                          return {};
                                      });
    EXPECT_EQ (text, "2:5:0.50000;2:1:-0.25000;63:62:1.00000;");
    EXPECT_EQ (formatLockList ([] (int, int) { return StepLock {}; }), "");
}

TEST (StateLockList, SkipsItemsWithoutThreeFieldsAndReadsTheRest)
{
    struct Entry
    {
        int step, param;
        float value;
        bool operator== (const Entry&) const = default;
    };
    std::vector<Entry> got;
    // Of the items, the empty one, "2:3" with two fields and "4:1:2:9" with four are skipped.
    // "x:y:z" has three fields and so arrives as zeros, and the last item is read although no
    // semicolon ends it.
    parseLockList ("1:5:0.5;;2:3;4:1:2:9;70:-1:+0.25;x:y:z;3:7:-1.5",
                   [&] (int s, int p, float v) { got.push_back ({ s, p, v }); });
    // Range checks belong to the callback: out-of-range numbers still arrive.
    EXPECT_EQ (got, (std::vector<Entry> { { 1, 5, 0.5f }, { 70, -1, 0.25f }, { 0, 0, 0.0f }, { 3, 7, -1.5f } }));
}

//==============================================================================
TEST (StateLaneList, TrackFormRoundTripsAndSkipsOutOfRangeItems)
{
    const auto cells = rampCells();
    // The first callback names the parameter a lane is bound to, with -1 for none, and the second
    // gives the cells. Adding the lane number makes the two blobs differ, so their first cells,
    // -16.5 and -2.5, show which lane each came from.
    const auto text = formatLaneList ([] (int lane) { return lane == 1 ? 5 : lane == 15 ? 62 : -1; },
                                      [&] (int lane, int cell) { return cells[static_cast<size_t> (cell)] + static_cast<float> (lane); });
    EXPECT_TRUE (text.startsWith ("1:5:B"));

    const auto blob = encodeLaneBlob (cells);
    // Each added item has one fault: lane 16, parameter 63, lane -1, a blob that is too short, two
    // fields, a blank, and four fields. Lane 15 and parameter 62 in the good text are the highest
    // that pass here.
    const auto withBad = text + "16:5:" + blob + ";" + "3:63:" + blob + ";" + "-1:2:" + blob + ";" + "4:2:Bxyz;"
                         + "5:2;" + " ;" + "6:2:" + blob + ":9;";

    std::vector<std::pair<int, int>> bound;
    std::vector<float> firstCells;
    parseLaneList (withBad, [&] (int lane, int param, const LaneCells& values)
                   {
                       bound.emplace_back (lane, param);
                       firstCells.push_back (values[0]);
                   });
    EXPECT_EQ (bound, (std::vector<std::pair<int, int>> { { 1, 5 }, { 15, 62 } }));
    EXPECT_EQ (firstCells, (std::vector<float> { cells[0] + 1.0f, cells[0] + 15.0f }));
    EXPECT_EQ (formatLaneList ([] (int) { return -1; }, [] (int, int) { return 0.0f; }), "");
}

TEST (StateLaneList, GlobalFormCarriesTheLengthAndChecksTheGlobalRange)
{
    const LaneCells zeros {};
    const auto text = formatGlobalLaneList ([] (int lane) { return lane == 3 ? 13 : -1; },
                                            [] (int) { return 16; }, [] (int, int) { return 0.0f; });
    EXPECT_EQ (text, "3:13:16:" + encodeLaneBlob (zeros) + ";");

    const auto blob = encodeLaneBlob (zeros);
    // Parameter 39 is refused here though the track form takes up to 62, and an item without a
    // length is skipped. The length itself is not checked: -7 arrives as it stands, so the
    // callback has to limit it.
    const auto list = text + "4:39:8:" + blob + ";" + "16:1:8:" + blob + ";" + "5:2:" + blob + ";" + "6:0:-7:" + blob + ";";
    std::vector<std::array<int, 3>> got;
    parseGlobalLaneList (list, [&] (int lane, int param, int length, const LaneCells&) { got.push_back ({ lane, param, length }); });
    EXPECT_EQ (got, (std::vector<std::array<int, 3>> { { 3, 13, 16 }, { 6, 0, -7 } }));
}

//==============================================================================
TEST (StateXmlHelpers, ElementNamesIgnoreCaseAttributeNamesDoNot)
{
    juce::XmlElement root ("ROOT");
    // The root owns the child, and the pointer is kept only to check that the lookup returns this
    // very element.
    auto* child = root.createNewChildElement ("Track");
    child->setAttribute ("index", "+3");
    child->setAttribute ("Volume", "0.5");

    EXPECT_TRUE (tagNameIs (*child, "TRACK"));
    EXPECT_EQ (firstChildNamed (root, "track"), child);
    EXPECT_EQ (firstChildNamed (root, "SCENE"), nullptr);
    EXPECT_EQ (readIntAttribute (*child, "index", -1), 3);
    // The attribute is stored as "Volume", so asking for "volume" gives the default 1.0 and not
    // 0.5.
    EXPECT_EQ (readFloatAttribute (*child, "volume", 1.0f), 1.0f);
    EXPECT_EQ (readFloatAttribute (*child, "Volume", 1.0f), 0.5f);
    EXPECT_TRUE (readFlagAttribute (*child, "missing", true));
}

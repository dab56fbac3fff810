// Guards the browser's column widths: a stored text that sets a width outside its range or
// that is malformed, a narrow browser that squeezes the wrong column first or pushes a
// column below its minimum, and the file list width that follows from them.
#include "browser/BrowserColumns.h"

#include <gtest/gtest.h>

using namespace quav::browser;

namespace
{
// The three widths are in the order places, pool, right column. listWidth is what remains for the
// file list after the squeeze.
struct WidthCase
{
    const char* name;
    ColumnWidths start;
    int browserWidth;
    bool poolShown;
    ColumnWidths expected;
    int listWidth;
};

// The gaps take 44 pixels with the pool column and 36 without, and columns shrink until the list
// has 268. At 1100 the list would get 1100 - 844 - 44 = 212, so the pool column gives the missing
// 56 and ends at 194. Once all columns are at their minimum the list itself shrinks, down to 0.
const WidthCase widthCases[] = {
    { "roomy browser keeps the defaults", { 190, 250, 404 }, 1364, true, { 190, 250, 404 }, 476 },
    { "pool column gives first", { 190, 250, 404 }, 1100, true, { 190, 194, 404 }, 268 },
    { "then the right column, then the places", { 190, 250, 404 }, 800, true, { 120, 170, 300 }, 166 },
    { "without the pool column its width is kept", { 190, 250, 404 }, 800, false, { 190, 250, 306 }, 268 },
    { "the pool column is not counted when hidden", { 340, 460, 620 }, 1264, false, { 340, 460, 620 }, 268 },
    { "widths outside their ranges are clamped", { 0, 9999, -5 }, 2000, true, { 120, 460, 300 }, 1076 },
    { "tiny browser keeps every minimum", { 190, 250, 404 }, 100, true, { 120, 170, 300 }, 0 },
};

class WidthRules : public ::testing::TestWithParam<WidthCase>
{
};
} // namespace

TEST_P (WidthRules, ClampAndSqueezeInOrder)
{
    const auto& c = GetParam();
    auto widths = c.start;
    // Changes the widths in place, so the list width below is computed from the squeezed values.
    applyWidthRules (widths, c.browserWidth, c.poolShown);
    EXPECT_EQ (widths, c.expected);
    EXPECT_EQ (fileListWidth (widths, c.browserWidth, c.poolShown), c.listWidth);
}

INSTANTIATE_TEST_SUITE_P (Browser, WidthRules, ::testing::ValuesIn (widthCases),
                          [] (const auto& p)
                          {
                              // GoogleTest accepts only letters, digits and underscores in these
                              // names and needs them unique. Blanks and commas become underscores,
                              // and other characters are dropped, capitals and digits too.
                              auto name = juce::String (p.param.name).replaceCharacters (" ,", "__");
                              return name.retainCharacters ("abcdefghijklmnopqrstuvwxyz_").toStdString();
                          });

// Only the number of pieces decides whether the text is taken. Each piece is read up to its first
// non-digit, so "7e2" gives 7 and "abc" gives 0, and huge numbers stop at 1000000. Column ranges
// are not applied here, which is why -3 survives.
TEST (BrowserColumnText, OnlyThreePiecesReplaceTheWidths)
{
    struct Case
    {
        const char* text;
        bool replaced;
        ColumnWidths expected;
    };
    const Case cases[] = {
        { "200,300,500", true, { 200, 300, 500 } }, { "abc,300,400", true, { 0, 300, 400 } },
        { " 210px,-3,7e2", true, { 210, -3, 7 } },  { "99999999999999999999,1,1", true, { 1000000, 1, 1 } },
        { "200,300", false, kDefaultColumnWidths }, { "1,2,3,4", false, kDefaultColumnWidths },
        { "", false, kDefaultColumnWidths },
    };
    for (const auto& c : cases)
    {
        auto widths = kDefaultColumnWidths;
        EXPECT_EQ (readColumnWidths (c.text, widths), c.replaced) << c.text;
        EXPECT_EQ (widths, c.expected) << c.text;
    }
}

TEST (BrowserColumnText, WrittenTextReadsBackAndAMalformedOneEndsClamped)
{
    EXPECT_EQ (columnWidthsText (kDefaultColumnWidths), "190,250,404");

    // Starts from zeros so that a read which changed nothing could not pass.
    ColumnWidths widths { 0, 0, 0 };
    ASSERT_TRUE (readColumnWidths (columnWidthsText ({ 333, 222, 555 }), widths));
    EXPECT_EQ (widths, (ColumnWidths { 333, 222, 555 }));

    ASSERT_TRUE (readColumnWidths ("abc,300,400", widths));
    // Reading left 0 in the first column; the rules raise it to its minimum of 120.
    applyWidthRules (widths, 1400, true);
    EXPECT_EQ (widths[0], 120);
}

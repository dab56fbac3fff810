// Guards the INFO box's texts and colours that need no panel: an explanation looked up under
// the wrong name or missing from the table, the EQ and FX fallbacks taking rows the table
// knows, a colour "lifted" the wrong way on a light skin, and a head rule that renames
// buttons whose tooltip has no short head.
#include "random/HoverHelp.h"

#include "processor/ParamTables.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::hoverhelp;

TEST (HoverHelpTexts, EveryTableCaptionIsATrackRowAndIsFoundFirst)
{
    for (const auto& info : knobInfoTable)
    {
        bool isRow = false;
        for (const auto& row : trackParamRanges)
            if (juce::String (row.name) == info.caption)
            {
                isRow = true;
                EXPECT_EQ (getKnobInfoRow (row.name, row.group), info.explanation) << info.caption;
            }
        EXPECT_TRUE (isRow) << info.caption << " names no track row";
    }
    EXPECT_EQ (getKnobInfoRow ("SPACE PRE", "FX"), knobInfoTable[21].explanation) << "found before the FX fallback";
}

TEST (HoverHelpTexts, RowsOutsideTheTableFallBackByGroup)
{
    struct Case
    {
        const char* caption;
        const char* group;
        const char* expected;
    };
    const Case cases[] = {
        { "EQ LOW GAIN", "EQ", "Track EQ - same as the EQ tab graph." },
        { "FX1 A", "FX", "Insert effect knob - its meaning depends on the effect chosen." },
        { "POOL", "SAMPLE", "" },
        { "START", "SAMPLE", "" },
        { "volume", "MIX", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (getKnobInfoRow (c.caption, c.group), c.expected) << c.caption;
}

TEST (HoverHelpTexts, ContrastLiftsOnlyColoursTooCloseToTheBackground)
{
    const juce::Colour darkBack (0xff272724), lightBack (0xffe8e6df);
    struct Case
    {
        juce::Colour back;
        bool dark;
        juce::Colour colour;
        float minimum;
        bool unchanged;
    };
    const Case cases[] = {
        { darkBack, true, juce::Colour (0xffefeee9), 0.55f, true },  // light text on dark: fine
        { darkBack, true, juce::Colour (0xff3a3a36), 0.55f, false }, // dark text on dark: lifted
        { lightBack, false, juce::Colour (0xffefeee9), 0.55f, false },
        { lightBack, false, juce::Colour (0xff1a1917), 0.3f, true },
    };
    for (const auto& c : cases)
    {
        const auto out = ensureContrast (c.back, c.dark, c.colour, c.minimum);
        if (c.unchanged)
        {
            EXPECT_EQ (out, c.colour);
            continue;
        }
        const float pb = c.back.getPerceivedBrightness();
        const float target = c.dark ? std::min (pb + c.minimum + 0.1f, 1.0f) : std::max (pb - c.minimum - 0.1f, 0.0f);
        EXPECT_EQ (out, c.colour.withBrightness (target));
        if (c.dark)
            EXPECT_GT (out.getPerceivedBrightness(), c.colour.getPerceivedBrightness());
        else
            EXPECT_LT (out.getPerceivedBrightness(), c.colour.getPerceivedBrightness());
    }
}

TEST (HoverHelpTexts, AShortHeadBeforeAColonNamesTheButton)
{
    struct Case
    {
        const char* caption;
        const char* tooltip;
        const char* title;
        const char* value;
    };
    const Case cases[] = {
        { "ON", "FREEZE: hold the reverb's tail forever (a pad from the room).", "FREEZE", "ON" },
        { "SYNC", "SYNC: lock the echo to the tempo", "SYNC", "" }, // head equals the title
        { "X", "A VERY LONG HEAD OF WORDS: text", "X", "" },        // 19 characters or more
        { "GO", "no colon here", "GO", "" },
        { "GO", ": nothing before", "GO", "" },
    };
    for (const auto& c : cases)
    {
        juce::String title (c.caption), value;
        applyHeadRule (title, value, c.tooltip);
        EXPECT_EQ (title, c.title) << c.tooltip;
        EXPECT_EQ (value, c.value) << c.tooltip;
    }
}

TEST (HoverHelpTexts, StepKeyGesturesNameTheKeysOfThisDesktop)
{
    const juce::String hints (kStepKeyHints);
    EXPECT_TRUE (hints.contains ("ALT+CLICK  hear it (locks, TRACE, LFOs)"));
    EXPECT_TRUE (hints.contains ("CTRL+CLICK  accent"));
    EXPECT_FALSE (hints.contains ("OPTION"));
    EXPECT_FALSE (hints.contains ("CMD"));
}

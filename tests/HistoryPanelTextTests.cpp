// Guards the texts of the history window: an age that jumps unit a second early or late,
// loses the sign of a clock set back, or an information line with the wrong plural or a
// redo count shown when there is nothing to redo.
#include "project/QuavHistoryPanel.h"

#include <gtest/gtest.h>

TEST (HistoryPanelTexts, AgesChangeUnitAtTheMinuteAndTheHour)
{
    struct Case
    {
        juce::int64 seconds;
        const char* text;
    };
    const Case cases[] = {
        { 0, "0 s ago" },        { 59, "59 s ago" },       { 60, "1 min ago" },   { 119, "1 min ago" },
        { 3599, "59 min ago" },  { 3600, "1 h ago" },      { 7199, "1 h ago" },   { 90000, "25 h ago" },
        { -5, "-5 s ago" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (QuavHistoryPanel::ageText (c.seconds), c.text) << c.seconds;
}

TEST (HistoryPanelTexts, InformationLineCountsBothLists)
{
    const juce::String hint = "  |  click one to go back to just before it";
    EXPECT_EQ (QuavHistoryPanel::infoLine (0, 0), "0 changes you can go back (up to 50)" + hint);
    EXPECT_EQ (QuavHistoryPanel::infoLine (1, 0), "1 change you can go back (up to 50)" + hint);
    EXPECT_EQ (QuavHistoryPanel::infoLine (2, 0), "2 changes you can go back (up to 50)" + hint);
    EXPECT_EQ (QuavHistoryPanel::infoLine (0, 1), "0 changes you can go back (up to 50)  |  1 you can redo" + hint);
    EXPECT_EQ (QuavHistoryPanel::infoLine (5, 5), "5 changes you can go back (up to 50)  |  5 you can redo" + hint);
}

// Guards the HISTORY window on a real panel: rows in the wrong order, a click that goes back
// the wrong number of steps, UNDO and REDO keys enabled with nothing to do, ages measured
// from the wrong clock or switching unit at the wrong second, and a window that stays
// behind after CLOSE, and a change of one track's XY pad listed as the master's.
#include "pages/XyTargetTables.h"
#include "processor/ParamTables.h"
#include "project/QuavHistoryPanel.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/ModalWindows.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
const juce::String kTitle = "QUAV - History";

struct HistoryOnPanel
{
    QUAVAudioProcessor p;
    EditorHarness h { p };
    QUAVAudioProcessorEditor& e = h.editor();

    HistoryOnPanel() { e.armHistory(); }
    ~HistoryOnPanel() { quav::test::closeDialog (kTitle); }

    // Ten steps, each one more step key of track 1.
    void makeTenSteps()
    {
        for (int s = 0; s < 10; ++s)
        {
            p.pattern[(size_t)stepIndex (0, s)].store (true);
            e.pushHistory();
        }
    }

    QuavHistoryPanel* open()
    {
        h.click (e.historyButton);
        h.pump (40);
        auto* window = quav::test::findDialog (kTitle);
        return quav::test::contentOf<QuavHistoryPanel> (window);
    }

    int stepsOn() const
    {
        int n = 0;
        for (int s = 0; s < kNumSteps; ++s)
            n += p.pattern[(size_t)stepIndex (0, s)].load() ? 1 : 0;
        return n;
    }
};

juce::Image paintRow (QuavHistoryPanel& panel, int row)
{
    juce::Image image (juce::Image::ARGB, 520, 28, true);
    juce::Graphics g (image);
    panel.paintListBoxItem (row, g, 520, 28, false);
    return image;
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST (HistoryPanel, OpensWithRowsNewestFirstAndClickingARowGoesBackToJustBeforeIt)
{
    HistoryOnPanel t;
    t.makeTenSteps();
    auto* panel = t.open();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->list.getBounds(), juce::Rectangle<int> (20, 76, 520, 340));
    EXPECT_EQ (panel->list.getRowHeight(), 28);
    ASSERT_EQ (panel->getNumRows(), 10);
    EXPECT_EQ (panel->labelForRow (0), t.e.undoHistory.back().label);
    EXPECT_EQ (panel->labelForRow (9), t.e.undoHistory.front().label);
    EXPECT_EQ (panel->timeForRow (0), t.e.undoHistory.back().time);
    EXPECT_EQ (panel->labelForRow (10), "");
    EXPECT_TRUE (panel->undoButton.isEnabled());
    EXPECT_FALSE (panel->redoButton.isEnabled());

    // Row 4 (the fifth newest) by mouse: five steps back, five to redo.
    const auto row = panel->list.getRowPosition (4, true);
    quav::test::clickInWindow (panel->list, row.getCentre());
    EXPECT_EQ (t.stepsOn(), 5);
    EXPECT_EQ (t.e.undoHistory.size(), 5u);
    EXPECT_EQ (t.e.redoHistory.size(), 5u);
    EXPECT_EQ (panel->getNumRows(), 5) << "the list follows at once";
    EXPECT_TRUE (panel->undoButton.isEnabled());
    EXPECT_TRUE (panel->redoButton.isEnabled());

    quav::test::clickInWindow (panel->redoButton);
    EXPECT_EQ (t.stepsOn(), 6);
    EXPECT_EQ (panel->getNumRows(), 6);
    quav::test::clickInWindow (panel->undoButton);
    EXPECT_EQ (t.stepsOn(), 5);

    quav::test::clickInWindow (panel->closeButton);
    t.h.pump (40);
    EXPECT_EQ (quav::test::findDialog (kTitle), nullptr);
}

TEST (HistoryPanel, EmptyHistoryHasNothingToUndoOrRedo)
{
    HistoryOnPanel t;
    auto* panel = t.open();
    ASSERT_NE (panel, nullptr);
    EXPECT_EQ (panel->getNumRows(), 0);
    EXPECT_FALSE (panel->undoButton.isEnabled());
    EXPECT_FALSE (panel->redoButton.isEnabled());
    EXPECT_TRUE (panel->closeButton.isEnabled());

    // A step made while the window is open shows up in it.
    t.p.pattern[(size_t)stepIndex (0, 0)].store (true);
    t.e.pushHistory();
    EXPECT_EQ (panel->getNumRows(), 1);
    EXPECT_TRUE (panel->undoButton.isEnabled());
    quav::test::clickInWindow (panel->undoButton);
    EXPECT_EQ (panel->getNumRows(), 0);
    EXPECT_FALSE (panel->undoButton.isEnabled());
    EXPECT_TRUE (panel->redoButton.isEnabled());
}

TEST (HistoryPanel, AgesAreReadFromTheClockAtEachPaint)
{
    HistoryOnPanel t;
    t.p.pattern[(size_t)stepIndex (0, 0)].store (true);
    t.e.pushHistory();
    auto* panel = t.open();
    ASSERT_NE (panel, nullptr);
    const juce::int64 made = t.e.undoHistory.back().time;
    juce::int64 now = made;
    panel->currentTimeMs = [&now] { return now; };
    const auto rowAt = [&] (juce::int64 ageSeconds)
    {
        now = made + ageSeconds * 1000;
        return paintRow (*panel, 0);
    };
    // Ages in one unit draw the same row; across a unit's edge they differ.
    EXPECT_TRUE (samePixels (rowAt (60), rowAt (119)));
    EXPECT_FALSE (samePixels (rowAt (59), rowAt (60)));
    EXPECT_TRUE (samePixels (rowAt (3600), rowAt (7199)));
    EXPECT_FALSE (samePixels (rowAt (3599), rowAt (3600)));
    EXPECT_TRUE (samePixels (rowAt (3599), rowAt (3540)));
    EXPECT_FALSE (samePixels (rowAt (3599), rowAt (3539)));
}

TEST (HistoryPanel, AnXyPadChangeIsListedUnderItsTrackOrTheMaster)
{
    HistoryOnPanel t;
    // Track 1's filter is on already, so the pick changes the pad alone. The master pad's
    // pick switches on the master FX its other targets need.
    t.p.filterOn[0].store (true);
    t.e.pushHistory();
    t.h.click (t.e.xyTab);
    t.e.applyXyTargetChoice (1, xy::menuIdOfTarget (tpPan));
    t.h.click (t.e.masterPadKey);
    ASSERT_EQ (t.e.xyEditIndex, 16);
    t.e.applyXyTargetChoice (1, xy::menuIdOfTarget (~gpEchoLevel));

    auto* panel = t.open();
    ASSERT_NE (panel, nullptr);
    ASSERT_GE (panel->getNumRows(), 3);
    EXPECT_EQ (panel->labelForRow (0), "MASTER: MASTER FX, XY pad");
    EXPECT_EQ (panel->labelForRow (1), "T1: XY pad");
}

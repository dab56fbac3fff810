// Guards the waveform overview and slice cards by mouse on a real editor: an edge grabbed
// from the wrong distance, a window that changes length or leaves 0..1, a press outside the
// window that does not move the nearer edge at once, snapping that reaches too far or not
// at all, marker drags that move nothing, slice clicks that pick the wrong slice or pick on
// a moved release, double-clicks that add or reset the wrong thing, and slice pitches that
// step, round or clamp wrongly.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
// Track 1 holds a one-second tone and is shown; `transients` replaces its markers.
struct WaveformFixture
{
    explicit WaveformFixture (std::vector<float> transients = {})
    {
        const auto file = folder.file ("Tone.wav");
        EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 44100, quav::test::sine (200.0, 44100.0)));
        EXPECT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
        {
            const juce::ScopedLock lock (p.sampleLock);
            p.trackSamples[0].transients = std::move (transients);
        }
        h = std::make_unique<EditorHarness> (p);
        h->editor().selectTrack (0);
    }

    QUAVAudioProcessorEditor& e() { return h->editor(); }
    juce::Rectangle<int> area() { return e().waveformMarks.area; }
    float x0() { return (float)area().getX() + 5.0f; }
    float g() { return (float)area().getWidth() - 10.0f; }
    int xAt (float position) { return juce::roundToInt (x0() + position * g()); }
    float positionAt (int x) { return ((float)x - x0()) / g(); }
    int middleY() { return area().getCentreY(); }

    quav::test::TempFolder folder;
    QUAVAudioProcessor p;
    std::unique_ptr<EditorHarness> h;
};

TEST (EditorWaveformGestures, EdgesAndWholeWindow)
{
    WaveformFixture f;
    auto& p = f.p;
    const float tol = 1.5f / f.g();
    const int y = f.middleY();

    p.setQuavWindow (0, 0.25f, 0.75f);
    const int sx = f.xAt (0.25f);
    PanelPointer mouse (*f.h);
    mouse.press ({ sx + 8, y });
    mouse.drag ({ f.xAt (0.1f), y });
    mouse.release ({ f.xAt (0.1f), y });
    EXPECT_NEAR (p.getQuavStart (0), 0.1f, tol) << "8 px from the start edge grabs it";
    EXPECT_NEAR (p.getQuavEnd (0), 0.75f, tol);

    // Well inside the window the whole window moves and keeps its length, up to the end.
    p.setQuavWindow (0, 0.25f, 0.75f);
    mouse.press ({ sx + 12, y });
    mouse.drag ({ sx + 112, y });
    EXPECT_NEAR (p.getQuavStart (0), 0.25f + 100.0f / f.g(), tol);
    EXPECT_NEAR (p.getQuavEnd (0) - p.getQuavStart (0), 0.5f, tol);
    mouse.drag ({ f.area().getRight() + 300, y });
    mouse.release ({ f.area().getRight() + 300, y });
    EXPECT_NEAR (p.getQuavEnd (0), 1.0f, tol);
    EXPECT_NEAR (p.getQuavStart (0), 0.5f, tol);

    // A press left of the window moves the start edge there at once.
    p.setQuavWindow (0, 0.25f, 0.75f);
    mouse.press ({ f.xAt (0.05f), y });
    EXPECT_NEAR (p.getQuavStart (0), 0.05f, tol);
    mouse.release ({ f.xAt (0.05f), y });

    // Outside the overview a press takes nothing.
    mouse.press ({ sx, f.area().getY() - 40 });
    mouse.drag ({ sx + 200, f.area().getY() - 40 });
    mouse.release ({ sx + 200, f.area().getY() - 40 });
    EXPECT_NEAR (p.getQuavStart (0), 0.05f, tol);
}

TEST (EditorWaveformGestures, EdgesSnapToTransientsWithinEighteenPixels)
{
    WaveformFixture f ({ 0.2f, 0.6f });
    auto& p = f.p;
    auto& e = f.e();
    const int y = f.middleY();
    const int tx = f.xAt (0.6f);
    const struct
    {
        bool snapOn;
        int offset;
        bool snaps;
    } cases[] = { { true, 17, true }, { true, -17, true }, { true, 20, false }, { false, 5, false } };
    for (const auto& c : cases)
    {
        p.setQuavWindow (0, 0.0f, 1.0f);
        p.transientSnap[0].store (c.snapOn);
        e.statusLabel.setText ("", juce::dontSendNotification);
        PanelPointer mouse (*f.h);
        mouse.press ({ f.xAt (1.0f) - 3, y });
        mouse.drag ({ tx + c.offset, y });
        mouse.release ({ tx + c.offset, y });
        if (c.snaps)
            EXPECT_FLOAT_EQ (p.getQuavEnd (0), 0.6f) << c.offset;
        else
            EXPECT_NEAR (p.getQuavEnd (0), f.positionAt (tx + c.offset), 1.0e-4f) << c.offset;
        EXPECT_EQ (e.statusLabel.getText() == "TRACK 1  |  SNAP", c.snaps) << c.offset;
    }
}

TEST (EditorWaveformGestures, SliceClicksMarkerDragsAndDoubleClicks)
{
    WaveformFixture f;
    auto& p = f.p;
    auto& e = f.e();
    p.setSliceMode (0, quav::sliceGrid);
    p.setEvenSliceCount (0, 4);
    e.refreshWaveformOverview();
    ASSERT_EQ (e.waveformMarks.sliceMarkers.size(), 4u);
    const int y = f.middleY();
    const int strip = f.area().getY() + 5;

    // A still click on the third slice with PLACE on picks it.
    e.slicePlaceMode = true;
    PanelPointer mouse (*f.h);
    mouse.click ({ f.xAt (0.6f), y });
    EXPECT_EQ (e.statusLabel.getText(), "SLICE 03  |  SELECTED  |  AUDITION");
    EXPECT_EQ (e.dragState.placeSlice, 2);
    EXPECT_EQ (e.dragState.placeTrack, 0);

    // A click that moved 6 px picks nothing.
    e.statusLabel.setText ("", juce::dontSendNotification);
    mouse.press ({ f.xAt (0.85f), y });
    mouse.release ({ f.xAt (0.85f) + 6, y });
    EXPECT_EQ (e.statusLabel.getText(), "");
    EXPECT_EQ (e.dragState.placeSlice, 2);

    // The second marker, grabbed in the strip just right of its line, moves to 0.3.
    mouse.press ({ f.xAt (0.25f) + 8, strip });
    mouse.drag ({ f.xAt (0.3f), strip });
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("SLICE 02  |  MOVE  |  ")) << e.statusLabel.getText();
    mouse.release ({ f.xAt (0.3f), strip });
    EXPECT_NEAR (p.getSliceStarts (0)[1], 0.3f, 0.01f);
    EXPECT_EQ (e.draggedSliceMarker, -1);

    // A double-click below the strip cuts a free slice there.
    mouse.doubleClick ({ f.xAt (0.9f), y });
    EXPECT_EQ (p.getSliceCount (0), 5);
    EXPECT_EQ (e.statusLabel.getText(), "FREE SLICES  |  SLICE 5 ADDED  |  5 SLICES");

    // A double-click on a marker of the edited map puts the even grid back.
    mouse.doubleClick ({ f.xAt (0.5f) + 6, strip });
    EXPECT_EQ (e.statusLabel.getText(), "SLICES  |  RESET TO AN EVEN GRID / AUTO MAP");
    EXPECT_EQ (p.getSliceCount (0), 4);
    EXPECT_NEAR (p.getSliceStarts (0)[1], 0.25f, 1.0e-4f);

    // Nothing edited now: a double-click on a marker resets nothing and, being in the strip,
    // adds nothing.
    mouse.doubleClick ({ f.xAt (0.5f) + 6, strip });
    EXPECT_EQ (p.getSliceCount (0), 4);
    EXPECT_FALSE (p.hasEditedSlices (0));
}

TEST (EditorWaveformGestures, SliceCardPitchByShiftDrag)
{
    WaveformFixture f;
    auto& p = f.p;
    auto& e = f.e();
    p.setSliceMode (0, quav::sliceGrid);
    p.setEvenSliceCount (0, 4);
    e.clickPageTab (quav::pageSlicer);
    ASSERT_EQ (e.currentPage, quav::pageSlicer);
    p.setTrackParam (0, quav::tpPitch, 3.6f);
    // Four cards of 267 x 80 px in one row from (28, 552).
    const auto card = [] (int i) { return juce::Point<int> (28 + 271 * i + 133, 592); };
    const auto pitch = [&p] (int i) { return p.slicePitch[(size_t)i].load(); };
    PanelPointer shift (*f.h, juce::ModifierKeys::shiftModifier);

    shift.click (card (2));
    EXPECT_FLOAT_EQ (pitch (2), 4.0f) << "a still Shift-click takes the track's pitch";
    EXPECT_EQ (e.statusLabel.getText(),
               "SLICE 3  |  PITCH +4 ST (FROM PITCH)  |  SET PITCH BACK TO 0 TO MOVE ONLY THIS SLICE");

    shift.press (card (1));
    shift.drag (card (1) - juce::Point<int> (0, 80));
    EXPECT_FLOAT_EQ (pitch (1), 10.0f);
    EXPECT_EQ (e.statusLabel.getText(), "SLICE 2  |  PITCH +10 ST");
    shift.drag (card (1) - juce::Point<int> (0, 500));
    EXPECT_FLOAT_EQ (pitch (1), 24.0f);
    shift.drag (card (1) + juce::Point<int> (0, 28));
    EXPECT_FLOAT_EQ (pitch (1), -4.0f) << "28 px down is 3.5 semitones, rounded away from zero";
    shift.release (card (1) + juce::Point<int> (0, 28));
    EXPECT_FLOAT_EQ (pitch (1), -4.0f) << "a moved release keeps the dragged pitch";
    EXPECT_EQ (e.slicePitchDrag.slice, -1);

    shift.doubleClick (card (1));
    EXPECT_FLOAT_EQ (pitch (1), 0.0f);
    EXPECT_EQ (e.statusLabel.getText(), "SLICE 2  |  PITCH 0 ST");

    // A plain click plays the card and, with PLACE on, picks it.
    e.slicePlaceMode = true;
    PanelPointer (*f.h).click (card (3));
    EXPECT_EQ (e.dragState.placeSlice, 3);
    EXPECT_EQ (e.statusLabel.getText(), "PLACE  |  SLICE 4  |  CLICK STEPS TO PUT IT THERE (CLICK AGAIN TO REMOVE)");
}
} // namespace

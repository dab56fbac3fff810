// Guards the back panel under a real mouse on a real window, wired to the editor as the
// editor wires it: a click, stroke, accent or LENGTH drag that writes the wrong step, row or
// length (or a length mid-pass), a gesture that makes more or fewer than one undo step, an
// Alt-click that edits instead of only asking to hear the step, a Shift-click that misses
// the editor's step writer, a drag-out that starts early, twice in one gesture, writes a
// clip other than the one built, or reports success for a clip it could not write; and the
// picture: accented cells, LENGTH edges and lock dots where the steps are.
#include "panels/MidiClip.h"
#include "tests/PaintProbes.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
constexpr int kTop = 88; // the panel's place in the editor, as the editor lays it out
// This is 1116 / 64 = 17.4375 px, so cell edges do not fall on whole pixels. Multiply by the step
// first and round last; a rounded width of 17 would be 28 px off by the end of the row.
constexpr float kStep = (1400 - 284) / 64.0f;

const auto kAlt = juce::ModifierKeys (juce::ModifierKeys::altModifier);
const auto kCtrl = juce::ModifierKeys (juce::ModifierKeys::ctrlModifier);
const auto kShift = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
const auto kRight = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

// A cell's centre in editor coordinates.
juce::Point<int> cell (int row, int step)
{
    // Rows are 25 px apart from y 62 of the panel, and both indices count from 0. cell (4, 20)
    // gives x = 260 + 20.5 * 17.4375 = 617 after truncation and y = 88 + 62 + 100 + 11 = 261.
    return { (int)(260 + (step + 0.5f) * kStep), kTop + 62 + 25 * row + 11 };
}

// Only y is shifted, because the panel sits at x 0 of the editor.
juce::Point<int> panelPoint (int x, int y)
{
    return { x, kTop + y };
}

// Member order matters: the harness needs the processor, and e needs the harness. The drag
// callback holds this object's address, so a fixture must stay where it was built and not be
// copied.
struct BackPanelOnEditor
{
    QUAVAudioProcessor p;
    EditorHarness h { p };
    QUAVAudioProcessorEditor& e = h.editor();
    QuavBackPanel* panel = nullptr;
    std::vector<juce::File> drags;

    BackPanelOnEditor()
    {
        // The editor owns the panel; the raw pointer kept here is only a shortcut to it and is
        // valid as long as the editor keeps that panel.
        e.backPanel = std::make_unique<QuavBackPanel> (p);
        panel = e.backPanel.get();
        e.connectBackPanel (*panel);
        // Set after connectBackPanel, so this recorder is the callback that stays in place: a
        // drag-out ends in the list instead of starting a system drag.
        panel->startFileDrag = [this] (const juce::File& f) { drags.push_back (f); };
        e.addAndMakeVisible (*panel);
        panel->setBounds (0, kTop, 1400, 812);
        e.applyBackPanelSkin();
        e.armHistory();
        h.pump (10);
    }

    bool on (int t, int s) const { return p.pattern[(size_t)stepIndex (t, s)].load(); }
    bool accent (int t, int s) const { return p.accents[(size_t)stepIndex (t, s)].load(); }
};

TEST (BackPanelMouse, ClicksToggleAndEachGestureIsOneUndoStep)
{
    BackPanelOnEditor b;
    PanelPointer mouse (b.h);
    // Undo counts are compared with this start value, so the test does not depend on how many
    // entries the history holds once it is armed.
    const auto before = b.e.undoHistory.size();
    mouse.click (cell (4, 20));
    EXPECT_TRUE (b.on (4, 20)) << "a step beyond the length toggles too";
    EXPECT_EQ (b.e.undoHistory.size(), before + 1);
    mouse.click (cell (4, 20));
    EXPECT_FALSE (b.on (4, 20));
    EXPECT_EQ (b.e.undoHistory.size(), before + 2);

    // One stroke over three rows paints every row it passes and is one undo step.
    mouse.press (cell (1, 2));
    // Each move lands on the centre of the next cell down and to the right, so the three points
    // name exactly the three cells checked below.
    mouse.drag (cell (2, 3));
    mouse.drag (cell (3, 4));
    mouse.release();
    EXPECT_TRUE (b.on (1, 2));
    EXPECT_TRUE (b.on (2, 3));
    EXPECT_TRUE (b.on (3, 4));
    // Three in total: two clicks and one stroke, whatever the number of cells the stroke changed.
    EXPECT_EQ (b.e.undoHistory.size(), before + 3);

    // The mute box flips the track's mute.
    mouse.click (panelPoint (239, 62 + 25 * 6 + 11));
    EXPECT_TRUE (b.p.mute[6].load());
    EXPECT_EQ (b.e.undoHistory.size(), before + 4);
}

TEST (BackPanelMouse, AltHearsCtrlAccentsShiftLocks)
{
    BackPanelOnEditor b;
    PanelPointer mouse (b.h);
    const auto before = b.e.undoHistory.size();

    // Cleared to -1 first, so the number read after the click can only have come from the click.
    b.p.pendingStepAudition.store (-1);
    mouse.click (cell (5, 9), kAlt);
    // The request packs row and step into one number, 5 * 64 + 9 = 329, both counted from 0. The
    // status line shows the same step counted from 1, as T6 STEP 10.
    EXPECT_EQ (b.p.pendingStepAudition.load(), 5 * 64 + 9);
    EXPECT_EQ (b.e.statusLabel.getText(), "BACK PANEL  |  T6  STEP 10  |  PREVIEW");
    EXPECT_FALSE (b.on (5, 9)) << "Alt only hears the step";
    EXPECT_EQ (b.e.undoHistory.size(), before);

    // The step is still off here, since Alt did not edit it, so this click has to switch on both
    // the step and its accent.
    mouse.click (cell (5, 9), kCtrl);
    EXPECT_TRUE (b.on (5, 9)) << "an accent switches an off step on";
    EXPECT_TRUE (b.accent (5, 9));
    EXPECT_EQ (b.e.statusLabel.getText(), "BACK PANEL  |  T6  STEP 10  ACCENT");
    mouse.click (cell (5, 9), kCtrl);
    EXPECT_TRUE (b.on (5, 9)) << "clearing the accent leaves the step on";
    EXPECT_FALSE (b.accent (5, 9));
    EXPECT_EQ (b.e.statusLabel.getText(), "BACK PANEL  |  T6  STEP 10  NO ACCENT");
    // Two steps for the two Ctrl-clicks; the Alt-click before them added none.
    EXPECT_EQ (b.e.undoHistory.size(), before + 2);

    // Shift-click goes through the editor's step writer: the track is selected first, then
    // the last turned knob is locked onto the step.
    b.e.trackPads[3].onClick();
    // Start, change and end are sent in the order of a real knob turn. That makes cutoff the last
    // turned knob, which is what the Shift-click locks.
    b.e.cutoffSlider.onDragStart();
    b.e.cutoffSlider.setValue (2500.0, juce::sendNotificationSync);
    b.e.cutoffSlider.onDragEnd();
    // Moves the selection away from track 3, so that finding track 3 selected after the
    // Shift-click proves the click selected it.
    b.e.trackPads[0].onClick();
    ASSERT_EQ (b.e.selectedTrack, 0);
    mouse.click (cell (3, 7), kShift);
    EXPECT_EQ (b.e.selectedTrack, 3);
    EXPECT_EQ (b.panel->selectedRow, 3);
    float value = 0.0f;
    // Checks that a cutoff lock exists on the step, not which value it holds. On failure the
    // status text is printed, as it may tell what the editor did instead.
    EXPECT_TRUE (b.p.getStepLock (3, 7, tpCutoff, value)) << b.e.statusLabel.getText();
}

TEST (BackPanelMouse, LengthEdgeDragsAndWaitsWhilePlaying)
{
    BackPanelOnEditor b;
    PanelPointer mouse (b.h);
    const auto before = b.e.undoHistory.size();
    // The right edge of a 16-step row: 16 * 17.4375 = 279, so x = 539.
    const int edge = 260 + juce::roundToInt (16 * kStep);
    // Pressed 3 px to the right of the edge, so the grab area has to be wider than the line
    // itself. This point is already inside the cell of step index 16.
    mouse.press (panelPoint (edge + 3, 62 + 11));
    mouse.drag (panelPoint (260 + juce::roundToInt (8 * kStep), 62 + 11));
    // x 100 is far left of the grid, over the track names. The length must stop at 1 there and not
    // reach 0 or go negative.
    mouse.drag (panelPoint (100, 62 + 11));
    EXPECT_EQ (b.p.sequenceLength[0].load(), 1) << "left of step 1 gives 1";
    // x 1399 is past the end of the grid at 260 + 1116 = 1376, so the length must stop at 64.
    mouse.drag (panelPoint (1399, 62 + 11));
    mouse.release();
    EXPECT_EQ (b.p.sequenceLength[0].load(), 64);
    EXPECT_EQ (b.e.statusLabel.getText(), "BACK PANEL  |  T1  LENGTH 64");
    // One undo step although the length went through several values during the drag.
    EXPECT_EQ (b.e.undoHistory.size(), before + 1);
    // Step index 15 is the first cell the pointer crosses when it goes left from the edge, so a
    // stroke started by mistake would show here.
    EXPECT_FALSE (b.on (0, 15)) << "a LENGTH drag paints nothing";

    // The flag is set by hand and the test renders no audio, so a waiting length stays in its slot
    // to be read.
    b.p.transportRunning.store (true);
    b.p.pendingSequenceLength[2].store (-1);
    mouse.press (panelPoint (edge, 62 + 25 * 2 + 5));
    // Twelve steps are 12 * 17.4375 = 209.25 px, which gives x = 469.
    mouse.drag (panelPoint (260 + juce::roundToInt (12 * kStep), 62 + 25 * 2 + 5));
    mouse.release();
    // While the transport runs the row keeps its old length, and the new one is only stored as
    // pending. Writing it at once would change the length in the middle of a pass.
    EXPECT_EQ (b.p.sequenceLength[2].load(), 16);
    EXPECT_EQ (b.p.pendingSequenceLength[2].load(), 12);
    b.p.transportRunning.store (false);
}

TEST (BackPanelMouse, DragOutStartsAtSevenPixelsOncePerPress)
{
    BackPanelOnEditor b;
    const juce::TemporaryFile runtime;
    ASSERT_TRUE (runtime.getFile().createDirectory());
    // Points the clip folder into the temporary directory, so the test does not write into the
    // user's own runtime directory. It is declared after that directory and therefore ends before
    // it.
    ScopedEnvironmentVariable xdg ("XDG_RUNTIME_DIR", runtime.getFile().getFullPathName().toStdString());
    PanelPointer mouse (b.h);
    // A step in row 2 gives the clip of T3 something to hold; the other rows are left as they
    // were.
    b.p.pattern[(size_t)stepIndex (2, 0)].store (true);

    const auto name = panelPoint (100, 62 + 25 * 2 + 11);
    mouse.press (name);
    EXPECT_EQ (b.e.selectedTrack, 2) << "a click on the name selects the track";
    // The distance is the square root of 4 * 4 + 4 * 4, about 5.7, which is under the 7 px needed.
    mouse.drag (name + juce::Point<int> (4, 4)); // 5.7 px
    EXPECT_TRUE (b.drags.empty());
    // Exactly 7 px from the press, which is enough. The move after it belongs to the same press
    // and must not add a second drag-out.
    mouse.drag (name + juce::Point<int> (7, 0));
    mouse.drag (name + juce::Point<int> (30, 10));
    mouse.release();
    // An assertion that ends the test, because the first entry is read right below.
    ASSERT_EQ (b.drags.size(), 1u) << "one drag-out per press";

    const auto file = b.drags[0];
    EXPECT_EQ (file.getFullPathName(),
               runtime.getFile().getChildFile ("QUAV MIDI").getChildFile ("QUAV T3.mid").getFullPathName());
    juce::MemoryBlock written;
    ASSERT_TRUE (file.loadFileAsData (written));
    // Nothing edits the track between the drag and this line, so building the clip again must give
    // the same bytes as the file.
    EXPECT_EQ (written, midiclip::buildMidiClip (b.p, 2));
    EXPECT_EQ (b.e.statusLabel.getText(), "MIDI  |  QUAV T3  |  DROP IT ON A MIDI TRACK IN THE DAW");
    struct stat info
    {
    };
    ASSERT_EQ (::stat (file.getParentDirectory().getFullPathName().toRawUTF8(), &info), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions. 0700 lets the owner
    // read, write and enter, and gives group and others nothing.
    EXPECT_EQ (info.st_mode & 0777, 0700u) << "the clip folder is private";

    // The drag-out key exports all tracks; a right-click there does nothing.
    mouse.press (panelPoint (300, 18), kRight);
    mouse.drag (panelPoint (340, 18));
    mouse.release();
    EXPECT_EQ (b.drags.size(), 1u);
    mouse.press (panelPoint (300, 18));
    mouse.drag (panelPoint (340, 18));
    mouse.release();
    ASSERT_EQ (b.drags.size(), 2u);
    EXPECT_EQ (b.drags[1].getFileName(), "QUAV all tracks.mid");
    EXPECT_TRUE (b.drags[1].existsAsFile());
}

TEST (BackPanelMouse, AClipThatCannotBeWrittenIsReportedAndNotDragged)
{
    BackPanelOnEditor b;
    const juce::TemporaryFile runtime;
    ASSERT_TRUE (runtime.getFile().createDirectory());
    ScopedEnvironmentVariable xdg ("XDG_RUNTIME_DIR", runtime.getFile().getFullPathName().toStdString());
    // Something that is not a folder of this user sits where the clip folder goes.
    const auto blocker = runtime.getFile().getChildFile ("QUAV MIDI");
    // A plain file at the folder's path means that neither the folder nor a clip inside it can be
    // created.
    ASSERT_TRUE (blocker.replaceWithText ("not a folder"));
    PanelPointer mouse (b.h);
    mouse.press (panelPoint (300, 18));
    mouse.drag (panelPoint (340, 18));
    mouse.release();
    EXPECT_TRUE (b.drags.empty());
    // getChildFile only joins the path and does not touch the disk, so the expected text can be
    // built although the blocker is no folder.
    EXPECT_EQ (b.e.statusLabel.getText(),
               "MIDI CLIP  |  COULD NOT WRITE " + blocker.getChildFile ("QUAV all tracks.mid").getFullPathName());
    EXPECT_TRUE (blocker.existsAsFile()) << "nothing of what was there is lost";
}

TEST (BackPanelMouse, RowMenuCopiesAndPastesWithTheMouse)
{
    BackPanelOnEditor b;
    PanelPointer mouse (b.h);
    // Step 3 of row 1 is the mark that has to turn up in row 9 after the paste.
    b.p.pattern[(size_t)stepIndex (1, 3)].store (true);
    const auto before = b.e.undoHistory.size();
    // The press is on an empty cell beyond the row's 16 steps, so the row menu has to open
    // anywhere in the row.
    mouse.press (cell (1, 30), kRight);
    // The item is picked before the button is released, so the menu must already be open from the
    // press. The label includes the row's length, so this text relies on the default of 16.
    ASSERT_TRUE (quav::test::pickMenuItem ({ "COPY ROW  (steps, locks, LENGTH 16)" }));
    mouse.release();
    // Lets the message loop deliver the menu's choice before its result is read.
    b.h.pump (20);
    EXPECT_EQ (b.panel->clipboardSource, 1);
    mouse.press (cell (9, 30), kRight);
    // Row index 1 is shown as T2. The entry carries that name only if the copy before it was
    // remembered.
    ASSERT_TRUE (quav::test::pickMenuItem ({ "PASTE ROW  (from T2)" }));
    mouse.release();
    b.h.pump (20);
    EXPECT_TRUE (b.on (9, 3));
    EXPECT_EQ (b.e.statusLabel.getText(), "BACK PANEL  |  PASTED T2 ONTO T10  |  UNDO TAKES IT BACK");
    // At least one undo step, so this test leaves open whether the copy adds an entry as well.
    EXPECT_GE (b.e.undoHistory.size(), before + 1);
}

TEST (BackPanelMouse, HelpLineNamesThisDesktopsKeys)
{
    // The help line is static and needs no editor. The two absent words are macOS key names, so
    // these expectations are for the other desktops.
    const auto help = QuavBackPanel::helpLine();
    EXPECT_TRUE (help.contains ("Alt+click = hear"));
    EXPECT_TRUE (help.contains ("Ctrl+click = accent"));
    EXPECT_FALSE (help.contains ("Option"));
    EXPECT_FALSE (help.contains ("Cmd"));
}

TEST (BackPanelMouse, PictureShowsAccentLengthEdgeAndLockDot)
{
    BackPanelOnEditor b;
    b.e.lookAndFeel.skinIndex = 0; // DARK
    // The skin has to be applied again after the index changes, because the colours compared below
    // are read from the panel.
    b.e.applyBackPanelSkin();
    b.p.pattern[(size_t)stepIndex (0, 2)].store (true);
    b.p.accents[(size_t)stepIndex (0, 2)].store (true);
    b.p.pattern[(size_t)stepIndex (0, 5)].store (true);
    b.p.sequenceLength[1].store (8);
    ASSERT_TRUE (b.p.setStepLock (2, 10, tpCutoff, 0.5f));
    // The pattern, accents, length and lock were written straight into the processor, so the panel
    // is told to repaint and the loop runs before the picture is taken.
    b.panel->repaint();
    b.h.pump (20);
    const auto image = b.h.windowImage();
    EXPECT_TRUE (quav::test::saveScreenshotIfAsked ("QUAV_BACK_PANEL_SCREENSHOT", image));

    // Takes panel coordinates. The image shows the whole window, so kTop is added, and fractions
    // are cut off because pixels are whole.
    const auto at = [&] (float x, float y) { return image.getPixelAt ((int)x, kTop + (int)y); };
    // The middles of step indices 2 and 5: x = 303.6 and x = 355.9.
    const float accentedX = 260 + 2 * kStep + kStep / 2, plainX = 260 + 5 * kStep + kStep / 2;
    EXPECT_LT (quav::test::channelDistance (at (accentedX, 62 + 12), b.panel->accent2Colour), 40) << "accented cell";
    EXPECT_LT (quav::test::channelDistance (at (plainX, 62 + 12), b.panel->accentColour), 40) << "plain cell";
    // Row 1 ends after 8 steps at 260 + 139.5 = 399.5, and 1.5 px back from there is x 398. The
    // point is 3 px below the top of the row.
    EXPECT_LT (quav::test::channelDistance (at (260 + 8 * kStep - 1.5f, 62 + 25 + 3), b.panel->accentColour), 40)
        << "LENGTH 8 edge";
    // The same height at the edge of step 10, where no line belongs. A match must be under 40 and
    // a miss above 60, so a colour in between fails whichever check it meets.
    EXPECT_GT (quav::test::channelDistance (at (260 + 10 * kStep, 62 + 25 + 3), b.panel->accentColour), 60)
        << "no edge elsewhere";
    // The dot sits near the top right corner of the cell. Step index 10 ends at 451.8, so the
    // point is x 447.6 and y 117.25 in row 2.
    EXPECT_LT (quav::test::channelDistance (at (260 + 11 * kStep - 4.25f, 62 + 50 + 5.25f), b.panel->lockColour), 50)
        << "lock dot";
    // The same corner one cell further on, which has no lock.
    EXPECT_GT (quav::test::channelDistance (at (260 + 12 * kStep - 4.25f, 62 + 50 + 5.25f), b.panel->lockColour), 60)
        << "no dot";
}
} // namespace

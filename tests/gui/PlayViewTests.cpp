// Guards the play view on a real window, wired to the editor as the editor wires it: pads
// laid out in the wrong grid, a press height giving the wrong velocity, a pad, key or chord
// that queues the wrong event (or queues on a key repeat, or releases twice), the octave
// leaving its range, a slice drag that carries the wrong text or lands the wrong slice, a
// scrub left running after a mode change, hiding or a track change; and the picture: a lit
// pad in DRUMS and CHORDS.
#include "panels/ChordTypes.h"
#include "tests/PaintProbes.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/WindowFocus.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
// Pad rectangles are local to the view, while the pointer presses in the editor's coordinates, so
// this offset is added to each point before a press.
const juce::Point<int> kOrigin { 18, 442 }; // where the editor lays the view out

// A plain copy of a queued event. What a and b hold depends on the kind: the note for a slice pad,
// the root and chord type for a chord, the slot number for a pool pad. A drum trigger names its
// pad through the track instead.
struct Event
{
    int kind, track, a, b;
    float velocity;
};

// Members are destroyed in reverse order, so the harness with its editor goes before the processor
// it was built on, and the temporary folder outlives both.
struct PlayViewOnEditor
{
    test::TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h { p };
    QUAVAudioProcessorEditor& e = h.editor();
    // Not owned: the editor's playView holds the view, and this pointer is a shortcut valid as
    // long as the editor keeps it.
    QuavPlayView* view = nullptr;

    PlayViewOnEditor()
    {
        e.playView = std::make_unique<QuavPlayView> (p);
        view = e.playView.get();
        e.connectPlayView (*view);
        // The expected grids below rest on this size. The pads share 1348 of the 1364 pixels
        // across and 154 of the 196 down, so another size here changes every expected rectangle.
        view->setBounds (kOrigin.x, kOrigin.y, 1364, 196);
        e.addAndMakeVisible (*view);
        h.pump (10);
    }

    // The track's sample cut into `count` slices (4 to 32): the largest even count below it,
    // then free slices between the first even ones. The track becomes the selected one.
    void loadSlices (int track, int count)
    {
        const auto file = folder.file ("loop" + juce::String (track) + ".wav");
        // A failed ASSERT returns from this helper only, not from the test that called it. The
        // test then runs on with fewer slices than it asked for, so read the first failure.
        ASSERT_TRUE (test::writeAudioFile (file, 1, 44100.0, 44100, test::sine (220.0, 44100.0)));
        ASSERT_TRUE (p.loadTrackSample (track, file.getFullPathName()));
        // Picks the largest of 4, 8, 16 and 32 that is not above count. For 15 it gives 8, leaving
        // 7 free slices to add; for 20 it gives 16, leaving 4.
        int even = 4;
        for (const int n : { 8, 16, 32 })
            if (n <= count)
                even = n;
        p.setSliceMode (track, sliceGrid);
        p.setEvenSliceCount (track, even);
        // Each free slice starts halfway through an even one, so it never falls on an existing
        // start. For 5 slices, even is 4 and the single extra start is 1/8, midway between 0 and
        // 1/4.
        for (int k = 0; k < count - even; ++k)
            ASSERT_GE (p.addFreeSlice (track, (2.0f * (float)k + 1.0f) / (2.0f * (float)even)), 0);
        ASSERT_EQ ((int)p.getSliceStarts (track).size(), count);
        // Calls the track pad's handler directly to select the track, then has the view take up
        // the new track at once instead of depending on its timer.
        e.trackPads[(size_t)track].onClick();
        view->refreshTrack();
    }

    // Empties the queue as it reads, so each call returns just what was queued since the last one.
    // Tests also call it with the result ignored, to drop whatever the set-up queued.
    std::vector<Event> takeEvents()
    {
        std::vector<Event> events;
        p.playQueue.drain (
            [&] (const PlayQueueEvent& ev) {
                events.push_back ({ ev.kind, ev.track, ev.valueA, ev.valueB, ev.velocity });
            });
        return events;
    }

    juce::Point<int> inView (juce::Point<int> local) const { return kOrigin + local; }
    // padBounds follows the current mode and slice count, so call this after setMode and after
    // loading slices; a point taken earlier may belong to another grid.
    juce::Point<int> padCentre (int i) const { return inView (view->padBounds (i).getCentre()); }
};

// The first table checks exact rectangles, with empty ones for an index past the last pad and for
// modes that have no pads. The second part checks how rows and columns follow the slice count.
TEST (PlayView, PadGridColumnsAndRounding)
{
    PlayViewOnEditor v;
    const struct
    {
        QuavPlayView::PlayMode mode;
        int index;
        juce::Rectangle<int> bounds;
    } cases[] = {
        // 16 drum pads: 8 columns of 168.5 x 77; 179.5 rounds to the even 180, 162.5 to 162.
        { QuavPlayView::drums, 0, { 11, 39, 162, 71 } },
        { QuavPlayView::drums, 9, { 180, 116, 162, 71 } },
        { QuavPlayView::drums, 16, {} },
        // 8 chord pads in one row.
        { QuavPlayView::chordPads, 7, { 1190, 39, 162, 148 } }, // 1190.5 to even
        { QuavPlayView::keys, 0, {} },
        { QuavPlayView::scrub, 0, {} },
    };
    for (const auto& c : cases)
    {
        v.view->setMode (c.mode);
        EXPECT_EQ (v.view->padBounds (c.index), c.bounds) << c.mode << " pad " << c.index;
    }

    // Up to 8 slices share one row, with 5 slices taking 5 wide columns. The cases of 9 and 16 use
    // two rows of 8, and those of 20 and 32 two rows of 16.
    v.view->setMode (QuavPlayView::slices);
    int track = 0;
    for (const auto& [slices, columns, rows] :
         { std::tuple { 5, 5, 1 }, { 8, 8, 1 }, { 9, 8, 2 }, { 16, 8, 2 }, { 20, 16, 2 }, { 32, 16, 2 } })
    {
        // Each count goes to a fresh track, so the slices of one case cannot add to the next.
        v.loadSlices (track++, slices);
        ASSERT_EQ (v.view->padCount(), slices);
        const auto first = v.view->padBounds (0), last = v.view->padBounds (slices - 1);
        // Six pixels of each column are gap. nearbyint rounds halves to even by default, like the
        // expected rectangles above: 8 columns give 168.5 - 6 = 162.5, so 162, while 5 columns
        // give 263.6, so 264.
        const int width = (int)std::nearbyint (1348.0 / columns - 6);
        EXPECT_EQ (first.getWidth(), width) << slices;
        // With two rows the last pad starts at 77 + 39 = 116; with one row the first term is zero
        // and it stays at 39.
        EXPECT_EQ (last.getY(), (int)std::nearbyint ((rows - 1) * 154.0 / rows + 39)) << slices;
        EXPECT_EQ (v.view->padBounds (columns - 1).getY(), 39) << slices << ": a full first row";
    }
}

TEST (PlayView, PressHeightSetsTheVelocity)
{
    // The pad runs from y 39 to 110. Its top gives 1.0, its middle 0.7 and its bottom 0.4, which
    // fits 1 - 0.6 * (y - 39) / 71. A press below the pad stops at 0.3 and one above it at 1.0.
    const struct
    {
        float y, velocity;
    } cases[] = { { 39, 1.0f }, { 110, 0.4f }, { 74.5f, 0.7f }, { 200, 0.3f }, { 0, 1.0f } };
    for (const auto& c : cases)
        EXPECT_NEAR (QuavPlayView::velocityInPad (c.y, 39.0f, 71.0f), c.velocity, 1e-5) << c.y;
    // With a height of zero there is no fraction to take, so the expected answer is full velocity
    // rather than the result of a division by zero.
    EXPECT_NEAR (QuavPlayView::velocityInPad (5.0f, 5.0f, 0.0f), 1.0f, 1e-5) << "a pad without height";
}

TEST (PlayView, EachModeQueuesItsEvents)
{
    PlayViewOnEditor v;
    PanelPointer mouse (v.h);
    v.loadSlices (0, 4);
    v.takeEvents();

    v.view->setMode (QuavPlayView::slices);
    EXPECT_EQ (
        v.e.statusLabel.getText(),
        "SLICES  |  CLICK A PAD TO PLAY, DRAG IT ONTO A STEP  |  1-0 / Q-P = SLICES 1-20  |  REC + PLAY WRITES STEPS");
    const auto pad2 = v.view->padBounds (2);
    // Clicks the pad's lowest pixel row, where the height rule of DRUMS would give about 0.41, to
    // show that slice pads keep their fixed 0.9.
    mouse.click (v.inView ({ pad2.getCentreX(), pad2.getBottom() - 1 }));
    auto events = v.takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind, pqNote);
    EXPECT_EQ (events[0].a, 50) << "slice pads are notes from 48";
    EXPECT_FLOAT_EQ (events[0].velocity, 0.9f) << "whatever the height";
    EXPECT_EQ (v.p.keyboardMode.load(), 0);

    v.view->setMode (QuavPlayView::drums);
    const auto pad5 = v.view->padBounds (5);
    mouse.click (v.inView ({ pad5.getCentreX(), pad5.getY() }));
    // The last row is 70 pixels below the top of a pad 71 high, so the velocity is 1 - 0.6 * 70 /
    // 71, about 0.408. That is why the check below allows a narrow band and not exactly 0.4.
    mouse.click (v.inView ({ pad5.getCentreX(), pad5.getBottom() - 1 }));
    events = v.takeEvents();
    ASSERT_EQ (events.size(), 2u) << "DRUMS queues nothing on release";
    EXPECT_EQ (events[0].kind, pqTrigger);
    // In DRUMS the pad number is the track, although track 0 is the selected one here.
    EXPECT_EQ (events[0].track, 5);
    EXPECT_FLOAT_EQ (events[0].velocity, 1.0f);
    EXPECT_GT (events[1].velocity, 0.4f);
    EXPECT_LT (events[1].velocity, 0.42f);

    v.view->setMode (QuavPlayView::chordPads);
    // Press and release are kept apart so that the chord and its release can be read from the
    // queue separately.
    mouse.press (v.padCentre (1));
    events = v.takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind, pqChordTrigger);
    EXPECT_EQ (events[0].a, 2) << "pad 2 of C major is D";
    EXPECT_EQ (events[0].b, chords::chordMin);
    EXPECT_EQ (v.e.statusLabel.getText(), "CHORDS  |  Dm  |  MIN");
    mouse.release();
    events = v.takeEvents();
    ASSERT_EQ (events.size(), 1u) << "one release when the chord pad comes up";
    EXPECT_EQ (events[0].kind, pqRelease);

    // SLOTS: a pad per filled pool slot, in slot order.
    const auto file = v.folder.file ("hat.wav");
    ASSERT_TRUE (test::writeAudioFile (file, 1, 44100.0, 4410, test::sine (880.0, 44100.0)));
    ASSERT_TRUE (v.p.loadPoolSlot (5, file.getFullPathName()));
    // The mode is set after the slot is filled, so that the pad list read below already holds slot
    // 5.
    v.view->setMode (QuavPlayView::slots);
    const auto& pads = v.view->poolPads;
    // Other slots may be filled too, so the pad is looked up rather than assumed to be the first.
    // Its position in the list is the pad index, while the queued event must carry the slot
    // number.
    const auto slot5 = std::find (pads.begin(), pads.end(), 5);
    ASSERT_NE (slot5, pads.end());
    EXPECT_TRUE (std::is_sorted (pads.begin(), pads.end()));
    mouse.click (v.padCentre ((int)(slot5 - pads.begin())));
    events = v.takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].kind, pqPoolTrigger);
    EXPECT_EQ (events[0].a, 5);
}

TEST (PlayView, SliceDragCarriesItsIndexAndLandsOnAStep)
{
    PlayViewOnEditor v;
    PanelPointer mouse (v.h);
    v.loadSlices (0, 16);
    v.view->setMode (QuavPlayView::slices);
    const auto start = v.padCentre (12);
    mouse.press (start);
    // The distance is measured from the press, so the next move to (8, 0) is 8 pixels away in all,
    // not 8 more.
    mouse.drag (start + juce::Point<int> (5, 5)); // 7.07 px rounds to 7: not yet
    EXPECT_FALSE (v.e.isDragAndDropActive());
    mouse.drag (start + juce::Point<int> (8, 0));
    ASSERT_TRUE (v.e.isDragAndDropActive());
    // Kept in a variable because the parse check and the drop below still need it once the
    // pointer's own drag has ended.
    const auto description = v.e.getCurrentDragDescription();
    EXPECT_EQ (description.toString(), "quavslice:12");
    EXPECT_EQ (v.e.statusLabel.getText(), "SLICE 13  |  DROP IT ON A STEP");
    EXPECT_EQ (QuavPlayView::parseSliceDragDescription ({ description, v.view, {} }), 12);
    mouse.release();
    v.h.pump (20);

    // The prefix must match exactly, case included; -1 tells the caller that the drag is not a
    // slice, as with a file.
    for (const auto& [text, index] :
         { std::pair { "quavslice:12", 12 }, { "quavfile:/x.wav", -1 }, { "QUAVSLICE:12", -1 }, { "quavslice:", 0 } })
        EXPECT_EQ (QuavPlayView::parseSliceDragDescription ({ juce::String (text), nullptr, {} }), index) << text;

    // The drop on a step key of the selected track sets that step's slice.
    const auto& key = v.e.stepKeys[6];
    // The drop is handed straight to the editor, with the key's centre converted from the key's
    // coordinates to the editor's, as the drop position is expected there.
    v.e.itemDropped ({ description, v.view, v.e.getLocalArea (&key, key.getLocalBounds()).getCentre() });
    EXPECT_TRUE (v.p.pattern[(size_t)stepIndex (0, 6)].load());
    EXPECT_EQ (v.p.sliceAddresses[(size_t)stepIndex (0, 6)].load(), 12);
}

TEST (PlayView, ScrubEndsOnModeChangeHideAndTrackChange)
{
    PlayViewOnEditor v;
    PanelPointer mouse (v.h);
    // Track 0 is loaded last because loadSlices selects its track. Track 1 gets a sample as well,
    // so the track change moves to a track that could be scrubbed.
    v.loadSlices (1, 4);
    v.loadSlices (0, 4);
    // A negative position means no scrub. The processor keeps one per track and the view keeps its
    // own, so both must turn negative when a scrub ends.
    const auto scrubbing = [&] (int t) { return v.p.scrubPosition[(size_t)t].load() >= 0.0f; };
    const auto middle = v.inView ({ 600, 100 });

    const struct
    {
        const char* what;
        std::function<void()> end;
        int track;
    } cases[] = {
        { "mode change", [&] { v.view->setMode (QuavPlayView::drums); }, 0 },
        { "hide", [&] { v.view->setVisible (false); }, 0 },
        { "track change",
          [&]
          {
              v.e.trackPads[1].onClick();
              v.view->timerCallback();
          },
          0 },
    };
    for (const auto& c : cases)
    {
        // Undoes what the previous case left behind, a hidden view or another mode, before a new
        // scrub starts.
        v.e.trackPads[0].onClick();
        v.view->setVisible (true);
        v.view->setMode (QuavPlayView::scrub);
        mouse.press (middle);
        mouse.drag (middle + juce::Point<int> (40, 0));
        ASSERT_TRUE (scrubbing (c.track)) << c.what;
        EXPECT_GE (v.view->scrubPosition, 0.0f);
        // The button is still held here, so the scrub can only have been ended by the action under
        // test and not by a release.
        c.end();
        EXPECT_FALSE (scrubbing (c.track)) << c.what;
        EXPECT_LT (v.view->scrubPosition, 0.0f) << c.what;
        mouse.release();
    }
}

TEST (PlayView, ChordsOfTheChosenKey)
{
    // The key counts semitones from C. G and A start below C, at 7 - 12 = -5 and 9 - 12 = -3, and
    // the eighth pad repeats the first chord 12 semitones higher. With sevenths on, the second
    // degree of C minor is still a plain diminished chord.
    const struct
    {
        int key;
        bool minor, sevenths;
        int pad, pitch, type;
        const char *name, *label;
    } cases[] = {
        { 7, false, false, 0, -5, chords::chordMaj, "G", "I" },
        { 7, false, false, 7, 7, chords::chordMaj, "G", "I" },
        { 0, true, true, 1, 2, chords::chordDim, "Ddim", "ii\xc2\xb0" },
        { 0, true, true, 6, 10, chords::chord7, "A#7", "VII" },
        { 0, false, false, 6, 11, chords::chordDim, "Bdim", "vii\xc2\xb0" },
        { 9, true, false, 0, -3, chords::chordMin, "Am", "i" },
        { 9, true, false, 7, 9, chords::chordMin, "Am", "i" },
    };
    for (const auto& c : cases)
    {
        const auto chord = chords::chordForDegree (c.key, c.minor, c.sevenths, c.pad);
        EXPECT_EQ (chord.pitch, c.pitch) << c.name;
        EXPECT_EQ (chord.type, c.type) << c.name;
        EXPECT_EQ (chord.name, c.name);
        // The label holds the degree sign as UTF-8 bytes, so it must be read as UTF-8; a plain
        // juce::String from a char pointer expects ASCII.
        EXPECT_EQ (chords::degreeLabel (c.pad, chord.type), juce::String (juce::CharPointer_UTF8 (c.label))) << c.name;
    }
}

TEST (PlayView, ComputerKeysPlayPadsNotesAndChords)
{
    PlayViewOnEditor v;
    auto& view = *v.view;
    v.loadSlices (0, 15);
    v.takeEvents();

    view.setMode (QuavPlayView::keys);
    EXPECT_EQ (v.p.keyboardMode.load(), 1);
    v.view->keyboardState.noteOn (1, 12 * (view.octave + 2), 0.8f); // what the key a plays
    auto events = v.takeEvents();
    ASSERT_EQ (events.size(), 1u);
    EXPECT_EQ (events[0].a, 60);
    // The octave starts at 3, since 12 * (3 + 2) is the 60 checked above. Four presses reach -1,
    // and the other two must still be accepted without going lower. Nine presses of x then pass
    // the top at 6 by two.
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (view.keyPressed (juce::KeyPress ('z', {}, 'z')));
    EXPECT_EQ (view.octave, -1) << "OCT - stops at -1";
    for (int i = 0; i < 9; ++i)
        view.keyPressed (juce::KeyPress ('x', {}, 'x'));
    EXPECT_EQ (view.octave, 6);
    view.setVisible (false);
    events = v.takeEvents();
    ASSERT_EQ (events.size(), 1u) << "hiding lets the held note go";
    // The release carries the note as it was played, although the octave has moved since. A single
    // event also shows that the octave keys queued nothing.
    EXPECT_EQ (events[0].a, 60);
    EXPECT_EQ (events[0].velocity, 0.0f);
    view.setVisible (true);

    view.setMode (QuavPlayView::drums);
    // The text character is an exclamation mark, so the pad must come from the key code. Shift
    // plays at full velocity where a plain key gives 0.8.
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('1', juce::ModifierKeys::shiftModifier, '!')));
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('9', {}, '9'))) << "DRUMS keys are 1-8 and Q-I";
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('9', juce::ModifierKeys::shiftModifier, '(')));
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('i', {}, 'i')));
    events = v.takeEvents();
    ASSERT_EQ (events.size(), 3u);
    EXPECT_EQ (events[0].track, 0);
    EXPECT_FLOAT_EQ (events[0].velocity, 1.0f);
    EXPECT_EQ (events[1].track, 8) << "shifted 9 plays pad 9";
    EXPECT_EQ (events[2].track, 15);
    EXPECT_FLOAT_EQ (events[2].velocity, 0.8f);

    view.setMode (QuavPlayView::slices);
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('p', {}, 'p'))) << "pad 20 of 15 slices";
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('w', {}, 'w')));
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('w', juce::ModifierKeys::ctrlModifier, 'w')));
    events = v.takeEvents();
    ASSERT_EQ (events.size(), 1u);
    // The digits cover indexes 0 to 9, so Q is 10 and W is 11. The same key with ctrl is refused
    // and queues nothing.
    EXPECT_EQ (events[0].a, 48 + 11);

    // A held chord key plays once however long it repeats, and lets go once.
    view.setMode (QuavPlayView::chordPads);
    bool held = true;
    // Stands in for the real keyboard state. It captures held by reference, so clearing the flag
    // below is what lets the key go.
    view.isKeyDown = [&] (int code) { return held && code == '3'; };
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE (view.keyPressed (juce::KeyPress ('3', {}, '3')));
    view.keyStateChanged (true);
    view.keyStateChanged (false); // another key let go: the chord key is still down
    held = false;
    view.keyStateChanged (false);
    // A second report with the key already up must not queue a second release.
    view.keyStateChanged (false);
    events = v.takeEvents();
    ASSERT_EQ (events.size(), 2u);
    EXPECT_EQ (events[0].kind, pqChordTrigger);
    EXPECT_EQ (events[0].a, 4);
    EXPECT_EQ (events[1].kind, pqRelease);

    int closed = 0;
    view.onClose = [&] { ++closed; };
    EXPECT_TRUE (view.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 1);
}

TEST (PlayView, PressedPadsLightInDrumsAndChords)
{
    PlayViewOnEditor v;
    PanelPointer mouse (v.h);
    v.e.lookAndFeel.skinIndex = 0; // DARK
    const auto lit = v.e.lookAndFeel.skinColour (juce::Colour (0xffe55c2b), false);
    for (const auto mode : { QuavPlayView::drums, QuavPlayView::chordPads })
    {
        v.view->setMode (mode);
        v.view->refreshButtons();
        const auto pad = v.view->padBounds (3);
        // Both probes sit 8 pixels in from the top right corner of their pads, so the lit and the
        // idle pad are compared at the same place.
        const auto probe = v.inView (pad.getTopLeft() + juce::Point<int> (pad.getWidth() - 8, 8));
        const auto idle = v.inView (v.view->padBounds (4).getTopLeft() + juce::Point<int> (pad.getWidth() - 8, 8));
        mouse.press (v.padCentre (3));
        // The pad is still held while the window repaints and the image is taken; releasing first
        // would photograph an unlit pad.
        v.h.pump (20);
        const auto image = v.h.windowImage();
        if (mode == QuavPlayView::chordPads)
        {
            EXPECT_TRUE (quav::test::saveScreenshotIfAsked ("QUAV_PLAY_VIEW_SCREENSHOT", image));
        }
        EXPECT_LT (quav::test::channelDistance (image.getPixelAt (probe.x, probe.y), lit), 30) << mode;
        EXPECT_GT (quav::test::channelDistance (image.getPixelAt (idle.x, idle.y), lit), 80) << mode;
        mouse.release();
    }
}
} // namespace

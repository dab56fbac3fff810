// Guards the track pads' own gestures and the panel's routing on a real editor: a pad drag
// that starts before it has moved more than 10 px, drags the wrong file or leaves the window
// as anything but a copied file; a pad dropped on another pad that does not load there or
// reports a load that did not happen; a double-click that does not select and play the
// track; a right-click that opens no menu; and a pad whose sample name holds a line break
// dragging text that reads as more than its one file.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
juce::File writeTone (const quav::test::TempFolder& folder, const juce::String& name)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (220.0, 44100.0)));
    return file;
}

TEST (EditorPadGestures, DragLeavesThePadOnlyPastTenPixelsAndCarriesItsFile)
{
    quav::test::TempFolder folder;
    const auto own = writeTone (folder, "Own Hit.wav");
    const auto pooled = writeTone (folder, "Pool Hit.wav");
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (2, own.getFullPathName()));
    EditorHarness h (p);
    auto& e = h.editor();

    // The pool slot the track plays wins over its own sample; an empty slot does not.
    EXPECT_EQ (e.padDragFile (2), own.getFullPathName());
    p.setTrackParam (2, quav::tpPool, 5.0f);
    EXPECT_EQ (e.padDragFile (2), own.getFullPathName()) << "slot 5 is empty";
    ASSERT_TRUE (p.loadPoolSlot (5, pooled.getFullPathName()));
    EXPECT_EQ (e.padDragFile (2), pooled.getFullPathName());
    p.setTrackParam (2, quav::tpPool, 0.0f);
    EXPECT_TRUE (e.padDragFile (0).isEmpty()) << "an empty pad drags nothing";

    const auto start = centreOf (e, e.trackPads[2]);
    PanelPointer mouse (h);
    mouse.press (start);
    mouse.drag (start + juce::Point<int> (6, 8)); // 10 px
    EXPECT_FALSE (e.isDragAndDropActive());
    mouse.drag (start + juce::Point<int> (11, 0));
    ASSERT_TRUE (e.isDragAndDropActive());
    EXPECT_EQ (e.getCurrentDragDescription().toString(), "quavfile:" + own.getFullPathName());
    EXPECT_TRUE (e.statusLabel.getText().startsWith ("DRAG T3  |  DROP ON A PAD = COPY THE SAMPLE"));

    // Out of the window it goes as a file the system copies.
    juce::StringArray files;
    bool canMove = true;
    const juce::DragAndDropTarget::SourceDetails details (e.getCurrentDragDescription(), &e.trackPads[2], {});
    EXPECT_TRUE (e.shouldDropFilesWhenDraggedExternally (details, files, canMove));
    EXPECT_EQ (files, juce::StringArray (own.getFullPathName()));
    EXPECT_FALSE (canMove);

    // Let go over pad 7: track 7 loads the same file, and the line says where it came from.
    const auto target = centreOf (e, e.trackPads[6]);
    mouse.drag (target);
    mouse.release (target);
    h.pump (50);
    EXPECT_EQ (p.getTrackSamplePath (6), own.getFullPathName());
    EXPECT_EQ (e.statusLabel.getText(), "T3  ->  T7  |  Own Hit.wav  |  UNDO TAKES IT BACK");
}

TEST (EditorPadGestures, ASampleNameWithALineBreakDragsNothing)
{
    // Dragged text is read line by line: such a name would carry a second, made-up item.
    quav::test::TempFolder folder;
    const auto odd = writeTone (folder, "Hit\nquavfile:elsewhere.wav");
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (1, odd.getFullPathName()));
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_EQ (e.padDragFile (1), odd.getFullPathName());

    const auto start = centreOf (e, e.trackPads[1]);
    PanelPointer mouse (h);
    mouse.press (start);
    mouse.drag (start + juce::Point<int> (30, 0));
    EXPECT_FALSE (e.isDragAndDropActive());
    mouse.release (start + juce::Point<int> (30, 0));
}

TEST (EditorPadGestures, SliceDragsAndFolderlessDragsStayInTheWindow)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    juce::StringArray files;
    bool canMove = true;
    EXPECT_FALSE (e.shouldDropFilesWhenDraggedExternally ({ "quavslice:3", nullptr, {} }, files, canMove));
    EXPECT_TRUE (files.isEmpty());
    EXPECT_TRUE (e.shouldDropFilesWhenDraggedExternally ({ "quavfile:/a/x.wav\nquavfile:/b/y.aif", nullptr, {} }, files,
                                                         canMove));
    EXPECT_EQ (files, juce::StringArray ({ "/a/x.wav", "/b/y.aif" }));
}

TEST (EditorPadGestures, PadOntoPadReportsOnlyARealLoad)
{
    // A pad may play a file the panel's drop does not take (OGG): dragging it onto another
    // pad loads nothing, so nothing may claim it did.
    quav::test::TempFolder folder;
    const auto ogg = folder.file ("Loop.ogg");
    ASSERT_TRUE (quav::test::writeAudioFile (ogg, 1, 44100.0, 44100, quav::test::sine (110.0, 44100.0), 16));
    const auto wav = writeTone (folder, "Snare.wav");
    QUAVAudioProcessor p;
    ASSERT_TRUE (p.loadTrackSample (1, ogg.getFullPathName()));
    ASSERT_TRUE (p.loadTrackSample (3, wav.getFullPathName()));
    EditorHarness h (p);
    auto& e = h.editor();
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);

    const auto onPad = [&e] (int t) { return centreOf (e, e.trackPads[(size_t)t]); };
    e.itemDropped ({ "quavfile:" + ogg.getFullPathName(), &e.trackPads[1], onPad (4) });
    EXPECT_TRUE (p.getTrackSamplePath (4).isEmpty());
    EXPECT_FALSE (e.statusLabel.getText().contains ("->"));

    e.itemDropped ({ "quavfile:" + wav.getFullPathName(), &e.trackPads[3], onPad (3) });
    EXPECT_FALSE (e.statusLabel.getText().contains ("->")) << "a pad dropped on itself does nothing";

    e.itemDropped ({ "quavfile:" + wav.getFullPathName(), &e.trackPads[3], onPad (4) });
    EXPECT_EQ (p.getTrackSamplePath (4), wav.getFullPathName());
    EXPECT_EQ (e.statusLabel.getText(), "T4  ->  T5  |  Snare.wav  |  UNDO TAKES IT BACK");
    EXPECT_EQ (e.dropTargetTrack, -1);
}

TEST (EditorPadGestures, DoubleClickSelectsAndPlaysTheTrack)
{
    quav::test::TempFolder folder;
    const auto tone = writeTone (folder, "Tone.wav");
    for (const bool looping : { false, true })
    {
        QUAVAudioProcessor p;
        p.prepareToPlay (44100.0, 512);
        ASSERT_TRUE (p.loadTrackSample (4, tone.getFullPathName()));
        p.loop[4].store (looping);
        p.pattern[(size_t)quav::stepIndex (4, 9)].store (true);
        EditorHarness h (p);
        auto& e = h.editor();

        PanelPointer (h).doubleClick (centreOf (e, e.trackPads[4]));
        EXPECT_EQ (e.selectedTrack, 4);
        EXPECT_EQ (p.sequencerTrack.load(), 4);
        EXPECT_TRUE (e.stepKeys[9].getToggleState());
        EXPECT_EQ (e.statusLabel.getText(), looping ? "TRACK 5  |  AUDITION  |  LOOP" : "TRACK 5  |  AUDITION");

        juce::AudioBuffer<float> out (std::max (2, p.getTotalNumOutputChannels()), 512);
        out.clear();
        juce::MidiBuffer midi;
        p.processBlock (out, midi);
        EXPECT_GT (out.getMagnitude (0, 0, 512), 0.001f) << "the audition sounds in the next block";
        p.releaseResources();
    }
}

TEST (EditorPadGestures, RightClickOpensThePadMenu)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    // The menu opens on the press; a release long after it would dismiss it.
    PanelPointer mouse (h);
    const auto pad = centreOf (e, e.trackPads[8]);
    mouse.press (pad, juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_GT (juce::Component::getNumCurrentlyModalComponents(), 0);
    juce::PopupMenu::dismissAllActiveMenus();
    mouse.release (pad);
    EXPECT_TRUE (WAIT_UNTIL (juce::Component::getNumCurrentlyModalComponents() == 0));
}
} // namespace

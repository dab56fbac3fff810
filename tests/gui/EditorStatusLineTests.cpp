// Guards what the status line and the help texts say on a real panel: a cloud file that
// vanished while it downloaded and still promises to load, a MIDI link that follows the
// selected track reported in other words than its mark, key names of another desktop, and
// lines that stay on screen after what they describe has ended or name another track.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/FakeCloudProvider.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;

namespace
{
juce::File writeTone (const quav::test::TempFolder& folder, const juce::String& name)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (330.0, 44100.0)));
    return file;
}

// A drop from the desktop as the window system delivers it.
void dropFromDesktop (EditorHarness& h, const juce::StringArray& files, juce::Point<int> panelPoint)
{
    auto& e = h.editor();
    juce::ComponentPeer::DragInfo info;
    info.files = files;
    info.position = e.getParentComponent()->getLocalPoint (&e, panelPoint);
    h.peer().handleDragMove (info);
    h.peer().handleDragDrop (info);
    h.pump (30);
}
} // namespace

TEST (EditorStatusLine, ACloudFileThatVanishesWhileItDownloadsSaysItIsGone)
{
    quav::test::TempFolder folder;
    const auto gone = writeTone (folder, "Gone.wav"), here = writeTone (folder, "Here.wav");
    auto cloud = std::make_shared<quav::test::FakeCloudProvider>();
    quav::platform::ScopedCloudProvider using_ (cloud);
    cloud->markPlaceholder (gone.getFullPathName());
    cloud->markPlaceholder (here.getFullPathName());
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    dropFromDesktop (h, { gone.getFullPathName() }, centreOf (e, e.trackPads[2]));
    ASSERT_EQ (e.statusLabel.getText(),
               "DOWNLOADING FROM THE CLOUD  |  Gone.wav  |  IT LOADS BY ITSELF WHEN IT IS HERE");
    // Deleted in the cloud folder before it came: a missing file is no placeholder.
    ASSERT_TRUE (gone.deleteFile());
    cloud->deliver (gone.getFullPathName());
    const auto undoBefore = e.undoHistory.size();
    h.tick (8);
    EXPECT_EQ (e.statusLabel.getText(), "CLOUD  |  Gone.wav IS GONE  |  MOVED OR DELETED, NOTHING LOADS");
    EXPECT_TRUE (e.pendingDrops.empty());
    EXPECT_TRUE (p.getTrackSamplePath (2).isEmpty());
    EXPECT_EQ (e.undoHistory.size(), undoBefore) << "nothing changed, so no undo step";

    // One that does arrive still loads and says so.
    dropFromDesktop (h, { here.getFullPathName() }, centreOf (e, e.trackPads[4]));
    cloud->deliver (here.getFullPathName());
    h.tick (8);
    EXPECT_EQ (p.getTrackSamplePath (4), here.getFullPathName());
    EXPECT_EQ (e.statusLabel.getText(), "READY  |  TRACK 5  |  Here.wav");
}

TEST (EditorStatusLine, ALearnedLinkThatFollowsTheSelectedTrackSaysSoAsItsMarkDoes)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFilter));
    const auto centre = centreOf (e, e.cutoffSlider);
    h.mouseDown (centre, true);
    h.mouseUp (centre);
    ASSERT_TRUE (quav::test::pickMenuItem ({ "MIDI LEARN  -  follows the selected track" }));
    h.pump (20);
    ASSERT_TRUE (p.learnArmed.load());

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (5, 21, 100), 0);
    p.processMidiInput (midi);
    h.tick();
    const auto line = e.statusLabel.getText();
    EXPECT_TRUE (line.startsWith ("MIDI LEARNED  |  ")) << line;
    EXPECT_TRUE (line.endsWith ("  <-  CC 21 / CHANNEL 5 (follows the selected track)")) << line;
    EXPECT_EQ (e.cutoffSlider.getProperties()["quavMidiLink"].toString(), "CC 21 / ch 5 (follows the selected track)");
}

TEST (EditorStatusLine, HelpTextsNameTheKeysOfThisDesktop)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    EXPECT_EQ (e.undoButton.getTooltip(), "Undo the last change (Ctrl+Z)");
    EXPECT_EQ (e.redoButton.getTooltip(), "Redo (Ctrl+Shift+Z)");
    // And the keys they name do what they say.
    p.pattern[(size_t)stepIndex (0, 3)].store (false);
    e.armHistory();
    h.click (e.stepKeys[3]);
    ASSERT_TRUE (p.pattern[(size_t)stepIndex (0, 3)].load());
    EXPECT_TRUE (h.pressKey (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (0, 3)].load());
    EXPECT_TRUE (
        h.pressKey (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier | juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_TRUE (p.pattern[(size_t)stepIndex (0, 3)].load());
}

TEST (EditorStatusLine, GenerateWithoutAccentsListsNoEmptyBrackets)
{
    QUAVAudioProcessor p;
    p.sequenceLength[0].store (16);
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageGen));
    ASSERT_EQ (e.euclidAccentsKnob.getValue(), 0.0);
    h.click (e.generateButton);
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  EUCLID 4/16  |  ACC 0  |  AROT 0");
}

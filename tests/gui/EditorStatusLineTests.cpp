// Guards what the status line and the help texts say on a real panel: a cloud file that
// vanished while it downloaded and still promises to load, a MIDI link that follows the
// selected track reported in other words than its mark, key names of another desktop, and
// lines that stay on screen after what they describe has ended or name another track.
#include "tests/gui/DesktopDrop.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/FakeCloudProvider.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::centreOf;
using quav::test::dropFromDesktop;
using quav::test::EditorHarness;

namespace
{
juce::File writeTone (const quav::test::TempFolder& folder, const juce::String& name)
{
    const auto file = folder.file (name);
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (330.0, 44100.0)));
    return file;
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

TEST (EditorStatusLine, ALineGoesWhenTheUserMovesOnFromWhatItSpeaksOf)
{
    quav::test::TempFolder folder;
    const auto loop = writeTone (folder, "loop120.wav");
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto line = [&e] { return e.statusLabel.getText(); };

    // Choosing another track writes no line of its own and leaves the last one as it was:
    // it reports an action, whole ("READY  |  TRACK 4 ..."), now that the keys no longer
    // hide its head.
    dropFromDesktop (h, { loop.getFullPathName() }, centreOf (e, e.trackPads[3]));
    ASSERT_EQ (line(), "READY  |  TRACK 4  |  loop120.wav");
    h.click (e.trackPads[0]);
    EXPECT_EQ (e.selectedTrack, 0);
    EXPECT_EQ (line(), "READY  |  TRACK 4  |  loop120.wav");

    // The FILTER page's word goes with the page; a line of something else stays.
    h.click (e.pageTab (pageFilter));
    h.click (e.filterButton);
    ASSERT_EQ (line(), "FILTER  |  ON");
    h.click (e.pageTab (pageFx));
    EXPECT_EQ (line(), "");
    dropFromDesktop (h, { loop.getFullPathName() }, centreOf (e, e.trackPads[0]));
    ASSERT_EQ (line(), "READY  |  TRACK 1  |  loop120.wav");
    h.click (e.pageTab (pageGen));
    EXPECT_EQ (line(), "READY  |  TRACK 1  |  loop120.wav");

    // A side view's line goes when the view closes.
    h.click (e.keysButton);
    ASSERT_NE (e.playView, nullptr);
    auto& drums = e.playView->modeKeys[3];
    ASSERT_EQ (drums.getButtonText(), "DRUMS");
    h.click (drums);
    ASSERT_TRUE (line().startsWith ("DRUMS  |  ")) << line();
    h.click (e.mainButton);
    EXPECT_EQ (line(), "");
    h.click (e.mixerButton);
    ASSERT_TRUE (line().startsWith ("MIXER  |  ")) << line();
    h.click (e.mainButton);
    EXPECT_EQ (line(), "");
}

TEST (EditorStatusLine, ReadyToLockAnswersASlicePlayedByHand)
{
    quav::test::TempFolder folder;
    const auto loop = writeTone (folder, "loop.wav");
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (p.loadTrackSample (0, loop.getFullPathName()));
    p.setSliceMode (0, 1);
    ASSERT_GT (p.getSliceCount (0), 1);
    juce::AudioBuffer<float> out (2, 512);
    juce::MidiBuffer midi;
    const auto render = [&] (int blocks)
    {
        for (int i = 0; i < blocks; ++i)
        {
            out.clear();
            p.processBlock (out, midi);
        }
    };
    // A slice played before the panel opens is no news to it.
    p.triggerSlice (0, 1, 1.0f, 0.0f, false, 0.0f);
    render (1);
    ASSERT_GT (p.sliceTriggerCount.load(), 0);
    EditorHarness h (p);
    auto& e = h.editor();
    h.tick (2);
    EXPECT_FALSE (e.statusLabel.getText().contains ("READY TO LOCK")) << e.statusLabel.getText();

    // The running pattern plays slices on every step: no line of it.
    for (int s = 0; s < 16; ++s)
    {
        p.pattern[(size_t)stepIndex (0, s)].store (true);
        p.sliceAddresses[(size_t)stepIndex (0, s)].store (s % 2);
    }
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    const int before = p.sliceTriggerCount.load();
    p.setPlaying (true);
    for (int i = 0; i < 40; ++i)
    {
        render (2);
        h.tick();
    }
    ASSERT_GT (p.sliceTriggerCount.load(), before) << "the pattern played no slice";
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
    p.setPlaying (false);
    render (2);
    h.tick();

    // Stopped, a slice card clicked on the SLICER page is ready to lock.
    h.click (e.pageTab (pageSlicer));
    h.mouseDown ({ 40, 590 });
    h.mouseUp ({ 40, 590 });
    render (1);
    h.tick();
    EXPECT_EQ (e.statusLabel.getText(), "SLICE 01  |  READY TO LOCK");
}

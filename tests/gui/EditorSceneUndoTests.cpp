// Guards UNDO across scenes and the song on a real panel: an UNDO of a scene change that
// leaves the new scene's pad lit, so the next scene change stores the old scene's tracks
// into it and its steps and mutes are lost; and an UNDO while the song plays that takes
// back the song's move instead of the musician's load, with the song's part changes
// listed (or folded into the musician's step) as steps the musician never made.
#include "editor/scenes/SceneStripGeometry.h"
#include "project/QuavHistoryPanel.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/ModalWindows.h"
#include "tests/gui/OpenPanel.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/SongParts.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::ArmedPanel;
using quav::test::EditorHarness;
using quav::test::OpenPanel;
using quav::test::PanelPointer;
using quav::test::playIntoTheNextPart;

namespace
{
using Mods = juce::ModifierKeys;
constexpr int kW = QUAVAudioProcessorEditor::kWidth, kH = QUAVAudioProcessorEditor::kHeight;
constexpr int kSceneA = 0, kSceneB = 1;
// Scene A plays track 1's step 1; scene B track 1's step 9 with track 3 muted.
constexpr int kStepOfA = 0, kStepOfB = 8, kMutedTrack = 2, kClapTrack = 3;

juce::Point<int> padCentre (int pad)
{
    return scenestrip::padBounds (pad, kW).getCentre();
}

// A click whose gesture the panel has recorded when it returns: the refresh timer takes
// the snapshot the release asked for.
void clickAndSettle (EditorHarness& h, PanelPointer& mouse, juce::Point<int> at, Mods keys = {})
{
    mouse.click (at, keys);
    h.advance (1000);
    h.tick();
}

// Both scenes made and saved with Shift+click through the step keys, the M key and the pads;
// B is saved last and lit.
void makeScenesAAndB (EditorHarness& h, PanelPointer& mouse)
{
    auto& e = h.editor();
    ASSERT_EQ (e.selectedTrack, 0);
    h.click (e.stepKeys[kStepOfA], Mods());
    clickAndSettle (h, mouse, padCentre (kSceneA), Mods (Mods::shiftModifier));
    h.click (e.stepKeys[kStepOfA], Mods());
    h.click (e.stepKeys[kStepOfB], Mods());
    h.click (e.muteButtons[kMutedTrack]);
    clickAndSettle (h, mouse, padCentre (kSceneB), Mods (Mods::shiftModifier));
    ASSERT_EQ (e.selectedScene, kSceneB);
}

// The live tracks, the step keys and the M key all show scene `scene`.
void expectSceneOnScreen (QUAVAudioProcessorEditor& e, QUAVAudioProcessor& p, int scene)
{
    const bool b = scene == kSceneB;
    ASSERT_EQ (e.selectedTrack, 0) << "the step keys show track 1";
    EXPECT_EQ (e.selectedScene, scene) << "the lit pad is the scene whose tracks are on screen";
    EXPECT_EQ (p.pattern[(size_t)stepIndex (0, kStepOfA)].load(), ! b);
    EXPECT_EQ (p.pattern[(size_t)stepIndex (0, kStepOfB)].load(), b);
    EXPECT_EQ (p.mute[kMutedTrack].load(), b);
    EXPECT_EQ (e.stepKeys[kStepOfA].getToggleState(), ! b) << "step key 1";
    EXPECT_EQ (e.stepKeys[kStepOfB].getToggleState(), b) << "step key 9";
    EXPECT_EQ (e.muteButtons[kMutedTrack].getToggleState(), b) << "M key of track 3";
}

bool storedStep (QUAVAudioProcessor& p, int scene, int step)
{
    bool on = false;
    p.scenes.read (scene, [&] (const Scene& s) { on = s.tracks[0].steps[(size_t)step].on; });
    return on;
}

juce::StringArray labelsOf (const std::vector<HistoryEntry>& steps)
{
    juce::StringArray labels;
    for (const auto& step : steps)
        labels.add (step.label);
    return labels;
}
} // namespace

TEST (EditorSceneUndo, UndoOfAGoLightsTheSceneOnScreenSoTheNextGoKeepsBothScenes)
{
    OpenPanel panel;
    auto& [p, h, mouse, e] = panel;
    e.armHistory();
    makeScenesAAndB (h, mouse);

    clickAndSettle (h, mouse, padCentre (kSceneA));
    clickAndSettle (h, mouse, padCentre (kSceneB));
    expectSceneOnScreen (e, p, kSceneB);

    h.click (e.undoButton);
    EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  2 TRACKS: STEPS, MUTE  |  " +
                                            juce::String ((int)e.undoHistory.size()) + " MORE");
    expectSceneOnScreen (e, p, kSceneA);

    clickAndSettle (h, mouse, padCentre (kSceneA));
    clickAndSettle (h, mouse, padCentre (kSceneB));
    expectSceneOnScreen (e, p, kSceneB);
    EXPECT_TRUE (storedStep (p, kSceneB, kStepOfB)) << "scene B still holds its step 9";
    EXPECT_FALSE (storedStep (p, kSceneB, kStepOfA)) << "and not scene A's step 1";

    // REDO lights the scene of the tracks it brings back as well.
    h.click (e.undoButton);
    expectSceneOnScreen (e, p, kSceneA);
    h.click (e.redoButton);
    expectSceneOnScreen (e, p, kSceneB);
}

TEST (EditorSceneUndo, UndoWhileTheSongPlaysTakesBackTheLoadAndKeepsTheSongsPart)
{
    test::TempFolder folder;
    const auto clap = folder.file ("clap.wav");
    ASSERT_TRUE (test::writeAudioFile (clap, 1, 44100.0, 2205, test::sine (900.0, 44100.0)));

    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    {
        EditorHarness h (p);
        PanelPointer mouse (h);
        auto& e = h.editor();
        e.fileDialogHook = [&clap] (const project::FileDialogRequest&, project::FileDialogDone done) { done (clap); };
        makeScenesAAndB (h, mouse);

        // Song A, B with LOOP, playing; the history starts with the song under way.
        p.setSongEntries ({ { kSceneA, 1, false }, { kSceneB, 1, false } });
        mouse.click (scenestrip::loopKeyBounds (kW, kH).getCentre());
        ASSERT_TRUE (p.songLoop.load());
        mouse.click (scenestrip::songKeyBounds (kW, kH).getCentre());
        ASSERT_TRUE (e.songRunning) << e.statusLabel.getText();
        p.playing.store (true);
        e.armHistory();

        playIntoTheNextPart (p);
        h.tick();
        expectSceneOnScreen (e, p, kSceneB);

        // The clap goes onto track 4 by its LOAD key (Shift: the file dialog) while B plays.
        h.click (e.padLoadButtons[kClapTrack], Mods (Mods::shiftModifier));
        ASSERT_EQ (p.getTrackSamplePath (kClapTrack), clap.getFullPathName());
        h.click (e.trackPads[0]); // the LOAD key selected track 4: back to track 1's steps
        EXPECT_EQ (labelsOf (e.undoHistory), juce::StringArray ("T4: sample")) << "the move into B is no step";

        playIntoTheNextPart (p);
        h.tick();
        expectSceneOnScreen (e, p, kSceneA);
        EXPECT_EQ (labelsOf (e.undoHistory), juce::StringArray ("T4: sample")) << "the move into A is no step";

        h.click (e.undoButton);
        EXPECT_EQ (e.statusLabel.getText(), "UNDO  |  T4: SAMPLE  |  0 MORE");
        EXPECT_TRUE (p.getTrackSamplePath (kClapTrack).isEmpty()) << "UNDO took the load back";
        expectSceneOnScreen (e, p, kSceneA);
        EXPECT_TRUE (p.songListPlaying.load()) << "the song plays on";
        EXPECT_TRUE (e.undoHistory.empty());

        // REDO gives the clap back to the part now playing.
        h.click (e.redoButton);
        EXPECT_EQ (p.getTrackSamplePath (kClapTrack), clap.getFullPathName());
        expectSceneOnScreen (e, p, kSceneA);

        // The song moves on again without a step, and UNDO still keeps its part.
        playIntoTheNextPart (p);
        h.click (e.undoButton);
        EXPECT_TRUE (p.getTrackSamplePath (kClapTrack).isEmpty());
        expectSceneOnScreen (e, p, kSceneB);
        EXPECT_TRUE (e.undoHistory.empty());
        p.playing.store (false);
    }
    p.releaseResources();
}

// Starting the song from another scene recalls its first scene: the song's own move, as its
// later part moves are. It recorded "2 tracks: steps, mute" as an undo step the musician never
// made (HISTORY gained one at every such start), and Ctrl+Z while the song ran took the
// song's part back. A change the musician made just before the start stays a step of its
// own, and UNDO takes back only that while the song plays on.
TEST (EditorSceneUndo, StartingTheSongFromAnotherSceneRecordsNoStep)
{
    QUAVAudioProcessor p;
    {
        ArmedPanel armed (p);
        auto& [h, mouse, e] = armed;
        makeScenesAAndB (h, mouse); // B is lit: the song starts from another scene
        p.setSongEntries ({ { kSceneA, 1, false }, { kSceneB, 1, false } });
        clickAndSettle (h, mouse, scenestrip::loopKeyBounds (kW, kH).getCentre());
        ASSERT_TRUE (p.songLoop.load());
        p.playing.store (true);

        const auto songKey = scenestrip::songKeyBounds (kW, kH).getCentre();
        const auto before = labelsOf (e.undoHistory);
        const auto listed = [&e] { return labelsOf (e.undoHistory).joinIntoString (" / "); };
        const auto undoKeyBefore = e.undoButton.getButtonText();
        ASSERT_FALSE (before.isEmpty()) << "the scenes' own edits are steps";
        const auto expectNoNewStep = [&] (const char* when)
        {
            EXPECT_EQ (listed(), before.joinIntoString (" / ")) << when;
            EXPECT_EQ (e.undoButton.getButtonText(), undoKeyBefore) << when;
            h.click (e.historyButton);
            h.pump (40);
            auto* panel = test::contentOf<QuavHistoryPanel> (test::findDialog ("QUAV - History"));
            ASSERT_NE (panel, nullptr);
            EXPECT_EQ (panel->undoCount(), before.size()) << when << ": the HISTORY list";
            EXPECT_EQ (panel->labelForRow (0), before[before.size() - 1]) << when;
            test::closeDialog ("QUAV - History");
            h.pump (20);
        };

        // Three starts from B, each stopped again once the song has moved back into B.
        for (int start = 0; start < 3; ++start)
        {
            SCOPED_TRACE ("start " + juce::String (start + 1));
            ASSERT_EQ (e.selectedScene, kSceneB);
            clickAndSettle (h, mouse, songKey);
            ASSERT_TRUE (e.songRunning) << e.statusLabel.getText();
            expectSceneOnScreen (e, p, kSceneA);
            expectNoNewStep ("after the start");
            playIntoTheNextPart (p);
            h.tick();
            expectSceneOnScreen (e, p, kSceneB);
            clickAndSettle (h, mouse, songKey);
            ASSERT_FALSE (e.songRunning);
            expectNoNewStep ("after the stop");
        }

        // A step key pressed on B just before SONG: its step is recorded, the start's is not.
        constexpr int kLateStep = 11;
        h.click (e.stepKeys[kLateStep], Mods());
        clickAndSettle (h, mouse, songKey);
        ASSERT_TRUE (e.songRunning);
        auto withTheStep = before;
        withTheStep.add ("T1: steps");
        EXPECT_EQ (listed(), withTheStep.joinIntoString (" / "));
        EXPECT_TRUE (storedStep (p, kSceneB, kLateStep)) << "leaving B saved the step into it";

        // Ctrl+Z takes back the step key; the song's part stays on and plays on.
        EXPECT_TRUE (h.pressKey (juce::KeyPress ('z', Mods (Mods::commandModifier), 0x1a)));
        EXPECT_EQ (e.statusLabel.getText(),
                   "UNDO  |  T1: STEPS  |  " + juce::String (before.size()) + " MORE");
        EXPECT_EQ (listed(), before.joinIntoString (" / "));
        expectSceneOnScreen (e, p, kSceneA);
        EXPECT_TRUE (p.songListPlaying.load()) << "the song plays on";
        EXPECT_FALSE (storedStep (p, kSceneB, kLateStep)) << "the step went from B as well";
        p.playing.store (false);
    }
    p.releaseResources();
}

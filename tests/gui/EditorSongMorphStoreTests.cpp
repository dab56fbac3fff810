// Guards the scenes a song with a MORPH part leaves behind, on a real panel: a pad click, a
// Ctrl+C or the SONG key's stop half way through the part storing the blend of two scenes'
// volume and swing into the part's scene, and the strip lighting the song's part instead of
// the pad clicked and playing.
#include "editor/scenes/SceneStripGeometry.h"
#include "processor/ParamTables.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/OpenPanel.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kW = QUAVAudioProcessorEditor::kWidth, kH = QUAVAudioProcessorEditor::kHeight;
constexpr int kA = 0, kB = 1, kD = 3;

struct Mix
{
    float volume, swing;
};

constexpr Mix kMixA { 0.5f, 0.1f }, kMixB { 0.8f, 0.0f }, kMixD { 1.0f, 0.4f };

void storeMix (QUAVAudioProcessor& p, int scene, Mix m)
{
    for (size_t t = 0; t < (size_t)kNumTracks; ++t)
    {
        p.volume[t].store (m.volume);
        p.swing[t].store (m.swing);
    }
    p.storeScene (scene);
}

void expectStored (QUAVAudioProcessor& p, int scene, Mix m, const char* what)
{
    p.scenes.read (scene,
                   [&] (const Scene& s)
                   {
                       for (size_t t = 0; t < (size_t)kNumTracks; ++t)
                       {
                           EXPECT_FLOAT_EQ (s.tracks[t].volume, m.volume) << what << ", track " << t + 1;
                           EXPECT_FLOAT_EQ (s.tracks[t].swing, m.swing) << what << ", track " << t + 1;
                       }
                   });
}

// What the render plays on track 1 now.
Mix heard (QUAVAudioProcessor& p)
{
    return { p.songMorphed (0, tpVolume, p.volume[0].load()), p.songMorphed (0, tpSwing, p.swing[0].load()) };
}

void expectHeard (QUAVAudioProcessor& p, Mix m, const char* what)
{
    const auto h = heard (p);
    EXPECT_NEAR (h.volume, m.volume, 1.0e-5f) << what;
    EXPECT_NEAR (h.swing, m.swing, 1.0e-5f) << what;
}

juce::Point<int> padCentre (int pad)
{
    return scenestrip::padBounds (pad, kW).getCentre();
}

// A, B and D stored; the song A (MORPH, two cycles) then D started by its key and played
// to the middle of A's part.
void playHalfWayThroughTheMorph (QUAVAudioProcessor& p, EditorHarness& h, PanelPointer& mouse)
{
    p.prepareToPlay (48000.0, 512);
    storeMix (p, kB, kMixB);
    storeMix (p, kD, kMixD);
    storeMix (p, kA, kMixA);
    p.selectedScene.store (kA);
    h.tick();
    p.setSongEntries ({ { kA, 2, true }, { kD, 1, false } });
    mouse.click (scenestrip::songKeyBounds (kW, kH).getCentre());
    ASSERT_TRUE (h.editor().songRunning) << h.editor().statusLabel.getText();
    p.playing.store (true);
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    for (int block = 0; block < 4000 && p.songProgress.load() < 0.5f; ++block)
        p.processBlock (buffer, midi);
    ASSERT_NEAR (p.songProgress.load(), 0.5f, 0.01f);
    ASSERT_EQ (p.songEntryIndex.load(), 0);
    const float half = p.songProgress.load();
    expectHeard (
        p, { kMixA.volume + (kMixD.volume - kMixA.volume) * half, kMixA.swing + (kMixD.swing - kMixA.swing) * half },
        "the morph half way");
}

// A panel open on the song half way through its MORPH part.
struct HalfWayThroughTheMorph : OpenPanel
{
    HalfWayThroughTheMorph() { playHalfWayThroughTheMorph (p, h, mouse); }
};
} // namespace

TEST (EditorSongMorphStore, AStoreHalfWayThroughAMorphKeepsTheScenesOwnVolumeAndSwing)
{
    enum class Store
    {
        padClick,
        ctrlC,
        songStopThenClick
    };
    const struct
    {
        const char* what;
        Store store;
    } cases[] = {
        { "a click on pad B", Store::padClick },
        { "Ctrl+C", Store::ctrlC },
        { "SONG to stop, then a click on pad B", Store::songStopThenClick },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        HalfWayThroughTheMorph panel;
        ASSERT_FALSE (testing::Test::HasFatalFailure());
        auto& [p, h, mouse, e] = panel;

        int lit = kA;
        if (c.store == Store::ctrlC)
        {
            giveKeyboardFocus (e);
            h.pressKey (juce::KeyPress ('c', juce::ModifierKeys::commandModifier, 0));
            EXPECT_EQ (e.copiedScene, kA) << e.statusLabel.getText();
        }
        else
        {
            if (c.store == Store::songStopThenClick)
            {
                mouse.click (scenestrip::songKeyBounds (kW, kH).getCentre());
                ASSERT_FALSE (e.songRunning);
                expectHeard (p, kMixA, "the part's scene as stored once the song stopped");
            }
            mouse.click (padCentre (kB));
            lit = kB;
        }

        expectStored (p, kA, kMixA, "scene A");
        expectStored (p, kB, kMixB, "scene B");
        expectStored (p, kD, kMixD, "scene D");
        EXPECT_EQ (p.selectedScene.load(), lit);
        // The lit scene's own tracks are live (a song still running glides them on to D).
        EXPECT_FLOAT_EQ (p.volume[0].load(), lit == kB ? kMixB.volume : kMixA.volume);
        EXPECT_FLOAT_EQ (p.swing[0].load(), lit == kB ? kMixB.swing : kMixA.swing);
    }
}

TEST (EditorSongMorphStore, APadClickedWhileTheSongPlaysIsLit)
{
    HalfWayThroughTheMorph panel;
    ASSERT_FALSE (testing::Test::HasFatalFailure());
    auto& [p, h, mouse, e] = panel;

    mouse.click (padCentre (kB));
    ASSERT_EQ (p.selectedScene.load(), kB);
    ASSERT_TRUE (p.songPlaying.load()) << "the song's part plays on";
    e.repaint();
    const auto image = h.windowImage();
    const auto lime = e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    const auto foot = [] (int pad) { return scenestrip::padBounds (pad, kW).getTopLeft().translated (8, 28); };
    EXPECT_LE (channelDistance (image.getPixelAt (foot (kB).x, foot (kB).y), lime), 2)
        << "pad B, clicked and playing, is lit";
    EXPECT_GT (channelDistance (image.getPixelAt (foot (kA).x, foot (kA).y), lime), 4)
        << "pad A, the song's part, is not";
}

// The volume and swing a MORPH part glides are heard, never written: a fader moved during
// the part is the musician's change like any other, one UNDO step that takes it back.
TEST (EditorSongMorphStore, AFaderMovedDuringTheMorphIsAnUndoStep)
{
    HalfWayThroughTheMorph panel;
    ASSERT_FALSE (testing::Test::HasFatalFailure());
    auto& [p, h, mouse, e] = panel;
    e.armHistory();
    h.tick();

    auto& fader = e.volumeSliders[0];
    const auto centre = centreOf (e, fader);
    h.mouseDown (centre);
    h.mouseDrag (centre.translated (-20, 0));
    h.mouseUp (centre.translated (-20, 0));
    h.pump (5);
    // The gesture's step is taken once the hand has rested.
    h.advance (2000.0);
    h.tick();
    ASSERT_NE (p.volume[0].load(), kMixA.volume) << "the fader moved track 1's volume";
    ASSERT_TRUE (e.undoButton.isEnabled()) << "the move is a step";

    mouse.click (centreOf (e, e.undoButton));
    EXPECT_FLOAT_EQ (p.volume[0].load(), kMixA.volume) << e.statusLabel.getText();
    EXPECT_FLOAT_EQ (p.volume[1].load(), kMixA.volume);
}

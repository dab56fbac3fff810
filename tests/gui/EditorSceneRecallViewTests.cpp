// Guards what the panel shows after a scene recall, whoever made it: the M and S keys kept
// the look of the scene before (so a click did the opposite of what the key showed), and the
// pads kept naming the pool sample of the scene before, when the recall came from GO, PASTE,
// SONG's start, the song moving on, a MIDI program change, UNDO or REDO. Also guards SONG's
// start throwing away the edits of the scene on screen.
#include "editor/scenes/SceneStripGeometry.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/TestAudioFiles.h"

#include <functional>
#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
using Mods = juce::ModifierKeys;
constexpr int kW = QUAVAudioProcessorEditor::kWidth, kH = QUAVAudioProcessorEditor::kHeight;
// A, B and, through PASTE, C come to hold scenes; kEmptyScene is never stored before a case goes
// to it.
constexpr int kSceneA = 0, kSceneB = 1, kSceneC = 2, kEmptyScene = 3;
// Mute and solo sit on different tracks, so one key cannot pass for the other. Slot 3 is the one
// the pad's tooltip names as "POOL 03".
constexpr int kMutedTrack = 2, kSoloTrack = 5, kPoolSlot = 3;

juce::Point<int> padCentre (int pad)
{
    return scenestrip::padBounds (pad, kW).getCentre();
}

juce::Point<int> songKey()
{
    return scenestrip::songKeyBounds (kW, kH).getCentre();
}

// What a scene holds of the tracks these tests look at.
struct SceneLook
{
    // Solo belongs to kSoloTrack; the other fields all belong to kMutedTrack.
    bool mute, solo;
    float volume, pan, swing;
    int poolSlot;
};

constexpr SceneLook kLookA { false, false, 1.0f, 0.0f, 0.0f, 0 };
// Differs from kLookA in every field, so a control that keeps the look of the scene before fails
// its check.
constexpr SceneLook kLookB { true, true, 0.4f, -0.6f, 0.3f, kPoolSlot };
// An empty scene starts blank but keeps the tracks' pool slots.
constexpr SceneLook kLookBlankAfterB { false, false, 1.0f, 0.0f, 0.0f, kPoolSlot };

// Goes straight to the processor and touches no control, so it sets up what a scene will store and
// does not test the panel.
void setLive (QUAVAudioProcessor& p, const SceneLook& look)
{
    p.mute[kMutedTrack].store (look.mute);
    p.solo[kSoloTrack].store (look.solo);
    p.volume[kMutedTrack].store (look.volume);
    p.pan[kMutedTrack].store (look.pan);
    p.swing[kMutedTrack].store (look.swing);
    p.setTrackParam (kMutedTrack, tpPool, (float)look.poolSlot);
}

// Reads the scene back from the real controls, then clicks M and S: each must do what the
// key showed.
void expectPanelShows (EditorHarness& h, QUAVAudioProcessor& p, const SceneLook& look)
{
    auto& e = h.editor();
    auto& muteKey = e.muteButtons[kMutedTrack];
    auto& soloKey = e.soloButtons[kSoloTrack];
    EXPECT_EQ (p.mute[kMutedTrack].load(), look.mute) << "the recall itself";
    EXPECT_EQ (muteKey.getToggleState(), look.mute) << "M key";
    EXPECT_EQ (soloKey.getToggleState(), look.solo) << "S key";
    EXPECT_FALSE (e.soloButtons[kMutedTrack].getToggleState()) << "S key of a track the scenes leave alone";
    EXPECT_NEAR (e.volumeSliders[kMutedTrack].getValue(), look.volume, 1.0e-4) << "level fader";
    EXPECT_NEAR (e.panSliders[kMutedTrack].getValue(), look.pan, 1.0e-4) << "pan fader";
    // There is one SWING bar and it follows the selected track, so the caller must have selected
    // kMutedTrack. It counts in percent: a swing of 0.3 reads as 30.
    EXPECT_NEAR (e.swingSlider.getValue(), look.swing * 100.0, 1.0e-3) << "SWING bar of the track bar";
    // Compares two yes-or-no answers: the tooltip must name pool slot 3 when the scene uses it,
    // and must not when the scene has slot 0.
    EXPECT_EQ (e.trackPads[kMutedTrack].getTooltip().startsWith ("POOL 03: "), look.poolSlot == kPoolSlot)
        << "pad: " << e.trackPads[kMutedTrack].getTooltip();

    // The clicks change the processor, so they come after all the readings. A key with a stale
    // look would set the value it already has, and the flipped value expected here would not
    // appear.
    h.click (muteKey);
    EXPECT_EQ (p.mute[kMutedTrack].load(), ! look.mute) << "a click on M does what the key showed";
    EXPECT_EQ (muteKey.getToggleState(), ! look.mute);
    h.click (soloKey);
    EXPECT_EQ (p.solo[kSoloTrack].load(), ! look.solo) << "a click on S does what the key showed";
}

// Runs the audio thread's blocks, with the transport playing, until the song list moves
// into its next part.
void playUntilThePartChanges (QUAVAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    // Read after the caller's click on SONG, so a recall made by that click is not taken for the
    // song moving on.
    const int before = p.sceneChangeCounter.load();
    p.playing.store (true);
    // The limit keeps a song that never moves from hanging the test: 4000 blocks of 512 frames are
    // 2,048,000 frames, about 43 seconds of audio at 48 kHz.
    for (int block = 0; block < 4000 && p.sceneChangeCounter.load() == before; ++block)
        p.processBlock (buffer, midi);
    p.playing.store (false);
    // A failed ASSERT leaves only this helper; the calling case still runs on to its own checks.
    ASSERT_NE (p.sceneChangeCounter.load(), before) << "the song never left its first part";
}

// The program number is the scene index counted from 0, so program 1 recalls scene B. One block is
// enough, and the transport is not started.
void sendProgramChange (QUAVAudioProcessor& p, int program)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
    p.processBlock (buffer, midi);
}

// Moves time on and ticks after the GO, so that its undo step is in place before a case clicks
// UNDO.
void goAndKeepTheUndoStep (EditorHarness& h, PanelPointer& mouse, int pad)
{
    mouse.click (padCentre (pad));
    h.advance (1000);
    h.tick();
}
} // namespace

TEST (EditorSceneRecallViews, EveryRecallLeavesKeysFadersBarAndPadsShowingTheProcessor)
{
    using Action = std::function<void (EditorHarness&, PanelPointer&, QUAVAudioProcessor&)>;
    // Each case starts with scene A on screen and names the look its recall must leave behind.
    const struct
    {
        const char* name;
        Action recall;
        SceneLook shown;
    } cases[] = {
        { "GO", [] (EditorHarness&, PanelPointer& mouse, QUAVAudioProcessor&) { mouse.click (padCentre (kSceneB)); },
          kLookB },
        { "PASTE",
          [] (EditorHarness&, PanelPointer& mouse, QUAVAudioProcessor&)
          {
              // COPY takes B while A stays lit, and PASTE then makes C live, so B's look arrives
              // through a pad that was empty.
              mouse.click (padCentre (kSceneB), Mods (Mods::altModifier));
              mouse.click (padCentre (kSceneC), Mods (Mods::commandModifier));
          },
          kLookB },
        { "GO from B onto an empty scene",
          [] (EditorHarness&, PanelPointer& mouse, QUAVAudioProcessor&)
          {
              // The detour through B matters: it leaves pool slot 3 live, and the blank scene must
              // keep it. Straight from A the slot would be 0, and the result would look just like
              // scene A.
              mouse.click (padCentre (kSceneB));
              mouse.click (padCentre (kEmptyScene));
          },
          kLookBlankAfterB },
        { "SONG starting on B",
          [] (EditorHarness&, PanelPointer& mouse, QUAVAudioProcessor& p)
          {
              p.setSongEntries ({ { kSceneB, 1, false }, { kSceneA, 1, false } });
              mouse.click (songKey());
          },
          kLookB },
        { "the song moving from A into B",
          [] (EditorHarness& h, PanelPointer& mouse, QUAVAudioProcessor& p)
          {
              // The song starts on the scene already shown, so only the change made inside
              // processBlock can bring B. The tick then lets the panel catch up with it.
              p.setSongEntries ({ { kSceneA, 1, false }, { kSceneB, 1, false } });
              mouse.click (songKey());
              playUntilThePartChanges (p);
              h.tick();
          },
          kLookB },
        { "MIDI program change to B",
          [] (EditorHarness& h, PanelPointer&, QUAVAudioProcessor& p)
          {
              sendProgramChange (p, kSceneB);
              h.tick();
          },
          kLookB },
        { "UNDO of GO",
          [] (EditorHarness& h, PanelPointer& mouse, QUAVAudioProcessor&)
          {
              goAndKeepTheUndoStep (h, mouse, kSceneB);
              h.click (h.editor().undoButton);
          },
          kLookA },
        { "REDO of GO",
          [] (EditorHarness& h, PanelPointer& mouse, QUAVAudioProcessor&)
          {
              goAndKeepTheUndoStep (h, mouse, kSceneB);
              h.click (h.editor().undoButton);
              h.click (h.editor().redoButton);
          },
          kLookB },
    };

    test::TempFolder folder;
    const auto hat = folder.file ("Hat Closed.wav");
    ASSERT_TRUE (test::writeAudioFile (hat, 1, 44100.0, 2205, test::sine (4000.0, 44100.0)));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        // Must come before any processBlock; the block size of 512 matches the buffers the helpers
        // send.
        p.prepareToPlay (48000.0, 512);
        ASSERT_TRUE (p.loadPoolSlot (kPoolSlot, hat.getFullPathName()));
        // B is stored first and A last, so the live tracks already agree with scene A when the
        // editor opens.
        setLive (p, kLookB);
        p.storeScene (kSceneB);
        setLive (p, kLookA);
        p.storeScene (kSceneA);
        {
            // This scope destroys the editor and its pointer before releaseResources is called on
            // the processor.
            EditorHarness h (p);
            PanelPointer mouse (h);
            auto& e = h.editor();
            e.armHistory();
            mouse.click (padCentre (kSceneA));
            // Selects the track whose swing the single SWING bar has to show.
            h.click (e.trackPads[kMutedTrack]);
            ASSERT_EQ (e.selectedScene, kSceneA);
            ASSERT_EQ (e.selectedTrack, kMutedTrack);
            // The key has to start unlit, or the cases ending on B could pass with a key that
            // never changed.
            ASSERT_FALSE (e.muteButtons[kMutedTrack].getToggleState());

            c.recall (h, mouse, p);
            expectPanelShows (h, p, c.shown);
        }
        p.releaseResources();
    }
}

TEST (EditorSceneRecallViews, SongStartKeepsTheEditsOfTheSceneOnScreen)
{
    const struct
    {
        const char* name;
        std::vector<SongEntry> song;
    } cases[] = {
        { "the song starts on the edited scene", { { kSceneB, 1, false }, { kSceneA, 1, false } } },
        { "the song starts on another scene", { { kSceneA, 1, false }, { kSceneB, 1, false } } },
    };
    constexpr int kStep = 6;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        // Both scenes are stored from the same untouched tracks, so the step added later is the
        // only thing that sets B apart.
        p.storeScene (kSceneA);
        p.storeScene (kSceneB);
        EditorHarness h (p);
        PanelPointer mouse (h);
        auto& e = h.editor();
        p.setSongEntries (c.song);
        mouse.click (padCentre (kSceneA));
        mouse.click (padCentre (kSceneB));
        ASSERT_EQ (e.selectedScene, kSceneB);

        h.click (e.stepKeys[kStep], Mods());
        // Uses the track the editor has selected, because the step keys edit that one.
        const auto live = (size_t)stepIndex (e.selectedTrack, kStep);
        ASSERT_TRUE (p.pattern[live].load()) << "the step was added on scene B";

        // Starting the song recalls its first part over the live tracks, so B has to be stored
        // before that. In the first case the recall is of B itself, and an old copy of it would
        // wipe the new step; in the second, A replaces it.
        mouse.click (songKey());
        ASSERT_TRUE (e.songRunning) << e.statusLabel.getText();
        mouse.click (songKey());
        ASSERT_FALSE (e.songRunning);
        mouse.click (padCentre (kSceneB));

        EXPECT_EQ (e.selectedScene, kSceneB);
        EXPECT_TRUE (p.pattern[live].load()) << "scene B kept the step added before SONG";
        EXPECT_TRUE (e.stepKeys[kStep].getToggleState()) << "and its step key shows it";
    }
}

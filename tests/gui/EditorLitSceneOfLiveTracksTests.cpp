// Guards the lit scene pad on a real panel against being lit apart from the live tracks: a
// panel that lit a program change's scene at its next tick, or at the first tick of a window
// opened again, over tracks a pad click or a host's state had put live since, so the next
// pad click stored one scene's tracks into another; the panel's own stores, copies, pastes
// and the SONG key reading or writing the live tracks while the audio thread recalled a scene
// (a program change in every block), which stored or left a mix of two scenes' tracks; and
// the idea card's UNDO taking back steps drawn a moment before it with no history step to
// give them back. Run it under ThreadSanitizer (QUAV_SANITIZE=thread) as well.
#include "editor/scenes/SceneStripGeometry.h"
#include "tests/SceneLetters.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/IdeaCardSupport.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using namespace quav::test;

namespace
{
using Mods = juce::ModifierKeys;
constexpr int kW = QUAVAudioProcessorEditor::kWidth, kH = QUAVAudioProcessorEditor::kHeight;
constexpr int kA = 0, kB = 1, kC = 2, kD = 3;

juce::Point<int> padCentre (int pad)
{
    return scenestrip::padBounds (pad, kW).getCentre();
}

juce::String wholly (int scene)
{
    return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) ('A' + scene)), kNumTracks);
}

void programChange (QUAVAudioProcessor& p, int scene)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, scene), 0);
    p.processBlock (buffer, midi);
}

// Ctrl and a letter, to the panel holding the keyboard focus as a click on it gives it.
void pressCtrl (EditorHarness& h, char letter)
{
    giveKeyboardFocus (h.editor());
    h.pressKey (juce::KeyPress (letter, Mods::commandModifier, 0));
}

// The processor's state with scene B lit and its tracks live, as a host saved it.
juce::MemoryBlock stateWithBLit (QUAVAudioProcessor& p)
{
    p.recallScene (kB);
    p.selectedScene.store (kB);
    auto state = blobOf (p);
    p.recallScene (kA);
    p.selectedScene.store (kA);
    return state;
}
} // namespace

TEST (EditorLitSceneOfLiveTracks, TheLitPadIsTheLiveTracksSceneAfterAProgramChangeAndEveryLaterChange)
{
    enum class LitBy
    {
        click,
        hostState
    };
    const struct
    {
        const char* name;
        LitBy litBy;
        bool reopen; // the window closed after B was lit and opened again, else the next tick
    } cases[] = {
        { "a pad click before the tick", LitBy::click, false },
        { "a host state before the tick", LitBy::hostState, false },
        { "a pad click, then the window opened again", LitBy::click, true },
        { "a host state, then the window opened again", LitBy::hostState, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        p.prepareToPlay (48000.0, 512);
        storeLetterScenes (p);
        const auto hostState = stateWithBLit (p);
        const auto lightB = [&] (EditorHarness&, PanelPointer& mouse)
        {
            if (c.litBy == LitBy::click)
                mouse.click (padCentre (kB));
            else
                load (p, hostState);
        };

        auto h = std::make_unique<EditorHarness> (p);
        auto mouse = std::make_unique<PanelPointer> (*h);
        h->editor().armHistory();
        h->tick();
        programChange (p, kC);
        ASSERT_EQ (p.selectedScene.load(), kC) << "the recall lights its scene";
        if (c.reopen)
        {
            h->tick();
            EXPECT_EQ (h->editor().statusLabel.getText(), "MIDI  |  PROGRAM 3  |  SCENE C");
            lightB (*h, *mouse);
            h->tick();
            mouse.reset();
            h.reset();
            h = std::make_unique<EditorHarness> (p);
            mouse = std::make_unique<PanelPointer> (*h);
            h->editor().armHistory();
        }
        else
        {
            lightB (*h, *mouse);
        }
        h->tick();
        auto& e = h->editor();
        EXPECT_EQ (e.selectedScene, kB) << "the pad lit is the live tracks' scene";
        EXPECT_EQ (liveLetters (p), wholly (kB));
        EXPECT_TRUE (e.stepKeys[kB].getToggleState()) << "the step keys show B's pattern";

        // Leaving the lit pad stores the live tracks into it.
        mouse->click (padCentre (kD));
        h->advance (1000);
        h->tick();
        EXPECT_EQ (e.selectedScene, kD);
        EXPECT_EQ (liveLetters (p), wholly (kD));
        for (const int scene : { kA, kB, kC, kD })
            EXPECT_EQ (storedLetters (p, scene), wholly (scene)) << "scene " << scene << " keeps what was stored";
        mouse.reset();
        h.reset();
        p.releaseResources();
    }
}

TEST (EditorLitSceneOfLiveTracks, ThePanelsStoresCopiesAndPastesBesideProgramChangesLeaveNoMix)
{
    const juce::String copyItem = "COPY TRACK  (sample, sound, pattern, locks, LFOs, automation)";
    const juce::String pasteItem = "PASTE TRACK FROM T3  (everything)";
    constexpr int kPastedTrack = 6;
    const struct
    {
        const char* name;
        std::function<void (EditorHarness&, PanelPointer&)> action;
        std::function<void (EditorHarness&, PanelPointer&)> afterwards; // the render stopped
        int skipTrack;
    } rows[] = {
        { "Shift+click on pad B",
          [] (EditorHarness&, PanelPointer& mouse) { mouse.click (padCentre (kB), Mods (Mods::shiftModifier)); },
          {},
          -1 },
        { "Alt+click on the lit pad",
          [] (EditorHarness& h, PanelPointer& mouse)
          { mouse.click (padCentre (h.editor().selectedScene), Mods (Mods::altModifier)); },
          {},
          -1 },
        { "Ctrl+C", [] (EditorHarness& h, PanelPointer&) { pressCtrl (h, 'c'); }, {}, -1 },
        { "Ctrl+click on pad B",
          [] (EditorHarness&, PanelPointer& mouse) { mouse.click (padCentre (kB), Mods (Mods::commandModifier)); },
          {},
          -1 },
        { "Ctrl+V", [] (EditorHarness& h, PanelPointer&) { pressCtrl (h, 'v'); }, {}, -1 },
        { "the SONG key",
          [] (EditorHarness&, PanelPointer& mouse) { mouse.click (scenestrip::songKeyBounds (kW, kH).getCentre()); },
          [] (EditorHarness& h, PanelPointer& mouse)
          {
              ASSERT_TRUE (h.editor().songRunning) << h.editor().statusLabel.getText();
              mouse.click (scenestrip::songKeyBounds (kW, kH).getCentre());
          },
          -1 },
        { "PASTE TRACK from a pad's menu",
          [pasteItem] (EditorHarness& h, PanelPointer&)
          { ASSERT_TRUE (rightClickAndPick (h, h.editor().trackPads[kPastedTrack], pasteItem)); },
          {},
          kPastedTrack },
    };

    constexpr int kRounds = 20;
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        QUAVAudioProcessor p;
        p.prepareToPlay (48000.0, 64);
        storeLetterScenes (p);
        p.setSongEntries ({ { kB, 1, false }, { kC, 1, false } });
        EditorHarness h (p);
        PanelPointer mouse (h);
        auto& e = h.editor();
        e.armHistory();
        // C is the scene copied for the pastes, track 3 the track.
        mouse.click (padCentre (kC), Mods (Mods::altModifier));
        ASSERT_EQ (e.statusLabel.getText(), "SCENE C | COPIED");
        ASSERT_TRUE (rightClickAndPick (h, e.trackPads[2], copyItem));

        int mixedRounds = 0;
        juce::String first;
        for (int round = 0; round < kRounds; ++round)
        {
            {
                ProgramChangesEveryBlock render (p);
                row.action (h, mouse);
            }
            if (const auto mix = mixesOf (p, row.skipTrack); mix.isNotEmpty() && mixedRounds++ == 0)
                first = mix;
            if (row.afterwards)
                row.afterwards (h, mouse);
            h.advance (1000);
            h.tick();
        }
        EXPECT_EQ (mixedRounds, 0) << "of " << kRounds << " rounds, for example: " << first;
    }
}

TEST (EditorLitSceneOfLiveTracks, TheIdeaCardsUndoLeavesStepsDrawnSinceItsApplyToOneHistoryUndo)
{
    int card = -1;
    for (int action = 18; action <= 36 && card < 0; ++action)
        card = cardWithAction (action);
    ASSERT_GE (card, 0) << "a card whose UNDO puts the whole state back";
    const int drawn[] = { 1, 5, 9 };

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    showCard (e, card);
    h.click (e.applyButton);
    ASSERT_EQ (e.applyButton.getButtonText(), "UNDO");
    for (const int step : drawn)
        ASSERT_FALSE (p.pattern[(size_t)stepIndex (e.selectedTrack, step)].load());

    // Three steps drawn and the card's UNDO pressed at once, before the steps are recorded.
    for (const int step : drawn)
        h.click (e.stepKeys[(size_t)step], Mods());
    h.click (e.applyButton);
    for (const int step : drawn)
        EXPECT_FALSE (p.pattern[(size_t)stepIndex (e.selectedTrack, step)].load()) << "the idea went, with the steps";

    h.click (e.undoButton);
    for (const int step : drawn)
        EXPECT_TRUE (p.pattern[(size_t)stepIndex (e.selectedTrack, step)].load())
            << "one UNDO gives step " << step << " back";
}

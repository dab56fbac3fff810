// Guards what a store takes of a track the hand holds on the XY page's pad (HOLD off): a
// pad click leaving the scene, Shift+click, Alt+click, Ctrl+C, a paste and a saved project
// or host state took the values the pad passed through and the filter it switched on for
// the move, so the scene kept them for good. The scene holds the pad's rests; the live
// tracks keep the pad's values until the hand lets go.
#include "editor/scenes/SceneStripGeometry.h"
#include "processor/ParamTables.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/OpenPanel.h"
#include "tests/gui/WindowFocus.h"
#include "tests/gui/XyTrackSound.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::expectSound;
using quav::test::kSoundA;
using quav::test::kSoundD;
using quav::test::liveSound;
using quav::test::OpenPanel;
using quav::test::PanelPointer;
using quav::test::storedSound;
using quav::test::storeSound;
using quav::test::TempFolder;
using quav::test::TrackSound;

namespace
{
using Mods = juce::ModifierKeys;
constexpr int kA = 0, kB = 1, kD = 3;

juce::Point<int> xyPoint (float fx, float fy)
{
    return { juce::roundToInt (336.0f + 588.0f * fx), juce::roundToInt (482.0f + 144.0f * (1.0f - fy)) };
}

// What a processor plays that opens the state: its live track 1.
TrackSound opened (const juce::MemoryBlock& state)
{
    QUAVAudioProcessor other;
    other.prepareToPlay (48000.0, 512);
    other.setStateInformation (state.getData(), (int)state.getSize());
    return liveSound (other);
}

// Ctrl and a letter, to the panel holding the keyboard focus as a click on it gives it.
void pressCtrl (EditorHarness& h, char letter)
{
    quav::test::giveKeyboardFocus (h.editor());
    h.pressKey (juce::KeyPress (letter, Mods::commandModifier, 0));
}

// One way the held track goes into a scene or a state; what that scene or state holds of it.
struct Door
{
    const char* name;
    std::function<TrackSound (QUAVAudioProcessor&, EditorHarness&)> store;
};

const Door kDoors[] = {
    { "a click on pad D, leaving A",
      [] (QUAVAudioProcessor& p, EditorHarness& h)
      {
          h.editor().pressScenePad (kD, {});
          EXPECT_EQ (p.selectedScene.load(), kD);
          return storedSound (p, kA);
      } },
    { "Shift+click on pad A",
      [] (QUAVAudioProcessor& p, EditorHarness& h)
      {
          h.editor().pressScenePad (kA, Mods (Mods::shiftModifier));
          return storedSound (p, kA);
      } },
    { "Alt+click on pad A",
      [] (QUAVAudioProcessor& p, EditorHarness& h)
      {
          h.editor().pressScenePad (kA, Mods (Mods::altModifier));
          return storedSound (p, kA);
      } },
    { "Ctrl+C",
      [] (QUAVAudioProcessor& p, EditorHarness& h)
      {
          pressCtrl (h, 'c');
          EXPECT_EQ (h.editor().copiedScene, kA);
          return storedSound (p, kA);
      } },
    { "Ctrl+click pasting B onto pad D, leaving A",
      [] (QUAVAudioProcessor& p, EditorHarness& h)
      {
          h.editor().copiedScene = kB;
          h.editor().pressScenePad (kD, Mods (Mods::commandModifier));
          EXPECT_EQ (p.selectedScene.load(), kD);
          return storedSound (p, kA);
      } },
    { "Ctrl+click pasting A onto pad B",
      [] (QUAVAudioProcessor& p, EditorHarness& h)
      {
          h.editor().copiedScene = kA;
          h.editor().pressScenePad (kB, Mods (Mods::commandModifier));
          EXPECT_EQ (p.selectedScene.load(), kB);
          expectSound (storedSound (p, kA), kSoundA, "scene A");
          return storedSound (p, kB);
      } },
    { "a project saved and opened",
      [] (QUAVAudioProcessor&, EditorHarness& h)
      {
          TempFolder folder;
          const auto file = folder.file ("held.quavproj");
          h.editor().writeProjectAs (file);
          juce::MemoryBlock bytes;
          EXPECT_TRUE (file.loadFileAsData (bytes));
          return opened (bytes);
      } },
    { "the host's state saved and opened",
      [] (QUAVAudioProcessor& p, EditorHarness&)
      {
          juce::MemoryBlock state;
          p.getStateInformation (state);
          return opened (state);
      } },
};
} // namespace

TEST (EditorXyTouchStore, EveryStoreTakesTheScenesOwnValuesWhileTheHandHoldsThePad)
{
    for (const auto& door : kDoors)
    {
        SCOPED_TRACE (door.name);
        OpenPanel panel;
        auto& [p, h, mouse, e] = panel;
        p.prepareToPlay (48000.0, 512);
        storeSound (p, kD, kSoundD);
        storeSound (p, kB, kSoundD);
        storeSound (p, kA, kSoundA);
        p.selectedScene.store (kA);
        h.tick();
        h.click (e.xyTab);
        ASSERT_EQ (e.currentPage, pageXy);

        mouse.press (xyPoint (0.8f, 0.7f));
        mouse.drag (xyPoint (0.9f, 0.8f));
        ASSERT_TRUE (e.xyEditPad.touched);
        const auto played = liveSound (p);
        ASSERT_GT (std::abs (played.cutoff - kSoundA.cutoff), 1000.0f) << "the hand moves CUTOFF";
        ASSERT_TRUE (played.filter) << "the touch switches the filter on for CUTOFF";

        const int litBefore = p.selectedScene.load();
        expectSound (door.store (p, h), kSoundA, "what was stored");
        if (p.selectedScene.load() == litBefore)
            expectSound (liveSound (p), played, "the live track while the hand holds the pad");

        // Let go, the lit scene's own values come back; A recalled later plays its own.
        mouse.release();
        EXPECT_FALSE (e.xyEditPad.touched);
        expectSound (liveSound (p), storedSound (p, p.selectedScene.load()), "the lit scene after the let-go");
        e.pressScenePad (kD, {});
        e.pressScenePad (kA, {});
        expectSound (liveSound (p), kSoundA, "A recalled later");
    }
}

TEST (EditorXyTouchStore, APadOnHoldHasNoRestSoAStoreTakesWhatTheHandLeaves)
{
    OpenPanel panel;
    auto& [p, h, mouse, e] = panel;
    p.prepareToPlay (48000.0, 512);
    storeSound (p, kA, kSoundA);
    p.selectedScene.store (kA);
    h.tick();
    h.click (e.xyTab);
    h.click (e.xyPageKeys[xykeys::hold]);
    ASSERT_TRUE (e.xyEditPad.hold);

    mouse.press (xyPoint (0.8f, 0.7f));
    const auto played = liveSound (p);
    ASSERT_TRUE (played.filter);
    e.pressScenePad (kA, Mods (Mods::shiftModifier));
    expectSound (storedSound (p, kA), played, "stored on HOLD");
    mouse.release();
    expectSound (liveSound (p), played, "let go on HOLD");
}

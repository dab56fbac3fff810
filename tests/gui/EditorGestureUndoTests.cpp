// Guards the undo steps of gestures that end away from the panel: a file dropped from the
// desktop, a choice in the XY page's drive shape, drive rate and target menus, a MIDI link
// forgotten from a knob's or a switch's menu, and a controller learned while armed. None
// of them ends with a mouse release on the panel, so each must record its own step; when
// one does not, the next edit's step takes it along and a single UNDO reverts both.
#include "processor/ParamTables.h"
#include "processor/host/ControllerMap.h"
#include "tests/StateTestFixtures.h"
#include "tests/gui/DesktopDrop.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/MenuPick.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
constexpr int kClickedStep = 5;
constexpr int kChannel = 1, kController = 21;

// Opens a menu with a click (right-click for the learn menus) and picks one of its items.
bool clickAndPick (EditorHarness& h, juce::Component& key, const juce::String& item, bool rightButton = false)
{
    // No message may run before the pick: on a display shared with other tests a menu
    // whose window loses the focus closes by itself.
    const auto centre = centreOf (h.editor(), key);
    h.mouseDown (centre, rightButton);
    h.mouseUp (centre);
    const bool picked = quav::test::pickMenuItem ({ item });
    if (! picked)
        juce::PopupMenu::dismissAllActiveMenus();
    h.pump (30);
    return picked;
}

void sendController (QUAVAudioProcessor& p, int channel, int number, int value)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (channel, number, value), 0);
    p.processMidiInput (midi);
}

std::atomic<int>& linkSlot (QUAVAudioProcessor& p)
{
    return p.midiLearn[(size_t)midiTableIndex (kChannel - 1, kController)];
}

void showXyPage (EditorHarness& h)
{
    PanelPointer (h).click (centreOf (h.editor(), h.editor().xyTab));
    ASSERT_EQ (h.editor().currentPage, pageXy);
}

struct Gesture
{
    const char* what;
    // Puts in what the gesture needs before the history's first picture is taken.
    std::function<void (QUAVAudioProcessor&, EditorHarness&)> before;
    // The gesture itself, through real events; false when it could not be made.
    std::function<bool (QUAVAudioProcessor&, EditorHarness&)> act;
};
} // namespace

// After each gesture, a click on a step key and one UNDO take back the step only: the
// instrument is exactly as the gesture left it.
TEST (EditorGestureUndo, EachGestureIsAStepOfItsOwnBeforeTheNextEdit)
{
    test::TempFolder folder;
    const auto kick = folder.file ("Kick.wav");
    ASSERT_TRUE (test::writeAudioFile (kick, 1, 44100.0, 4410, test::sine (330.0, 44100.0)));

    const auto nothing = [] (QUAVAudioProcessor&, EditorHarness&) {};
    const Gesture gestures[] = {
        { "a WAV dropped from the desktop onto pad 1", nothing,
          [&] (QUAVAudioProcessor& p, EditorHarness& h)
          {
              quav::test::dropFromDesktop (h, { kick.getFullPathName() }, centreOf (h.editor(), h.editor().trackPads[0]));
              return p.getTrackSamplePath (0) == kick.getFullPathName();
          } },
        { "the XY drive shape menu", nothing,
          [] (QUAVAudioProcessor&, EditorHarness& h)
          {
              showXyPage (h);
              return clickAndPick (h, h.editor().driveShapeKey, "BOUNCE") && h.editor().xyEditDrive.driveShape == 3;
          } },
        { "the XY drive rate menu", nothing,
          [] (QUAVAudioProcessor&, EditorHarness& h)
          {
              showXyPage (h);
              return clickAndPick (h, h.editor().driveRateKey, "4 BARS") && h.editor().xyEditDrive.driveRate == 4;
          } },
        { "the XY target menu, a target that needs nothing switched on",
          // With the filter on, every target of the pad is heard already.
          [] (QUAVAudioProcessor& p, EditorHarness&) { p.filterOn[0].store (true); },
          [] (QUAVAudioProcessor&, EditorHarness& h)
          {
              showXyPage (h);
              auto& e = h.editor();
              const auto status = e.statusLabel.getText();
              return clickAndPick (h, e.xyPageKeys[0], "PAN") && e.xyEditPad.axisTargets[0] == tpPan &&
                     e.statusLabel.getText() == status;
          } },
        { "FORGET in a fader's learn menu",
          [] (QUAVAudioProcessor& p, EditorHarness&) { linkSlot (p).store (learnCode (lsFixedTrack, 1, tpVolume)); },
          [] (QUAVAudioProcessor& p, EditorHarness& h)
          {
              return clickAndPick (h, h.editor().volumeSliders[0], "FORGET MIDI  (CC 21, channel 1, T1 only)", true) &&
                     linkSlot (p).load() == 0;
          } },
        { "FORGET in a switch's learn menu",
          [] (QUAVAudioProcessor& p, EditorHarness&) { linkSlot (p).store (learnCode (lsFixedTrack, 1, 200)); },
          [] (QUAVAudioProcessor& p, EditorHarness& h)
          {
              return clickAndPick (h, h.editor().muteButtons[0], "FORGET MIDI  (CC 21, channel 1)", true) &&
                     linkSlot (p).load() == 0;
          } },
        { "a controller learned onto a fader", nothing,
          [] (QUAVAudioProcessor& p, EditorHarness& h)
          {
              if (! clickAndPick (h, h.editor().volumeSliders[0], "MIDI LEARN  -  T1 only", true))
                  return false;
              sendController (p, kChannel, kController, 64);
              h.tick();
              return linkSlot (p).load() == learnCode (lsFixedTrack, 1, tpVolume);
          } },
    };

    for (const auto& g : gestures)
    {
        SCOPED_TRACE (g.what);
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        g.before (p, h);
        e.armHistory();

        ASSERT_TRUE (g.act (p, h));
        const auto afterGesture = test::blobOf (p);

        PanelPointer pointer (h);
        pointer.click (centreOf (e, e.stepKeys[kClickedStep]));
        const auto step = stepIndex (e.selectedTrack, kClickedStep);
        ASSERT_TRUE (p.pattern[(size_t)step].load()) << "the click sets the step";
        h.advance (300);
        h.tick();

        pointer.click (centreOf (e, e.undoButton));
        EXPECT_FALSE (p.pattern[(size_t)step].load()) << "UNDO takes the step back";
        EXPECT_TRUE (test::blobOf (p) == afterGesture) << "and nothing of the gesture";
    }
}

// Guards an XY pad held while another scene comes in under it (a program change, a pad
// click): DRIVE off or the touch's let-go putting the scene left's values and filter switch
// onto the scene now playing, which the next pad click then stores into it.
#include "editor/scenes/SceneStripGeometry.h"
#include "processor/ParamTables.h"
#include "tests/gui/OpenPanel.h"
#include "tests/gui/XyTrackSound.h"

#include <gtest/gtest.h>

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

namespace
{
constexpr int kA = 0, kD = 3;

void programChange (QUAVAudioProcessor& p, int scene)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, scene), 0);
    p.processBlock (buffer, midi);
}

juce::Point<int> scenePad (int pad)
{
    return scenestrip::padBounds (pad, QUAVAudioProcessorEditor::kWidth).getCentre();
}

juce::Point<int> xyPoint (float fx, float fy)
{
    return { juce::roundToInt (336.0f + 588.0f * fx), juce::roundToInt (482.0f + 144.0f * (1.0f - fy)) };
}

enum class Recall
{
    programChange,
    padClick
};

struct Case
{
    const char* what;
    Recall recall;
};

constexpr Case kCases[] = {
    { "a program change", Recall::programChange },
    { "a pad click", Recall::padClick },
};

// Scenes A and D stored, A lit and playing, the XY page shown.
void setUp (QUAVAudioProcessor& p, EditorHarness& h)
{
    p.prepareToPlay (48000.0, 512);
    storeSound (p, kD, kSoundD);
    storeSound (p, kA, kSoundA);
    p.selectedScene.store (kA);
    h.tick();
    h.click (h.editor().xyTab);
    ASSERT_EQ (h.editor().currentPage, pageXy);
}

// The panel each case starts from, set up as above.
struct PanelOnSceneA : OpenPanel
{
    PanelOnSceneA() { setUp (p, h); }
};

// Brings D in under the held pad. A click leaving A stores A's own sound into it, not the
// one the pad plays.
void recallD (QUAVAudioProcessor& p, EditorHarness& h, const Case& c)
{
    if (c.recall == Recall::programChange)
        programChange (p, kD);
    else
        h.editor().pressScenePad (kD, {});
}

// Back to A by a click, storing D; every scene then holds what was stored into it.
void expectScenesWhole (QUAVAudioProcessor& p, PanelPointer& mouse)
{
    mouse.click (scenePad (kA));
    EXPECT_EQ (p.selectedScene.load(), kA);
    expectSound (storedSound (p, kD), kSoundD, "scene D as stored by the click leaving it");
    expectSound (storedSound (p, kA), kSoundA, "scene A");
    expectSound (liveSound (p), storedSound (p, kA), "the lit scene A playing");
}
} // namespace

TEST (EditorXyAcrossRecall, DriveOffPutsBackTheRecalledScenesValues)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.what);
        PanelOnSceneA panel;
        auto& [p, h, mouse, e] = panel;

        h.click (e.driveKey);
        ASSERT_TRUE (p.filterOn[0].load()) << "the drive switches the filter on for CUTOFF";
        p.runXyDriveTick (juce::Time::getMillisecondCounterHiRes() + 50.0);
        recallD (p, h, c);
        ASSERT_EQ (p.selectedScene.load(), kD);
        // The drive goes on over D, then stops.
        p.runXyDriveTick (juce::Time::getMillisecondCounterHiRes() + 100.0);
        h.click (e.driveKey);
        {
            const juce::ScopedLock lock (p.xyPadLock);
            ASSERT_FALSE (p.xyPads[0].engaged);
        }
        expectSound (liveSound (p), kSoundD, "D after DRIVE off");
        expectScenesWhole (p, mouse);
    }
}

TEST (EditorXyAcrossRecall, TheTouchLetGoPutsBackTheRecalledScenesValues)
{
    for (const auto& c : kCases)
    {
        SCOPED_TRACE (c.what);
        PanelOnSceneA panel;
        auto& [p, h, mouse, e] = panel;

        mouse.press (xyPoint (0.8f, 0.7f));
        ASSERT_TRUE (h.editor().xyEditPad.touched);
        ASSERT_TRUE (p.filterOn[0].load()) << "the touch switches the filter on for CUTOFF";
        recallD (p, h, c);
        ASSERT_EQ (p.selectedScene.load(), kD);
        mouse.drag (xyPoint (0.3f, 0.2f));
        mouse.release();
        EXPECT_FALSE (h.editor().xyEditPad.touched);
        expectSound (liveSound (p), kSoundD, "D after the let-go");
        expectScenesWhole (p, mouse);
    }
}

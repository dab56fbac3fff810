// Guards ORIGINAL and RANDOM MIX after the scene changed, on a real panel: the key or the
// slider blending the ORIGINAL of the scene a roll was made on into another scene (after a
// pad click or a program change), which the next click then stores there; and, back on the
// rolled scene, ORIGINAL giving its steps back whole.
#include "editor/scenes/SceneStripGeometry.h"
#include "processor/ParamTables.h"
#include "random/RandomMixSnapshot.h"
#include "tests/gui/OpenPanel.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::ArmedPanel;

namespace
{
constexpr int kA = 0, kD = 3;

juce::Point<int> padCentre (int pad)
{
    return scenestrip::padBounds (pad, QUAVAudioProcessorEditor::kWidth).getCentre();
}

void programChange (QUAVAudioProcessor& p, int scene)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, scene), 0);
    p.processBlock (buffer, midi);
}

using Steps = std::array<RandomMixStep, kNumSteps>;

Steps liveSteps (QUAVAudioProcessorEditor& e)
{
    RandomMixSnapshot s;
    e.takeRandomSnapshot (s);
    return s.tracks[0].steps;
}

std::array<bool, kNumSteps> storedPattern (QUAVAudioProcessor& p, int scene)
{
    std::array<bool, kNumSteps> on {};
    p.scenes.read (scene,
                   [&] (const Scene& s)
                   {
                       for (size_t j = 0; j < on.size(); ++j)
                           on[j] = s.tracks[0].steps[j].on;
                   });
    return on;
}

std::array<bool, kNumSteps> livePattern (QUAVAudioProcessor& p)
{
    std::array<bool, kNumSteps> on {};
    for (size_t j = 0; j < on.size(); ++j)
        on[j] = p.pattern[(size_t)stepIndex (0, (int)j)].load();
    return on;
}

enum class Leave
{
    padClick,
    programChange
};
} // namespace

TEST (EditorOriginalOfScene, OriginalActsOnlyOnTheRolledSceneAndGivesItsStepsBackThere)
{
    const struct
    {
        const char* what;
        Leave leave;
    } cases[] = {
        { "D by a pad click", Leave::padClick },
        { "D by a program change", Leave::programChange },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        QUAVAudioProcessor p;
        ArmedPanel armed (p);
        auto& [h, mouse, e] = armed;

        // A: four on the beat, lit. The roll of track 1's steps happens on A.
        for (const int j : { 0, 4, 8, 12 })
            p.pattern[(size_t)stepIndex (0, j)].store (true);
        p.storeScene (kA);
        p.selectedScene.store (kA);
        h.tick();
        const auto before = liveSteps (e);
        e.makeRollRandom = [] { return juce::Random (77); };
        RandomParts parts;
        parts.rollSteps = true;
        e.rollRandom (false, parts, false, 1.0f);
        ASSERT_NE (e.randomMixSnapshots[0], nullptr);
        ASSERT_NE (liveSteps (e), before) << "the roll changed the steps";

        // D holds steps the roll also drew: where they agree, a blend there would take A's.
        {
            auto d = std::make_unique<Scene>();
            p.captureLiveTracks (*d);
            p.setScene (kD, *d);
        }
        if (c.leave == Leave::padClick)
            mouse.click (padCentre (kD));
        else
            programChange (p, kD);
        h.tick();
        ASSERT_EQ (p.selectedScene.load(), kD);
        const auto dStored = storedPattern (p, kD);

        h.click (e.originalKey);
        EXPECT_EQ (livePattern (p), dStored) << "ORIGINAL changes nothing on D";
        EXPECT_EQ (e.statusLabel.getText(), "RANDOM MIX  |  SCENE A'S ORIGINAL  |  CLICK PAD A TO USE IT");
        EXPECT_FLOAT_EQ (e.randomMix, 1.0f);
        e.randomMixSlider.setValue (20.0, juce::sendNotificationSync);
        EXPECT_EQ (livePattern (p), dStored) << "nor does RANDOM MIX";
        EXPECT_DOUBLE_EQ (e.randomMixSlider.getValue(), 100.0) << "the slider shows A's mix";

        // Back on A: D keeps what it held, and ORIGINAL gives A's steps from before the roll.
        mouse.click (padCentre (kA));
        ASSERT_EQ (p.selectedScene.load(), kA);
        EXPECT_EQ (storedPattern (p, kD), dStored);
        h.click (e.originalKey);
        EXPECT_FLOAT_EQ (e.randomMix, 0.0f);
        EXPECT_EQ (e.statusLabel.getText(), "RANDOM MIX  |  ORIGINAL");
        EXPECT_EQ (liveSteps (e), before) << "A's steps back whole";
    }
}

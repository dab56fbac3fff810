// Guards the order of what comes from outside while a live-tracks hold lives (an UNDO, a
// paste, a sound load, a host's state read): controllers, a host's values and program
// changes (MIDI or the host's program) that came meanwhile are made after the hold in the
// order they came, so a musician who sends the same inputs hears the same result whether or
// not a hold happened to live: a knob moved again after another lands after it, a
// controller or host value before a program change lands on the scene left and one after
// it on the recalled scene. Run it under ThreadSanitizer (QUAV_SANITIZE=thread) as well.
#include "tests/SceneLetters.h"
#include "tests/support/RunUntil.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kSceneD = 3;
constexpr float kVolumeOfA = 1.0f;
constexpr float kVolumeOfD = 0.7f;

// One input as it reaches the instrument, each in a block of its own.
struct Input
{
    enum Kind
    {
        controller, // a MIDI controller on channel 1
        program,    // a MIDI program change
        hostValue,  // the host sets track 1's volume (its Volume parameter)
        hostProgram // the host sets its program parameter
    } kind;
    int number = 0;
    float value = 0.0f;
};

Input cc (int number, int value)
{
    return { Input::controller, number, static_cast<float> (value) };
}
Input pc (int scene)
{
    return { Input::program, scene, 0.0f };
}
Input host (float volume)
{
    return { Input::hostValue, 0, volume };
}
Input hostProgram (int scene)
{
    return { Input::hostProgram, scene, 0.0f };
}

float knob (int value)
{
    return static_cast<float> (value) / 127.0f * 1.5f;
}

void runBlock (QUAVAudioProcessor& p, const juce::MidiBuffer& midi = {})
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer block (midi);
    buffer.clear();
    p.processBlock (buffer, block);
}

void deliver (QUAVAudioProcessor& p, const Input& input)
{
    juce::MidiBuffer midi;
    switch (input.kind)
    {
        case Input::controller:
            midi.addEvent (juce::MidiMessage::controllerEvent (1, input.number, static_cast<int> (input.value)), 0);
            break;
        case Input::program: midi.addEvent (juce::MidiMessage::programChange (1, input.number), 0); break;
        case Input::hostValue:
        {
            auto* parameter = p.findHostParameter (0, tpVolume);
            parameter->setValue (normaliseParameterValue (*parameter, input.value));
            break;
        }
        case Input::hostProgram: p.setCurrentProgram (input.number); break;
    }
    runBlock (p, midi);
}

// Scenes A to D stored (D with its own track 1 volume), A's tracks live and A lit, and
// controllers 20 and 21 of channel 1 both learned to track 1's volume.
void setUp (QUAVAudioProcessor& p)
{
    p.prepareToPlay (48000.0, 64);
    storeLetterScenes (p);
    p.scenes.edit (kSceneD, [] (Scene& s) { s.tracks[0].volume = kVolumeOfD; });
    makeLiveTracksOf (p, 0);
    p.volume[0].store (kVolumeOfA);
    for (const int number : { 20, 21 })
        p.midiLearn[static_cast<size_t> (midiTableIndex (0, number))].store (
            learnCode (lsFixedTrack, 1, kLearnTargetVolume));
    runBlock (p);
}

struct Outcome
{
    float volume = 0.0f;
    int lit = -1;
    juce::String live;
    int recalls = 0;
};

Outcome outcomeOf (QUAVAudioProcessor& p)
{
    return { p.volume[0].load(), p.selectedScene.load(), liveLetters (p), p.sceneRecallCounter.load() };
}

Outcome run (const std::vector<Input>& inputs, bool held)
{
    QUAVAudioProcessor p;
    setUp (p);
    {
        std::optional<QUAVAudioProcessor::LiveTracksHold> hold;
        if (held)
            hold.emplace (p);
        for (const auto& input : inputs)
            deliver (p, input);
    }
    runBlock (p);
    runBlock (p);
    const auto outcome = outcomeOf (p);
    p.releaseResources();
    return outcome;
}
} // namespace

TEST (DeferredInputOrder, WhatCameDuringAHoldIsMadeInTheOrderItCame)
{
    const struct
    {
        const char* name;
        std::vector<Input> inputs;
        float volume;
        int lit;
    } rows[] = {
        { "a controller moved again after another", { cc (20, 10), cc (21, 100), cc (20, 40) }, knob (40), 0 },
        { "a controller, then a program change", { cc (20, 10), pc (kSceneD) }, kVolumeOfD, kSceneD },
        { "a program change, then a controller", { pc (kSceneD), cc (20, 10) }, knob (10), kSceneD },
        { "a host value, then a program change", { host (0.3f), pc (kSceneD) }, kVolumeOfD, kSceneD },
        { "a program change, then a host value", { pc (kSceneD), host (0.3f) }, 0.3f, kSceneD },
        { "a controller, then the host's program", { cc (20, 10), hostProgram (kSceneD) }, kVolumeOfD, kSceneD },
        { "the host's program, then a controller", { hostProgram (kSceneD), cc (20, 10) }, knob (10), kSceneD },
        { "the host's program, then a host value", { hostProgram (kSceneD), host (0.3f) }, 0.3f, kSceneD },
        { "a controller, a host value, a program change, a controller",
          { cc (20, 10), host (0.3f), pc (kSceneD), cc (21, 100) },
          knob (100),
          kSceneD },
        { "a program change there and back, a host value between",
          { pc (kSceneD), host (0.3f), pc (0), cc (20, 30), pc (kSceneD) },
          kVolumeOfD,
          kSceneD },
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        const auto free = run (row.inputs, false);
        EXPECT_NEAR (free.volume, row.volume, 1.0e-4f) << "with no hold";
        EXPECT_EQ (free.lit, row.lit) << "with no hold";
        const auto held = run (row.inputs, true);
        EXPECT_NEAR (held.volume, free.volume, 1.0e-4f) << "during a hold, as with none";
        EXPECT_EQ (held.lit, free.lit) << "during a hold, as with none";
        EXPECT_EQ (held.live, free.live) << "during a hold, as with none";
        EXPECT_EQ (held.recalls, free.recalls) << "each program change made, during a hold as with none";
    }
}

TEST (DeferredInputOrder, AKnobTurnedThroughALongHoldKeepsItsLastValueAndEveryProgramChange)
{
    // More moves than the journal has places: each controller keeps its last move, and the
    // program changes between them are all made, in order.
    QUAVAudioProcessor p;
    setUp (p);
    {
        const QUAVAudioProcessor::LiveTracksHold hold (p);
        for (int turn = 0; turn < 3; ++turn)
        {
            for (int v = 0; v < 400; ++v)
            {
                juce::MidiBuffer midi;
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + v % 2, v % 128), 0);
                runBlock (p, midi);
            }
            deliver (p, pc (turn % 2 == 0 ? kSceneD : 0));
        }
        // More controllers than the journal holds, none linked, then a program change and a
        // knob moved on the scene it recalls.
        for (int n = 0; n < 200; ++n)
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::controllerEvent (5 + n % 2, 1 + n / 2, 1), 0);
            runBlock (p, midi);
        }
        deliver (p, pc (0));
        deliver (p, cc (21, 64));
    }
    runBlock (p);
    runBlock (p);
    EXPECT_EQ (p.selectedScene.load(), 0);
    EXPECT_EQ (p.sceneRecallCounter.load(), 4) << "every program change made";
    EXPECT_NEAR (p.volume[0].load(), knob (64), 1.0e-4f) << "the knob's last move, on the scene recalled";
    p.releaseResources();
}

TEST (DeferredInputOrder, ARenderSendingControllersAndProgramChangesBesideHoldsKeepsTheirOrder)
{
    // The render on a thread of its own sends, block after block, a controller to track 1's
    // volume or a program change, while another thread takes and lets go of holds; at last
    // a hold lives while the render sends a knob's move, another knob's, a program change
    // and the first knob again, and nothing after: once the hold is let go those come in
    // their order.
    QUAVAudioProcessor p;
    setUp (p);
    const std::vector<juce::MidiMessage> script {
        juce::MidiMessage::controllerEvent (1, 20, 10),
        juce::MidiMessage::controllerEvent (1, 21, 100),
        juce::MidiMessage::programChange (1, kSceneD),
        juce::MidiMessage::controllerEvent (1, 20, 40),
    };
    // The render sends at random, then nothing, then the script.
    enum Phase
    {
        random,
        quiet,
        scripted
    };
    std::atomic<int> phase { random };
    std::atomic<int> scriptSent { 0 };
    {
        RenderThread render (
            p,
            [&] (juce::MidiBuffer& midi, int block)
            {
                if (phase.load() == scripted)
                {
                    if (const int next = scriptSent.load(); next < (int)script.size())
                    {
                        midi.addEvent (script[(size_t)next], 0);
                        scriptSent.store (next + 1);
                    }
                }
                else if (phase.load() == quiet)
                    return;
                else if (block % 7 == 3)
                    midi.addEvent (juce::MidiMessage::programChange (1, block % 2 == 0 ? kSceneD : 0), 0);
                else
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, 20 + block % 2, block % 128), 0);
            });
        for (int i = 0; i < 400; ++i)
        {
            const QUAVAudioProcessor::LiveTracksHold hold (p);
            const float read = p.volume[0].load();
            std::this_thread::yield();
            p.volume[0].store (read);
        }
        // The render goes quiet and catches up with what the holds kept (it makes a few
        // recalls a block). Quiet, because the render runs faster than real time: left
        // sending a new scene between every few knobs while the last hold lives, it would
        // fill the journal before the script came whenever this thread waits for the CPU.
        phase.store (quiet);
        ASSERT_TRUE (runUntil ([&] { return p.deferredInputs.empty(); }, [] { std::this_thread::yield(); }))
            << "the render made what the holds kept";
        {
            const QUAVAudioProcessor::LiveTracksHold hold (p);
            const float read = p.volume[0].load();
            phase.store (scripted);
            while (scriptSent.load() < (int)script.size())
                std::this_thread::yield();
            render.waitForBlocks (render.blocksRendered() + 1);
            p.volume[0].store (read);
        }
        render.waitForBlocks (render.blocksRendered() + 8);
    }
    // What still waits (the render makes a few recalls a block) is made within a few blocks.
    for (int block = 0; block < 256 && ! p.deferredInputs.empty(); ++block)
        runBlock (p);
    runBlock (p);
    EXPECT_EQ (p.selectedScene.load(), kSceneD);
    EXPECT_NEAR (p.volume[0].load(), knob (40), 1.0e-4f) << "the first knob's last move, after the program change";
    EXPECT_TRUE (p.deferredInputs.empty());
    p.releaseResources();
}

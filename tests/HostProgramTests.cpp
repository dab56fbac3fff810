// Guards the plug-in's programs, which are its sixteen scenes: a host's program change
// (setCurrentProgram, from the controller on any thread or from the process call) must do
// what a MIDI program change does, once, at the next block, and nothing for an unused scene,
// the lit scene or a song list that plays; a state the host restores must not have a
// program it set before the restore recalled over it.
#include "state/StateReader.h"
#include "tests/SceneLetters.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
void runBlock (QUAVAudioProcessor& p)
{
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    buffer.clear();
    p.processBlock (buffer, midi);
}

// A's tracks live and A lit, with scenes A to D stored; the pattern plays.
void setUp (QUAVAudioProcessor& p)
{
    p.prepareToPlay (48000.0, 64);
    storeLetterScenes (p);
    makeLiveTracksOf (p, 0);
    p.setPlaying (true);
    runBlock (p);
}

juce::String letterOf (int scene)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + scene));
}

// As the framework's VST3 wrapper passes a program on from the controller: only one that
// differs from the program QUAV reports.
void setFromController (QUAVAudioProcessor& p, int program)
{
    if (program != p.getCurrentProgram())
        p.setCurrentProgram (program);
}

// A state with scenes A to D stored, `scene`'s tracks live with track 1's volume edited
// since, and `lit` lit (−1 none).
juce::MemoryBlock editedStateOf (int scene, int lit)
{
    QUAVAudioProcessor source;
    storeLetterScenes (source);
    makeLiveTracksOf (source, scene);
    source.volume[0].store (0.2f);
    source.selectedScene.store (lit);
    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

void restore (QUAVAudioProcessor& p, const juce::MemoryBlock& state)
{
    p.setStateInformation (state.getData(), static_cast<int> (state.getSize()));
}
} // namespace

TEST (HostPrograms, TheSixteenScenesAreThePrograms)
{
    QUAVAudioProcessor p;
    EXPECT_EQ (p.getNumPrograms(), kNumScenes);
    for (int program = 0; program < kNumScenes; ++program)
        EXPECT_EQ (p.getProgramName (program), letterOf (program));
    EXPECT_EQ (p.getCurrentProgram(), 0) << "no scene lit";
    p.selectedScene.store (5);
    EXPECT_EQ (p.getCurrentProgram(), 5);
    p.changeProgramName (5, "X");
    EXPECT_EQ (p.getProgramName (5), "F");
}

TEST (HostPrograms, AProgramChangeRecallsLightsAndCountsAtTheNextBlockWithoutStoringTheSceneLeft)
{
    struct Case
    {
        const char* name;
        bool fromAnotherThread;
    };
    for (const auto& c : { Case { "the calling thread", false }, Case { "a host's own thread", true } })
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        setUp (p);
        // An edit of A's tracks since A was lit.
        p.swing[0].store (0.9f);
        const auto set = [&p] { p.setCurrentProgram (3); };
        if (c.fromAnotherThread)
            std::thread (set).join();
        else
            set();
        EXPECT_EQ (p.selectedScene.load(), 0) << "nothing moves before the render takes it";
        runBlock (p);
        EXPECT_EQ (p.selectedScene.load(), 3);
        EXPECT_EQ (p.getCurrentProgram(), 3);
        EXPECT_EQ (liveLetters (p), "DDDDDDDDDDDDDDDD");
        EXPECT_EQ (storedLetters (p, 0), "AAAAAAAAAAAAAAAA") << "the scene left is not stored into";
        EXPECT_EQ (p.lastRecalledSceneByPC.load(), 3);
        EXPECT_EQ (p.sceneRecallCounter.load(), 1) << "counted as a program change";
    }
}

TEST (HostPrograms, TheSameProgramSentTwiceBeforeABlockIsOneRecall)
{
    QUAVAudioProcessor p;
    setUp (p);
    p.setCurrentProgram (2);
    std::thread ([&p] { p.setCurrentProgram (2); }).join();
    runBlock (p);
    p.setCurrentProgram (2);
    runBlock (p);
    EXPECT_EQ (p.selectedScene.load(), 2);
    EXPECT_EQ (p.sceneRecallCounter.load(), 1);
}

TEST (HostPrograms, ProgramsThatChangeNothing)
{
    struct Case
    {
        const char* name;
        int program;
        bool songListPlays;
    };
    const Case cases[] = {
        { "an unused scene", 9, false },
        { "the lit scene, edited since it was lit", 0, false },
        { "any scene while the song list plays", 2, true },
        { "past the last scene", kNumScenes, false },
        { "below the first", -1, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        setUp (p);
        p.swing[0].store (0.9f);
        p.songListPlaying.store (c.songListPlays);
        p.setCurrentProgram (c.program);
        runBlock (p);
        EXPECT_EQ (p.selectedScene.load(), 0);
        EXPECT_FLOAT_EQ (p.swing[0].load(), 0.9f) << "the edit stays";
        EXPECT_EQ (p.sceneRecallCounter.load(), 0);
        EXPECT_EQ (p.lastRecalledSceneByPC.load(), -1);
    }
}

TEST (HostPrograms, AProgramSetBeforeAStateRestoreIsNotRecalledOverIt)
{
    QUAVAudioProcessor p;
    setUp (p);
    juce::MemoryBlock saved;
    p.getStateInformation (saved);

    p.setCurrentProgram (1);
    p.setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));
    runBlock (p);
    EXPECT_EQ (p.selectedScene.load(), 0);
    EXPECT_EQ (liveLetters (p), "AAAAAAAAAAAAAAAA");
    EXPECT_EQ (p.sceneRecallCounter.load(), 0);

    // The restored lit scene's program, as a host sends the value it stored back: nothing.
    p.setCurrentProgram (p.getCurrentProgram());
    runBlock (p);
    EXPECT_EQ (p.sceneRecallCounter.load(), 0);
    // One set after the restore is a program change like any other.
    p.setCurrentProgram (1);
    runBlock (p);
    EXPECT_EQ (p.selectedScene.load(), 1);
    EXPECT_EQ (p.sceneRecallCounter.load(), 1);
}

TEST (HostPrograms, TheHostIsToldOfEachNewLitSceneAsTheProgram)
{
    struct Listener final : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor* p, const ChangeDetails& details) override
        {
            if (details.programChanged)
                told.push_back (p->getCurrentProgram());
        }
        std::vector<int> told;
    };
    QUAVAudioProcessor p;
    Listener listener;
    p.addListener (&listener);
    p.selectedScene.store (2); // a click on a pad, a song part, a program change
    p.timerCallback();
    p.timerCallback();
    p.selectedScene.store (5);
    p.timerCallback();
    p.removeListener (&listener);
    EXPECT_EQ (listener.told, (std::vector<int> { 2, 5 })) << "once per change, so the value a host stores is the lit scene";
}

TEST (HostPrograms, TheLastProgramAHostSetsBeforeABlockIsTheOneThatPlays)
{
    const struct
    {
        const char* name;
        std::vector<int> programs;
        int plays;
        int recalls;
    } cases[] = {
        { "D, then back to the lit A", { 3, 0 }, 0, 0 },
        { "D, then B", { 3, 1 }, 1, 1 },
        { "D, back to A, then D again", { 3, 0, 3 }, 3, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        setUp (p);
        p.volume[0].store (0.2f); // an edit of A's tracks since A was lit
        for (const int program : c.programs)
            setFromController (p, program);
        EXPECT_EQ (p.getCurrentProgram(), c.plays) << "the program reported is the one that will play";
        runBlock (p);
        EXPECT_EQ (p.selectedScene.load(), c.plays);
        EXPECT_EQ (liveLetters (p), juce::String::repeatedString (letterOf (c.plays), kNumTracks));
        EXPECT_EQ (p.sceneRecallCounter.load(), c.recalls);
        if (c.plays == 0)
        {
            EXPECT_FLOAT_EQ (p.volume[0].load(), 0.2f) << "the lit scene's edit stays";
        }
        EXPECT_EQ (p.getCurrentProgram(), c.plays);
    }
}

TEST (HostPrograms, TheProgramReportedAfterARestoreWithNoSceneLitRecallsNothingWhenSentBack)
{
    QUAVAudioProcessor p;
    setUp (p);
    restore (p, editedStateOf (1, -1));
    ASSERT_EQ (p.selectedScene.load(), -1);
    // The host sends back, in the process call, the value the controller reports.
    p.setCurrentProgram (p.getCurrentProgram());
    runBlock (p);
    runBlock (p);
    EXPECT_EQ (p.selectedScene.load(), -1) << "no scene lit, as restored";
    EXPECT_EQ (liveLetters (p), juce::String::repeatedString ("B", kNumTracks)) << "the restored tracks play";
    EXPECT_FLOAT_EQ (p.volume[0].load(), 0.2f);
    EXPECT_EQ (p.sceneRecallCounter.load(), 0);
}

TEST (HostPrograms, TheRestoredLitScenesProgramArrivingDuringTheReadRecallsNothingOverIt)
{
    constexpr int kSceneC = 2;
    for (const bool throughTheController : { true, false })
    {
        SCOPED_TRACE (throughTheController ? "through the controller" : "in the process call");
        QUAVAudioProcessor p;
        setUp (p);
        const auto saved = editedStateOf (kSceneC, kSceneC);
        bool sent = false;
        // After the first track is read, the host's thread sends the program it stored with
        // the session (the restored lit scene), and the render runs a block.
        state::setTrackReadFaultHook (
            [&] (int tracksRead)
            {
                if (tracksRead != 1 || sent)
                    return;
                sent = true;
                std::thread host (
                    [&]
                    {
                        if (throughTheController)
                            setFromController (p, kSceneC);
                        else
                            p.setCurrentProgram (kSceneC);
                    });
                host.join();
                std::thread render ([&p] { runBlock (p); });
                render.join();
            });
        restore (p, saved);
        state::setTrackReadFaultHook ({});
        ASSERT_TRUE (sent);
        runBlock (p);
        runBlock (p);
        EXPECT_EQ (p.selectedScene.load(), kSceneC);
        EXPECT_EQ (liveLetters (p), juce::String::repeatedString ("C", kNumTracks));
        EXPECT_FLOAT_EQ (p.volume[0].load(), 0.2f) << "the restored edit stays";
        EXPECT_EQ (p.sceneRecallCounter.load(), 0) << "nothing recalled";
    }
}

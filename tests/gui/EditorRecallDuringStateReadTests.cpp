// Guards the live tracks against a scene the audio thread recalls (a MIDI program change,
// the song moving into its next part) while a whole-state read on the message thread writes
// them one by one (the idea card's UNDO, the history's UNDO, a sound load): the tracks came
// out the recalled scene's up to the last track read and the read state's after it, with the
// recalled scene's pad lit, and leaving that scene stored the mix into it. The reader's own
// per-track hook stands in for the audio thread's timing: after the first TRACK is read, it
// renders on a thread of its own, as the audio thread would. Run it under ThreadSanitizer
// (QUAV_SANITIZE=thread) as well.
#include "editor/scenes/SceneStripGeometry.h"
#include "state/StateReader.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/IdeaCardSupport.h"
#include "tests/gui/OpenPanel.h"
#include "tests/gui/PanelPointer.h"
#include "tests/gui/SongParts.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

using namespace quav;
using quav::test::ArmedPanel;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
using Mods = juce::ModifierKeys;
constexpr int kW = QUAVAudioProcessorEditor::kWidth, kH = QUAVAudioProcessorEditor::kHeight;
constexpr int kSceneB = 1, kSceneC = 2;
// Every track plays step 1 with swing 0.2 in scene B, and step 9 with swing 0.4 in scene C.
constexpr int kStepOfB = 0, kStepOfC = 8;
constexpr float kSwingOfB = 0.2f, kSwingOfC = 0.4f;
constexpr int kIdeaTrack = 0;
constexpr int kHistoryStep = 4; // a step key pressed on B for the history's UNDO to take back

juce::Point<int> padCentre (int pad)
{
    return scenestrip::padBounds (pad, kW).getCentre();
}

void clickAndSettle (EditorHarness& h, PanelPointer& mouse, juce::Point<int> at, Mods keys = {})
{
    mouse.click (at, keys);
    h.advance (1000);
    h.tick();
}

void makeLiveTracksOf (QUAVAudioProcessor& p, int scene)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        p.pattern[(size_t)stepIndex (t, kStepOfB)].store (scene == kSceneB);
        p.pattern[(size_t)stepIndex (t, kStepOfC)].store (scene == kSceneC);
        p.setTrackParam (t, tpSwing, scene == kSceneB ? kSwingOfB : kSwingOfC);
    }
}

// C, then B saved with Shift+click on their pads; B is lit.
void makeScenesBAndC (EditorHarness& h, PanelPointer& mouse)
{
    auto& p = h.editor().audioProcessor;
    makeLiveTracksOf (p, kSceneC);
    clickAndSettle (h, mouse, padCentre (kSceneC), Mods (Mods::shiftModifier));
    makeLiveTracksOf (p, kSceneB);
    clickAndSettle (h, mouse, padCentre (kSceneB), Mods (Mods::shiftModifier));
    ASSERT_EQ (h.editor().selectedScene, kSceneB);
}

// One letter per track: the scene whose values it holds ("B", "C"), or "?" for neither.
juce::String letterOf (bool stepOfB, bool stepOfC, float swing)
{
    if (stepOfB && ! stepOfC && swing == kSwingOfB)
        return "B";
    if (stepOfC && ! stepOfB && swing == kSwingOfC)
        return "C";
    return "?";
}

juce::String liveTracks (QUAVAudioProcessor& p)
{
    juce::String letters;
    for (int t = 0; t < kNumTracks; ++t)
        letters << letterOf (p.pattern[(size_t)stepIndex (t, kStepOfB)].load(),
                             p.pattern[(size_t)stepIndex (t, kStepOfC)].load(), p.getTrackParam (t, tpSwing));
    return letters;
}

juce::String storedTracks (QUAVAudioProcessor& p, int scene)
{
    juce::String letters;
    p.scenes.read (scene,
                   [&letters] (const Scene& s)
                   {
                       for (const auto& track : s.tracks)
                           letters << letterOf (track.steps[kStepOfB].on, track.steps[kStepOfC].on, track.swing);
                   });
    return letters;
}

juce::String wholly (int scene)
{
    return juce::String::repeatedString (scene == kSceneB ? "B" : "C", kNumTracks);
}

// While it lives, `audioThread` runs once on a thread of its own right after the first TRACK
// of a whole-state read is read, and the read goes on when it is done.
class AfterTheFirstTrackRead
{
public:
    explicit AfterTheFirstTrackRead (std::function<void()> audioThread)
        : run (std::move (audioThread))
    {
        state::setTrackReadFaultHook (
            [this] (int tracksRead)
            {
                if (tracksRead != 1 || ran)
                    return;
                ran = true;
                std::thread block (run);
                block.join();
            });
    }
    ~AfterTheFirstTrackRead() { state::setTrackReadFaultHook ({}); }
    AfterTheFirstTrackRead (const AfterTheFirstTrackRead&) = delete;
    AfterTheFirstTrackRead& operator= (const AfterTheFirstTrackRead&) = delete;

    bool ran = false;

private:
    std::function<void()> run;
};

void renderBlock (QUAVAudioProcessor& p, const juce::MidiBuffer& midi = {})
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer block (midi);
    p.processBlock (buffer, block);
}

void programChange (QUAVAudioProcessor& p, int scene)
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, scene), 0);
    renderBlock (p, midi);
}

struct Fixture
{
    test::TempFolder folder;
    juce::File sound;
};

// The idea card's APPLY of SWING LEANS on track 1; the read is its UNDO.
void applyAnIdea (EditorHarness& h, Fixture&)
{
    auto& e = h.editor();
    test::showCard (e, test::cardWithAction (22));
    h.click (e.applyButton);
    ASSERT_EQ (e.applyButton.getButtonText(), "UNDO");
}

void pressUndoOfTheIdea (EditorHarness& h, Fixture&)
{
    h.click (h.editor().applyButton);
}

// A step key pressed on B and recorded; the read is the history's UNDO.
void pressAStepKey (EditorHarness& h, Fixture&)
{
    auto& e = h.editor();
    h.click (e.stepKeys[kHistoryStep], Mods());
    h.advance (1000);
    h.tick();
    ASSERT_TRUE (e.undoButton.isEnabled());
}

void pressUndoOfTheHistory (EditorHarness& h, Fixture&)
{
    h.click (h.editor().undoButton);
}

// Track 1's own sound saved to a file; the read is its load back onto track 1.
void saveTheSound (EditorHarness& h, Fixture& f)
{
    auto& p = h.editor().audioProcessor;
    const auto tone = f.folder.file ("tone.wav");
    ASSERT_TRUE (test::writeAudioFile (tone, 1, 44100.0, 4410, test::sine (330.0, 44100.0)));
    ASSERT_TRUE (p.loadTrackSample (kIdeaTrack, tone.getFullPathName()));
    const auto xml = p.createSoundXml (kIdeaTrack, f.folder.path());
    ASSERT_NE (xml, nullptr);
    f.sound = f.folder.file ("Track One.quavsound");
    ASSERT_TRUE (xml->writeTo (f.sound));
}

void loadTheSound (EditorHarness& h, Fixture& f)
{
    h.editor().browser->onLoadSound (f.sound);
    h.pump();
}

// The song B, C with LOOP started with its key, the transport playing.
void startTheSong (EditorHarness& h, PanelPointer& mouse)
{
    auto& e = h.editor();
    auto& p = e.audioProcessor;
    p.setSongEntries ({ { kSceneB, 1, false }, { kSceneC, 1, false } });
    clickAndSettle (h, mouse, scenestrip::loopKeyBounds (kW, kH).getCentre());
    ASSERT_TRUE (p.songLoop.load());
    p.playing.store (true);
    clickAndSettle (h, mouse, scenestrip::songKeyBounds (kW, kH).getCentre());
    ASSERT_TRUE (e.songRunning) << e.statusLabel.getText();
    ASSERT_EQ (e.selectedScene, kSceneB);
}
} // namespace

TEST (EditorRecallDuringStateRead, TheSceneRecalledMidReadComesWholeAndEveryOtherSceneKeepsWhatWasStored)
{
    using Step = void (*) (EditorHarness&, Fixture&);
    const struct
    {
        const char* name;
        Step before; // the musician's step before the read, on scene B
        Step read;   // the panel's action that reads a whole state
        bool song;   // the song's next part is what the audio thread recalls, not a program change
    } cases[] = {
        { "the idea card's UNDO, a program change to C", applyAnIdea, pressUndoOfTheIdea, false },
        { "the history's UNDO, a program change to C", pressAStepKey, pressUndoOfTheHistory, false },
        { "a sound load, a program change to C", saveTheSound, loadTheSound, false },
        { "a sound load, the song moving from B into C", saveTheSound, loadTheSound, true },
        { "the idea card's UNDO, the song moving from B into C", applyAnIdea, pressUndoOfTheIdea, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        {
            ArmedPanel armed (p);
            auto& [h, mouse, e] = armed;
            Fixture f;
            makeScenesBAndC (h, mouse);
            ASSERT_EQ (e.selectedTrack, kIdeaTrack);
            if (c.song)
                startTheSong (h, mouse);
            c.before (h, f);
            ASSERT_EQ (e.selectedScene, kSceneB);

            {
                AfterTheFirstTrackRead audioThread (
                    [&p, &c]
                    {
                        if (c.song)
                            test::playIntoTheNextPart (p);
                        else
                            programChange (p, kSceneC);
                    });
                c.read (h, f);
                ASSERT_TRUE (audioThread.ran) << "no whole-state read";
            }
            // The audio thread goes on with its next block, and the panel refreshes.
            renderBlock (p);
            h.tick();

            EXPECT_EQ (e.selectedScene, kSceneC) << "the recall wins";
            EXPECT_EQ (liveTracks (p), wholly (kSceneC)) << "the lit scene's tracks, every one";
            if (! c.song)
            {
                EXPECT_EQ (e.statusLabel.getText(), "MIDI  |  PROGRAM 3  |  SCENE C") << "the panel follows it";
            }
            EXPECT_EQ (storedTracks (p, kSceneB), wholly (kSceneB));
            EXPECT_EQ (storedTracks (p, kSceneC), wholly (kSceneC));

            // Leaving C stores the live tracks into it.
            if (c.song)
            {
                p.playing.store (false);
                clickAndSettle (h, mouse, scenestrip::songKeyBounds (kW, kH).getCentre());
                ASSERT_FALSE (e.songRunning);
            }
            clickAndSettle (h, mouse, padCentre (kSceneB));
            EXPECT_EQ (e.selectedScene, kSceneB);
            EXPECT_EQ (liveTracks (p), wholly (kSceneB));
            EXPECT_EQ (storedTracks (p, kSceneB), wholly (kSceneB)) << "scene B keeps what was stored in it";
            EXPECT_EQ (storedTracks (p, kSceneC), wholly (kSceneC)) << "scene C keeps what was stored in it";
        }
        p.releaseResources();
    }
}

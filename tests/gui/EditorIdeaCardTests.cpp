// Guards the idea card on a real panel: a history that grows without end or forgets its
// newest cards, a card drawn twice in a row, a Shift+click that draws instead of going
// back, APPLY and UNDO that are not one undo step each, a whole-state undo that drops the
// loaded samples, a pending undo that survives a card change, a prompt card that acts, and
// an idea taken back after a scene change that writes into the scene now lit (a pad press,
// a program change or a state from the host put other tracks live; the UNDO put the idea's
// scene back over them, and leaving stored it into the wrong scene), while an edit in place
// (a pasted pad) keeps the undo, as any edit made meanwhile.
#include "editor/scenes/SceneStripGeometry.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/IdeaCardSupport.h"
#include "tests/gui/OpenPanel.h"
#include "tests/gui/PanelPointer.h"

#include "random/IdeaTable.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using quav::test::cardWithAction;
using quav::test::EditorHarness;
using quav::test::OpenPanel;
using quav::test::PanelPointer;
using quav::test::showCard;

namespace
{
using Mods = juce::ModifierKeys;
constexpr int kSceneA = 0, kSceneB = 1;
// Scene A plays track 1's step 1, scene B its step 9.
constexpr int kStepOfA = 0, kStepOfB = 8;

juce::Point<int> padCentre (int pad)
{
    return scenestrip::padBounds (pad, QUAVAudioProcessorEditor::kWidth).getCentre();
}

// A pad click whose undo step the refresh timer has taken when it returns.
void clickPadAndSettle (EditorHarness& h, PanelPointer& mouse, int pad, Mods keys = {})
{
    mouse.click (padCentre (pad), keys);
    h.advance (1000);
    h.tick();
}

// Track 1 plays step 1 in scene A and step 9 in scene B, each scene with its own value of
// `row`; both saved with Shift+click through the step keys and the pads, B last and lit.
// `stateOfA`, when given, takes the whole state as it stood with A saved and lit.
void makeScenesAAndB (EditorHarness& h, PanelPointer& mouse, TrackParam row, float ofA, float ofB,
                      juce::MemoryBlock* stateOfA = nullptr)
{
    auto& e = h.editor();
    auto& p = e.audioProcessor;
    ASSERT_EQ (e.selectedTrack, 0);
    p.setTrackParam (0, row, ofA);
    h.click (e.stepKeys[kStepOfA], Mods());
    clickPadAndSettle (h, mouse, kSceneA, Mods (Mods::shiftModifier));
    if (stateOfA != nullptr)
        p.getStateInformation (*stateOfA);
    p.setTrackParam (0, row, ofB);
    h.click (e.stepKeys[kStepOfA], Mods());
    h.click (e.stepKeys[kStepOfB], Mods());
    clickPadAndSettle (h, mouse, kSceneB, Mods (Mods::shiftModifier));
    ASSERT_EQ (e.selectedScene, kSceneB);
}

// Scenes A and B made (B lit), then the card of `action` shown and applied to track 1.
void applyIdeaOnB (EditorHarness& h, PanelPointer& mouse, int action, TrackParam row, float ofA, float ofB,
                   juce::MemoryBlock* stateOfA = nullptr)
{
    auto& e = h.editor();
    e.armHistory();
    makeScenesAAndB (h, mouse, row, ofA, ofB, stateOfA);
    showCard (e, cardWithAction (action));
    h.click (e.applyButton);
}

bool liveStep (QUAVAudioProcessor& p, int step)
{
    return p.pattern[(size_t)stepIndex (0, step)].load();
}

struct StoredTrack
{
    bool stepOfA = false, stepOfB = false;
    float row = 0.0f;
};

StoredTrack storedTrack (QUAVAudioProcessor& p, int scene, float SceneTrack::*row)
{
    StoredTrack stored;
    p.scenes.read (scene,
                   [&] (const Scene& s)
                   {
                       const auto& track = s.tracks[0];
                       stored = { track.steps[kStepOfA].on, track.steps[kStepOfB].on, track.*row };
                   });
    return stored;
}

void sendProgramChange (QUAVAudioProcessor& p, int program)
{
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::programChange (1, program), 0);
    p.processBlock (buffer, midi);
}
} // namespace

TEST (EditorIdeaCard, ClicksDrawNewCardsAndKeepTheLast64)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.ideaRandom.setSeed (31);
    std::vector<int> shown { e.currentIdea };
    for (int i = 0; i < 65; ++i)
    {
        h.click (e.ideaLabel);
        EXPECT_NE (e.currentIdea, shown.back()) << "draw " << i;
        shown.push_back (e.currentIdea);
    }
    ASSERT_EQ (e.ideaHistory.size(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (e.ideaHistory[i], shown[(size_t)i + 1]) << "the oldest card went";
    EXPECT_EQ (e.ideaLabel.getText(), "IDEA  |  " + juce::String (ideas::ideaTable[(size_t)e.currentIdea].text));

    h.click (e.ideaLabel, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (e.currentIdea, shown[64]);
    EXPECT_EQ (e.ideaHistory.size(), 63);
}

TEST (EditorIdeaCard, EveryCardDrawnByAClickOffersApplyWhenItHasAnAction)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.ideaRandom.setSeed (53);
    int withAction = 0, prompts = 0;
    const auto offersApply = [&e] { return e.applyButton.isShowing() && e.applyButton.isEnabled(); };
    for (int draw = 0; draw < 120; ++draw)
    {
        h.click (e.ideaLabel);
        const auto& card = ideas::ideaTable[(size_t)e.currentIdea];
        const bool acts = card.action != 0;
        (acts ? withAction : prompts)++;
        EXPECT_EQ (offersApply(), acts) << "draw " << draw << ": " << card.text;
        if (acts)
        {
            EXPECT_EQ (e.applyButton.getButtonText(), "APPLY") << card.text;
        }
    }
    ASSERT_GT (withAction, 10);
    ASSERT_GT (prompts, 10);

    // APPLY on a card drawn by clicks (MUTE) acts and turns the key to UNDO; the next card
    // with an action offers APPLY again.
    for (int draw = 0; draw < 10000 && ideas::ideaTable[(size_t)e.currentIdea].action != 1; ++draw)
        h.click (e.ideaLabel);
    ASSERT_EQ (ideas::ideaTable[(size_t)e.currentIdea].action, 1);
    h.click (e.applyButton);
    EXPECT_TRUE (p.mute[0].load());
    EXPECT_EQ (e.applyButton.getButtonText(), "UNDO");
    EXPECT_TRUE (e.applyButton.isShowing() && e.applyButton.isEnabled());
    do
        h.click (e.ideaLabel);
    while (ideas::ideaTable[(size_t)e.currentIdea].action == 0);
    EXPECT_EQ (e.applyButton.getButtonText(), "APPLY");
    EXPECT_TRUE (offersApply());
}

TEST (EditorIdeaCard, AShiftClickBeforeAnyDrawChangesNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.ideaLabel, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (e.currentIdea, 0);
    EXPECT_EQ (e.ideaLabel.getText(), "IDEA  |  LEAVE A GAP.");
    EXPECT_FALSE (e.applyButton.isVisible()) << "the button was not touched";
}

TEST (EditorIdeaCard, ApplyAndItsUndoAreOneHistoryStepEach)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    showCard (e, cardWithAction (1));
    EXPECT_EQ (e.applyButton.getButtonText(), "APPLY");
    EXPECT_TRUE (e.applyButton.isEnabled());

    h.click (e.applyButton);
    EXPECT_TRUE (p.mute[0].load());
    EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  T1  MUTED  |  UNDO TO REVERT");
    EXPECT_EQ (e.applyButton.getButtonText(), "UNDO");
    EXPECT_EQ (e.applyButton.getTooltip(), "UNDO: take back what APPLY did");
    EXPECT_EQ (e.undoHistory.size(), 1u);

    h.click (e.applyButton);
    EXPECT_FALSE (p.mute[0].load());
    EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  UNDONE");
    EXPECT_EQ (e.applyButton.getButtonText(), "APPLY");
    EXPECT_EQ (e.undoHistory.size(), 2u);
}

TEST (EditorIdeaCard, ACardChangeKeepsTheActionButDropsItsUndo)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showCard (e, cardWithAction (5));
    h.click (e.applyButton);
    ASSERT_TRUE (p.loop[0].load());
    e.ideaRandom.setSeed (3);
    h.click (e.ideaLabel);
    EXPECT_TRUE (p.loop[0].load());
    EXPECT_EQ (e.applyButton.getButtonText(), "APPLY");
    EXPECT_EQ (e.applyButton.isEnabled(), ideas::ideaTable[(size_t)e.currentIdea].action != 0);
}

TEST (EditorIdeaCard, TheWholeStateUndoKeepsTheLoadedSamples)
{
    QUAVAudioProcessor p;
    quav::test::TempFolder folder;
    const auto file = folder.file ("loop.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (220.0, 44100.0)));
    ASSERT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
    EditorHarness h (p);
    auto& e = h.editor();
    showCard (e, cardWithAction (21));
    h.click (e.applyButton);
    EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  T1  STEPS 1, 5, 9, 13 ...  |  UNDO TO REVERT");
    p.setTrackParam (5, quav::tpVolume, 0.2f); // an edit made meanwhile on another track
    // With the file gone, only a kept sample can still be there after the undo.
    ASSERT_TRUE (file.deleteFile());
    h.click (e.applyButton);
    EXPECT_EQ (p.getTrackSampleFrames (0), 4410);
    EXPECT_NE (p.getTrackParam (5, quav::tpVolume), 0.2f) << "the whole instrument goes back";
}

TEST (EditorIdeaCard, APromptCardDoesNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    e.applyVoiceAction();
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
    EXPECT_TRUE (e.undoHistory.empty());
    showCard (e, 0);
    EXPECT_FALSE (e.applyButton.isEnabled());
    EXPECT_EQ (e.applyButton.getTooltip(), "This idea is a prompt for you, not something QUAV can do by itself. Click "
                                           "the card for another one.");
}

TEST (EditorIdeaCard, AnIdeaTakenBackAfterAPadPressNeverWritesIntoTheSceneNowLit)
{
    const struct
    {
        const char* name;
        int action;
        TrackParam row;          // a row the action changes, held by each scene
        float SceneTrack::*kept; // the same row as a scene keeps it
        float ofA, ofB;          // the row in scene A and in scene B before any idea
        float onA, onB;          // the row after the action on A's and on B's tracks
    } cases[] = {
        { "snapshot undo: SWING LEANS", 22, tpSwing, &SceneTrack::swing, 0.1f, 0.2f, 0.35f, 0.35f },
        { "targeted undo: DOWN AN OCTAVE", 3, tpPitch, &SceneTrack::pitch, 5.0f, 0.0f, -7.0f, -12.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenPanel panel;
        auto& [p, h, mouse, e] = panel;
        applyIdeaOnB (h, mouse, c.action, c.row, c.ofA, c.ofB);
        ASSERT_EQ (e.applyButton.getButtonText(), "UNDO");
        ASSERT_EQ (p.getTrackParam (0, c.row), c.onB);

        // No refresh tick between the pad and the card: the press itself drops the undo.
        mouse.click (padCentre (kSceneA));
        ASSERT_EQ (e.selectedScene, kSceneA);
        EXPECT_EQ (e.applyButton.getButtonText(), "APPLY") << "the card offers no UNDO of an idea on scene B";
        h.click (e.applyButton);
        EXPECT_EQ (e.selectedScene, kSceneA);
        EXPECT_TRUE (liveStep (p, kStepOfA)) << "B's tracks never come back over A";
        EXPECT_FALSE (liveStep (p, kStepOfB)) << "B's tracks never come back over A";
        EXPECT_EQ (p.getTrackParam (0, c.row), c.onA) << "the card acted on A's own tracks";

        h.advance (1000);
        h.tick();
        for (const int pad : { kSceneB, kSceneA, kSceneB })
            clickPadAndSettle (h, mouse, pad);
        const auto a = storedTrack (p, kSceneA, c.kept), b = storedTrack (p, kSceneB, c.kept);
        EXPECT_TRUE (a.stepOfA && ! a.stepOfB) << "scene A holds its own step 1 only";
        EXPECT_EQ (a.row, c.onA);
        EXPECT_TRUE (b.stepOfB && ! b.stepOfA) << "scene B holds its own step 9 only";
        EXPECT_EQ (b.row, c.onB) << "scene B keeps the idea it was given";
        EXPECT_TRUE (liveStep (p, kStepOfB) && ! liveStep (p, kStepOfA)) << "B is lit with its own tracks";
    }
}

TEST (EditorIdeaCard, ASceneChangeFromOutsideThePadsDropsThePendingUndo)
{
    using Change = std::function<void (EditorHarness&, QUAVAudioProcessor&, const juce::MemoryBlock&)>;
    const struct
    {
        const char* name;
        Change change; // leaves scene A lit with A's tracks
        bool ticked;   // the panel's refresh tick ran before the press
    } cases[] = {
        { "MIDI program change to A",
          [] (EditorHarness& h, QUAVAudioProcessor& p, const juce::MemoryBlock&)
          {
              sendProgramChange (p, kSceneA);
              h.tick();
          },
          true },
        { "MIDI program change to A, the card pressed before the next tick",
          [] (EditorHarness&, QUAVAudioProcessor& p, const juce::MemoryBlock&) { sendProgramChange (p, kSceneA); },
          false },
        { "the host hands over a state with A lit",
          [] (EditorHarness& h, QUAVAudioProcessor& p, const juce::MemoryBlock& stateOfA)
          {
              p.setStateInformation (stateOfA.getData(), (int)stateOfA.getSize());
              h.tick();
          },
          true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenPanel panel;
        auto& [p, h, mouse, e] = panel;
        juce::MemoryBlock stateOfA;
        applyIdeaOnB (h, mouse, 22, tpSwing, 0.1f, 0.2f, &stateOfA);
        ASSERT_EQ (e.applyButton.getButtonText(), "UNDO");

        c.change (h, p, stateOfA);
        ASSERT_EQ (e.selectedScene, kSceneA);
        ASSERT_TRUE (liveStep (p, kStepOfA) && ! liveStep (p, kStepOfB));
        if (c.ticked)
        {
            EXPECT_EQ (e.applyButton.getButtonText(), "APPLY") << "the card offers no UNDO of an idea on scene B";
        }
        h.click (e.applyButton);
        EXPECT_EQ (e.selectedScene, kSceneA);
        EXPECT_TRUE (liveStep (p, kStepOfA)) << "B's tracks never come back over A";
        EXPECT_FALSE (liveStep (p, kStepOfB)) << "B's tracks never come back over A";
        EXPECT_NE (p.getTrackParam (0, tpSwing), 0.2f) << "B's swing from before the idea stays away";
        EXPECT_EQ (e.applyButton.getButtonText(), c.ticked ? "UNDO" : "APPLY")
            << "APPLY acts on A; a press of an UNDO gone stale only drops it";
        if (! c.ticked)
        {
            EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  THE SCENE CHANGED  |  NOTHING TO UNDO HERE");
        }
    }
}

TEST (EditorIdeaCard, AnEditInPlaceKeepsThePendingUndo)
{
    OpenPanel panel;
    auto& [p, h, mouse, e] = panel;
    applyIdeaOnB (h, mouse, 22, tpSwing, 0.1f, 0.2f);

    // Track 1 pasted onto track 3: the state is read again, but B's tracks stay live.
    constexpr int kPadCopy = 1, kPadPaste = 2, kOtherTrack = 2;
    e.applyTrackPadChoice (0, kPadCopy);
    e.applyTrackPadChoice (kOtherTrack, kPadPaste);
    ASSERT_TRUE (p.pattern[(size_t)stepIndex (kOtherTrack, kStepOfB)].load());
    h.tick();
    EXPECT_EQ (e.applyButton.getButtonText(), "UNDO");
    h.click (e.applyButton);
    EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  UNDONE");
    EXPECT_EQ (e.selectedScene, kSceneB);
    EXPECT_EQ (p.getTrackParam (0, tpSwing), 0.2f) << "the idea went";
    EXPECT_FALSE (p.pattern[(size_t)stepIndex (kOtherTrack, kStepOfB)].load()) << "the edit made meanwhile went too";
}

TEST (EditorIdeaCard, TheStatusLineStopsOfferingAnUndoTheCardDropped)
{
    using Drop = std::function<void (EditorHarness&, PanelPointer&)>;
    const struct
    {
        const char* name;
        Drop drop;
    } cases[] = {
        { "scene A clicked", [] (EditorHarness&, PanelPointer& mouse) { mouse.click (padCentre (kSceneA)); } },
        { "track 2 pasted onto the idea's track",
          [] (EditorHarness& h, PanelPointer&)
          {
              auto& e = h.editor();
              constexpr int kPadCopy = 1, kPadPaste = 2;
              e.applyTrackPadChoice (1, kPadCopy);
              e.applyTrackPadChoice (0, kPadPaste);
              h.tick();
          } },
        { "another card drawn",
          [] (EditorHarness& h, PanelPointer&)
          {
              h.editor().ideaRandom.setSeed (3);
              h.click (h.editor().ideaLabel);
          } },
    };
    const juce::String applied { "VOICE  |  T1  SPACE SEND 50%" };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        OpenPanel panel;
        auto& [p, h, mouse, e] = panel;
        applyIdeaOnB (h, mouse, 7, tpSendSpace, 0.1f, 0.2f); // SEND IT TO SPACE. KEEP HALF.
        ASSERT_EQ (e.statusLabel.getText(), applied + "  |  UNDO TO REVERT");

        c.drop (h, mouse);
        ASSERT_EQ (e.applyButton.getButtonText(), "APPLY");
        const auto line = e.statusLabel.getText();
        EXPECT_FALSE (line.contains ("UNDO TO REVERT")) << "the line offers an UNDO no key has: " << line;
        // What wrote the line since keeps it; else the action's own words stay.
        EXPECT_TRUE (line == applied || ! line.startsWith ("VOICE")) << line;
    }

    // A line written since by something else is left as it is.
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showCard (e, cardWithAction (7));
    h.click (e.applyButton);
    e.statusLabel.setText ("SOMETHING ELSE", juce::dontSendNotification);
    e.ideaRandom.setSeed (3);
    h.click (e.ideaLabel);
    ASSERT_EQ (e.applyButton.getButtonText(), "APPLY");
    EXPECT_EQ (e.statusLabel.getText(), "SOMETHING ELSE");
}

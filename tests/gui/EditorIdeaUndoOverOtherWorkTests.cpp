// Guards the idea card's UNDO once other work took the place of what the idea changed, on a
// real panel: a sound pasted or loaded onto the idea's track, or a kit with its master under
// an idea that changed the master, kept an UNDO that wrote the replaced sound's values onto
// the new one (PITCH 5 onto a pasted sound of PITCH 3, the old master over the kit's); and
// another project handed over with the same scene lit (the host's state, a project opened,
// NEW PROJECT) must never get the old project's values back from the card.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/IdeaCardSupport.h"
#include "tests/gui/MenuPick.h"

#include "random/IdeaTable.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using quav::test::cardWithAction;
using quav::test::EditorHarness;
using quav::test::showCard;
using quav::test::TempFolder;

namespace
{
using Editor = QUAVAudioProcessorEditor;
constexpr int kDownAnOctave = 3, kSpaceFrozen = 9, kEveryFourthStep = 21;
constexpr int kIdeaTrack = 0, kSpaceTrack = 1, kSourceTrack = 2, kOtherTrack = 4;

// Every question the panel asks is answered with its first button and `name`.
void answerEveryQuestion (Editor& e, const juce::String& name)
{
    e.questionHook = [name] (const project::QuestionBox&, project::QuestionDone done) { done (1, name); };
}

bool copyTrackOntoSound (EditorHarness& h, int from, int onto)
{
    auto& pads = h.editor().trackPads;
    return quav::test::rightClickAndPick (h, pads[(size_t)from],
                                          "COPY TRACK  (sample, sound, pattern, locks, LFOs, automation)") &&
           quav::test::rightClickAndPick (
               h, pads[(size_t)onto], "PASTE SOUND ONLY FROM T" + juce::String (from + 1) + "  (this pattern stays)");
}

void selectTrack (EditorHarness& h, int track)
{
    h.click (h.editor().trackPads[(size_t)track]);
    ASSERT_EQ (h.editor().selectedTrack, track);
}

// Tracks 1, 3 and 5 play short tones; track 1 has PITCH 5 and track 3 PITCH 3; track 2,
// without a sample, sends to SPACE. The master's SPACE is small and not frozen; a sound of
// track 3 and a kit whose master holds a large, frozen SPACE are saved beside.
struct Work
{
    Work()
    {
        for (const int t : { kIdeaTrack, kSourceTrack, kOtherTrack })
        {
            const auto file = folder.file ("tone " + juce::String (t) + ".wav");
            EXPECT_TRUE (
                quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (110.0 * (t + 1), 44100.0)));
            EXPECT_TRUE (p.loadTrackSample (t, file.getFullPathName()));
        }
        p.setTrackParam (kIdeaTrack, tpPitch, 5.0f);
        p.setTrackParam (kSourceTrack, tpPitch, 3.0f);
        p.setTrackParam (kSpaceTrack, tpSendSpace, 0.3f);
        setSpace (0.9f, true);
        e.armHistory();
        answerEveryQuestion (e, "saved");
        e.askNameAndSave (true, folder.file ("Kits"));
        kit = folder.file ("Kits").getChildFile ("saved.quavkit");
        selectTrack (h, kSourceTrack);
        e.askNameAndSave (false, folder.file ("Sounds"));
        sound = folder.file ("Sounds").getChildFile ("saved.quavsound");
        setSpace (0.2f, false);
        e.refreshAll();
    }
    void setSpace (float size, bool frozen)
    {
        auto fx = p.getFxSettings();
        fx.spaceSize = size;
        fx.spaceFreeze = frozen;
        p.setFxSettings (fx);
    }

    TempFolder folder;
    QUAVAudioProcessor p;
    EditorHarness h { p };
    Editor& e = h.editor();
    juce::File sound, kit;
};
} // namespace

TEST (EditorIdeaUndoOverOtherWork, AnEditInPlaceOfWhatTheIdeaChangedEndsItsUndo)
{
    using Edit = std::function<void (Work&)>;
    using Probe = std::function<float (QUAVAudioProcessor&)>;
    const Probe pitchOfT1 = [] (QUAVAudioProcessor& p) { return p.getTrackParam (kIdeaTrack, tpPitch); };
    const Probe spaceSize = [] (QUAVAudioProcessor& p) { return p.getFxSettings().spaceSize; };
    const struct
    {
        const char* name;
        int action, track; // the idea, on this track
        Edit edit;
        Probe probe;     // what the idea's undo would write back
        float before;    // the probe before the idea
        float afterEdit; // the probe after the edit in place
        bool kept;       // the edit left what the idea changed alone: its UNDO stays
    } cases[] = {
        { "T3's sound pasted onto T1 under DOWN AN OCTAVE", kDownAnOctave, kIdeaTrack,
          [] (Work& w) { ASSERT_TRUE (copyTrackOntoSound (w.h, kSourceTrack, kIdeaTrack)); }, pitchOfT1, 5.0f, 3.0f,
          false },
        { "T3's sound loaded onto T1 under DOWN AN OCTAVE", kDownAnOctave, kIdeaTrack,
          [] (Work& w) { w.e.loadSound (w.sound); }, pitchOfT1, 5.0f, 3.0f, false },
        { "a kit with its master under SPACE FROZEN on T2, which the kit leaves as it was", kSpaceFrozen, kSpaceTrack,
          [] (Work& w) { w.e.loadKit (w.kit, true, false); }, spaceSize, 0.2f, 0.9f, false },
        { "T3's sound pasted onto T5: T1's DOWN AN OCTAVE stays undoable", kDownAnOctave, kIdeaTrack,
          [] (Work& w) { ASSERT_TRUE (copyTrackOntoSound (w.h, kSourceTrack, kOtherTrack)); }, pitchOfT1, 5.0f, -7.0f,
          true },
        { "T3's sound loaded onto T5: SPACE FROZEN on T2 stays undoable", kSpaceFrozen, kSpaceTrack,
          [] (Work& w)
          {
              selectTrack (w.h, kOtherTrack);
              w.e.loadSound (w.sound);
          },
          spaceSize, 0.2f, 0.2f, true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Work w;
        auto& e = w.e;
        ASSERT_TRUE (w.sound.existsAsFile() && w.kit.existsAsFile());
        ASSERT_EQ (c.probe (w.p), c.before);
        selectTrack (w.h, c.track);
        showCard (e, cardWithAction (c.action));
        w.h.click (e.applyButton);
        ASSERT_EQ (e.applyButton.getButtonText(), "UNDO");

        c.edit (w);
        EXPECT_EQ (c.probe (w.p), c.afterEdit) << "the edit took its place";
        EXPECT_EQ (e.applyButton.getButtonText(), c.kept ? "UNDO" : "APPLY") << "at once";
        w.h.tick();
        EXPECT_EQ (e.applyButton.getButtonText(), c.kept ? "UNDO" : "APPLY") << "after a tick";

        w.h.click (e.applyButton);
        if (c.kept)
        {
            EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  UNDONE");
            EXPECT_EQ (c.probe (w.p), c.before) << "the idea went";
        }
        else
        {
            EXPECT_NE (c.probe (w.p), c.before) << "the replaced sound's value never lands on the new one";
            EXPECT_EQ (e.applyButton.getButtonText(), "UNDO") << "the key acted on what is there now";
        }
    }
}

TEST (EditorIdeaUndoOverOtherWork, AnotherProjectWithTheSameSceneLitNeverGetsTheOldOneBack)
{
    // The old project: T1 at PITCH 5 plays step 3, T2's level is down. The new one has none
    // of these; neither lights a scene.
    const auto markOld = [] (QUAVAudioProcessor& p)
    {
        p.setTrackParam (kIdeaTrack, tpPitch, 5.0f);
        p.pattern[(size_t)stepIndex (kIdeaTrack, 2)].store (true);
        p.setTrackParam (1, tpVolume, 0.2f);
    };
    const auto isOld = [] (QUAVAudioProcessor& p)
    {
        return p.getTrackParam (kIdeaTrack, tpPitch) == 5.0f || p.pattern[(size_t)stepIndex (kIdeaTrack, 2)].load() ||
               p.getTrackParam (1, tpVolume) == 0.2f;
    };
    TempFolder folder;
    const auto newProject = folder.file ("other.quavproj");
    juce::MemoryBlock newState;
    {
        QUAVAudioProcessor other;
        other.pattern[(size_t)stepIndex (kIdeaTrack, 8)].store (true);
        other.getStateInformation (newState);
        ASSERT_TRUE (newProject.replaceWithData (newState.getData(), newState.getSize()));
    }

    using Handover = std::function<void (Editor&, QUAVAudioProcessor&)>;
    const struct
    {
        const char* name;
        Handover handOver;
    } handovers[] = {
        { "the host's state", [&] (Editor&, QUAVAudioProcessor& p)
          { p.setStateInformation (newState.getData(), (int)newState.getSize()); } },
        { "a project opened", [&] (Editor& e, QUAVAudioProcessor&) { e.finishProjectLoad (newProject); } },
        { "NEW PROJECT",
          [] (Editor& e, QUAVAudioProcessor&)
          {
              answerEveryQuestion (e, {});
              e.askForNewProject();
          } },
    };
    for (const auto& handover : handovers)
        for (const int action : { kDownAnOctave, kEveryFourthStep })
            for (const bool ticked : { false, true })
            {
                SCOPED_TRACE (juce::String (handover.name) + ", action " + juce::String (action) +
                              (ticked ? ", a tick before the key" : ", the key before any tick"));
                QUAVAudioProcessor p;
                markOld (p);
                EditorHarness h (p);
                auto& e = h.editor();
                e.armHistory();
                const int lit = e.selectedScene;
                showCard (e, cardWithAction (action));
                h.click (e.applyButton);
                ASSERT_EQ (e.applyButton.getButtonText(), "UNDO");

                handover.handOver (e, p);
                ASSERT_EQ ((int)e.selectedScene, lit) << "the same scene is lit";
                ASSERT_FALSE (isOld (p));
                if (ticked)
                    h.tick();
                h.click (e.applyButton);
                EXPECT_FALSE (isOld (p)) << "the card's key never puts the old project back";
                if (ticked)
                    h.tick();
                EXPECT_FALSE (isOld (p));
            }
}

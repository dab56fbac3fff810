// Guards the panel's edits of many live-track values against one program change landing at
// any moment while they run: an UNDO that counted the change and showed its scene, then put
// the older state's tracks back over it (A played under "SCENE D"); a RESET and a random
// roll of all tracks that wrote some tracks before the recall and the rest after it, so the
// tracks played and the undo step recorded held two scenes. Whatever the moment, the end is
// the change before the edit or after it, whole. Run it under ThreadSanitizer
// (QUAV_SANITIZE=thread) as well.
#include "tests/SceneLetters.h"
#include "tests/SweptMoment.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <functional>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kD = 3;
constexpr float kVolumeBefore = 0.8f, kVolumeEdited = 1.3f;

juce::String wholly (int scene)
{
    return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) ('A' + scene)), kNumTracks);
}

// The step keys of the sixteen live tracks.
juce::String livePattern (QUAVAudioProcessor& p)
{
    juce::String keys;
    for (int i = 0; i < kNumTracks * kNumSteps; ++i)
        keys << (p.pattern[(size_t)i].load() ? "x" : ".");
    return keys;
}

// What is wrong with the stored letter scenes ("" when each still holds its own tracks).
juce::String storedScenesChanged (QUAVAudioProcessor& p)
{
    juce::String wrong;
    for (int scene = 0; scene < kLetterScenes; ++scene)
        if (const auto stored = storedLetters (p, scene); stored != wholly (scene))
            wrong << "scene " << juce::String::charToString ((juce::juce_wchar) ('A' + scene)) << " holds " << stored
                  << "; ";
    return wrong;
}

juce::String litIsNot (QUAVAudioProcessor& p, int scene)
{
    const int lit = p.selectedScene.load();
    return lit == scene ? juce::String() : "lit " + juce::String (lit) + "; ";
}

ResetParts stepsOnly()
{
    ResetParts parts;
    parts.resetSteps = true;
    return parts;
}

// Everything but the sample: a track's reset writes some hundreds of values.
ResetParts allButTheSample()
{
    ResetParts parts;
    parts.resetSound = parts.resetAutomation = parts.resetLfos = parts.resetStepLocks = true;
    parts.resetStepTiming = parts.resetSteps = parts.resetSlices = true;
    return parts;
}

RandomParts stepRoll()
{
    RandomParts parts;
    parts.rollSteps = true;
    return parts;
}

struct Sweep
{
    const char* name;
    // Before each run, the render running without a program change.
    std::function<void (EditorHarness&)> setUp;
    std::function<void (EditorHarness&)> action;
    // What is wrong once the change landed and the panel ticked ("" when nothing).
    std::function<juce::String (EditorHarness&)> check;
    // The stretch at the start of the action where it writes track after track (ms; 0: the
    // whole action).
    std::function<double (EditorHarness&)> opening;
};
} // namespace

TEST (EditorProgramChangeSweep, OneProgramChangeAcrossAnUndoAResetOrARollComesBeforeItOrAfterItWhole)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    e.makeRollRandom = [] { return juce::Random (4177); };

    // Every step off first: the letter scenes set only the steps that mark them.
    const auto lettersLiveWithALit = [&p] (EditorHarness& harness)
    {
        for (int t = 0; t < kNumTracks; ++t)
            p.resetTrack (t, stepsOnly());
        storeLetterScenes (p);
        harness.editor().forgetOriginal();
    };

    // The roll of D's tracks, as a program change before the roll leaves them.
    lettersLiveWithALit (h);
    p.recallScene (kD);
    p.selectedScene.store (kD);
    e.rollRandom (true, stepRoll(), false, 1.0f);
    const auto rolledFromD = livePattern (p);
    p.recallScene (kD);
    const auto dPattern = livePattern (p);
    ASSERT_NE (rolledFromD, dPattern);

    const Sweep sweeps[] = {
        { "UNDO of a master volume change",
          [&] (EditorHarness& harness)
          {
              lettersLiveWithALit (harness);
              p.setGlobalParam (gpMasterVolume, kVolumeBefore);
              harness.editor().pushHistory();
              p.setGlobalParam (gpMasterVolume, kVolumeEdited);
              harness.editor().pushHistory();
          },
          [] (EditorHarness& harness) { harness.click (harness.editor().undoButton); },
          [&p] (EditorHarness&)
          {
              // Before the UNDO or after it, D's tracks play lit. After it, the UNDO took the
              // volume back; before it, the program change was the newest step, and the
              // UNDO took that back, keeping the tracks playing.
              juce::String wrong = litIsNot (p, kD);
              if (const auto live = liveLetters (p); live != wholly (kD))
                  wrong << "live " << live << "; ";
              const float volume = p.getGlobalParam (gpMasterVolume);
              if (std::abs (volume - kVolumeBefore) > 1.0e-4f && std::abs (volume - kVolumeEdited) > 1.0e-4f)
                  wrong << "volume " << volume << "; ";
              return wrong + storedScenesChanged (p);
          },
          {} },
        { "RESET of every track", lettersLiveWithALit,
          [] (EditorHarness& harness) { harness.editor().applyReset (true, allButTheSample(), false, false); },
          [&p] (EditorHarness&)
          {
              // Reset then D recalled: D's tracks; D recalled then reset: no step on anywhere.
              juce::String wrong = litIsNot (p, kD);
              const auto live = livePattern (p);
              if (liveLetters (p) != wholly (kD) && live.containsChar ('x'))
                  wrong << "live " << liveLetters (p) << "; ";
              return wrong + storedScenesChanged (p);
          },
          [&] (EditorHarness& harness)
          {
              return durationMs ([&] { lettersLiveWithALit (harness); },
                                 [&p]
                                 {
                                     for (int t = 0; t < kNumTracks; ++t)
                                         p.resetTrack (t, allButTheSample());
                                 });
          } },
        { "a roll of every track's steps", lettersLiveWithALit,
          [] (EditorHarness& harness) { harness.editor().rollRandom (true, stepRoll(), false, 1.0f); },
          [&p, rolledFromD, dPattern] (EditorHarness&)
          {
              // Rolled then D recalled: D's tracks; D recalled then rolled: D's tracks rolled.
              juce::String wrong = litIsNot (p, kD);
              if (const auto live = livePattern (p); live != dPattern && live != rolledFromD)
                  wrong << "live " << liveLetters (p) << ", neither D's tracks nor their roll; ";
              return wrong + storedScenesChanged (p);
          },
          {} },
    };

    constexpr int kRuns = 48;
    SweptMoment render (p);
    for (const auto& sweep : sweeps)
    {
        SCOPED_TRACE (sweep.name);
        const double length = durationMs ([&] { sweep.setUp (h); }, [&] { sweep.action (h); });
        const double opening = sweep.opening ? 1.5 * sweep.opening (h) : length;
        int wrongRuns = 0;
        juce::String first;
        for (const double moment : sweepMoments (length, kRuns, opening))
        {
            sweep.setUp (h);
            h.tick();
            render.arm (moment, programChangeTo (kD));
            sweep.action (h);
            render.settle();
            h.tick();
            if (const auto wrong = sweep.check (h); wrong.isNotEmpty() && wrongRuns++ == 0)
                first = "at " + juce::String (moment, 3) + " of " + juce::String (length, 3) + " ms: " + wrong;
        }
        EXPECT_EQ (wrongRuns, 0) << "of " << kRuns << " runs, for example " << first;
    }
}

// Guards the panel's edits of every track's steps against one program change (a MIDI one,
// or the program a host sets) landing at any moment while they run: Shift+NUDGE and
// QUANTIZE's "APPLY 100% TO EVERY TRACK" wrote some tracks before the recall and the rest
// after it, so the tracks played and the undo step recorded held two scenes, nudged or
// quantized in part. Whatever the moment, the end is the change before the edit or after
// it, whole. Run it under ThreadSanitizer (QUAV_SANITIZE=thread) as well.
#include "tests/SceneLetters.h"
#include "tests/SweptMoment.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kD = 3;
constexpr float kMicro = 0.1f;
constexpr int kApplyToEveryTrack = 2; // the QUANTIZE menu's item

ResetParts stepsOnly()
{
    ResetParts parts;
    parts.resetSteps = parts.resetStepTiming = true;
    return parts;
}

// One track's scene letter, the step its mark sits on (0 where the scene put it, 1 once
// nudged right) and whether the marks' micro-timing is there ("m") or pulled onto the grid
// ("0"); "?" for a track torn inside itself.
juce::String markOf (const std::function<bool (int)>& on, const std::function<float (int)>& micro, float swing)
{
    int first = -1, count = 0;
    for (int s = 0; s <= kLetterScenes; ++s)
        if (on (s))
        {
            first = first < 0 ? s : first;
            ++count;
        }
    if (count != 1)
        return "?";
    // Nudged right, the mark of scene n sits on step n + 1; the swing tells the scene.
    int scene = -1;
    for (int n = 0; n < kLetterScenes; ++n)
        if (swing == swingOfLetterScene (n))
            scene = n;
    if (scene < 0 || (first != scene && first != scene + 1))
        return "?";
    int onGrid = 0;
    for (int s = 0; s <= kLetterScenes; ++s)
        onGrid += micro (s) == 0.0f ? 1 : 0;
    const bool quantized = onGrid == kLetterScenes + 1;
    if (! quantized && micro (first) != kMicro)
        return "?";
    return juce::String::charToString ((juce::juce_wchar) ('A' + scene)) + juce::String (first - scene) +
           (quantized ? "0" : "m");
}

// The sixteen tracks' marks, one after another.
juce::String marksOf (const QUAVAudioProcessor& p)
{
    juce::String marks;
    for (int t = 0; t < kNumTracks; ++t)
        marks << markOf ([&p, t] (int s) { return p.pattern[(size_t)stepIndex (t, s)].load(); },
                         [&p, t] (int s) { return p.microtiming[(size_t)stepIndex (t, s)].load(); },
                         p.swing[(size_t)t].load())
              << " ";
    return marks.trimEnd();
}

juce::String sixteen (const juce::String& mark)
{
    juce::StringArray marks;
    for (int t = 0; t < kNumTracks; ++t)
        marks.add (mark);
    return marks.joinIntoString (" ");
}

// What the undo step the panel recorded holds: the marks of its tracks.
juce::String marksOfUndoStep (QUAVAudioProcessorEditor& e)
{
    QUAVAudioProcessor opened;
    opened.setStateInformation (e.lastSnapshot.getData(), (int)e.lastSnapshot.getSize());
    return marksOf (opened);
}

struct Edit
{
    const char* name;
    std::function<void (QUAVAudioProcessorEditor&)> action;
    // The marks of D's tracks edited, and of D's tracks as stored.
    const char *edited, *stored;
    // The loop over the tracks alone, for the sweep to meet it closely.
    std::function<void (QUAVAudioProcessor&)> loop;
    // The loop is over sooner than a recall, the quantize's in microseconds: the sweep
    // starts the edit a recall's length after the moment is armed, so the change lands from
    // before the loop to after it.
    bool startsLate = false;
};

struct Event
{
    const char* name;
    std::function<SweptMoment::Event (QUAVAudioProcessor&)> make;
};

// Every step off first, then each letter scene's marks with micro-timing on them.
void lettersLiveWithALit (QUAVAudioProcessor& p)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        p.resetTrack (t, stepsOnly());
        for (int s = 0; s < kLetterScenes; ++s)
            p.microtiming[(size_t)stepIndex (t, s)].store (kMicro);
    }
    storeLetterScenes (p);
}

const Edit kEdits[] = {
    { "Shift+NUDGE right",
      [] (QUAVAudioProcessorEditor& editor)
      {
          // The key's own callback, with Shift held as the click would have it.
          juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::shiftModifier);
          editor.nudgeRightButton.onClick();
          juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
      },
      "D1m", "D0m",
      [] (QUAVAudioProcessor& processor)
      {
          for (int t = 0; t < kNumTracks; ++t)
              processor.rotatePattern (t, 1);
      },
      true },
    { "QUANTIZE, APPLY 100% TO EVERY TRACK",
      [] (QUAVAudioProcessorEditor& editor) { editor.applyQuantizeChoice (0, kApplyToEveryTrack); }, "D00", "D0m",
      [] (QUAVAudioProcessor& processor)
      {
          for (int i = 0; i < kNumTracks * kNumSteps; ++i)
              if (processor.microtiming[(size_t)i].load() != 0.0f)
                  processor.microtiming[(size_t)i].store (0.0f);
      },
      true },
};
const Event kEvents[] = {
    { "a MIDI program change", [] (QUAVAudioProcessor&) { return programChangeTo (kD); } },
    { "the host's program",
      [] (QUAVAudioProcessor& processor) -> SweptMoment::Event
      { return [&processor] (juce::MidiBuffer&) { processor.setCurrentProgram (kD); }; } },
};

// One edit against one event: a test each, so that each has the whole time limit.
struct Pairing
{
    int edit, event;
};

std::string nameOf (const testing::TestParamInfo<Pairing>& info)
{
    const char* edits[] = { "ShiftNudge", "QuantizeEveryTrack" };
    const char* events[] = { "MidiProgramChange", "HostProgram" };
    return std::string (edits[info.param.edit]) + "Against" + events[info.param.event];
}

class EditorAllTrackEditSweep : public testing::TestWithParam<Pairing>
{
};
} // namespace

TEST_P (EditorAllTrackEditSweep, AProgramChangeAcrossANudgeOrAQuantizeOfEveryTrackComesBeforeItOrAfterItWhole)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 64);
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const auto& edit = kEdits[GetParam().edit];
    const auto& event = kEvents[GetParam().event];
    const auto letters = [&p] { lettersLiveWithALit (p); };

    constexpr int kRuns = 48;
    SweptMoment render (p);
    SCOPED_TRACE (juce::String (edit.name) + " against " + event.name);
    const double length = durationMs (letters, [&] { edit.action (e); });
    const double opening = 1.5 * durationMs (letters, [&] { edit.loop (p); });
    const juce::String editedD = sixteen (edit.edited), storedD = sixteen (edit.stored);
    const double recall = durationMs (letters, [&p] { p.recallScene (kD); });
    const double lead = edit.startsLate ? 1.5 * recall : 0.0;
    auto moments = sweepMoments (length, kRuns, opening);
    if (edit.startsLate)
        for (int i = 0; i < kRuns; ++i)
            moments[(size_t)i] = -1.2 * recall + (1.2 * recall + opening) * i / (kRuns - 1);
    int wrongRuns = 0;
    juce::String first;
    for (const double moment : moments)
    {
        letters();
        h.tick();
        e.pushHistory();
        const auto armed = std::chrono::steady_clock::now();
        render.arm (lead + moment, event.make (p));
        while (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - armed).count() < lead)
            std::this_thread::yield();
        edit.action (e);
        render.settle();
        h.tick();
        e.pushHistory();

        // The edit then D recalled: D's tracks as stored; D recalled then edited:
        // D's tracks edited. Never some tracks of each, live or in the undo step.
        juce::String wrong;
        if (p.selectedScene.load() != kD)
            wrong << "lit " << p.selectedScene.load() << "; ";
        if (const auto live = marksOf (p); live != editedD && live != storedD)
            wrong << "live " << live << "; ";
        if (const auto undone = marksOfUndoStep (e); undone != editedD && undone != storedD)
            wrong << "undo step " << undone << "; ";
        if (wrong.isNotEmpty() && wrongRuns++ == 0)
            first = "at " + juce::String (moment, 3) + " of " + juce::String (length, 3) + " ms: " + wrong;
    }
    EXPECT_EQ (wrongRuns, 0) << "of " << kRuns << " runs, for example " << first;
}

INSTANTIATE_TEST_SUITE_P (EditAndEvent, EditorAllTrackEditSweep,
                          testing::Values (Pairing { 0, 0 }, Pairing { 0, 1 }, Pairing { 1, 0 }, Pairing { 1, 1 }),
                          nameOf);

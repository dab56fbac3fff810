// Guards autosave as the refresh ticks run it with the panel's clock in the test's hand:
// a write at the first check, while a mouse button is held, before the first undo snapshot
// or when nothing changed; a check that does not wait a full period after a skip; more
// than ten files kept, the wrong ones removed, files of other names touched, and two
// autosaves in one second overwriting each other.
#include "editor/history/AutosaveFiles.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
constexpr double kPeriodMs = 30000.0;

juce::Array<juce::File> autosaves()
{
    return autosave::folder().findChildFiles (juce::File::findFiles, false, autosave::kFilePattern);
}

// The files written since `known`, added to it.
juce::Array<juce::File> newFiles (juce::StringArray& known)
{
    juce::Array<juce::File> fresh;
    for (const auto& f : autosaves())
        if (! known.contains (f.getFileName()))
        {
            known.add (f.getFileName());
            fresh.add (f);
        }
    return fresh;
}

void changeState (QUAVAudioProcessor& p, int n)
{
    p.sequenceLength[0].store (1 + n % 64);
    p.pattern[(size_t)stepIndex (1, n % 64)].store (! p.pattern[(size_t)stepIndex (1, n % 64)].load());
}
} // namespace

TEST (EditorAutosave, TheFirstCheckOnlySchedulesAndUnchangedStatesAreNotWritten)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    h.editor().armHistory();
    h.tick();
    h.advance (kPeriodMs - 1.0);
    h.tick();
    EXPECT_EQ (autosaves().size(), 0) << "written before a full period";
    h.advance (1.0);
    h.tick();
    ASSERT_EQ (autosaves().size(), 1);

    juce::MemoryBlock state;
    p.getStateInformation (state);
    juce::MemoryBlock written;
    ASSERT_TRUE (autosaves()[0].loadFileAsData (written));
    EXPECT_EQ (written, state) << "an autosave is the state blob as it stands";

    h.advance (kPeriodMs);
    h.tick();
    EXPECT_EQ (autosaves().size(), 1) << "nothing changed, nothing written";
    changeState (p, 3);
    h.advance (kPeriodMs - 1.0);
    h.tick();
    EXPECT_EQ (autosaves().size(), 1) << "checked before its time";
    h.advance (1.0);
    h.tick();
    EXPECT_EQ (autosaves().size(), 2);
}

TEST (EditorAutosave, NothingIsWrittenBeforeTheFirstSnapshotOrWhileAButtonIsHeld)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    h.editor().historyArmTimer.onFire = nullptr; // the snapshot comes only when the test says
    h.tick();
    h.advance (kPeriodMs);
    h.tick();
    EXPECT_EQ (autosaves().size(), 0) << "written before the first undo snapshot";

    h.editor().armHistory();
    h.advance (kPeriodMs);
    h.mouseDown ({ 700, 880 });
    h.tick();
    h.mouseUp ({ 700, 880 });
    EXPECT_EQ (autosaves().size(), 0) << "written while the mouse button was down";
    h.advance (kPeriodMs - 1.0);
    h.tick();
    EXPECT_EQ (autosaves().size(), 0) << "a held button must put the check off a full period";
    h.advance (1.0);
    h.tick();
    EXPECT_EQ (autosaves().size(), 1);
}

TEST (EditorAutosave, ElevenWritesKeepTheTenNewestAndLeaveOtherFilesAlone)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    h.editor().armHistory();
    const auto dir = autosave::folder();
    ASSERT_TRUE (dir.createDirectory());
    const juce::StringArray foreign { "notes.txt", "My Song.quavproj", "QUAV Autosave keep.txt" };
    for (const auto& name : foreign)
        ASSERT_TRUE (dir.getChildFile (name).replaceWithText ("mine"));

    // The writes come within a second or two, so each file is given its own age.
    const auto base = juce::Time::getCurrentTime() - juce::RelativeTime::hours (1);
    juce::StringArray known, firstWritten;
    h.tick();
    for (int i = 0; i < 11; ++i)
    {
        changeState (p, i);
        h.advance (kPeriodMs);
        h.tick();
        const auto fresh = newFiles (known);
        ASSERT_EQ (fresh.size(), 1) << "write " << i;
        firstWritten.add (fresh[0].getFileName());
        if (i < 10)
            fresh[0].setLastModificationTime (base + juce::RelativeTime::minutes (i));
    }
    const auto left = autosaves();
    EXPECT_EQ (left.size(), autosave::kKeptFiles);
    EXPECT_FALSE (dir.getChildFile (firstWritten[0]).exists()) << "the oldest must go";
    for (int i = 1; i < 11; ++i)
        EXPECT_TRUE (dir.getChildFile (firstWritten[i]).exists()) << firstWritten[i];
    for (const auto& name : foreign)
        EXPECT_EQ (dir.getChildFile (name).loadFileAsString(), "mine") << name;
}

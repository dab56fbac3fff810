// Guards the panel's sound and kit loads against files whose elements hold text before an
// element: the tree went into the state as it was, and the framework's one-line writer, which
// writes a null line ending after such text (and past its wrap column, after long attributes),
// ended the program. Each load runs through the browser's callbacks in a child process started
// afresh from the test executable (a forked one would share the runner's display connection,
// which earlier window tests leave in use); afterwards the panel still answers a click, the
// file's sound is on its track (or the kit's on theirs), and what the instrument held
// elsewhere is kept.
#include "tests/gui/EditorHarness.h"
#include "tests/support/FreshProcess.h"
#include "tests/support/TestAudioFiles.h"

#include "state/SafeXml.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
constexpr unsigned kChildSeconds = 120;

// Attributes that reach past the writer's 60-column wrap, before a last short one.
const juce::String kLongAttributes = "index=\"0\" design=\"0.00000,0.25000,0.50000,0.75000,1.00000,0.75000,0.50000,"
                                     "0.25000\" on=\"1\"";

struct HostileFile
{
    const char* name;  // .quavsound or .quavkit
    juce::String text; // "WAV" stands for the path of a sample beside it
    bool withMaster, samplesOnly;
    int track;          // the track the sound or the kit's TRACK lands on
    bool takesSample;   // the track ends up with the file's sample
    bool takesMaster;   // the kit's FX (echoDivision 2) replaces the master
    bool takesPoolSlot; // the kit's SLOT 3 holds the sample
};

const HostileFile kFiles[] = {
    // The 37 bytes that ended the program.
    { "bare.quavsound", "<TRACK index=\"0\">t<y><z/></y></TRACK>", false, false, 0, false, false, false },
    { "long lfo.quavsound", "<TRACK sample=\"WAV\">t<LFO " + kLongAttributes + "/></TRACK>", false, false, 2, true,
      false, false },
    { "track text.quavkit",
      "<QUAV_KIT quavVersion=\"0.0.252\"><TRACK index=\"2\" sample=\"WAV\">t<LFO index=\"0\"><SLOT/></LFO></TRACK>"
      "</QUAV_KIT>",
      false, false, 2, true, false, false },
    { "track text clean.quavkit",
      "<QUAV_KIT><TRACK index=\"2\" sample=\"WAV\">t<LFO index=\"0\"><SLOT/></LFO></TRACK></QUAV_KIT>", false, true, 2,
      true, false, false },
    { "fx text.quavkit",
      "<QUAV_KIT><TRACK index=\"2\" sample=\"WAV\"/><FX echoDivision=\"2\">t<y><z/></y></FX>"
      "<POOL>t<SLOT index=\"3\" file=\"WAV\"/></POOL></QUAV_KIT>",
      true, false, 2, true, true, true },
    { "fx long.quavkit",
      "<QUAV_KIT><TRACK index=\"2\" sample=\"WAV\"/><FX echoDivision=\"2\">t<LANE " + kLongAttributes +
          "/></FX></QUAV_KIT>",
      true, false, 2, true, true, false },
};

juce::File writeTone (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (330.0, 44100.0)));
    return file;
}

juce::String poolSlotPath (QUAVAudioProcessor& p, int slot)
{
    const juce::ScopedLock lock (p.sampleLock);
    const auto& sample = p.pool[(size_t)(slot - 1)];
    return sample != nullptr ? sample->path : juce::String();
}

// The files of a run, in its folder.
struct Files
{
    explicit Files (const juce::File& folder)
        : tone (folder.getChildFile ("Samples/tone.wav"))
        , kept (folder.getChildFile ("kept.wav"))
        , report (folder.getChildFile ("report.txt"))
    {
    }
    juce::File tone, kept, report;
};

// In the child: loads the file on a fresh panel, as the browser's load key does, and writes
// what did not hold into the report. 0 when all held, 1 when something did not.
int loadAndCheck (const HostileFile& c, const juce::File& file, const Files& files)
{
    const auto& tone = files.tone;
    const auto& kept = files.kept;
    const auto& report = files.report;
    juce::StringArray problems;
    const auto check = [&problems] (bool holds, const juce::String& what)
    {
        if (! holds)
            problems.add (what);
    };
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // What the instrument holds before: a sample on T16, a pattern on the target track.
    check (p.loadTrackSample (15, kept.getFullPathName()), "the kept sample loads");
    const auto step = (size_t)quav::stepIndex (c.track, 4);
    p.pattern[step].store (true);
    p.sequenceLength[(size_t)c.track].store (12);
    e.selectTrack (c.track);

    auto& browser = *e.browser;
    const bool kit = file.hasFileExtension ("quavkit");
    if (kit)
        browser.onLoadKit (file, c.withMaster, c.samplesOnly);
    else
        browser.onLoadSound (file);
    h.pump();

    const auto name = file.getFileNameWithoutExtension().toUpperCase();
    const auto status = e.statusLabel.getText();
    check (status.startsWith (kit ? "KIT  |  " + name + "  |  "
                                  : "SOUND  |  " + name + "  ->  T" + juce::String (c.track + 1) + "  |  PATTERN KEPT"),
           "status: " + status);
    check ((p.getTrackSamplePath (c.track) == tone.getFullPathName()) == c.takesSample,
           "sample on the track: " + p.getTrackSamplePath (c.track));
    check (p.pattern[step].load() && p.sequenceLength[(size_t)c.track].load() == 12, "the pattern is kept");
    check (p.getTrackSamplePath (15) == kept.getFullPathName(), "T16 keeps its sample");
    check (p.getFxSettings().echoDivision == (c.takesMaster ? 2 : 4), "the master as the file says");
    if (c.takesPoolSlot)
        check (poolSlotPath (p, 3) == tone.getFullPathName(), "the kit's pool slot 3");

    // The state reads back, and the panel still answers: a click flips a step.
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    check (quav::state::parseStateBlobXml (blob.getData(), blob.getSize()) != nullptr, "the state reads back");
    const auto other = (size_t)quav::stepIndex (c.track, 2);
    const bool before = p.pattern[other].load();
    h.click (e.stepKeys[2]);
    h.pump();
    check (p.pattern[other].load() != before, "a step key answers");

    report.replaceWithText (problems.joinIntoString ("\n"));
    return problems.isEmpty() ? 0 : 1;
}

// The child's work, from its argument: the case's number and the run's folder.
int childCase (const std::string& argument)
{
    ::alarm (kChildSeconds);
    const auto text = juce::String (argument);
    const int index = text.upToFirstOccurrenceOf ("|", false, false).getIntValue();
    const juce::File folder (text.fromFirstOccurrenceOf ("|", false, false));
    if (! juce::isPositiveAndBelow (index, (int)std::size (kFiles)))
        return 97;
    const auto& c = kFiles[index];
    try
    {
        return loadAndCheck (c, folder.getChildFile (c.name), Files (folder));
    }
    catch (...)
    {
        return 99;
    }
}
} // namespace

TEST (EditorSoundKitText, FilesWithTextBeforeAnElementLoadAndKeepTheInstrument)
{
    if (const auto argument = quav::test::freshChildArgument(); ! argument.empty())
        ::_exit (childCase (argument));

    TempFolder folder;
    const Files files (folder.path());
    writeTone (files.tone);
    writeTone (files.kept);
    EXPECT_EQ (juce::String (kFiles[0].text).getNumBytesAsUTF8(), 37u);

    for (size_t i = 0; i < std::size (kFiles); ++i)
    {
        const auto& c = kFiles[i];
        const auto file = folder.file (c.name);
        ASSERT_TRUE (file.replaceWithText (c.text.replace ("WAV", files.tone.getFullPathName())));
        files.report.deleteFile();
        const int status =
            quav::test::inFreshProcess (std::to_string (i) + "|" + folder.path().getFullPathName().toStdString());
        EXPECT_EQ (status, 0) << c.name << (status < 0 ? ": ended by signal " + std::to_string (-status) : "");
        EXPECT_EQ (files.report.loadFileAsString(), "") << c.name;
    }
}

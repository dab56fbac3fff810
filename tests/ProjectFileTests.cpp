// Guards project files: a save that does not force the project extension or overwrites
// the named file of another extension, a failed save reported as success, a load that
// accepts (or half applies) something that is not a project file, and a whole-state load
// that fails part way and leaves half the new state, or loses the audio the tracks held.
#include "StateTestFixtures.h"

#include "state/ProjectFiles.h"
#include "state/StateReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <new>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
// Gives each test its own folder and a fresh processor. The processor is declared last and so
// destroyed first, while the folder object still exists.
struct ProjectFiles : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor p;
};
} // namespace

TEST_F (ProjectFiles, SaveForcesTheExtensionAndWritesTheBlobByteForByte)
{
    fillBusyState (p, temp);
    // A missing extension is added, a foreign one replaced, and the project's own kept as typed,
    // capitals included. The first two cases write the same song.quavproj, so the second also
    // saves over an existing file.
    const struct
    {
        const char* given;
        const char* written;
    } cases[] = { { "song", "song.quavproj" }, { "song.txt", "song.quavproj" }, { "Live.QUAVPROJ", "Live.QUAVPROJ" },
                  { "a.b.quavproj", "a.b.quavproj" } };
    for (const auto& c : cases)
    {
        const auto other = temp.file (c.given);
        // Puts a file where the given name points. The save must go to song.quavproj beside it and
        // leave this text alone.
        if (other.getFileExtension() == ".txt")
            other.replaceWithText ("keep me");
        ASSERT_TRUE (p.saveProject (other)) << c.given;
        const auto written = temp.file (c.written);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (written.loadFileAsData (bytes)) << c.written;
        EXPECT_TRUE (bytes == blobOf (p)) << c.written;
    }
    EXPECT_EQ (temp.file ("song.txt").loadFileAsString(), "keep me");
}

TEST_F (ProjectFiles, SaveIntoAFolderThatCannotBeWrittenFails)
{
    // A plain file stands where the folder would have to be, so the save cannot succeed whatever
    // rights the test runs with.
    const auto blocker = temp.file ("blocker");
    blocker.replaceWithText ("a file, not a folder");
    EXPECT_FALSE (p.saveProject (blocker.getChildFile ("song.quavproj")));
    EXPECT_FALSE (p.saveProject (juce::File()));
}

TEST_F (ProjectFiles, SavedProjectLoadsIntoAFreshProcessor)
{
    fillBusyState (p, temp);
    const auto file = temp.file ("set.quavproj");
    ASSERT_TRUE (p.saveProject (file));
    QUAVAudioProcessor fresh;
    // The counter goes up by one for a load that succeeds, and the tests below check that a
    // refused or failed one leaves it alone.
    const int generation = fresh.loadGeneration.load();
    ASSERT_TRUE (fresh.loadProject (file));
    EXPECT_TRUE (blobOf (fresh) == blobOf (p));
    EXPECT_EQ (fresh.loadGeneration.load(), generation + 1);
}

TEST_F (ProjectFiles, LoadRefusesEverythingThatIsNotAProjectAndChangesNothing)
{
    fillBusyState (p, temp);
    juce::MemoryBlock good;
    QUAVAudioProcessor other;
    // Gives the good bytes a value to recognise when they are finally accepted at the end of the
    // test.
    other.volume[3].store (0.2f);
    other.getStateInformation (good);

    const auto write = [this] (const char* name, const void* data, size_t size)
    {
        const auto f = temp.file (name);
        if (size == 0)
            f.create(); // replaceWithData deletes the file for no bytes
        else
            f.replaceWithData (data, size);
        return f;
    };
    const juce::String xmlText = "<QUAV_SAMPLER_STATE><TRACK index='3' volume='0.2'/></QUAV_SAMPLER_STATE>";
    const auto otherRoot = blobOf (*parse ("<OTHER><TRACK index='3' volume='0.2'/></OTHER>"));
    temp.file ("folder.quavproj").createDirectory();

    // Each entry fails for its own reason. For instance, state.xml holds good bytes and fails on
    // its extension alone, plain.quavproj is a state written as bare text instead of the binary
    // form, other.quavproj has the binary form but the wrong root, and cut.quavproj stops after
    // six bytes.
    const juce::File refused[] = {
        temp.file ("missing.quavproj"),
        temp.file ("folder.quavproj"),
        write ("state.xml", good.getData(), good.getSize()),
        write ("empty.quavproj", "", 0),
        write ("plain.quavproj", xmlText.toRawUTF8(), xmlText.getNumBytesAsUTF8()),
        write ("other.quavproj", otherRoot.getData(), otherRoot.getSize()),
        write ("cut.quavproj", good.getData(), 6),
        juce::File(),
    };
    const auto before = blobOf (p);
    const int generation = p.loadGeneration.load();
    for (const auto& f : refused)
    {
        EXPECT_FALSE (p.loadProject (f)) << f.getFullPathName();
        // Compared after every file, not once at the end, so a half-applied load is pinned to the
        // file that caused it.
        EXPECT_TRUE (blobOf (p) == before) << f.getFullPathName();
    }
    EXPECT_EQ (p.loadGeneration.load(), generation);

    // The same bytes under the project extension, in capitals, are accepted.
    EXPECT_TRUE (p.loadProject (write ("GOOD.QUAVPROJ", good.getData(), good.getSize())));
    EXPECT_FLOAT_EQ (p.volume[3].load(), 0.2f);
}

TEST_F (ProjectFiles, LowerCaseRootIsAProject)
{
    const auto bytes = blobOf (*parse ("<quav_sampler_state sequencerTrack='9'><TRACK index='0'/></quav_sampler_state>"));
    const auto f = temp.file ("lower.quavproj");
    f.replaceWithData (bytes.getData(), bytes.getSize());
    EXPECT_TRUE (p.loadProject (f));
    // Reading the 9 back shows that the state was applied and not merely accepted.
    EXPECT_EQ (p.sequencerTrack.load(), 9);
}

TEST (ProjectExtension, IsComparedWithItsDotIgnoringCase)
{
    const auto dir = juce::File::getSpecialLocation (juce::File::tempDirectory);
    EXPECT_TRUE (state::hasProjectExtension (dir.getChildFile ("a.QuavProj")));
    // Without a dot the whole name is just a name, and in the next case only the last extension
    // counts.
    EXPECT_FALSE (state::hasProjectExtension (dir.getChildFile ("quavproj")));
    EXPECT_FALSE (state::hasProjectExtension (dir.getChildFile ("a.quavproj.bak")));
    // The old extension is replaced, not added to, so the result is not x.wav.quavproj.
    EXPECT_EQ (state::withProjectExtension (dir.getChildFile ("x.wav")).getFileName(), "x.quavproj");
}

namespace
{
// Makes the state reader throw std::bad_alloc once, after it read `afterTracks` TRACK
// elements, for as long as the object lives.
struct ScopedReadFault
{
    // The hook keeps a pointer to this object, so the object must stay where it was built until
    // the destructor takes the hook out.
    explicit ScopedReadFault (int afterTracks)
    {
        state::setTrackReadFaultHook (
            [this, afterTracks] (int tracksRead)
            {
                // The flag limits the fault to one throw, so a later read that reaches the same
                // count runs through. It also lets the test confirm that the fault really
                // happened.
                if (tracksRead == afterTracks && ! fired)
                {
                    fired = true;
                    throw std::bad_alloc();
                }
            });
    }
    // The hook is not tied to one processor, so leaving it set would reach into later loads
    // through a dead object.
    ~ScopedReadFault() { state::setTrackReadFaultHook ({}); }
    bool fired = false;
};

struct HeldAudio
{
    juce::String path;
    juce::AudioBuffer<float> audio;
};

// Copies the path and audio of every track, then of every pool slot, under the sample lock. An
// empty slot still gets an entry, so index i means the same track or slot in two lists taken at
// different times.
std::vector<HeldAudio> audioOf (QUAVAudioProcessor& p)
{
    std::vector<HeldAudio> held;
    const juce::ScopedLock lock (p.sampleLock);
    for (const auto& ts : p.trackSamples)
        held.push_back ({ ts.path, ts.audio });
    for (const auto& slot : p.pool)
        held.push_back ({ slot != nullptr ? slot->path : juce::String(),
                          slot != nullptr ? slot->audio : juce::AudioBuffer<float>() });
    return held;
}

// Compares bit for bit, not by float value, because audio that was put back must be the very same.
// The sizes are checked first so that the byte comparison stays inside both buffers.
bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;
    for (int c = 0; c < a.getNumChannels(); ++c)
        if (std::memcmp (a.getReadPointer (c), b.getReadPointer (c), sizeof (float) * (size_t)a.getNumSamples()) != 0)
            return false;
    return true;
}
} // namespace

TEST_F (ProjectFiles, ALoadThatFailsPartWayPutsTheStateAndTheAudioBack)
{
    // The open project's samples are gone from the disk: only the audio in memory has them.
    fillBusyState (p, temp);
    p.loadTrackSample (6, temp.file ("snare.wav").getFullPathName());
    // The incoming project keeps its samples in a folder of its own, so deleting the open
    // project's files below does not touch them.
    TempFolder elsewhere;
    QUAVAudioProcessor next;
    // Each track gets a different length, 2000 frames plus its index (track 5 has 2005), so audio
    // landing on the wrong track would show.
    for (int t : { 0, 1, 5, 6, 15 })
        ASSERT_TRUE (next.loadTrackSample (t, writeTestWav (elsewhere, "hat" + juce::String (t) + ".wav", 2000 + t)));
    ASSERT_TRUE (next.loadPoolSlot (1, writeTestWav (elsewhere, "pool.wav", 3000)));
    next.standaloneBpm.store (99.0);
    const auto nextFile = elsewhere.file ("next.quavproj");
    ASSERT_TRUE (next.saveProject (nextFile));
    juce::MemoryBlock nextBytes;
    ASSERT_TRUE (nextFile.loadFileAsData (nextBytes));
    // With the files gone, reading them again cannot bring the old audio back; it has to come from
    // memory.
    ASSERT_TRUE (temp.file ("kick.wav").deleteFile());
    ASSERT_TRUE (temp.file ("snare.wav").deleteFile());

    const auto before = blobOf (p);
    const auto audio = audioOf (p);
    const int generation = p.loadGeneration.load();

    struct Load
    {
        const char* name;
        // Returns whether the load seems to have gone through, so that the three ways in can be
        // checked alike.
        std::function<bool (QUAVAudioProcessor&)> run;
    };
    const Load loads[] = {
        { "open project", [&] (QUAVAudioProcessor& q) { return q.loadProject (nextFile); } },
        { "host state",
          [&] (QUAVAudioProcessor& q)
          {
              q.setStateInformation (nextBytes.getData(), (int)nextBytes.getSize());
              // setStateInformation returns nothing, so success is judged by whether the state
              // changed.
              return ! (blobOf (q) == before);
          } },
        { "undo", // a restore that keeps loaded samples
          [&] (QUAVAudioProcessor& q)
          {
              // The flag is raised only around this one restore, so the other loads run without
              // it.
              q.reuseLoadedSamples.store (true);
              q.setStateInformation (nextBytes.getData(), (int)nextBytes.getSize());
              q.reuseLoadedSamples.store (false);
              return ! (blobOf (q) == before);
          } },
    };
    for (const auto& load : loads)
        for (int afterTracks : { 1, 2, 6, 16 })
        {
            SCOPED_TRACE (std::string (load.name) + ", fails after " + std::to_string (afterTracks) + " tracks");
            ScopedReadFault fault (afterTracks);
            // Starts as true so that a load which throws before returning cannot pass for a
            // reported failure.
            bool loaded = true;
            EXPECT_NO_THROW (loaded = load.run (p));
            // If the fault never fired, the checks below would prove nothing, so the test stops
            // here.
            ASSERT_TRUE (fault.fired);
            EXPECT_FALSE (loaded) << "the failure is reported";
            EXPECT_TRUE (blobOf (p) == before) << "half the new state stayed";
            const auto now = audioOf (p);
            ASSERT_EQ (now.size(), audio.size());
            for (size_t i = 0; i < audio.size(); ++i)
            {
                EXPECT_EQ (now[i].path, audio[i].path) << "track or slot " << i;
                EXPECT_TRUE (sameAudio (now[i].audio, audio[i].audio)) << "track or slot " << i;
            }
            EXPECT_EQ (p.loadGeneration.load(), generation) << "a failed load is no load";
        }

    // Without the fault the same load goes through.
    EXPECT_TRUE (p.loadProject (nextFile));
    // The fault objects are gone by now, and the whole state must match the processor that saved
    // the file.
    EXPECT_TRUE (blobOf (p) == blobOf (next));
}

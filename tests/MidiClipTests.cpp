// Guards the MIDI clips dragged out of the back panel: a header or track byte out of place,
// running status written where a DAW needs the status byte, a ratchet, repeat, micro-timing,
// pitch or chord landing on the wrong tick or note, overlapping notes of one pitch left
// unpaired, a tempo below the floor, a note-off after the end of track, files that a MIDI
// reader cannot read back, and a clip folder that another user made, opened or linked away.
#include "panels/MidiClip.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace quav;

namespace
{
// One note-on or note-off as read back from a clip. The defaulted comparison takes in all four
// fields, so whole lists compare by order, tick, pitch and velocity at once.
struct Note
{
    int tick;
    bool on;
    int note;
    int velocity;

    bool operator== (const Note&) const = default;
};

// Lets a failed comparison print readable events, for example "off 36 v0 @216", instead of raw
// bytes.
std::ostream& operator<< (std::ostream& out, const Note& n)
{
    return out << (n.on ? "on " : "off ") << n.note << " v" << n.velocity << " @" << n.tick;
}

// A processor with every track at 16 steps, 120 BPM and nothing on.
struct ClipState
{
    QUAVAudioProcessor p;

    // The tick numbers in the tests rest on these values: 16 steps of 240 ticks make a clip of
    // 3840 ticks.
    ClipState()
    {
        p.currentBpm.store (120.0);
        for (int t = 0; t < kNumTracks; ++t)
            p.sequenceLength[(size_t)t].store (16);
    }

    // Flat index of a step, the same for pattern, ratchets, micro-timing, accents, velocities,
    // holds, pitch locks and chords.
    size_t at (int t, int s) const { return (size_t)stepIndex (t, s); }
    void on (int t, int s) { p.pattern[at (t, s)].store (true); }

    // The clip read back by the framework's MIDI file reader: its notes in file order and
    // the tick of the end of track.
    std::vector<Note> notes (int source, int* endTick = nullptr) const
    {
        const auto bytes = midiclip::buildMidiClip (p, source);
        // The stream reads straight from the block without a copy of its own, so the block has to
        // outlive it.
        juce::MemoryInputStream in (bytes, false);
        juce::MidiFile file;
        // The false keeps the reader from adding note-offs for unmatched note-ons, which would
        // hide a note the clip left open. The checks are EXPECT because ASSERT can't be used in a
        // function that returns a value.
        EXPECT_TRUE (file.readFrom (in, false));
        EXPECT_EQ (file.getNumTracks(), 1);
        // 960 ticks to a quarter note and four steps to a quarter give the 240 ticks per step used
        // below.
        EXPECT_EQ (file.getTimeFormat(), 960);
        std::vector<Note> out;
        // A failed EXPECT doesn't stop the helper, so a file without tracks has to leave here,
        // before the first track is dereferenced.
        if (file.getNumTracks() < 1)
            return out;
        const auto& track = *file.getTrack (0);
        for (const auto* holder : track)
        {
            const auto& m = holder->message;
            if (m.isNoteOnOrOff())
                out.push_back ({ (int)m.getTimeStamp(), m.isNoteOn(), m.getNoteNumber(), m.getVelocity() });
            // The end tick is written only when the event is found. Callers start it at -1, so a
            // clip without an end of track fails their comparison.
            if (m.isEndOfTrackMetaEvent() && endTick != nullptr)
                *endTick = (int)m.getTimeStamp();
        }
        EXPECT_TRUE (track.getEventPointer (track.getNumEvents() - 1)->message.isEndOfTrackMetaEvent())
            << "the end of track is the last event";
        return out;
    }
};

// Gives each TEST_F its own processor. The state is a base class of its own so that the table
// tests can also build a new one for each row.
struct Clip : ClipState, ::testing::Test
{
};

TEST_F (Clip, OneStepOfAllTracksByteForByte)
{
    on (0, 0);
    const auto bytes = midiclip::buildMidiClip (p, midiclip::kAllTracks);
    // Delta times are relative to the event before: the note-off comes 216 ticks after the
    // note-on, nine tenths of a step, and the end of track 3840 - 216 = 3624 ticks after that. One
    // more event would change the track's length field as well.
    const std::vector<juce::uint8> expected {
        0x4D, 0x54, 0x68, 0x64, 0x00, 0x00, 0x00, 0x06, 0x00, 0x01, 0x00, 0x01, 0x03, 0xC0, // header
        0x4D, 0x54, 0x72, 0x6B, 0x00, 0x00, 0x00, 0x1D,                                     // track
        0x00, 0xFF, 0x51, 0x03, 0x07, 0xA1, 0x20,                                           // tempo
        0x00, 0xFF, 0x58, 0x04, 0x04, 0x02, 0x01, 0x60,                                     // 4/4
        0x00, 0x90, 0x24, 0x64,                                                             // note on
        0x81, 0x58, 0x80, 0x24, 0x00,                                                       // off at 216
        0x9C, 0x28, 0xFF, 0x2F, 0x00,                                                       // end at 3840
    };
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    EXPECT_EQ (std::vector<juce::uint8> (data, data + bytes.getSize()), expected);
}

TEST_F (Clip, RunningStatusDropsOnlyRepeatedChannelStatus)
{
    // Two tracks on the same step put two note-ons at tick 0 and two note-offs at tick 216, so
    // each pair shares a status byte. The first note-on follows a meta event, after which a status
    // byte must be written again.
    on (0, 0);
    on (1, 0);
    const auto bytes = midiclip::buildMidiClip (p, midiclip::kAllTracks);
    const auto* d = static_cast<const juce::uint8*> (bytes.getData());
    // After the time signature: on 36 with status, on 37 without, off 36 with, off 37 without.
    const std::vector<juce::uint8> notes { 0x00, 0x90, 0x24, 0x64, 0x00, 0x25, 0x64, 0x81,
                                           0x58, 0x80, 0x24, 0x00, 0x00, 0x25, 0x00 };
    // The notes begin after the 14-byte header, 8 bytes of track head, 7 of tempo and 8 of time
    // signature: 37 in all. The size is asserted first so that the copy below stays inside the
    // block.
    ASSERT_GE (bytes.getSize(), 37u + notes.size());
    EXPECT_EQ (std::vector<juce::uint8> (d + 37, d + 37 + notes.size()), notes);
}

TEST_F (Clip, RatchetsRepeatsAndTimingTable)
{
    struct Case
    {
        const char* what;
        // Changes a newly built state, so nothing set by one row reaches the next.
        std::function<void (ClipState&)> set;
        std::vector<Note> expected;
    };
    const std::vector<Case> cases {
        { "ratchet 3: three notes of 60 ticks, 80 apart",
          [] (ClipState& c)
          {
              // Three strikes share a 240-tick step, so they start 80 apart, and each sounds for
              // three quarters of that, 60 ticks.
              c.on (2, 0);
              c.p.ratchets[c.at (2, 0)].store (3);
          },
          { { 0, true, 38, 100 },
            { 60, false, 38, 0 },
            { 80, true, 38, 100 },
            { 140, false, 38, 0 },
            { 160, true, 38, 100 },
            { 220, false, 38, 0 } } },
        { "a 12-step track repeats its first steps after step 12",
          [] (ClipState& c)
          {
              // Step 1 of a 12-step track comes round again at clip step 13, and 13 * 240 = 3120.
              // The next round would start at 25 * 240, past the end of the clip.
              c.p.sequenceLength[0].store (12);
              c.on (0, 1);
          },
          { { 240, true, 36, 100 }, { 456, false, 36, 0 }, { 3120, true, 36, 100 }, { 3336, false, 36, 0 } } },
        { "micro-timing before the first step starts at tick 0",
          [] (ClipState& c)
          {
              // -0.2 of a step would be tick -48. The start is held at 0 and the gate is counted
              // from there, so the note-off stays at 216 and doesn't move up to 168.
              c.on (0, 0);
              c.p.microtiming[c.at (0, 0)].store (-0.2f);
          },
          { { 0, true, 36, 100 }, { 216, false, 36, 0 } } },
        { "accent plays 127, a set velocity plays as set",
          [] (ClipState& c)
          {
              c.on (0, 0);
              c.p.accents[c.at (0, 0)].store (true);
              c.on (0, 1);
              c.p.velocities[c.at (0, 1)].store (70);
          },
          { { 0, true, 36, 127 }, { 216, false, 36, 0 }, { 240, true, 36, 70 }, { 456, false, 36, 0 } } },
        { "a gate on the last step is cut at the end of the clip",
          [] (ClipState& c)
          {
              // Step 15 starts at 3600 and a hold of two steps would run to about 4080, so both
              // the note-off and the end of track must stay at 3840.
              c.on (0, 15);
              c.p.holds[c.at (0, 15)].store (2.0f);
          },
          { { 3600, true, 36, 100 }, { 3840, false, 36, 0 } } },
    };
    for (const auto& c : cases)
    {
        ClipState clip;
        c.set (clip);
        int end = -1;
        EXPECT_EQ (clip.notes (midiclip::kAllTracks, &end), c.expected) << c.what;
        EXPECT_EQ (end, 3840) << c.what;
    }
}

TEST_F (Clip, OneTrackPlaysAtPitchWithItsChord)
{
    // A clip of one track starts from note 60 and adds the track pitch and the step's pitch lock:
    // 60 + 24 + 24 = 108, and with both at -24 it is 12. Chord 11 adds notes 4, 7 and 14 semitones
    // above the root.
    p.pitch[4].store (24.0f);
    on (4, 0);
    p.pitchLocks[at (4, 0)].store (24.0f);
    EXPECT_EQ (notes (4), (std::vector<Note> { { 0, true, 108, 100 }, { 216, false, 108, 0 } }));

    p.chords[at (4, 0)].store (11);
    EXPECT_EQ (notes (4), (std::vector<Note> { { 0, true, 108, 100 },
                                               { 0, true, 112, 100 },
                                               { 0, true, 115, 100 },
                                               { 0, true, 122, 100 },
                                               { 216, false, 108, 0 },
                                               { 216, false, 112, 0 },
                                               { 216, false, 115, 0 },
                                               { 216, false, 122, 0 } }));

    p.pitch[4].store (-24.0f);
    p.pitchLocks[at (4, 0)].store (-24.0f);
    p.chords[at (4, 0)].store (0);
    EXPECT_EQ (notes (4), (std::vector<Note> { { 0, true, 12, 100 }, { 216, false, 12, 0 } }));

    // The all-tracks clip keeps the track's drum note and plays no chord.
    p.chords[at (4, 0)].store (11);
    EXPECT_EQ (notes (midiclip::kAllTracks), (std::vector<Note> { { 0, true, 40, 100 }, { 216, false, 40, 0 } }));
}

TEST_F (Clip, OverlappingStrikesOfOneNoteArePaired)
{
    on (0, 0);
    on (0, 1);
    // The held strike would sound until tick 479, across the second one at 240. An extra note-off
    // closes it at 240, ahead of the new note-on at the same tick, and its own note-off at 479 is
    // still written.
    p.holds[at (0, 0)].store (2.0f);
    EXPECT_EQ (notes (0), (std::vector<Note> { { 0, true, 60, 100 },
                                               { 240, false, 60, 0 },
                                               { 240, true, 60, 100 },
                                               { 456, false, 60, 0 },
                                               { 479, false, 60, 0 } }));
}

TEST_F (Clip, LengthFollowsTheLongestTrackThatPlays)
{
    // The longest track with a step on is rounded up to whole bars of 16 steps: 17 gives 32 and 33
    // gives 48. A track of 64 steps with nothing on doesn't lengthen the clip.
    const struct
    {
        int length;
        bool anyOn;
        int steps;
    } cases[] = { { 16, false, 16 }, { 64, false, 16 }, { 17, true, 32 },
                  { 33, true, 48 },  { 64, true, 64 },  { 1, true, 16 } };
    for (const auto& c : cases)
    {
        ClipState clip;
        clip.p.sequenceLength[3].store (c.length);
        if (c.anyOn)
            clip.on (3, 0);
        EXPECT_EQ (midiclip::clipLengthSteps (clip.p, midiclip::kAllTracks), c.steps) << c.length;
        EXPECT_EQ (midiclip::clipLengthSteps (clip.p, 3), c.steps) << c.length;
    }
    // With no step on at all the clip still lasts one bar, 16 * 240 = 3840 ticks.
    ClipState empty;
    int end = -1;
    EXPECT_TRUE (empty.notes (midiclip::kAllTracks, &end).empty());
    EXPECT_EQ (end, 3840);
}

TEST_F (Clip, TempoHasAFloorOfTwentyBpm)
{
    // The stored value is 60,000,000 / BPM, rounded: 90 gives 666,666.67 and so 666667. Below 20
    // BPM it stays at 3,000,000, which also covers a tempo of 0, where there is nothing to divide
    // by.
    const struct
    {
        double bpm;
        juce::uint32 micros;
    } cases[] = { { 120.0, 500000 }, { 20.0, 3000000 }, { 10.0, 3000000 }, { 0.0, 3000000 }, { 90.0, 666667 } };
    for (const auto& c : cases)
    {
        p.currentBpm.store (c.bpm);
        const auto bytes = midiclip::buildMidiClip (p, midiclip::kAllTracks);
        const auto* d = static_cast<const juce::uint8*> (bytes.getData());
        ASSERT_GT (bytes.getSize(), 29u);
        // The three tempo bytes, high byte first, follow 14 bytes of header, 8 of track head, one
        // of delta time and three that introduce the event: 26 in all.
        EXPECT_EQ ((juce::uint32) ((d[26] << 16) | (d[27] << 8) | d[28]), c.micros) << c.bpm;
    }
}
} // namespace

namespace
{
// Uses lstat so that a link reports on itself and not on its target. A path that can't be read
// gives 0, which never equals the expected 0700.
mode_t modeOf (const juce::File& f)
{
    struct stat info
    {
    };
    return ::lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

TEST (ClipFolder, PrivateFolderOfThisUserOnly)
{
    ScopedTempHome home;
    {
        // Without a runtime folder in the environment the clips go below the home folder's cache.
        // The scope ends before the variable is set to a real folder further down.
        ScopedEnvironmentVariable noRuntime ("XDG_RUNTIME_DIR", std::nullopt);
        const auto folder = midiclip::clipFolder();
        EXPECT_EQ (folder, home.home.getChildFile (".cache").getChildFile ("QUAV MIDI"));
        EXPECT_TRUE (folder.isDirectory());
        EXPECT_EQ (modeOf (folder), 0700u);
    }

    const auto runtime = home.root.getChildFile ("run");
    ASSERT_TRUE (runtime.createDirectory());
    ScopedEnvironmentVariable xdg ("XDG_RUNTIME_DIR", runtime.getFullPathName().toStdString());
    const auto expected = runtime.getChildFile ("QUAV MIDI");
    ASSERT_TRUE (expected.createDirectory());
    // The folder is opened with chmod because a mode given at creation would be narrowed by the
    // process's umask.
    ASSERT_EQ (::chmod (expected.getFullPathName().toRawUTF8(), 0777), 0);
    EXPECT_EQ (midiclip::clipFolder(), expected);
    EXPECT_EQ (modeOf (expected), 0700u) << "a folder open to others is closed first";

    // A link planted where the folder goes is not followed.
    ASSERT_TRUE (expected.deleteRecursively());
    const auto elsewhere = home.root.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    ASSERT_EQ (::symlink (elsewhere.getFullPathName().toRawUTF8(), expected.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (midiclip::clipFolder(), juce::File());
    const auto refused = midiclip::writeClipFile (midiclip::clipFolder(), "QUAV all tracks", juce::MemoryBlock (4));
    EXPECT_FALSE (refused.ok);
    EXPECT_EQ (refused.file, expected.getChildFile ("QUAV all tracks.mid")) << "the failure names the clip's path";
    // Nothing may have been written through the link into the folder it points to.
    EXPECT_FALSE (elsewhere.getChildFile ("QUAV all tracks.mid").exists());
    ASSERT_TRUE (expected.deleteFile());

    // A folder made first by another user is refused (only a superuser can stage this).
    ASSERT_TRUE (expected.createDirectory());
    // Passing -1 leaves the group alone. The skip comes last in the test, so the checks above have
    // already run for an ordinary user.
    if (::chown (expected.getFullPathName().toRawUTF8(), ::getuid() + 1, (gid_t)-1) != 0)
        GTEST_SKIP() << "changing a folder's owner needs a superuser";
    EXPECT_EQ (midiclip::clipFolder(), juce::File());
}

TEST (ClipFolder, WritesReplaceAnOlderClipAndNamesFollowTheSample)
{
    QUAVAudioProcessor p;
    quav::test::TempFolder folder;
    const auto older = folder.file ("QUAV T3.mid");
    // The old content is longer than the four new bytes, so writing over it without cutting the
    // file short would leave a tail and fail the comparison of the whole file.
    ASSERT_TRUE (older.replaceWithText ("an older and much longer clip than the new one"));
    const juce::MemoryBlock bytes ("MThd", 4);
    const auto written = midiclip::writeClipFile (folder.path(), midiclip::clipName (p, 2), bytes);
    ASSERT_TRUE (written.ok);
    EXPECT_EQ (written.file, older);
    juce::MemoryBlock back;
    ASSERT_TRUE (older.loadFileAsData (back));
    EXPECT_EQ (back, bytes);

    EXPECT_EQ (midiclip::clipName (p, midiclip::kAllTracks), "QUAV all tracks");
    // The second dot matters: the clip name ends at the first one, "kick", where dropping only the
    // extension would give "kick.01".
    const auto sample = folder.file ("kick.01.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (sample, 1, 44100.0, 441, quav::test::sine (100.0, 44100.0)));
    ASSERT_TRUE (p.loadTrackSample (6, sample.getFullPathName()));
    EXPECT_EQ (midiclip::clipName (p, 6), "QUAV T7 kick");
}
} // namespace

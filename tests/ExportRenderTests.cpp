// Guards the export's render passes against a wrong length (loop length, song end, tail,
// whole blocks), a song that cannot start still writing a file, stems judged or named
// wrongly, a stem pass that does not solo exactly its own track, and a cancelled pass that
// leaves files behind.
#include "panels/ExportFiles.h"
#include "panels/ExportTexts.h"
#include "tests/ExportTestHelpers.h"

#include <thread>

using namespace quav;
using namespace quav::test;

// The expected length follows from the job: 4 cycles * 16 steps * 6000 frames = 384000 frames of
// music, plus a tail of 144000, makes 528000. That is 1031.25 blocks of 512, rounded up to 1032
// blocks = 528384 frames, or 11.008 s at 48 kHz. Counting the empty 64-step track would make the
// music four times as long.
TEST (ExportRender, FourLoopCyclesOfSixteenStepsGiveTheFixtureLengthAndDoneLine)
{
    ExportFixture f;
    f.loadHit (0);
    f.setSteps (0, 16, { 0, 4, 8, 12 });
    f.setSteps (1, 64, {}); // longer, but no step on: ignored
    auto job = f.loopJob (4);
    job.bpm = 120.0;
    job.sampleRate = 48000.0;

    const auto result = f.render (job);
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_DOUBLE_EQ (result.seconds, 11.008);
    EXPECT_EQ (exporttexts::done (result.seconds, 0), "DONE  |  0:11  |  MIX  |  DRAG BELOW INTO YOUR DAW");
    EXPECT_FLOAT_EQ (f.lastProgress, 1.0f);

    const auto wav = readWav (juce::File (result.mixFile));
    ASSERT_TRUE (wav.ok);
    EXPECT_EQ (wav.audio.getNumSamples(), 528384);
    EXPECT_EQ (wav.channels, 2);
    EXPECT_EQ (wav.bits, 24);
    EXPECT_EQ (wav.rate, 48000.0);
    // Only the 384000 frames of music are searched for a peak, so a file of the right length that
    // holds nothing but silence fails here.
    EXPECT_GT (wav.audio.getMagnitude (0, 0, 384000), 0.01f);
    EXPECT_EQ (juce::File (result.mixFile).getFileName(), "Test - MIX.wav");
}

TEST (ExportRender, LoopLengthFollowsTheLongestTrackWithAStepOn)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, bool>> tracks; // length, has a step on
        int steps;
    };
    const Case cases[] = {
        { "a longer empty track is ignored", { { 16, true }, { 64, false } }, 16 },
        { "the longest track with a step wins", { { 12, true }, { 32, true }, { 48, false } }, 32 },
        { "no step anywhere: the longest of all", { { 16, false }, { 40, false } }, 40 },
        { "lengths are clamped", { { 200, true } }, 64 },
    };
    for (const auto& c : cases)
    {
        ExportFixture f;
        // Every track is first cut to one empty step, so that a track the case does not list can
        // never be the longest.
        for (int t = 0; t < kNumTracks; ++t)
            f.setSteps (t, 1, {});
        for (size_t i = 0; i < c.tracks.size(); ++i)
        {
            const auto [length, on] = c.tracks[i];
            f.setSteps (static_cast<int> (i), length, {});
            // The step is switched on directly in the live pattern, at the track's first step,
            // because the length was set above with an empty list of steps.
            if (on)
                f.live.pattern[static_cast<size_t> (stepIndex (static_cast<int> (i), 0))].store (true);
        }
        EXPECT_EQ (offline::loopLengthSteps (f.live), c.steps) << c.what;
        // 16 steps at 120 BPM last 2 s.
        EXPECT_DOUBLE_EQ (offline::stepsToFrames (c.steps, 48000.0, 120.0), c.steps * 6000.0) << c.what;
    }
}

// Tempos are held between 20 and 999, and a value that is not a number becomes 120, since such a
// value would pass through plain comparisons and spoil each position computed from it.
TEST (ExportRender, TempoIsClampedOnceForPositionsAndPlayHead)
{
    const std::pair<double, double> cases[] = {
        { 5.0, 20.0 }, { 120.0, 120.0 }, { 5000.0, 999.0 }, { std::numeric_limits<double>::quiet_NaN(), 120.0 }
    };
    for (const auto& [given, used] : cases)
        EXPECT_EQ (offline::clampRenderBpm (given), used) << given;
    // One loop of 16 steps at a tempo below the floor lasts as long as at 20 BPM.
    EXPECT_DOUBLE_EQ (offline::stepsToFrames (16.0, 48000.0, 1.0), offline::stepsToFrames (16.0, 48000.0, 20.0));
}

namespace
{
// Scene `scene` as `length` steps with a hit on the first step of track 0.
void storeScene (ExportFixture& f, int scene, int length)
{
    // The scene is built in the live pattern and then stored, so the live pattern is overwritten
    // and keeps the last scene built. The other tracks get one empty step, which leaves track 0
    // alone to set the loop length.
    f.setSteps (0, length, { 0 });
    for (int t = 1; t < kNumTracks; ++t)
        f.setSteps (t, 1, {});
    f.live.storeScene (scene);
}

juce::int64 framesOfMix (const ExportResult& r)
{
    return readWav (juce::File (r.mixFile)).audio.getNumSamples();
}

juce::int64 wholeBlocks (double frames)
{
    return static_cast<juce::int64> (std::ceil (frames / 512.0)) * 512;
}
} // namespace

TEST (ExportRender, SongEndsWhereTheRenderSignalsIt)
{
    struct Case
    {
        const char* what;
        std::vector<std::pair<int, int>> scenes; // length, cycles
        bool loop;
        double musicFrames;
    };
    // A step at 120 BPM and 48 kHz lasts 6000 frames; the tail is 144000.
    const Case cases[] = {
        // Looping: the music ends when the list comes back to its first part.
        { "three looping parts", { { 16, 1 }, { 16, 1 }, { 16, 1 } }, true, 3 * 16 * 6000.0 },
        // Not looping: the last part plays its own loop length (32 steps), not the first one's.
        { "last part longer than the first", { { 16, 1 }, { 32, 2 } }, false, (16 + 2 * 32) * 6000.0 },
        { "last part shorter than the first", { { 32, 1 }, { 16, 3 } }, false, (32 + 3 * 16) * 6000.0 },
    };
    for (const auto& c : cases)
    {
        ExportFixture f;
        f.loadHit (0);
        std::vector<SongEntry> entries;
        for (size_t i = 0; i < c.scenes.size(); ++i)
        {
            storeScene (f, static_cast<int> (i), c.scenes[i].first);
            // Part i plays scene i for its number of cycles; the last field is the MORPH switch,
            // off here.
            entries.push_back ({ static_cast<int> (i), c.scenes[i].second, false });
        }
        f.live.setSongEntries (entries);
        f.live.songLoop.store (c.loop);
        auto job = f.loopJob();
        job.songMode = true;

        const auto result = f.render (job);
        ASSERT_TRUE (result.ok) << c.what << ": " << result.message;
        EXPECT_EQ (framesOfMix (result), wholeBlocks (c.musicFrames + 144000.0)) << c.what;
    }
}

TEST (ExportRender, EmptySongListIsBuiltFromTheUsedScenes)
{
    ExportFixture f;
    f.loadHit (0);
    for (int s = 0; s < 3; ++s)
        storeScene (f, s, 16);
    f.live.setSongEntries ({});
    auto job = f.loopJob();
    job.songMode = true;
    // The processor is made here and handed to the pass, so that it is still there afterwards and
    // its song list can be read. The pass has to fill the list in this processor; the live one
    // serves only to work out the expected entries.
    auto p = f.makeRenderProcessor (48000.0);
    const std::atomic<bool> noCancel { false };
    std::atomic<float> progress { 0.0f };
    const auto result = exportpass::renderPass (*p, job, noCancel, progress);
    ASSERT_TRUE (result.ok) << result.message;
    const auto expected = f.live.getDefaultSongEntries();
    ASSERT_EQ (expected.size(), 3u);
    EXPECT_EQ (p->getSongEntries(), expected);
}

TEST (ExportRender, SongThatCannotStartGivesTheMessageAndNoFile)
{
    ExportFixture f;
    f.loadHit (0);
    storeScene (f, 0, 16);
    // One part played twice is still one part, so with LOOP off the number of cycles does not make
    // it a song.
    f.live.setSongEntries ({ { 0, 2, false } });
    f.live.songLoop.store (false);
    auto job = f.loopJob();
    job.songMode = true;

    const auto result = f.render (job);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "The song needs at least two parts with saved Scenes (or one part with LOOP on).");
    EXPECT_FALSE (job.folder.exists()) << "a refused export writes nothing, not even its folder";
    EXPECT_TRUE (wavFilesIn (job.folder).isEmpty());

    // The same single part with LOOP on is a song.
    f.live.songLoop.store (true);
    // The same job is used again, so the refusal above must not have left anything that blocks a
    // later export to the same folder.
    const auto looped = f.render (job);
    EXPECT_TRUE (looped.ok) << looped.message;
}

TEST (ExportRender, SilenceThresholdIsInclusive)
{
    // 0.00001 is the limit itself and already counts as sounding, while 0.0000099 just below it
    // counts as silence.
    const std::pair<float, bool> cases[] = {
        { 0.0f, false }, { 0.0000099f, false }, { 0.00001f, true }, { 0.5f, true }
    };
    for (const auto& [peak, sounding] : cases)
        EXPECT_EQ (exportpass::isSounding (peak), sounding) << peak;
}

TEST (ExportRender, DryStemsOnlyForSoundingTracks)
{
    ExportFixture f;
    f.loadHit (0, "Kick.wav");
    f.loadHit (2, "Snare.soft.wav", 0.3f);
    // Track 1 plays a file of silence: it plays, but makes no sound.
    const auto quiet = f.temp.file ("Quiet.wav");
    // The file lasts a tenth of a second and its steps are on, so the track can only be left out
    // by its measured peak, not for lacking a sample or a pattern.
    writeAudioFile (quiet, 2, 48000.0, 4800, silence());
    ASSERT_TRUE (f.live.loadTrackSample (1, quiet.getFullPathName()));
    for (int t = 0; t < 3; ++t)
        f.setSteps (t, 16, { 0, 8 });
    auto job = f.loopJob (1);
    job.stems = true;
    job.stemsWithFx = false;
    job.name = "My Song";

    const auto result = f.render (job);
    ASSERT_TRUE (result.ok) << result.message;
    // Track indices count from zero but file names count from one, so index 2 becomes T03.
    EXPECT_EQ (result.soundingTracks, (std::vector<int> { 0, 2 }));
    ASSERT_EQ (result.stemFiles.size(), 2);
    EXPECT_EQ (juce::File (result.stemFiles[0]).getFileName(), "My Song - T01 Kick.wav");
    EXPECT_EQ (juce::File (result.stemFiles[1]).getFileName(), "My Song - T03 Snare.wav");
    EXPECT_EQ (wavFilesIn (job.folder).size(), 3); // the mix and two stems, nothing for track 2
}

TEST (ExportRender, StemNames)
{
    ExportSettings job;
    job.folder = juce::File::getSpecialLocation (juce::File::tempDirectory);
    struct Case
    {
        juce::String name;
        int track;
        juce::String sample;
        juce::String file;
    };
    // The cases cover, in order, a sample name cut at its dot, a track without a sample, an empty
    // song name replaced by QUAV, and characters not fit for file names, which are dropped and not
    // replaced: A/B becomes AB.
    const Case cases[] = {
        { "My Song", 2, "Snare.soft", "My Song - T03 Snare.wav" },
        { "My Song", 11, "", "My Song - T12.wav" },
        { "", 0, "Kick", "QUAV - T01 Kick.wav" },
        { "A/B", 15, "x:y", "AB - T16 xy.wav" },
    };
    for (const auto& c : cases)
    {
        job.name = c.name;
        EXPECT_EQ (exportfiles::stemFile (job, c.track, c.sample).getFileName(), c.file) << c.name;
    }
    job.name = "";
    EXPECT_EQ (exportfiles::mixFile (job).getFileName(), "QUAV - MIX.wav");
}

TEST (ExportRender, StemPassSolosExactlyItsOwnTrack)
{
    ExportFixture f;
    for (int t = 0; t < 3; ++t)
    {
        f.loadHit (t, "T" + juce::String (t) + ".wav");
        f.setSteps (t, 16, { 0 });
    }
    // The solos are put on the two tracks that are not wanted, so the pass must both clear these
    // and set the one for track 1. Adding its own solo alone would leave all three tracks in the
    // stem.
    f.live.solo[0].store (true);
    f.live.solo[2].store (true);
    auto job = f.loopJob (1);
    job.stemTrack = 1;

    auto p = f.makeRenderProcessor (48000.0);
    const std::atomic<bool> noCancel { false };
    std::atomic<float> progress { 0.0f };
    const auto result = exportpass::renderPass (*p, job, noCancel, progress);
    ASSERT_TRUE (result.ok) << result.message;
    // The solo switches are read from the processor that did the render, after the pass, so they
    // must still be in place at its end.
    for (int t = 0; t < kNumTracks; ++t)
        EXPECT_EQ (p->solo[static_cast<size_t> (t)].load(), t == 1) << t;
    ASSERT_EQ (result.stemFiles.size(), 1);
    EXPECT_EQ (juce::File (result.stemFiles[0]).getFileName(), "Test - T02 T1.wav");
    // A pass for one stem writes no mix and does not report which tracks sound; the mix pass does
    // that.
    EXPECT_TRUE (result.mixFile.isEmpty());
    EXPECT_TRUE (result.soundingTracks.empty());
}

TEST (ExportRender, SilentStemPassKeepsNoFile)
{
    ExportFixture f;
    f.loadHit (0);
    f.setSteps (0, 16, { 0 });
    auto job = f.loopJob (1);
    job.stemTrack = 5; // nothing on it
    const auto result = f.render (job);
    // A silent stem is a success with an empty list, not a failure, so the caller must look at
    // stemFiles before using an entry.
    ASSERT_TRUE (result.ok) << result.message;
    EXPECT_TRUE (result.stemFiles.isEmpty());
    EXPECT_TRUE (wavFilesIn (job.folder).isEmpty());
}

TEST (ExportRender, CancelledPassLeavesNoWav)
{
    for (const bool dry : { false, true })
    {
        ExportFixture f;
        f.loadHit (0);
        f.loadHit (1, "Two.wav");
        f.setSteps (0, 16, { 0, 4, 8, 12 });
        f.setSteps (1, 16, { 2 });
        // 64 cycles of 16 steps are 1024 steps, long enough for the cancel to arrive while the
        // pass is still writing.
        auto job = f.loopJob (64);
        job.stems = dry;
        job.stemsWithFx = false;

        auto p = f.makeRenderProcessor (48000.0);
        std::atomic<bool> cancel { false };
        std::atomic<float> progress { 0.0f };
        ExportResult result;
        // The two threads share cancel and progress, which are atomic. The result is a plain
        // object written by the render thread, so it may be read only after the join below.
        std::thread render ([&] { result = exportpass::renderPass (*p, job, cancel, progress); });
        while (progress.load() < 0.05f)
            std::this_thread::yield();
        // This check must come before the cancel: it proves that files existed, so the empty
        // folder at the end means they were removed and not that none were begun.
        EXPECT_FALSE (wavFilesIn (job.folder).isEmpty()); // files are being written
        cancel.store (true);
        render.join();

        EXPECT_FALSE (result.ok);
        EXPECT_EQ (result.message, "Cancelled");
        EXPECT_TRUE (wavFilesIn (job.folder).isEmpty()) << "dry stems " << dry;
        // Only the files are taken away; the folder that the pass made stays.
        EXPECT_TRUE (job.folder.isDirectory());
    }
}

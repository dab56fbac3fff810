// Guards stems with FX against holding more than their own track: a song whose scenes store
// their own solo switches (recalled at the start and at every part, or reached by MORPH)
// used to undo the stem pass's solo, so every stem came out as a copy of the mix. Each
// stem is rendered the way the export renders it (the mix pass first, then one pass per
// sounding track) and measured where each track's hits fall.
#include "tests/ExportTestHelpers.h"

using namespace quav;
using namespace quav::test;

namespace
{
// At 120 BPM and 48 kHz a step lasts 6000 frames; a hit sounds for 4000 frames.
constexpr int kStepFrames = 6000;
constexpr int kHitFrames = 4000;
constexpr int kSteps = 16;
const int kHitStep[] = { 0, 8 }; // track 0, track 1

float peakAt (const juce::AudioBuffer<float>& audio, int first)
{
    if (first + kHitFrames > audio.getNumSamples())
        return -1.0f;
    return std::max (audio.getMagnitude (0, first, kHitFrames), audio.getMagnitude (1, first, kHitFrames));
}

// Two tracks, track 0 on step 0 and track 1 on step 8 of 16. Scene A stores no solo (its
// recall clears the stem's solo); scene B stores track 0 soloed, so in the mix track 1 is
// silent in the second part, and a stem of track 1 must be too.
void makeTwoTrackSong (ExportFixture& f)
{
    for (int t = 0; t < 2; ++t)
    {
        f.loadHit (t, "Hit" + juce::String (t) + ".wav");
        f.setSteps (t, kSteps, { kHitStep[t] });
    }
    for (int t = 2; t < kNumTracks; ++t)
        f.setSteps (t, kSteps, {});
    f.live.storeScene (0);
    f.live.solo[0].store (true);
    f.live.storeScene (1);
    f.live.solo[0].store (false);
    // The first part MORPHs towards scene B.
    f.live.setSongEntries ({ { 0, 1, true }, { 1, 1, false } });
    f.live.songLoop.store (false);
}
} // namespace

TEST (ExportStems, EachStemWithFxHoldsOnlyItsOwnTrackInSongAndLoopMode)
{
    for (const bool song : { true, false })
    {
        SCOPED_TRACE (song ? "SONG" : "LOOP");
        ExportFixture f;
        makeTwoTrackSong (f);
        const std::array<bool, kNumTracks> soloBefore = [&f]
        {
            std::array<bool, kNumTracks> s {};
            for (int t = 0; t < kNumTracks; ++t)
                s[(size_t)t] = f.live.solo[(size_t)t].load();
            return s;
        }();

        auto job = f.loopJob (2);
        job.songMode = song;
        job.stems = true;
        job.stemsWithFx = true;
        const auto mix = f.render (job);
        ASSERT_TRUE (mix.ok) << mix.message;
        ASSERT_EQ (mix.soundingTracks, (std::vector<int> { 0, 1 }));

        // Two parts of 16 steps: in SONG mode the second is scene B, where track 1 is silent.
        const int loopFrames = kSteps * kStepFrames;
        for (const int k : mix.soundingTracks)
        {
            auto stemJob = job;
            stemJob.stemTrack = k;
            const auto stem = f.render (stemJob);
            ASSERT_TRUE (stem.ok) << stem.message;
            ASSERT_EQ (stem.stemFiles.size(), 1) << "T" << k + 1;
            const auto wav = readWav (juce::File (stem.stemFiles[0]));
            ASSERT_TRUE (wav.ok);
            for (int part = 0; part < 2; ++part)
                for (int t = 0; t < 2; ++t)
                {
                    const float peak = peakAt (wav.audio, part * loopFrames + kHitStep[t] * kStepFrames);
                    ASSERT_GE (peak, 0.0f) << "the stem is too short";
                    const bool soundsInMix = ! (song && part == 1 && t == 1);
                    const auto where = "stem T" + std::to_string (k + 1) + ", part " + std::to_string (part + 1) +
                                       ", T" + std::to_string (t + 1) + "'s hit";
                    if (t == k && soundsInMix)
                        EXPECT_GT (peak, 0.05f) << where;
                    else
                        EXPECT_LT (peak, 1.0e-4f) << where;
                }
        }

        for (int t = 0; t < kNumTracks; ++t)
            EXPECT_EQ (f.live.solo[(size_t)t].load(), soloBefore[(size_t)t])
                << "the live instrument's solo of T" << t + 1;
    }
}

// A second thread edits samples, slices, windows, pool slots, warp settings, roles and hits
// every 2 ms while the render plays a busy pattern at 256 frames. The render must stay
// finite and bounded, every edit must land whole, and the slice layout must be sound after
// each one. Run under ThreadSanitizer, this is the check that no edit touches render state
// outside the sample lock.

#include "RenderTestHelpers.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace quav;
using namespace quav::test;

namespace
{
// At this rate one 256-frame block is about 5.3 ms of audio. The generated files and the track
// audio use the same rate, so frame counts below convert to time directly.
constexpr double kRate = 48000.0;
constexpr int kBlock = 256;
constexpr int kEditedTrack = 4;

// Runs before the editor thread exists and before the first block. The step grid it fills then
// stays fixed, so later changes come from the edits alone.
void makeBusyPattern (QUAVAudioProcessor& p)
{
    for (int t = 0; t < 8; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        juce::AudioBuffer<float> audio (1 + t % 2, 6000 + 700 * t);
        // A fixed seed per track makes the noise the same on every run. Scaling keeps it within
        // -0.5 to 0.5.
        juce::Random random (40 + t);
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
                audio.setSample (c, i, (random.nextFloat() * 2.0f - 1.0f) * 0.5f);
        putTrackAudio (p, t, audio, kRate);
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (t, s));
            p.pattern[at].store (true);
            p.ratchets[at].store (s % 8 == 7 ? 3 : 1);
            // The edited track walks slices 0 to 7, so its steps keep addressing slices while the
            // layout changes under them. The other tracks store -1.
            p.sliceAddresses[at].store (t == kEditedTrack ? s % 8 : -1);
        }
        p.filterOn[ti].store (true);
        p.filterKind[ti].store (t % kNumFilterKinds);
        p.grainOn[ti].store (t % 2 == 0);
        p.setTrackParam (t, tpVolume, 0.2f);
        p.setTrackParam (t, tpSendEcho, 0.2f);
        p.setTrackParam (t, tpSendSpace, 0.2f);
        p.insert[ti * kInsertSlots].store (t + 1);
        p.ensureFxEngine (insertSlotIndex (t, 0), t + 1);
        p.poolMode[ti].store (t == 6 ? poolCycle : 0);
    }
    p.playing.store (true);
    p.resetOnStart.store (true);
}

// Sorted, inside the window, and no more than the count the mode allows.
void expectSoundSlices (QUAVAudioProcessor& p)
{
    // The starts and the window come from separate calls, so call this only while no other thread
    // edits, or the two could belong to different edits. An empty layout passes.
    const auto starts = p.getSliceStarts (kEditedTrack);
    const float a = p.getQuavStart (kEditedTrack), b = p.getQuavEnd (kEditedTrack);
    EXPECT_LE (starts.size(), static_cast<size_t> (kMaxSlices));
    for (size_t k = 0; k < starts.size(); ++k)
    {
        EXPECT_GE (starts[k], a - 1.0e-6f);
        EXPECT_LE (starts[k], b + 1.0e-6f);
        if (k > 0)
        {
            // Strictly less, so two slices at the same position fail as well as unsorted ones.
            EXPECT_LT (starts[k - 1], starts[k]);
        }
    }
}

// Deterministic in k: twelve kinds of edit take turns, and k also varies their arguments.
void editOnce (QUAVAudioProcessor& p, int k, const juce::File& longFile, const juce::File& poolFile)
{
    switch (k % 12)
    {
        case 0: p.setEvenSliceCount (kEditedTrack, k % 24 < 12 ? 32 : 8); break;
        case 1: p.setSliceMode (kEditedTrack, sliceTransient); break;
        case 2:
            // With k % 30 at most 29, the start stays at or below 0.145 and the end at or above
            // 0.7, so the two never cross. For k = 14 the window is 0.07 to 0.84.
            p.setQuavWindow (kEditedTrack, 0.005f * static_cast<float> (k % 30),
                             0.7f + 0.01f * static_cast<float> (k % 30));
            break;
        case 3: p.loadPoolSlot (1 + k % 3, poolFile.getFullPathName()); break;
        // k % 3 is constant inside this case, so the round number k / 12 steps the setting: k = 4,
        // 16 and 28 give 0, 1 and 2.
        case 4: p.setWarp (kEditedTrack, (k / 12) % 3); break;
        case 5: p.setWarpBeats (kEditedTrack, 8.0f + static_cast<float> (k % 5)); break;
        case 6: p.setTrackRole (k % kNumTracks, "role " + juce::String (k)); break;
        case 7: p.addFreeSlice (kEditedTrack, 0.1f + 0.003f * static_cast<float> (k % 200)); break;
        case 8: p.moveSlice (kEditedTrack, 1 + k % 4, 0.2f + 0.001f * static_cast<float> (k % 100)); break;
        case 9: p.triggerSlice (kEditedTrack, k % 8, 0.8f, 1.0f, k % 2 == 0, 0.0f); break;
        case 10: p.clearPoolSlot (1 + k % 3); break;
        default: p.triggerTrack (k % 8, 0.9f, 1.2f); break;
    }
    // Swaps the edited track's whole sample while it plays. The test waits for 300 edits, so this
    // happens at least twice, at k = 149 and 299.
    if (k % 150 == 149)
        p.loadTrackSample (kEditedTrack, longFile.getFullPathName());
    // Reads from the editor thread too. The results are dropped because only the concurrent access
    // matters.
    if (k % 40 == 20)
        juce::ignoreUnused (p.getWaveformPeaks (kEditedTrack, 200), p.getTrackRole (k % kNumTracks),
                            p.getSliceCount (kEditedTrack));
}
} // namespace

TEST (SampleLockStress, EditsEveryTwoMillisecondsWhileTheRenderPlays)
{
    const TempFolder folder;
    const auto longFile = folder.file ("long.wav");
    const auto poolFile = folder.file ("pool.wav");
    // Noise bursts every 100 ms: plenty of transients to slice by.
    const auto burstStarts = []
    {
        std::vector<int> at;
        // The last burst starts at frame 475200, inside the 480000-frame file. The count must
        // match the 100 levels passed to bursts.
        for (int i = 0; i < 100; ++i)
            at.push_back (i * 4800);
        return at;
    }();
    ASSERT_TRUE (writeAudioFile (longFile, 2, kRate, 480000, bursts (burstStarts, std::vector<float> (100, 0.8f))));
    ASSERT_TRUE (writeAudioFile (poolFile, 1, kRate, 12000, sine (440.0, kRate)));

    QUAVAudioProcessor p;
    p.prepareToPlay (kRate, kBlock);
    makeBusyPattern (p);
    // Replaces the noise that makeBusyPattern put on this track.
    ASSERT_TRUE (p.loadTrackSample (kEditedTrack, longFile.getFullPathName()));
    p.setSliceMode (kEditedTrack, sliceTransient);

    std::atomic<bool> stop { false };
    std::atomic<int> edits { 0 };
    // The lambda holds references to locals, so the thread must be joined before they go. An
    // ASSERT between here and the join could return early and destroy a joinable thread, which
    // ends the process.
    std::thread editor (
        [&]
        {
            for (int k = 0; ! stop.load(); ++k)
            {
                editOnce (p, k, longFile, poolFile);
                // Stored after the edit returns, so it counts finished edits.
                edits.store (k + 1);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    // At least two channels, because the scan below reads channels 0 and 1.
    juce::AudioBuffer<float> buffer (std::max (p.getTotalNumOutputChannels(), 2), kBlock);
    juce::MidiBuffer midi;
    float worst = 0.0f;
    bool finite = true;
    int blocks = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (2500);
    // Both limits must be met: 2.5 seconds and 300 edits. A slow run goes on until the edits are
    // done.
    while (std::chrono::steady_clock::now() < until || edits.load() < 300)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        midi.clear();
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < kBlock; ++i)
            {
                const float x = buffer.getSample (c, i);
                // Tracked apart from the peak: std::max keeps worst when x is NaN, so a NaN would
                // leave no trace there.
                finite = finite && std::isfinite (x);
                worst = std::max (worst, std::abs (x));
            }
        ++blocks;
    }
    stop.store (true);
    // From here on the test is single-threaded, so the checks see a settled state.
    editor.join();

    EXPECT_TRUE (finite);
    EXPECT_LT (worst, 1.0f);
    EXPECT_GT (p.masterPeakL.load() + p.masterPeakR.load(), 0.0f) << "the busy pattern made no sound";
    EXPECT_GT (blocks, 100);
    expectSoundSlices (p);

    // Every posted hit is started by the render, and the queue ends empty.
    buffer.clear();
    // The editor may have posted a hit after the loop's last block, so one more block is needed to
    // drain the queue.
    p.processBlock (buffer, midi);
    EXPECT_EQ (p.playQueue.getNumWaiting(), 0);

    // The last edits of each kind stand whole.
    p.setEvenSliceCount (kEditedTrack, 16);
    p.setSliceMode (kEditedTrack, sliceGrid);
    EXPECT_EQ (p.getSliceCount (kEditedTrack), 16);
    expectSoundSlices (p);
    p.setTrackRole (3, "lead");
    EXPECT_EQ (p.getTrackRole (3), "lead");
}

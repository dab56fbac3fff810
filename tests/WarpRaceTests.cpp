// Guards the warp hand-over against data races: the worker thread swaps results in while
// the render plays the warped audio, and state-style sample loads happen meanwhile. Run in
// the ThreadSanitizer build, where any unguarded access is reported.
#include "RenderTestHelpers.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quav;

TEST (WarpRace, HandOversWhileTheRenderPlaysTheWarpedAudio)
{
    quav::test::TempFolder folder;
    const auto file = folder.file ("loop.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (file, 2, 44100.0, 11025, quav::test::sine (220.0, 44100.0)));

    QUAVAudioProcessor p;
    quav::test::FakePlayHead head;
    head.playing = true;
    p.setPlayHead (&head);
    p.prepareToPlay (44100.0, 256);
    ASSERT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
    quav::test::makeTrackPlain (p, 0);
    for (int s = 0; s < 16; ++s)
        p.pattern[static_cast<size_t> (s)] = true;
    p.setWarpBeats (0, 0.5f);
    p.setWarp (0, 2);
    p.setWarpBeats (1, 0.5f);
    p.setWarp (1, 1);

    // Another thread keeps loading a new sample into a second warped track, as a state load
    // or the browser would, so renders there keep being overtaken by new samples.
    std::atomic<bool> done { false };
    std::thread loader ([&]
    {
        juce::Random pause (4);
        while (! done.load())
        {
            p.loadTrackSample (1, file.getFullPathName());
            juce::Thread::sleep (50 + pause.nextInt (300)); // some renders finish, some are overtaken
        }
    });

    // Until three results have been handed over (each re-pitch restarts the worker's wait),
    // render blocks on this thread as the audio thread would.
    juce::AudioBuffer<float> buffer (std::max (p.getTotalNumOutputChannels(), 2), 256);
    juce::MidiBuffer midi;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 120000.0;
    int lastCount = 0;
    bool heardWarped = false;
    float pitchNow = 0.0f;
    while (p.warpHandOverCount.load() < 3 && juce::Time::getMillisecondCounterHiRes() < deadline)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        midi.clear();
        head.ppq += 256.0 / 44100.0 * 2.0;
        {
            const juce::ScopedLock lock (p.sampleLock);
            const auto& ts = p.trackSamples[0];
            heardWarped = heardWarped || (ts.voice.active && ts.voice.playedBuffer == &ts.warpedAudio);
        }
        if (const int count = p.warpHandOverCount.load(); count != lastCount)
        {
            lastCount = count;
            pitchNow += 1.0f;
            p.setTrackParam (0, tpPitch, pitchNow);
        }
    }
    done = true;
    loader.join();
    p.setPlayHead (nullptr);
    EXPECT_GE (p.warpHandOverCount.load(), 3);
    EXPECT_TRUE (heardWarped);
}

#include "SoundAnalysisBench.h"
#include "processor/PluginProcessor.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Renders a minute of a busy instrument and prints how long it took as a fraction of real
// time, the worst single block and the process's peak memory. Figures only; nothing here
// passes or fails. Sixteen tracks of short generated samples play every step; features
// that later join the render are switched on here so their cost shows up.
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr double kSeconds = 60.0;

void loadBusyInstrument (QUAVAudioProcessor& p)
{
    using namespace quav;
    juce::Random random (2024);
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        // Short decaying noise bursts and tones, mono and stereo, 50 to 350 ms.
        juce::AudioBuffer<float> audio (1 + t % 2, static_cast<int> (kRate * (0.05 + 0.02 * t)));
        for (int c = 0; c < audio.getNumChannels(); ++c)
            for (int i = 0; i < audio.getNumSamples(); ++i)
            {
                const float decay = std::exp (-6.0f * static_cast<float> (i) / static_cast<float> (audio.getNumSamples()));
                const float tone = std::sin (static_cast<float> (i) * 0.05f * static_cast<float> (t + 1));
                audio.setSample (c, i, decay * (t % 3 == 0 ? random.nextFloat() * 2.0f - 1.0f : tone));
            }
        {
            const juce::ScopedLock lock (p.sampleLock);
            auto& ts = p.trackSamples[ti];
            ts.audio = std::move (audio);
            ts.sampleRate = kRate;
            ts.transients = { 0.0f, 0.25f, 0.5f, 0.75f };
        }
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (t, s));
            p.pattern[at].store (true);
            p.ratchets[at].store (s % 8 == 7 ? 3 : 1);
            p.accents[at].store (s % 4 == 0);
            p.sliceAddresses[at].store (t % 4 == 1 ? s % 4 : -1);
        }
        p.loop[ti].store (t % 4 == 0);
        p.bleed[ti].store (t % 3 == 0);
        p.grainOn[ti].store (t % 4 == 2);
        p.setTrackParam (t, tpGrainMix, 0.5f);
        p.setTrackParam (t, tpGrainDensity, 4.0f);
        p.filterOn[ti].store (t % 2 == 1);
        p.setTrackParam (t, tpSendEcho, 0.2f);
        p.setTrackParam (t, tpSendSpace, 0.2f);
        p.setTrackParam (t, tpPan, static_cast<float> (t) / 7.5f - 1.0f);
        p.setTrackParam (t, tpVolume, 0.3f);
        // Every insert type on some track, both slots busy (ECHO and SPACE with their engines).
        const int firstInsert = t % 15 + 1;
        const int secondInsert = (t + 6) % 15 + 1;
        p.insert[ti * kInsertSlots].store (firstInsert);
        p.insert[ti * kInsertSlots + 1].store (secondInsert);
        p.ensureFxEngine (insertSlotIndex (t, 0), firstInsert);
        p.ensureFxEngine (insertSlotIndex (t, 1), secondInsert);
        p.setTrackParam (t, tpFx1Mix, 0.7f);
        p.setTrackParam (t, tpFx2Mix, 0.5f);

        // Modulation on every track: conditions, probabilities, swing and micro-timing, two
        // step locks per step, four recorded lanes and three LFOs with four destinations each.
        p.swing[ti].store (0.1f * static_cast<float> (t % 5));
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (t, s));
            p.conditions[at].store ((s + t) % 16);
            p.probabilities[at].store (s % 3 == 0 ? 0.7f : 1.0f);
            p.microtiming[at].store (0.05f * static_cast<float> (s % 5 - 2));
            p.chords[at].store (s % 16 == 8 ? 1 + t % 11 : 0);
            p.setStepLock (t, s, tpCutoff, 400.0f + 100.0f * static_cast<float> (s % 16));
            p.setStepLock (t, s, tpReso, 1.0f + 0.1f * static_cast<float> (s % 8));
        }
        for (int lane = 0; lane < 4; ++lane)
        {
            const int row = lane == 0 ? tpVolume : (lane == 1 ? tpPan : (lane == 2 ? tpSendEcho : tpGrainPos));
            for (int c = 0; c < 64; ++c)
                p.writeTrackLaneValue (t, row, p.getTrackParam (t, row) * (0.5f + 0.5f * std::sin (0.3f * c)),
                                       c * 0.25);
        }
        for (int lfo = 0; lfo < kLfosPerTrack; ++lfo)
        {
            LfoSettings s;
            s.wave = (t + lfo * 4) % 11;
            s.trig = (t + lfo) % 5;
            s.sync = lfo != 2;
            s.division = (t + lfo * 3) % 14;
            s.rate = 2.5f;
            s.fade = lfo == 1 ? -0.25f : 0.0f;
            for (size_t k = 0; k < s.design.size(); ++k)
                s.design[k] = std::sin (static_cast<float> (k));
            s.param = { tpCutoff, tpPan, tpFx1A, (t * 7 + lfo) % kNumTrackParams };
            s.depth = { 0.3f, 0.2f, 0.25f, 0.1f };
            p.setLfoSettings (t, lfo, s);
        }
    }
    // Master lanes on the echo, SPACE and master volume.
    for (const int row : { gpEchoFeedback, gpSpaceSize, gpMasterVolume })
        for (int c = 0; c < 32; ++c)
            p.writeGlobalLaneValue (row, p.getGlobalParam (row) * (0.8f + 0.2f * std::cos (0.4f * c)), 16, c * 0.5);
    // The master section fully on: ECHO and SPACE in the master slots, master EQ with both
    // cuts, GLUE, TAPE and TILT, and the analyser fed from the mix.
    auto fx = p.getFxSettings();
    fx.masterFxType = { 12, 13 };
    fx.masterEq[1] = 3.0f;
    fx.masterEq[5] = -2.0f;
    fx.masterEq[15] = 3.0f;
    fx.masterEq[17] = 2.0f;
    fx.masterGlue = 0.5f;
    fx.masterTape = 0.4f;
    fx.masterTilt = 0.6f;
    p.setFxSettings (fx);
    p.ensureMasterFxEngine (0, 12);
    p.ensureMasterFxEngine (1, 13);
    p.analyserTrack.store (-1);
    p.playing.store (true);
    p.resetOnStart.store (true);
}

long peakMemoryKilobytes()
{
    rusage usage {};
    getrusage (RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;

    const auto t0 = std::chrono::steady_clock::now();
    QUAVAudioProcessor processor;
    const auto t1 = std::chrono::steady_clock::now();
    processor.enableAllBuses();
    processor.prepareToPlay (kRate, kBlock);
    loadBusyInstrument (processor);

    juce::AudioBuffer<float> buffer (processor.getTotalNumOutputChannels(), kBlock);
    juce::MidiBuffer midi;
    const int blocks = static_cast<int> (kRate * kSeconds / kBlock);
    std::vector<double> blockTimes;
    blockTimes.reserve (static_cast<size_t> (blocks));
    const auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < blocks; ++i)
    {
        const auto b0 = std::chrono::steady_clock::now();
        buffer.clear();
        processor.processBlock (buffer, midi);
        blockTimes.push_back (std::chrono::duration<double> (std::chrono::steady_clock::now() - b0).count());
    }
    const auto t3 = std::chrono::steady_clock::now();
    const double worstBlock = *std::max_element (blockTimes.begin(), blockTimes.end());
    // The worst block on a shared machine is often another process's time slice; the
    // 99.9th percentile shows what the render itself needs at its slowest.
    std::sort (blockTimes.begin(), blockTimes.end());
    const double nearWorst = blockTimes[static_cast<size_t> (0.999 * static_cast<double> (blockTimes.size() - 1))];

    int hits = 0;
    for (const auto& count : processor.triggerCount)
        hits += count.load();

    const double renderSeconds = std::chrono::duration<double> (t3 - t2).count();
    const double blockSeconds = kBlock / kRate;
    std::printf ("construct: %.2f ms\n", std::chrono::duration<double, std::milli> (t1 - t0).count());
    std::printf ("render %.0f s at %.0f Hz / %d frames, 16 tracks, every step on with locks, lanes and LFOs, all effects on (%d voice starts)\n",
                 kSeconds, kRate, kBlock, hits);
    std::printf ("render time: %.5f of real time\n", renderSeconds / kSeconds);
    std::printf ("worst block: %.3f ms (%.4f of the block's %.3f ms)\n", worstBlock * 1000.0, worstBlock / blockSeconds,
                 blockSeconds * 1000.0);
    std::printf ("99.9th percentile block: %.3f ms (%.4f of the block)\n", nearWorst * 1000.0, nearWorst / blockSeconds);
    std::printf ("peak memory: %.1f MB\n", static_cast<double> (peakMemoryKilobytes()) / 1024.0);

    printSoundAnalysisFigures();
    return 0;
}

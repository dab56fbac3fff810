/*
 * Measures how long one sound file takes to read and analyse, and prints median and worst times. A
 * synthetic WAV is written once to a temporary file, then the same file goes through
 * quav::analyseFile on each run, with the wall clock and the thread's CPU clock read around the
 * call. The features left by the last run give the sound type named in the printout.
 */
#include "SoundAnalysisBench.h"

#include "browser/SoundFeatures.h"

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <vector>

namespace
{
// CPU time of this thread in ms: on a busy machine the wall time also counts other
// processes' time slices.
double threadCpuMs()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) * 1000.0 + static_cast<double> (t.tv_nsec) / 1.0e6;
}

constexpr double kRate = 44100.0;
constexpr int kSeconds = 6;
constexpr int kRuns = 20;

// A 6 s stereo WAV with a decaying tone, noise hits and a bass line, so that every measure
// of the analysis has work to do.
bool writeBenchFile (const juce::File& file)
{
    juce::WavAudioFormat wav;
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), kRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    // The writer owns the stream only once it has been created, so the pointer is let go after the
    // null check; on failure the unique_ptr still frees it.
    stream.release();

    const int frames = static_cast<int> (kRate) * kSeconds;
    juce::AudioBuffer<float> audio (2, frames);
    juce::Random random (7);
    for (int i = 0; i < frames; ++i)
    {
        const double t = i / kRate;
        // Seconds since the last half-second mark, so the noise burst restarts twice a second; 0.1
        // s in, its envelope is down to exp(-3), about 0.05.
        const double beat = std::fmod (t, 0.5);
        const float hit = static_cast<float> (std::exp (-beat * 30.0)) * (random.nextFloat() * 2.0f - 1.0f) * 0.3f;
        const float bass = 0.3f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 55.0 * t));
        audio.setSample (0, i, hit + bass);
        audio.setSample (1, i, 0.5f * hit + bass);
    }
    // The writer is destroyed on return, which completes the WAV before the caller reads it.
    return writer->writeFromAudioSampleBuffer (audio, 0, frames);
}
} // namespace

void printSoundAnalysisFigures()
{
    const juce::TemporaryFile temp (".wav");
    const auto file = temp.getFile();
    if (! writeBenchFile (file))
    {
        std::printf ("sound analysis: could not write the test file\n");
        return;
    }

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::vector<double> times, cpuTimes;
    quav::SoundFeatures features;
    for (int run = 0; run < kRuns; ++run)
    {
        const auto t0 = std::chrono::steady_clock::now();
        const double c0 = threadCpuMs();
        quav::analyseFile (formats, file, features);
        cpuTimes.push_back (threadCpuMs() - c0);
        times.push_back (std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - t0).count());
    }
    // Each list is sorted on its own, so the two medians may come from different runs; with 20
    // runs, index 10 is the upper of the middle pair.
    std::sort (times.begin(), times.end());
    std::sort (cpuTimes.begin(), cpuTimes.end());
    std::printf ("sound analysis of a %d s stereo %.1f kHz WAV (read and measured, typed %s), %d runs:\n", kSeconds,
                 kRate / 1000.0, quav::sampleTypeName (quav::classifyByFeatures (features)), kRuns);
    std::printf ("  wall time: median %.2f ms, worst %.2f ms\n", times[times.size() / 2], times.back());
    std::printf ("  cpu time:  median %.2f ms, worst %.2f ms\n", cpuTimes[cpuTimes.size() / 2], cpuTimes.back());
}

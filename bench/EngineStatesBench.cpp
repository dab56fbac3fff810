#include "processor/PluginProcessor.h"

#include <pthread.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

// The render's cost in four fixed states, each printed as a fraction of real time:
//   idle        power-on, no samples, transport stopped;
//   plain       sixteen tracks, a hit on every 16th, some ratchets, no filter or insert;
//   busy        plain plus the filter on every track, grains on half, two inserts per track
//               (every type), echo and SPACE sends;
//   contention  the worst 256-frame blocks of busy (99.9th percentile, as a fraction of
//               the block's duration) while a second thread edits slices, windows, pool
//               slots, warp and roles every 2 ms; printed beside the same figure without
//               the editing thread, which shows what the waiting adds.
// The first three are the median of five runs at 48 kHz with 512-frame blocks, printed
// as wall time and as the render thread's CPU time. Every render loop runs in the
// real-time class when the system allows it, as a host's audio thread does, so other
// processes' turns on a shared machine weigh less. Figures only; nothing here passes or
// fails.
namespace
{
using Clock = std::chrono::steady_clock;
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
constexpr int kSmallBlock = 256;
// Run length and count; a length given after the state's name makes one short run of it
// (and a warm-up as long), for an instruction counter such as callgrind.
double runSeconds = 8.0;
int runs = 5;
double warmUpSeconds = 1.0;

juce::AudioBuffer<float> makeHit (int track, int frames)
{
    juce::Random random (100 + track);
    juce::AudioBuffer<float> audio (1 + track % 2, frames);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < frames; ++i)
        {
            const float decay = std::exp (-5.0f * static_cast<float> (i) / static_cast<float> (frames));
            const float tone = std::sin (static_cast<float> (i) * 0.03f * static_cast<float> (track + 1));
            audio.setSample (c, i, decay * (track % 3 == 0 ? random.nextFloat() * 2.0f - 1.0f : tone));
        }
    return audio;
}

void putAudio (QUAVAudioProcessor& p, int track, juce::AudioBuffer<float> audio)
{
    const juce::ScopedLock lock (p.sampleLock);
    auto& ts = p.trackSamples[static_cast<size_t> (track)];
    ts.audio = std::move (audio);
    ts.sampleRate = kRate;
    ts.transients = { 0.0f, 0.25f, 0.5f, 0.75f };
    ++ts.audioGeneration;
    ts.sampleGeneration = quav::nextSampleGeneration();
}

void loadPlain (QUAVAudioProcessor& p)
{
    using namespace quav;
    for (int t = 0; t < kNumTracks; ++t)
    {
        putAudio (p, t, makeHit (t, static_cast<int> (kRate * (0.08 + 0.015 * t))));
        for (int s = 0; s < kNumSteps; ++s)
        {
            const auto at = static_cast<size_t> (stepIndex (t, s));
            p.pattern[at].store (true);
            p.ratchets[at].store (s % 8 == 7 ? 3 : 1);
        }
        p.setTrackParam (t, tpSendEcho, 0.0f);
        p.setTrackParam (t, tpSendSpace, 0.0f);
        p.setTrackParam (t, tpPan, static_cast<float> (t) / 7.5f - 1.0f);
        p.setTrackParam (t, tpVolume, 0.3f);
    }
    p.playing.store (true);
    p.resetOnStart.store (true);
}

void loadBusy (QUAVAudioProcessor& p)
{
    using namespace quav;
    loadPlain (p);
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        p.filterOn[ti].store (true);
        p.filterKind[ti].store (t % kNumFilterKinds);
        p.grainOn[ti].store (t % 2 == 0);
        p.setTrackParam (t, tpGrainMix, 0.5f);
        p.setTrackParam (t, tpGrainDensity, 4.0f);
        p.setTrackParam (t, tpSendEcho, 0.2f);
        p.setTrackParam (t, tpSendSpace, 0.2f);
        const int first = t % 15 + 1;
        const int second = (t + 7) % 15 + 1;
        p.insert[ti * kInsertSlots].store (first);
        p.insert[ti * kInsertSlots + 1].store (second);
        p.ensureFxEngine (insertSlotIndex (t, 0), first);
        p.ensureFxEngine (insertSlotIndex (t, 1), second);
        p.setTrackParam (t, tpFx1Mix, 0.6f);
        p.setTrackParam (t, tpFx2Mix, 0.4f);
    }
}

std::unique_ptr<QUAVAudioProcessor> makeProcessor (int block)
{
    auto p = std::make_unique<QUAVAudioProcessor>();
    p->prepareToPlay (kRate, block);
    return p;
}

// Puts the calling thread in the FIFO real-time class for its life, when permitted.
class RealTimeScope
{
public:
    RealTimeScope() noexcept
    {
        sched_param param {};
        param.sched_priority = sched_get_priority_min (SCHED_FIFO) + 10;
        granted = pthread_setschedparam (pthread_self(), SCHED_FIFO, &param) == 0;
    }
    ~RealTimeScope()
    {
        if (! granted)
            return;
        sched_param param {};
        pthread_setschedparam (pthread_self(), SCHED_OTHER, &param);
    }
    RealTimeScope (const RealTimeScope&) = delete;
    RealTimeScope& operator= (const RealTimeScope&) = delete;
    bool isGranted() const noexcept { return granted; }

private:
    bool granted = false;
};

// The calling thread's CPU time in seconds: unlike wall time, it leaves out the turns other
// processes take on a shared machine, so it compares two builds measured under load.
double threadCpuSeconds() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double> (now.tv_sec) + 1.0e-9 * static_cast<double> (now.tv_nsec);
}

// Seconds of wall time and of the thread's CPU time per second of audio.
struct Fractions
{
    double wall = 0.0, cpu = 0.0;
};

// `seconds` of rendering.
Fractions renderFraction (QUAVAudioProcessor& p, double seconds)
{
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), kBlock);
    juce::MidiBuffer midi;
    const int blocks = static_cast<int> (seconds * kRate / kBlock);
    const auto t0 = Clock::now();
    const double cpu0 = threadCpuSeconds();
    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        p.processBlock (buffer, midi);
        midi.clear();
    }
    const double audio = blocks * kBlock / kRate;
    return { std::chrono::duration<double> (Clock::now() - t0).count() / audio, (threadCpuSeconds() - cpu0) / audio };
}

// The medians of five runs, of wall time and of CPU time.
Fractions medianFraction (QUAVAudioProcessor& p)
{
    const RealTimeScope realTimeClass;
    renderFraction (p, warmUpSeconds); // warm-up: buffers, engines and caches
    std::vector<double> wall, cpu;
    for (int r = 0; r < runs; ++r)
    {
        const auto run = renderFraction (p, runSeconds);
        wall.push_back (run.wall);
        cpu.push_back (run.cpu);
    }
    std::sort (wall.begin(), wall.end());
    std::sort (cpu.begin(), cpu.end());
    return { wall[wall.size() / 2], cpu[cpu.size() / 2] };
}

void printFractions (const char* label, const Fractions& f)
{
    std::printf ("%-11s %.4f of real time (thread CPU time: %.4f)\n", label, f.wall, f.cpu);
}

juce::File writeLongSample (const juce::File& folder, const juce::String& name, double seconds)
{
    // Noise bursts every 120 ms over a quiet bed: many transients to score.
    const int frames = static_cast<int> (seconds * kRate);
    juce::AudioBuffer<float> audio (2, frames);
    juce::Random random (7);
    const int spacing = static_cast<int> (0.12 * kRate);
    for (int i = 0; i < frames; ++i)
    {
        const float env = std::exp (-30.0f * static_cast<float> (i % spacing) / static_cast<float> (spacing));
        const float x = (random.nextFloat() * 2.0f - 1.0f) * (0.02f + 0.8f * env);
        audio.setSample (0, i, x);
        audio.setSample (1, i, x * 0.9f);
    }
    auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (new juce::FileOutputStream (file), kRate, 2, 16, {}, 0));
    if (writer != nullptr)
        writer->writeFromAudioSampleBuffer (audio, 0, frames);
    return file;
}

// The edits a busy editor makes, one per call, round-robin.
void editOnce (QUAVAudioProcessor& p, int k, const juce::File& longFile, const juce::File& poolFile)
{
    const int track = 4;
    switch (k % 8)
    {
        case 0: p.setEvenSliceCount (track, (k / 8) % 2 == 0 ? 32 : 16); break;
        case 1: p.setSliceMode (track, quav::sliceTransient); break;
        case 2:
            p.setQuavWindow (track, 0.01f * static_cast<float> (k % 20), 0.8f + 0.01f * static_cast<float> (k % 20));
            break;
        case 3: p.loadPoolSlot (1 + k % 4, poolFile.getFullPathName()); break;
        case 4: p.setWarp (track, (k / 8) % 2); break;
        case 5: p.setWarpBeats (track, 16.0f + static_cast<float> (k % 3)); break;
        case 6: p.setTrackRole (k % quav::kNumTracks, "role " + juce::String (k)); break;
        default: p.addFreeSlice (track, 0.1f + 0.001f * static_cast<float> (k % 500)); break;
    }
    if (k % 400 == 399)
        p.loadTrackSample (track, longFile.getFullPathName());
}

// The 99.9th percentile block as a fraction of the deadline; `realTime` tells whether the
// render loop ran in the real-time class.
double contentionPercentile (bool withEdits, bool& realTime)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("quav-engine-bench");
    folder.createDirectory();
    const auto longFile = writeLongSample (folder, "long.wav", 60.0);
    const auto poolFile = writeLongSample (folder, "pool.wav", 2.0);

    auto p = makeProcessor (kSmallBlock);
    loadBusy (*p);
    p->loadTrackSample (4, longFile.getFullPathName());
    p->setSliceMode (4, quav::sliceTransient);
    p->sliceAddresses[static_cast<size_t> (quav::stepIndex (4, 3))].store (2);

    std::atomic<bool> stop { false };
    std::thread editor (
        [&]
        {
            for (int k = 0; withEdits && ! stop.load(); ++k)
            {
                editOnce (*p, k, longFile, poolFile);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    // A host renders on a real-time thread; so does this loop when the system allows it, so
    // that the figure shows the render and its waits rather than other processes' turns.
    const RealTimeScope realTimeClass;
    realTime = realTimeClass.isGranted();
    juce::AudioBuffer<float> buffer (p->getTotalNumOutputChannels(), kSmallBlock);
    juce::MidiBuffer midi;
    const int blocks = static_cast<int> (20.0 * kRate / kSmallBlock);
    std::vector<double> times;
    times.reserve (static_cast<size_t> (blocks));
    for (int i = 0; i < blocks; ++i)
    {
        const auto b0 = Clock::now();
        buffer.clear();
        p->processBlock (buffer, midi);
        midi.clear();
        times.push_back (std::chrono::duration<double> (Clock::now() - b0).count());
        // Paced a little faster than real time, so the editor thread keeps up its 2 ms edits.
        std::this_thread::sleep_for (std::chrono::microseconds (2000));
    }
    stop.store (true);
    editor.join();
    folder.deleteRecursively();

    std::sort (times.begin(), times.end());
    const double nearWorst = times[static_cast<size_t> (0.999 * static_cast<double> (times.size() - 1))];
    return nearWorst / (kSmallBlock / kRate);
}
} // namespace

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    // One state's name as the argument runs that state alone (for a profiler); a length in
    // seconds after it makes that one short run.
    const juce::String only = argc > 1 ? juce::String (argv[1]) : juce::String();
    const auto wanted = [&only] (const char* name) { return only.isEmpty() || only == name; };
    if (argc > 2)
    {
        runSeconds = std::clamp (juce::String (argv[2]).getDoubleValue(), 0.05, 60.0);
        warmUpSeconds = runSeconds;
        runs = 1;
    }

    if (wanted ("idle"))
    {
        auto p = makeProcessor (kBlock);
        printFractions ("idle:", medianFraction (*p));
    }
    if (wanted ("plain"))
    {
        auto p = makeProcessor (kBlock);
        loadPlain (*p);
        printFractions ("plain:", medianFraction (*p));
    }
    if (wanted ("busy"))
    {
        auto p = makeProcessor (kBlock);
        loadBusy (*p);
        printFractions ("busy:", medianFraction (*p));
    }
    if (wanted ("contention"))
    {
        bool realTime = false;
        std::printf ("contention: %.4f of the 256-frame deadline (99.9th percentile block)\n",
                     contentionPercentile (true, realTime));
        std::printf ("  the same without the editing thread: %.4f\n", contentionPercentile (false, realTime));
        std::printf ("  render loop in the real-time class: %s\n", realTime ? "yes" : "no");
    }
    return 0;
}

#include "panels/ExportRenderPass.h"
#include "processor/render/OfflineRender.h"
#include "processor/render/RenderHead.h"

#include <chrono>
#include <ctime>
#include <cmath>
#include <cstdio>

// Exports two sixteen-track patterns as the mix plus dry stems into a temporary folder and
// prints the export's speed as a multiple of real time, beside the speed of the bare
// processBlock calls over the same blocks on the same state: what the export adds is the
// difference. Figures only; nothing here passes or fails.
namespace
{
using Clock = std::chrono::steady_clock;
constexpr double kRate = 48000.0;
constexpr double kBpm = 120.0;
constexpr int kCycles = 32; // 16 steps at 120 BPM: 64 s of music, then the 3 s tail
constexpr int kBlock = quav::offline::kRenderBlockFrames;
constexpr int kRuns = 3;

void writeSample (const juce::File& file, int track)
{
    juce::AudioBuffer<float> audio (2, static_cast<int> (kRate * (0.08 + 0.01 * track)));
    juce::Random random (track + 1);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float decay = std::exp (-8.0f * static_cast<float> (i) / static_cast<float> (audio.getNumSamples()));
            const float tone = std::sin (static_cast<float> (i) * 0.03f * static_cast<float> (track + 1));
            audio.setSample (c, i, 0.5f * decay * (track % 3 == 0 ? random.nextFloat() * 2.0f - 1.0f : tone));
        }
    file.deleteFile();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (
        wav.createWriterFor (file.createOutputStream().release(), kRate, 2, 24, {}, 0));
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
}

void loadPattern (QUAVAudioProcessor& p, const juce::File& folder, bool busy)
{
    using namespace quav;
    for (auto& step : p.pattern)
        step.store (false);
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto ti = static_cast<size_t> (t);
        const auto file = folder.getChildFile ("Sample" + juce::String (t + 1) + ".wav");
        writeSample (file, t);
        p.loadTrackSample (t, file.getFullPathName());
        p.sequenceLength[ti].store (16);
        for (int s = 0; s < 16; ++s)
            p.pattern[static_cast<size_t> (stepIndex (t, s))].store (true);
        p.setTrackParam (t, tpVolume, 0.3f);
        if (! busy)
        {
            p.filterOn[ti].store (false);
            p.setTrackParam (t, tpSendEcho, 0.0f);
            p.setTrackParam (t, tpSendSpace, 0.0f);
            continue;
        }
        p.filterOn[ti].store (true);
        p.setTrackParam (t, tpCutoff, 800.0f + 300.0f * static_cast<float> (t));
        p.setTrackParam (t, tpSendEcho, 0.3f);
        p.setTrackParam (t, tpSendSpace, 0.3f);
        const int type = t % 15 + 1;
        p.insert[ti * kInsertSlots].store (type);
        p.insertOn[ti * kInsertSlots].store (true);
        p.ensureFxEngine (insertSlotIndex (t, 0), type);
        p.setTrackParam (t, tpFx1Mix, 0.6f);
    }
    if (busy)
    {
        auto fx = p.getFxSettings();
        fx.masterGlue = 0.5f;
        fx.masterTape = 0.4f;
        fx.masterTilt = 0.6f;
        p.setFxSettings (fx);
    }
}

// CPU time of the calling thread: the render thread's own work, without the file thread.
double threadCpuSeconds()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1.0e-9;
}

double seconds (Clock::duration d)
{
    return std::chrono::duration<double> (d).count();
}

// A processor that times its own processBlock calls: inside an export pass, the render
// thread's time between its first and last block outside them is what the export's loop
// adds, measured in the same run and so free of the machine's load moving between runs.
class TimedProcessor : public QUAVAudioProcessor
{
public:
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const auto start = Clock::now();
        if (blocks++ == 0)
            firstStart = start;
        QUAVAudioProcessor::processBlock (buffer, midi);
        lastEnd = Clock::now();
        spent += lastEnd - start;
    }
    using QUAVAudioProcessor::processBlock;

    Clock::duration spent {};
    Clock::time_point firstStart {}, lastEnd {};
    int blocks = 0;
};

// The same blocks the export renders, with nothing but the processBlock calls timed.
double bareProcessSeconds (const juce::MemoryBlock& state, double musicFrames, double totalFrames)
{
    QUAVAudioProcessor p;
    quav::offline::prepareProcessor (p, state, kRate);
    quav::RenderHead head;
    const quav::ScopedPlayHead attached (p, head);
    juce::AudioBuffer<float> buffer (p.getTotalNumOutputChannels(), kBlock);
    juce::MidiBuffer midi;
    Clock::duration spent {};
    for (juce::int64 d = 0; d < totalFrames; d += kBlock)
    {
        head.set (kBpm, static_cast<double> (d) / (60.0 * kRate / kBpm), d, static_cast<double> (d) < musicFrames);
        buffer.clear();
        midi.clear();
        const auto start = Clock::now();
        p.processBlock (buffer, midi);
        spent += Clock::now() - start;
    }
    return seconds (spent);
}

void benchPattern (const char* name, bool busy, bool stems, const juce::File& root)
{
    QUAVAudioProcessor live;
    loadPattern (live, root, busy);
    juce::MemoryBlock state;
    live.getStateInformation (state);

    quav::ExportSettings job;
    job.songMode = false;
    job.loopCycles = kCycles;
    job.stems = stems;
    job.stemsWithFx = false;
    job.bpm = kBpm;
    job.sampleRate = kRate;
    job.name = name;
    job.folder = root.getChildFile (name);

    // The fastest of a few runs of each, so a busy machine's pauses do not count as cost.
    double exportSeconds = 1.0e9, renderCpu = 1.0e9, bare = 1.0e9, audioSeconds = 0.0, loopAdds = 1.0e9,
           filesSeconds = 1.0e9;
    int stemCount = 0;
    const double musicFrames = kCycles * quav::offline::stepsToFrames (16.0, kRate, kBpm);
    for (int run = 0; run < kRuns; ++run)
    {
        TimedProcessor render;
        quav::offline::prepareProcessor (render, state, kRate);
        // A fresh folder per run, as every export makes one: replacing the files of the run
        // before would time the disk freeing them.
        job.folder = root.getChildFile (juce::String (name) + " " + juce::String (run));
        const std::atomic<bool> noCancel { false };
        std::atomic<float> progress { 0.0f };
        const auto start = Clock::now();
        const double cpuStart = threadCpuSeconds();
        const auto result = quav::exportpass::renderPass (render, job, noCancel, progress);
        renderCpu = std::min (renderCpu, threadCpuSeconds() - cpuStart);
        const double wall = seconds (Clock::now() - start);
        exportSeconds = std::min (exportSeconds, wall);
        const double loop = seconds (render.lastEnd - render.firstStart);
        loopAdds = std::min (loopAdds, (loop - seconds (render.spent)) / seconds (render.spent));
        filesSeconds = std::min (filesSeconds, wall - loop);
        if (! result.ok)
        {
            std::printf ("%-6s export failed: %s\n", name, result.message.toRawUTF8());
            return;
        }
        audioSeconds = result.seconds;
        stemCount = result.stemFiles.size();
        bare = std::min (bare, bareProcessSeconds (state, musicFrames, audioSeconds * kRate));
    }
    std::printf ("%-6s %5.1f s of audio, mix + %2d stems: export %6.1fx real time, bare processBlock %6.1fx, "
                 "export adds %5.1f %% (render thread's own CPU: %5.1f %%)\n"
                 "       in the same run: the render loop adds %4.1f %% to its own processBlock calls; opening "
                 "and closing the files takes %.0f ms\n",
                 name, audioSeconds, stemCount, audioSeconds / exportSeconds, audioSeconds / bare,
                 100.0 * (exportSeconds - bare) / bare, 100.0 * (renderCpu - bare) / bare, 100.0 * loopAdds,
                 1000.0 * filesSeconds);
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto root = juce::File::createTempFile ("quav-export-bench");
    root.createDirectory();
    benchPattern ("plain", false, true, root);
    benchPattern ("busy", true, true, root);
    // The same without stems: what the sixteen stem files cost.
    benchPattern ("plain", false, false, root);
    benchPattern ("busy", true, false, root);
    root.deleteRecursively();
    return 0;
}

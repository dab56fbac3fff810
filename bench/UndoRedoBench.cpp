#include "bench/BenchClock.h"
#include "editor/PluginEditor.h"
#include "editor/history/WholeStateHistory.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"
#include "state/SafeXml.h"
#include "state/StateReader.h"
#include "state/StateWriter.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

// Prints what one UNDO or REDO press costs on a busy project, from the press to the panel
// showing it: the step applied (the state restored and the views refreshed), the refresh
// tick that follows it, and one full repaint. Twenty whole-state steps (kit-like loads that
// give four tracks other samples and patterns each) are undone one press after the other and
// then redone. A press should be shown within a frame or two of the panel's 33 ms refresh,
// or quick presses queue up behind each other. Sixteen tracks with samples, locks, lanes
// and LFOs, thirty-two pool slots and sixteen scenes. Figures only; needs no window. The
// settings files go to a temporary home. QUAV_BENCH_CPU_TIME=1 times CPU instead of the
// wall clock.
namespace
{
using namespace quav;

constexpr int kSteps = 20;
constexpr int kFiles = 24;
constexpr int kPoolFilled = 32;
constexpr double kRate = 48000.0;
constexpr int kFrames = 2 * 48000;
constexpr double kFrameMs = 33.0;

// Two seconds of a stereo tone, one pitch per file, as a 24-bit WAV.
bool writeTone (const juce::File& file, int index)
{
    juce::AudioBuffer<float> audio (2, kFrames);
    const float step = 0.01f + 0.003f * (float)index;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < kFrames; ++i)
            audio.setSample (c, i, 0.5f * std::sin (step * (float)i) * std::exp (-0.00002f * (float)i));
    file.deleteFile();
    auto stream = file.createOutputStream();
    if (stream == nullptr)
        return false;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), kRate, 2, 24, {}, 0));
    if (writer == nullptr)
        return false;
    stream.release();
    return writer->writeFromAudioSampleBuffer (audio, 0, kFrames);
}

void fillBusyProject (QUAVAudioProcessor& p, const std::vector<juce::File>& files)
{
    for (int slot = 1; slot <= kPoolFilled; ++slot)
        p.loadPoolSlot (slot, files[(size_t)((slot - 1) % kFiles)].getFullPathName());
    std::vector<float> lane ((size_t)kLaneCells);
    for (int t = 0; t < kNumTracks; ++t)
    {
        p.loadTrackSample (t, files[(size_t)t].getFullPathName());
        for (int s = 0; s < kNumSteps; ++s)
        {
            p.pattern[(size_t)stepIndex (t, s)].store ((s + t) % 3 != 0);
            p.setStepLock (t, s, tpCutoff, 0.2f + 0.01f * (float)s);
            p.setStepLock (t, s, tpPan, -0.5f + 0.01f * (float)s);
        }
        for (size_t i = 0; i < lane.size(); ++i)
            lane[i] = 0.5f + 0.5f * std::sin (0.05f * (float)(i + (size_t)t));
        p.setTrackLane (t, 0, tpVolume, lane.data());
        p.setTrackLane (t, 1, tpPan, lane.data());
        LfoSettings lfo;
        lfo.param = { tpCutoff, tpPan, -1, -1 };
        lfo.depth = { 0.4f, 0.2f, 0.0f, 0.0f };
        for (int l = 0; l < kLfosPerTrack; ++l)
            p.setLfoSettings (t, l, lfo);
    }
    for (int scene = 0; scene < kNumScenes; ++scene)
    {
        for (int t = 0; t < kNumTracks; ++t)
            p.pattern[(size_t)stepIndex (t, scene)].store (scene % 2 == 0);
        p.storeScene (scene);
    }
}

// One whole-state step, as a kit load makes it: four tracks get other samples and patterns.
void makeStep (QUAVAudioProcessorEditor& e, QUAVAudioProcessor& p, const std::vector<juce::File>& files, int k)
{
    const auto before = history::recordStateBeforeReplacing (e);
    for (int i = 0; i < 4; ++i)
    {
        const int t = (k * 4 + i) % kNumTracks;
        p.loadTrackSample (t, files[(size_t)((k + i + kNumTracks) % kFiles)].getFullPathName());
        for (int s = 0; s < kNumSteps; ++s)
            p.pattern[(size_t)stepIndex (t, s)].store ((s + k) % 4 == 0);
        p.setTrackParam (t, tpCutoff, 400.0f + 100.0f * (float)k);
    }
    history::pushWholeStateStep (e, "KIT BUSY " + juce::String (k + 1), before);
}

struct Press
{
    double applied = 0.0, tick = 0.0, paint = 0.0;
    double total() const { return applied + tick + paint; }
};

Press press (QUAVAudioProcessorEditor& e, juce::Image& target, const std::function<void()>& key)
{
    Press r;
    auto start = benchNowMs();
    key();
    r.applied = benchNowMs() - start;
    start = benchNowMs();
    static_cast<juce::Timer&> (e).timerCallback();
    r.tick = benchNowMs() - start;
    start = benchNowMs();
    {
        juce::Graphics g (target);
        e.paintEntireComponent (g, true);
    }
    r.paint = benchNowMs() - start;
    return r;
}

double median (std::vector<double> v)
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

void report (const char* what, const std::vector<Press>& presses)
{
    std::vector<double> applied, tick, paint, total;
    for (const auto& r : presses)
    {
        applied.push_back (r.applied);
        tick.push_back (r.tick);
        paint.push_back (r.paint);
        total.push_back (r.total());
    }
    const auto over = [&total] (double ms)
    { return std::count_if (total.begin(), total.end(), [ms] (double t) { return t > ms; }); };
    std::printf (
        "%s x%zu: press to shown median %7.2f ms, worst %7.2f ms, all %8.1f ms; over one frame %ld, over two %ld\n",
        what, presses.size(), median (total), *std::max_element (total.begin(), total.end()),
        [&total]
        {
            double s = 0;
            for (double t : total)
                s += t;
            return s;
        }(),
        (long)over (kFrameMs), (long)over (2 * kFrameMs));
    std::printf ("    step applied median %7.2f ms (worst %7.2f), next tick %6.2f ms (worst %6.2f), repaint %6.2f ms\n",
                 median (applied), *std::max_element (applied.begin(), applied.end()), median (tick),
                 *std::max_element (tick.begin(), tick.end()), median (paint));
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("quav-undo-bench", "", false);
    folder.createDirectory();
    setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    setenv ("XDG_CONFIG_HOME", folder.getChildFile (".config").getFullPathName().toRawUTF8(), 1);

    std::vector<juce::File> files;
    for (int i = 0; i < kFiles; ++i)
    {
        files.push_back (folder.getChildFile ("tone" + juce::String (i) + ".wav"));
        if (! writeTone (files.back(), i))
        {
            std::printf ("could not write %s\n", files.back().getFullPathName().toRawUTF8());
            return 1;
        }
    }

    {
        QUAVAudioProcessor p;
        p.prepareToPlay (kRate, 512);
        fillBusyProject (p, files);
        std::unique_ptr<juce::AudioProcessorEditor> created (p.createEditor());
        auto& e = dynamic_cast<QUAVAudioProcessorEditor&> (*created);
        e.armHistory();
        for (int k = 0; k < kSteps; ++k)
            makeStep (e, p, files, k);
        juce::MemoryBlock state;
        p.getStateInformation (state);
        std::printf ("busy project: state of %zu bytes, %zu undo steps\n", state.getSize(), e.undoHistory.size());
        juce::Image target (juce::Image::RGB, e.getWidth(), e.getHeight(), true);

        for (int round = 0; round < 2; ++round)
        {
            std::vector<Press> undos, redos;
            for (int i = 0; i < kSteps; ++i)
                undos.push_back (press (e, target, [&e] { e.undoStep(); }));
            for (int i = 0; i < kSteps; ++i)
                redos.push_back (press (e, target, [&e] { e.redoStep(); }));
            std::printf ("round %d\n", round + 1);
            report ("UNDO", undos);
            report ("REDO", redos);
        }

        // What a press costs in its parts: the state written (and, apart, its whole XML built),
        // read (the text parsed, then the instrument's state replaced), and the views.
        std::vector<double> built, writes, parsed, replaced, refreshes;
        for (int i = 0; i < 10; ++i)
        {
            auto start = benchNowMs();
            const auto xml = state::createStateXml (p);
            built.push_back (benchNowMs() - start);
            start = benchNowMs();
            juce::MemoryBlock blob;
            state::writeStateBlob (p, blob);
            writes.push_back (benchNowMs() - start);
            start = benchNowMs();
            const auto root = state::parseStateBlobXml (blob.getData(), blob.getSize());
            parsed.push_back (benchNowMs() - start);
            start = benchNowMs();
            p.reuseLoadedSamples.store (true);
            state::readStateXml (p, *root, &blob);
            p.reuseLoadedSamples.store (false);
            replaced.push_back (benchNowMs() - start);
            start = benchNowMs();
            e.refreshAll();
            refreshes.push_back (benchNowMs() - start);
        }
        std::printf ("parts: state written %.2f ms (scenes as last written; the whole XML built anew %.2f ms), text "
                     "parsed %.2f ms, state replaced (samples kept) %.2f ms, every view refreshed %.2f ms\n",
                     median (writes), median (built), median (parsed), median (replaced), median (refreshes));
        p.editorBeingDeleted (&e);
        created.reset();
        p.releaseResources();
    }
    folder.deleteRecursively();
    return 0;
}

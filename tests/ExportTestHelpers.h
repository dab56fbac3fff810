/*
 * Drives a whole export inside a test. ExportFixture writes generated tones to a temporary folder,
 * loads them into a live processor and sets the steps; render then copies the live state into a
 * fresh processor and runs one pass on it. The files that pass leaves are found with wavFilesIn
 * and decoded with readWav. Load samples and set steps before calling render, because each render
 * takes its own snapshot of the live state.
 */
#pragma once

// Fixtures for the export tests: a live instrument with generated samples on disk (an
// export reloads the state, so samples must be real files), one render pass run the way
// the export thread runs it, and WAV files read back.

#include "panels/ExportRecords.h"
#include "panels/ExportRenderPass.h"
#include "processor/render/OfflineRender.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

namespace quav::test
{
struct WavFile
{
    bool ok = false;
    int channels = 0;
    int bits = 0;
    double rate = 0.0;
    juce::AudioBuffer<float> audio;
};

// The reader takes over the released stream, and the true flag deletes the stream if no reader can
// be made. On that path ok stays false, so check it before using the audio.
inline WavFile readWav (const juce::File& file)
{
    WavFile out;
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
    if (reader == nullptr)
        return out;
    out.ok = true;
    out.channels = static_cast<int> (reader->numChannels);
    out.bits = static_cast<int> (reader->bitsPerSample);
    out.rate = reader->sampleRate;
    out.audio.setSize (out.channels, static_cast<int> (reader->lengthInSamples));
    reader->read (&out.audio, 0, out.audio.getNumSamples(), 0, true, true);
    return out;
}

inline juce::Array<juce::File> wavFilesIn (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*.wav");
}

struct ExportFixture
{
    TempFolder temp;
    QUAVAudioProcessor live;

    // Every step is cleared first, so the notes in a test come from its own setSteps calls.
    ExportFixture()
    {
        live.prepareToPlay (48000.0, 512);
        for (auto& step : live.pattern)
            step.store (false);
    }

    // A short stereo tone burst written to disk and loaded onto the track.
    void loadHit (int track, const juce::String& name = "Hit.wav", float amplitude = 0.5f)
    {
        const auto file = temp.file (name);
        const auto tone = sine (220.0 * (track + 1), 48000.0, amplitude);
        // The tone gives way to zeros after frame 4000 of 4800. Tracks differ in pitch: track 0
        // plays 220 Hz, track 1 440 Hz.
        writeAudioFile (file, 2, 48000.0, 4800, [tone] (int c, int i) { return i < 4000 ? tone (c, i) : 0.0f; });
        // A failed assertion leaves just this function; the calling test carries on.
        ASSERT_TRUE (live.loadTrackSample (track, file.getFullPathName()));
    }

    void setSteps (int track, int length, std::initializer_list<int> on)
    {
        live.sequenceLength[static_cast<size_t> (track)].store (length);
        for (int s = 0; s < kNumSteps; ++s)
            live.pattern[static_cast<size_t> (stepIndex (track, s))].store (false);
        for (const int s : on)
            live.pattern[static_cast<size_t> (stepIndex (track, s))].store (true);
    }

    ExportSettings loopJob (int cycles = 1) const
    {
        ExportSettings job;
        job.songMode = false;
        job.loopCycles = cycles;
        job.folder = temp.file ("Exports").getChildFile ("Test");
        job.name = "Test";
        return job;
    }

    // The state travels as a blob, as in a saved project, and the XY drives are mirrored from the
    // live processor in a separate step after preparing.
    std::unique_ptr<QUAVAudioProcessor> makeRenderProcessor (double rate)
    {
        juce::MemoryBlock blob;
        live.getStateInformation (blob);
        auto p = std::make_unique<QUAVAudioProcessor>();
        offline::prepareProcessor (*p, blob, rate);
        offline::mirrorXyDrives (live, *p);
        return p;
    }

    ExportResult render (const ExportSettings& job, const std::atomic<bool>& cancel)
    {
        auto p = makeRenderProcessor (job.sampleRate);
        std::atomic<float> progress { 0.0f };
        auto result = exportpass::renderPass (*p, job, cancel, progress);
        // Kept after the pass so a test can check how far a finished or cancelled render got.
        lastProgress = progress.load();
        return result;
    }

    ExportResult render (const ExportSettings& job)
    {
        const std::atomic<bool> noCancel { false };
        return render (job, noCancel);
    }

    float lastProgress = 0.0f;
};
} // namespace quav::test

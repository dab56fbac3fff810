// Guards the export against rendering something other than what the instrument plays: the
// mix file must equal, after the writer's 24-bit conversion, a second processor rendering
// the same state block by block at the same positions, and each dry stem must equal its
// track's own output. With warped tracks and a running XY drive this fails when warp
// results or drive ticks follow the wall clock instead of the render.
#include "processor/render/RenderHead.h"
#include "tests/ExportTestHelpers.h"

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kBlock = 512;

// The main output and every track bus of a reference render, in the export's play-head steps.
struct Reference
{
    juce::AudioBuffer<float> main;
    std::vector<juce::AudioBuffer<float>> tracks;
};

Reference renderReference (ExportFixture& f, const ExportSettings& job, int frames, double musicFrames,
                           QUAVAudioProcessor** keep = nullptr, std::unique_ptr<QUAVAudioProcessor>* owner = nullptr)
{
    auto p = f.makeRenderProcessor (job.sampleRate);
    const std::atomic<bool> noCancel { false };
    EXPECT_TRUE (offline::settleWarp (*p, job.bpm, noCancel));
    RenderHead head;
    const ScopedPlayHead attached (*p, head);
    offline::RenderClock clock;

    Reference ref;
    ref.main.setSize (2, frames);
    ref.tracks.assign (kNumTracks, juce::AudioBuffer<float> (2, frames));
    const int channels = p->getTotalNumOutputChannels();
    juce::AudioBuffer<float> buffer (channels, kBlock);
    juce::MidiBuffer midi;
    const double framesPerBeat = 60.0 * job.sampleRate / job.bpm;
    for (int d = 0; d < frames; d += kBlock)
    {
        clock.advanceTo (*p, d * 1000.0 / job.sampleRate, noCancel);
        head.set (job.bpm, d / framesPerBeat, d, d < musicFrames);
        buffer.clear();
        midi.clear();
        p->processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            ref.main.copyFrom (c, d, buffer, c, 0, kBlock);
        for (int t = 0; t < kNumTracks; ++t)
        {
            const int first = p->getChannelIndexInProcessBlockBuffer (false, t + 1, 0);
            for (int c = 0; c < 2; ++c)
                ref.tracks[static_cast<size_t> (t)].copyFrom (c, d, buffer, first + c, 0, kBlock);
        }
    }
    if (owner != nullptr)
    {
        if (keep != nullptr)
            *keep = p.get();
        *owner = std::move (p);
    }
    return ref;
}

// The same samples as a 24-bit WAV file would hold them.
juce::AudioBuffer<float> through24Bit (const juce::AudioBuffer<float>& in, double rate)
{
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (new juce::MemoryOutputStream (bytes, false), rate, 2, 24, {}, 0));
        writer->writeFromAudioSampleBuffer (in, 0, in.getNumSamples());
    }
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (bytes, false), true));
    juce::AudioBuffer<float> out (2, static_cast<int> (reader->lengthInSamples));
    reader->read (&out, 0, out.getNumSamples(), 0, true, true);
    return out;
}

// The first block whose samples differ, −1 when all are equal.
int firstDifferentBlock (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumSamples() != b.getNumSamples())
        return 0;
    for (int i = 0; i < a.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            if (a.getSample (c, i) != b.getSample (c, i))
                return i / kBlock;
    return -1;
}

struct ExactCase
{
    const char* what;
    bool warp;
    bool drive;
};

class ExportExact : public ::testing::TestWithParam<ExactCase>
{
};
} // namespace

TEST_P (ExportExact, MixAndDryStemsEqualALiveRenderOfTheSameState)
{
    const auto c = GetParam();
    ExportFixture f;
    f.loadHit (0, "Kick.wav");
    f.loadHit (3, "Bell.wav", 0.4f);
    f.setSteps (0, 16, { 0, 4, 8, 12 });
    f.setSteps (3, 16, { 2, 7, 10 });
    f.live.setTrackParam (3, tpSendEcho, 0.5f);
    f.live.setTrackParam (3, tpSendSpace, 0.5f);
    if (c.warp)
    {
        f.live.setWarpBeats (3, 1.0f);
        f.live.setWarp (3, 1);
    }
    if (c.drive)
    {
        // Pad 1 drives two of its track's rows, on a shape that keeps moving.
        f.live.setXyPadsText ("0|0|1|5,6,0,0|5,6,7,57|0000|0,2,0.7");
        ASSERT_TRUE (f.live.startXyDrive (0, 0.5f, 0.5f, 0));
    }

    auto job = f.loopJob (2);
    job.bpm = 123.0;
    job.stems = true;
    job.stemsWithFx = false;
    const auto result = f.render (job);
    ASSERT_TRUE (result.ok) << result.message;
    const auto mix = readWav (juce::File (result.mixFile));
    ASSERT_TRUE (mix.ok);
    const int frames = mix.audio.getNumSamples();
    const double music = 2 * offline::stepsToFrames (16, job.sampleRate, job.bpm);

    std::unique_ptr<QUAVAudioProcessor> reference;
    QUAVAudioProcessor* ref = nullptr;
    const auto expected = renderReference (f, job, frames, music, &ref, &reference);
    ASSERT_GT (expected.main.getMagnitude (0, frames), 0.01f);
    if (c.warp)
    {
        EXPECT_GT (ref->warpHandOverCount.load(), 0) << "no warp result was made";
    }
    if (c.drive)
    {
        EXPECT_GT (ref->xyPads[0].phase, 0.0) << "the drive never ticked";
    }

    EXPECT_EQ (firstDifferentBlock (mix.audio, through24Bit (expected.main, job.sampleRate)), -1) << c.what;

    ASSERT_EQ (result.stemFiles.size(), 2);
    const int stemTracks[] = { 0, 3 };
    for (int i = 0; i < 2; ++i)
    {
        const auto stem = readWav (juce::File (result.stemFiles[i]));
        const auto& bus = expected.tracks[static_cast<size_t> (stemTracks[i])];
        EXPECT_EQ (firstDifferentBlock (stem.audio, through24Bit (bus, job.sampleRate)), -1)
            << c.what << ", stem of track " << stemTracks[i] + 1;
    }
}

INSTANTIATE_TEST_SUITE_P (Cases, ExportExact,
                          ::testing::Values (ExactCase { "plain", false, false }, ExactCase { "warped", true, false },
                                             ExactCase { "XY drive", false, true },
                                             ExactCase { "warped with XY drive", true, true }),
                          [] (const auto& test)
                          { return juce::String (test.param.what).removeCharacters (" ").toStdString(); });

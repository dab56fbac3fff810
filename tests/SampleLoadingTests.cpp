// Guards loading samples onto tracks: a refused load that still changed the track, a
// failed decode that silenced, renamed or re-windowed the track (or cleared its missing
// path) instead of leaving it exactly as it was, a hostile
// header that allocates gigabytes or kills the process, a FIFO that blocks the loader, DC
// left in or taken out at the wrong threshold, extra channels kept, transient markers at
// the wrong hop or gap, the window clamps, and a NaN or an infinity in a float file that
// spreads over the sample and on into "Main" for good.

#include "RenderTestHelpers.h"
#include "processor/samples/AudioDecoding.h"
#include "processor/PluginProcessor.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <limits>

using namespace quav::test;

namespace
{
constexpr double kRate = 44100.0;

struct SampleLoading : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor processor;

    juce::String writeSine (const juce::String& name, int frames = 4410, int channels = 1, double rate = kRate)
    {
        const auto f = temp.file (name);
        EXPECT_TRUE (writeAudioFile (f, channels, rate, frames, sine (441.0, rate)));
        return f.getFullPathName();
    }

    int frames (int track) { return processor.getTrackSampleFrames (track); }

    double rate (int track)
    {
        const juce::ScopedLock lock (processor.sampleLock);
        return processor.trackSamples[static_cast<size_t> (track)].sampleRate;
    }

    int channels (int track)
    {
        const juce::ScopedLock lock (processor.sampleLock);
        return processor.trackSamples[static_cast<size_t> (track)].audio.getNumChannels();
    }

    std::vector<float> transients (int track)
    {
        const juce::ScopedLock lock (processor.sampleLock);
        return processor.trackSamples[static_cast<size_t> (track)].transients;
    }

    float channelMean (int track, int channel)
    {
        const juce::ScopedLock lock (processor.sampleLock);
        const auto& audio = processor.trackSamples[static_cast<size_t> (track)].audio;
        double sum = 0.0;
        for (int i = 0; i < audio.getNumSamples(); ++i)
            sum += audio.getSample (channel, i);
        return static_cast<float> (sum / audio.getNumSamples());
    }
};
} // namespace

TEST_F (SampleLoading, RefusedLoadsLeaveTheTrackAsItWas)
{
    const auto good = writeSine ("good.wav", 5000);
    ASSERT_TRUE (processor.loadTrackSample (3, good));
    processor.setQuavWindow (3, 0.2f, 0.7f);
    processor.setTrackLiveMode (3, 2);
    const int ringFrames = frames (3);

    temp.file ("folder.wav").createDirectory();
    const auto fifo = temp.file ("pipe.wav");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);

    struct Case
    {
        const char* what;
        int track;
        juce::String path;
    };
    const Case cases[] = {
        { "track 16", 16, good },
        { "track -1", -1, good },
        { "empty path", 3, {} },
        { "folder", 3, temp.file ("folder.wav").getFullPathName() },
        { "missing file", 3, temp.file ("nothing.wav").getFullPathName() },
        { "relative path", 3, "good.wav" },
        { "FIFO named like audio", 3, fifo.getFullPathName() },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        EXPECT_FALSE (processor.loadTrackSample (c.track, c.path));
        EXPECT_EQ (processor.liveMode[3].load(), 2);
        EXPECT_EQ (frames (3), ringFrames);
        EXPECT_FLOAT_EQ (processor.getQuavStart (3), 0.2f);
        EXPECT_EQ (processor.getTrackSamplePath (3), good);
    }

    // The sample that waited aside is still the one that comes back.
    processor.setTrackLiveMode (3, 0);
    EXPECT_EQ (frames (3), 5000);
}

TEST_F (SampleLoading, FileThatDoesNotDecodeLeavesTheTrackAsItWas)
{
    const auto before = writeSine ("before.wav");
    ASSERT_TRUE (processor.loadTrackSample (0, before));
    processor.setQuavWindow (0, 0.3f, 0.6f);
    // Track 1 misses its sample, with the window it had.
    const juce::String gone ("/nowhere/old kit/Loop 90.wav");
    {
        const juce::ScopedLock lock (processor.sampleLock);
        processor.missingSamplePath[1] = gone;
    }
    processor.setQuavWindow (1, 0.3f, 0.7f);

    const auto text = temp.file ("loop.wav");
    ASSERT_TRUE (text.replaceWithText ("this is not audio"));
    const auto empty = temp.file ("empty.wav");
    ASSERT_TRUE (empty.create());
    for (const auto& junk : { text, empty })
    {
        SCOPED_TRACE (junk.getFileName());
        EXPECT_EQ (processor.loadTrackSampleFile (0, junk.getFullPathName()), quav::SampleLoadResult::decodeFailed);
        EXPECT_FALSE (processor.loadTrackSample (0, junk.getFullPathName()));
        EXPECT_EQ (processor.getTrackSamplePath (0), before);
        EXPECT_EQ (frames (0), 4410);
        EXPECT_FLOAT_EQ (processor.getQuavStart (0), 0.3f);
        EXPECT_FLOAT_EQ (processor.getQuavEnd (0), 0.6f);

        EXPECT_EQ (processor.loadTrackSampleFile (1, junk.getFullPathName()), quav::SampleLoadResult::decodeFailed);
        EXPECT_EQ (processor.getMissingSampleName (1), "Loop 90.wav");
        EXPECT_FLOAT_EQ (processor.getQuavStart (1), 0.3f);
        EXPECT_FLOAT_EQ (processor.getQuavEnd (1), 0.7f);
        const juce::ScopedLock lock (processor.sampleLock);
        EXPECT_TRUE (processor.trackSamples[1].path.isEmpty());
    }
    EXPECT_EQ (processor.loadTrackSampleFile (1, temp.file ("nothing.wav").getFullPathName()),
               quav::SampleLoadResult::refused);
    EXPECT_EQ (processor.loadTrackSampleFile (1, before), quav::SampleLoadResult::loaded);
    EXPECT_TRUE (processor.getMissingSampleName (1).isEmpty());
}

TEST_F (SampleLoading, HostileHeadersFailWithoutAllocating)
{
    struct Case
    {
        const char* what;
        int channels;
        juce::uint32 rate;
        int bits;
        juce::uint32 dataBytes;
    };
    // Each claims about 2^31 frames (8 GiB of float per channel) in a file of a few bytes.
    const Case cases[] = {
        { "mono 16-bit", 1, 44100, 16, 0xFFFFFFFEu },
        { "stereo 8-bit", 2, 44100, 8, 0xFFFFFFFEu },
        { "absurd rate", 1, 0x7FFFFFF0u, 16, 0xFFFFFFFEu },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto f = temp.file ("hostile.wav");
        writeHostileWav (f, c.channels, c.rate, c.bits, c.dataBytes, 64);

        EXPECT_FALSE (processor.loadTrackSample (1, f.getFullPathName()));
        EXPECT_EQ (frames (1), 0);
        EXPECT_EQ (processor.decodePoolSample (f.getFullPathName()), nullptr);
        EXPECT_EQ (processor.loadPoolSlot (1, f.getFullPathName()), false);
        EXPECT_FALSE (processor.loadPreviewSample (f.getFullPathName()));
    }
}

TEST_F (SampleLoading, CompressedClaimsHaveACeiling)
{
    // A compressed header says nothing the file size can check: claims above an hour at
    // 48 kHz are refused before any allocation; an honest claim loads.
    const auto f = temp.file ("claim.fake");
    ASSERT_TRUE (f.replaceWithText ("header"));

    processor.formatManager.registerFormat (new FakeFormat (48000.0, 0x7FFFFFFF), false);
    EXPECT_EQ (processor.loadTrackSampleFile (1, f.getFullPathName()), quav::SampleLoadResult::decodeFailed);
    EXPECT_EQ (frames (1), 0);

    processor.formatManager.clearFormats();
    processor.formatManager.registerFormat (new FakeFormat (0.0, 4800), false);
    EXPECT_TRUE (processor.loadTrackSample (1, f.getFullPathName()));
    EXPECT_EQ (frames (1), 4800);
    EXPECT_DOUBLE_EQ (rate (1), 44100.0); // a track takes 44.1 kHz for a reader without a rate
}

TEST_F (SampleLoading, TruthfulHeaderWithinTheFileStillLoads)
{
    // The size check must not refuse an honest file: 1000 frames of 16-bit stereo.
    const auto f = temp.file ("honest.wav");
    writeHostileWav (f, 2, 44100, 16, 4000, 4000);
    EXPECT_TRUE (processor.loadTrackSample (1, f.getFullPathName()));
    EXPECT_EQ (frames (1), 1000);
}

TEST_F (SampleLoading, ExtensionsAndFormats)
{
    struct Case
    {
        const char* name;
        int bits;
    };
    const Case cases[] = {
        { "upper.WAV", 24 }, { "long.wave", 24 }, { "float.wav", 32 }, { "a.aif", 24 },
        { "b.aiff", 16 },    { "c.flac", 24 },    { "d.ogg", 16 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto f = temp.file (c.name);
        ASSERT_TRUE (writeAudioFile (f, 1, kRate, 8000, sine (441.0, kRate), c.bits));
        ASSERT_TRUE (processor.loadTrackSample (2, f.getFullPathName()));
        EXPECT_EQ (frames (2), 8000);
        EXPECT_DOUBLE_EQ (rate (2), kRate);
        EXPECT_EQ (processor.getTrackSampleName (2), f.getFileNameWithoutExtension());
    }

    // MP3 has no encoder here; it is enough that the manager knows the format.
    EXPECT_NE (processor.formatManager.findFormatForFileExtension (".mp3"), nullptr);
    EXPECT_NE (processor.formatManager.findFormatForFileExtension (".ogg"), nullptr);
}

TEST_F (SampleLoading, FourChannelsKeepTheFirstTwo)
{
    const auto f = temp.file ("quad.wav");
    const float levels[] = { 0.1f, 0.2f, 0.4f, 0.8f };
    ASSERT_TRUE (writeAudioFile (f, 4, kRate, 4410, [&] (int c, int i) { return levels[c] * std::sin (0.0628f * i); }, 32));
    ASSERT_TRUE (processor.loadTrackSample (0, f.getFullPathName()));
    ASSERT_EQ (channels (0), 2);

    const juce::ScopedLock lock (processor.sampleLock);
    const auto& audio = processor.trackSamples[0].audio;
    EXPECT_NEAR (audio.getMagnitude (0, 0, audio.getNumSamples()), 0.1f, 0.002f);
    EXPECT_NEAR (audio.getMagnitude (1, 0, audio.getNumSamples()), 0.2f, 0.002f);
}

TEST_F (SampleLoading, LongFilesLoadWhole)
{
    // Ten minutes at 8 kHz: tracks have no duration cap of their own.
    const int tenMinutes = 8000 * 600;
    const auto f = temp.file ("long.wav");
    ASSERT_TRUE (writeAudioFile (f, 1, 8000.0, tenMinutes, silence(), 16));
    ASSERT_TRUE (processor.loadTrackSample (0, f.getFullPathName()));
    EXPECT_EQ (frames (0), tenMinutes);
}

TEST_F (SampleLoading, MeanRemovedOnlyAboveThreshold)
{
    struct Case
    {
        float offset;
        float expectedMean;
    };
    const Case cases[] = { { 0.001f, 0.0f }, { -0.001f, 0.0f }, { 0.0004f, 0.0004f }, { 0.0006f, 0.0f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.offset);
        const auto f = temp.file ("dc.wav");
        // 100 whole periods of a sine, so the mean is the offset alone; the right channel has none.
        ASSERT_TRUE (writeAudioFile (
            f, 2, kRate, 44100, [&] (int ch, int i) {
                const auto s = 0.25f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 100.0 * i / kRate));
                return ch == 0 ? s + c.offset : s;
            },
            32));
        ASSERT_TRUE (processor.loadTrackSample (0, f.getFullPathName()));
        EXPECT_NEAR (channelMean (0, 0), c.expectedMean, 0.00002f);
        EXPECT_NEAR (channelMean (0, 1), 0.0f, 0.00002f);
    }
}

namespace
{
const float kNonFiniteValues[] = { std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                                   std::numeric_limits<float>::quiet_NaN() };

// A 441 Hz float sine with one non-finite value at frame 1000 of the left channel.
SampleFunction sineWithOne (float bad)
{
    return [bad] (int channel, int frame) {
        if (channel == 0 && frame == 1000)
            return bad;
        return 0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * frame / kRate));
    };
}
} // namespace

// A float file may hold an infinity or a NaN. Every decoder turns it into 0 before the mean
// is taken, so it neither spreads over the sample nor reaches the voices; the rest of the
// sample stays as written.
TEST_F (SampleLoading, NonFiniteSamplesDecodeAsZero)
{
    using Load = std::function<juce::AudioBuffer<float> (const juce::String&)>;
    const struct
    {
        const char* loader;
        Load load;
    } loaders[] = {
        { "track", [&] (const juce::String& path) {
             EXPECT_TRUE (processor.loadTrackSample (0, path));
             const juce::ScopedLock lock (processor.sampleLock);
             return juce::AudioBuffer<float> (processor.trackSamples[0].audio);
         } },
        { "pool", [&] (const juce::String& path) {
             EXPECT_TRUE (processor.loadPoolSlot (1, path));
             const auto sample = processor.getPoolSample (1);
             return sample != nullptr ? juce::AudioBuffer<float> (sample->audio) : juce::AudioBuffer<float>();
         } },
        { "preview", [&] (const juce::String& path) {
             juce::AudioBuffer<float> copy;
             EXPECT_TRUE (processor.loadPreviewSample (path, &copy));
             return copy;
         } },
    };
    const auto expected = sineWithOne (0.0f);
    for (const float bad : kNonFiniteValues)
        for (const auto& l : loaders)
        {
            SCOPED_TRACE (juce::String (l.loader) + " " + juce::String (bad));
            const auto f = temp.file ("fault.wav");
            ASSERT_TRUE (writeAudioFile (f, 2, kRate, 4410, sineWithOne (bad), 32));
            const auto audio = l.load (f.getFullPathName());
            ASSERT_EQ (audio.getNumSamples(), 4410);
            for (int c = 0; c < audio.getNumChannels(); ++c)
                for (int i = 0; i < audio.getNumSamples(); ++i)
                    ASSERT_EQ (audio.getSample (c, i), expected (c, i)) << "channel " << c << " frame " << i;
        }
}

// One bad value in a loaded sample, hit with the shared echo and SPACE fed hard, must not
// silence "Main": the output stays finite and a clean hit on another track is heard.
TEST_F (SampleLoading, NonFiniteSampleLeavesMainPlaying)
{
    for (const float bad : kNonFiniteValues)
    {
        SCOPED_TRACE (bad);
        QUAVAudioProcessor p;
        p.prepareToPlay (kRate, 512);
        const auto f = temp.file ("fault.wav");
        ASSERT_TRUE (writeAudioFile (f, 2, kRate, 4410, sineWithOne (bad), 32));
        ASSERT_TRUE (p.loadTrackSample (0, f.getFullPathName()));
        quav::test::putTrackAudio (p, 1, quav::test::constantAudio (4410, 0.5f), kRate);
        for (const int track : { 0, 1 })
        {
            quav::test::makeTrackPlain (p, track);
            p.setTrackParam (track, quav::tpSendEcho, 1.0f);
            p.setTrackParam (track, quav::tpSendSpace, 1.0f);
        }

        p.startTrackHit (0, 1.0f, 1.0f);
        const auto first = quav::test::renderSamples (p, static_cast<int> (kRate), 512).main;
        p.startTrackHit (1, 1.0f, 1.0f);
        const auto second = quav::test::renderSamples (p, 4096, 512).main;

        for (const auto* part : { &first, &second })
            for (size_t i = 0; i < part->size(); ++i)
                ASSERT_TRUE (std::isfinite ((*part)[i])) << "sample " << i;
        float loudest = 0.0f;
        for (const float v : second)
            loudest = std::max (loudest, std::abs (v));
        EXPECT_GT (loudest, 0.1f) << "the clean hit is heard";
    }
}

TEST_F (SampleLoading, TransientMarkersFollowHopAndGap)
{
    // At 44.1 kHz the hop is 88 frames and markers stand at least 1323 frames apart.
    struct Case
    {
        const char* what;
        std::vector<int> hits;
        std::vector<int> expectedFrames;
    };
    const Case cases[] = {
        { "starts loud", { 0 }, { 0 } },
        { "two hits 20 ms apart give one marker", { 4410, 4410 + 882 }, { 4400 } },
        { "two hits 40 ms apart give two", { 4410, 4410 + 1764 }, { 4400, 6160 } },
        { "silence gives none", {}, {} },
    };
    const int n = 22050;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto f = temp.file ("hits.wav");
        ASSERT_TRUE (writeAudioFile (f, 1, kRate, n, bursts (c.hits, std::vector<float> (c.hits.size(), 0.9f)), 32));
        ASSERT_TRUE (processor.loadTrackSample (0, f.getFullPathName()));
        const auto markers = transients (0);
        ASSERT_EQ (markers.size(), c.expectedFrames.size());
        for (size_t k = 0; k < markers.size(); ++k)
            EXPECT_NEAR (markers[k], c.expectedFrames[k] / static_cast<float> (n - 1), 1.0e-6f);
    }
}

TEST (TransientDetector, GapScalesWithRate)
{
    // At 8 kHz the hop is 16 frames and the gap 240: hits 300 frames apart give two markers.
    juce::AudioBuffer<float> audio (1, 4000);
    audio.clear();
    for (int i = 0; i < 16; ++i)
    {
        audio.setSample (0, 1000 + i, 0.8f);
        audio.setSample (0, 1300 + i, 0.8f);
    }
    const auto markers = quav::findTransientMarkers (audio, 8000.0);
    ASSERT_EQ (markers.size(), 2u);
    EXPECT_NEAR (markers[0], 992.0f / 3999.0f, 1.0e-6f);
    EXPECT_NEAR (markers[1], 1296.0f / 3999.0f, 1.0e-6f);
}

TEST_F (SampleLoading, NewLoadReplacesEverythingOfTheOldSample)
{
    ASSERT_TRUE (processor.loadTrackSample (4, writeSine ("one.wav", 3000)));
    processor.setQuavWindow (4, 0.1f, 0.5f);
    processor.setSliceMode (4, 2);
    processor.slicePitch[4 * quav::kMaxSlices + 1].store (5.0f);
    {
        const juce::ScopedLock lock (processor.sampleLock);
        processor.missingSamplePath[4] = "/gone/old.wav";
    }

    ASSERT_TRUE (processor.loadTrackSample (4, writeSine ("two.wav", 6000)));
    EXPECT_EQ (frames (4), 6000);
    EXPECT_FLOAT_EQ (processor.getQuavStart (4), 0.0f);
    EXPECT_FLOAT_EQ (processor.getQuavEnd (4), 1.0f);
    EXPECT_FLOAT_EQ (processor.slicePitch[4 * quav::kMaxSlices + 1].load(), 0.0f);
    EXPECT_TRUE (processor.getMissingSampleName (4).isEmpty());

    // The slices are laid out again on the new sample's 0..1 window.
    const auto starts = processor.getSliceStarts (4);
    ASSERT_EQ (starts.size(), 16u);
    EXPECT_FLOAT_EQ (starts[1], 1.0f / 16.0f);

    const juce::ScopedLock lock (processor.sampleLock);
    EXPECT_EQ (processor.trackSamples[4].sliceMode, 0); // FREE falls back to GRID
    EXPECT_TRUE (processor.trackSamples[4].sliceFree.empty());
}

TEST_F (SampleLoading, WindowClamps)
{
    struct Case
    {
        const char* what;
        std::function<void (QUAVAudioProcessor&)> act;
        float start, end;
    };
    const Case cases[] = {
        { "start past end", [] (auto& p) { p.setQuavEnd (0, 0.5f); p.setQuavStart (0, 0.9f); }, 0.495f, 0.5f },
        { "end before start", [] (auto& p) { p.setQuavStart (0, 0.3f); p.setQuavEnd (0, 0.1f); }, 0.3f, 0.305f },
        { "negative start", [] (auto& p) { p.setQuavStart (0, -0.2f); }, 0.0f, 1.0f },
        { "end above one", [] (auto& p) { p.setQuavEnd (0, 3.0f); }, 0.0f, 1.0f },
        { "window either order", [] (auto& p) { p.setQuavWindow (0, 0.8f, 0.2f); }, 0.2f, 0.8f },
        { "window too narrow", [] (auto& p) { p.setQuavWindow (0, 0.5f, 0.5f); }, 0.5f, 0.505f },
        { "empty window at the end", [] (auto& p) { p.setQuavWindow (0, 1.0f, 1.0f); }, 1.0f, 1.0f },
        { "not a number", [] (auto& p) { p.setQuavWindow (0, NAN, 0.4f); p.setQuavStart (0, NAN); }, 0.0f, 0.4f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor.setQuavWindow (0, 0.0f, 1.0f);
        c.act (processor);
        EXPECT_NEAR (processor.getQuavStart (0), c.start, 1.0e-6f);
        EXPECT_NEAR (processor.getQuavEnd (0), c.end, 1.0e-6f);
    }

    EXPECT_FLOAT_EQ (processor.getQuavStart (20), 0.0f);
    EXPECT_FLOAT_EQ (processor.getQuavEnd (20), 1.0f);
}

TEST_F (SampleLoading, NamesTestTheFileOutsideTheLock)
{
    const auto path = writeSine ("kick.wav");
    ASSERT_TRUE (processor.loadTrackSample (5, path));
    EXPECT_EQ (processor.getTrackSampleName (5), "kick");
    EXPECT_EQ (processor.getTrackSamplePath (5), path);
    EXPECT_FALSE (processor.isTrackSampleFileGone (5));

    // A deleted file is still the track's sample while the track plays its audio, marked gone.
    ASSERT_TRUE (juce::File (path).deleteFile());
    EXPECT_EQ (processor.getTrackSampleName (5), "kick");
    EXPECT_EQ (processor.getTrackSamplePath (5), path);
    EXPECT_TRUE (processor.isTrackSampleFileGone (5));
    EXPECT_TRUE (processor.hasTrackSample (5));
    // Live input keeps the sample aside; it is still the track's.
    processor.setTrackLiveMode (5, 1);
    EXPECT_EQ (processor.getTrackSamplePath (5), path);
    processor.setTrackLiveMode (5, 0);
    processor.clearTrackSample (5);
    EXPECT_TRUE (processor.getTrackSamplePath (5).isEmpty());
    EXPECT_FALSE (processor.isTrackSampleFileGone (5));

    {
        const juce::ScopedLock lock (processor.sampleLock);
        processor.missingSamplePath[6] = "C:\\Samples\\Drums\\snare 2.wav";
    }
    EXPECT_EQ (processor.getMissingSampleName (6), "snare 2.wav");
    EXPECT_TRUE (processor.getMissingSampleName (7).isEmpty());
    EXPECT_TRUE (processor.getTrackSampleName (99).isEmpty());
}

TEST_F (SampleLoading, ClearTrackSampleEmptiesTheTrack)
{
    ASSERT_TRUE (processor.loadTrackSample (8, writeSine ("x.wav")));
    processor.setQuavWindow (8, 0.2f, 0.4f);
    processor.setEvenSliceCount (8, 8);
    processor.sequenceLength[8].store (32);

    processor.clearTrackSample (8);
    EXPECT_FALSE (processor.hasTrackSample (8));
    EXPECT_TRUE (processor.getTrackSamplePath (8).isEmpty());
    EXPECT_FLOAT_EQ (processor.getQuavStart (8), 0.0f);
    EXPECT_FLOAT_EQ (processor.getQuavEnd (8), 1.0f);
    EXPECT_EQ (processor.getSliceCount (8), 0);
    EXPECT_EQ (processor.sequenceLength[8].load(), 32);
    EXPECT_FLOAT_EQ (processor.playheadDisplay[8].load(), -1.0f);
}

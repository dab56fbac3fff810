// Guards MP3 files as encoders and taggers write them: files at the MPEG-2 and 2.5 rates
// (24, 22.05, 16, 12, 11.025 and 8 kHz), which no path loaded because the reader claimed
// twice their length and then failed to read it; real files the frame check refused (a
// second ID3v2 tag, a few hundred bytes of something else before the first frame, a file
// that begins inside a frame); the encoder's delay and padding kept as silence, so an MP3
// hit sounded 25 ms late and ran long against the same hit as WAV, also in a file cut inside
// its last frame, whose tag then names more frames than it holds; and a file of variable bit
// rate whose tag names no frame count, cut to a guess of its length, or a count of 1,
// refused. Every file is made here by LAME from a WAV the test writes, and goes through
// every user of the opener: track load, POOL, preview, typing by sound and the sonic map.
// Junk stays refused.
#include "browser/SonicMapAnalysis.h"
#include "browser/SoundFeatures.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/AudioDecoding.h"
#include "processor/samples/MpegFrames.h"
#include "processor/samples/MpegReader.h"
#include "support/BestTime.h"
#include "support/Mp3Files.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
// A struck 1 kHz tone at full phase on its very first frame, dying away: its onset is frame 0.
SampleFunction hit (double rate)
{
    return [rate] (int, int i)
    {
        const double t = i / rate;
        return static_cast<float> (0.8 * std::cos (2.0 * juce::MathConstants<double>::pi * 1000.0 * t) *
                                   std::exp (-t / 0.08));
    };
}

// The first frame of channel 0 above half the hit's level.
int onsetOf (const juce::AudioBuffer<float>& audio)
{
    for (int i = 0; i < audio.getNumSamples(); ++i)
        if (std::abs (audio.getSample (0, i)) > 0.4f)
            return i;
    return -1;
}

// How far `decoded` strays from `source` over the hit, relative to the hit's own level: near
// 0 when the two line up, above 1 when one is shifted against the other.
double mismatch (const juce::AudioBuffer<float>& decoded, const juce::AudioBuffer<float>& source)
{
    const int frames = std::min ({ decoded.getNumSamples(), source.getNumSamples(), 2000 });
    double difference = 0.0, level = 0.0;
    for (int i = 0; i < frames; ++i)
    {
        const double d = decoded.getSample (0, i) - source.getSample (0, i);
        difference += d * d;
        level += static_cast<double> (source.getSample (0, i)) * source.getSample (0, i);
    }
    return level > 0.0 ? std::sqrt (difference / level) : 99.0;
}

juce::AudioBuffer<float> trackAudio (QUAVAudioProcessor& p, int track, double& rate)
{
    const juce::ScopedLock lock (p.sampleLock);
    rate = p.trackSamples[static_cast<size_t> (track)].sampleRate;
    return p.trackSamples[static_cast<size_t> (track)].audio;
}

class Mp3Files : public ::testing::Test
{
protected:
    Mp3Files() { formats.registerBasicFormats(); }

    void SetUp() override
    {
        if (lameEncoder() == juce::File())
            GTEST_SKIP() << "the LAME encoder is not installed (scripts/install-deps.sh installs it)";
    }

    // The hit as a WAV of half a second and as an MP3 encoded from it.
    juce::File encodeHit (const juce::String& name, double rate, int channels, const juce::StringArray& options)
    {
        const auto wav = temp.file (name + ".wav");
        const auto mp3 = temp.file (name + ".mp3");
        EXPECT_TRUE (writeAudioFile (wav, channels, rate, static_cast<int> (rate / 2), hit (rate), 16));
        EXPECT_TRUE (encodeMp3 (wav, mp3, options)) << name;
        return mp3;
    }

    struct Taken
    {
        bool opened, track, pool, preview, typed, mapped;
        bool all() const { return opened && track && pool && preview && typed && mapped; }
        bool none() const { return ! (opened || track || pool || preview || typed || mapped); }
        // Which users took the file, for the failure message.
        std::string takers() const
        {
            std::string s;
            for (const auto& [taken, name] :
                 { std::pair { opened, "opener " }, std::pair { track, "track " }, std::pair { pool, "POOL " },
                   std::pair { preview, "preview " }, std::pair { typed, "typing " }, std::pair { mapped, "map " } })
                if (taken)
                    s += name;
            return "taken by: " + s;
        }
    };
    Taken takeEverywhere (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        SoundFeatures features;
        return { openAudioFileReader (formats, file) != nullptr,
                 processor.loadTrackSample (2, path),
                 processor.loadPoolSlot (7, path),
                 processor.loadPreviewSample (path, &previewCopy, &previewRate),
                 analyseFile (formats, file, features),
                 sonic::analyseMapFile (formats, file, {}).has_value() };
    }

    TempFolder temp;
    juce::AudioFormatManager formats;
    QUAVAudioProcessor processor;
    juce::AudioBuffer<float> previewCopy;
    double previewRate = 0.0;
};

TEST_F (Mp3Files, EveryMpegRateLoadsWithTheEncodedLengthAndTheHitAtFrameZero)
{
    const struct
    {
        const char* name;
        double rate;
        int channels;
        juce::StringArray options;
    } cases[] = {
        { "stereo 44k cbr", 44100.0, 2, { "-b", "128" } }, { "stereo 44k vbr", 44100.0, 2, { "-V", "2" } },
        { "stereo 24k", 24000.0, 2, { "-b", "96" } },      { "mono 22k", 22050.0, 1, { "-b", "64" } },
        { "mono 16k", 16000.0, 1, { "-b", "64" } },        { "mono 12k", 12000.0, 1, { "-b", "64" } },
        { "stereo 11k", 11025.0, 2, { "-b", "64" } },      { "mono 8k", 8000.0, 1, { "-b", "32" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto mp3 = encodeHit (c.name, c.rate, c.channels, c.options);
        const auto wav = mp3.withFileExtension ("wav");
        const int frames = static_cast<int> (c.rate / 2);

        const auto reader = openAudioFileReader (formats, mp3);
        ASSERT_NE (reader, nullptr);
        EXPECT_DOUBLE_EQ (reader->sampleRate, c.rate);
        EXPECT_EQ (static_cast<int> (reader->numChannels), c.channels);
        EXPECT_EQ (reader->lengthInSamples, frames) << "the encoder's delay and padding are trimmed";

        const auto t = takeEverywhere (mp3);
        EXPECT_TRUE (t.all()) << t.takers();
        double rate = 0.0;
        const auto decoded = trackAudio (processor, 2, rate);
        EXPECT_DOUBLE_EQ (rate, c.rate);
        EXPECT_EQ (decoded.getNumSamples(), frames);
        EXPECT_EQ (decoded.getNumChannels(), c.channels);
        ASSERT_NE (processor.getPoolSample (7), nullptr);
        EXPECT_EQ (processor.getPoolSample (7)->audio.getNumSamples(), frames);
        EXPECT_EQ (previewCopy.getNumSamples(), frames);
        EXPECT_DOUBLE_EQ (previewRate, c.rate);

        // Against the WAV it was encoded from, on the next track: the hit on the same frame.
        ASSERT_TRUE (processor.loadTrackSample (3, wav.getFullPathName()));
        double wavRate = 0.0;
        const auto source = trackAudio (processor, 3, wavRate);
        EXPECT_EQ (onsetOf (source), 0);
        EXPECT_LE (onsetOf (decoded), 1) << "the hit starts late";
        EXPECT_GE (onsetOf (decoded), 0);
        EXPECT_LT (mismatch (decoded, source), 0.35);
    }
}

TEST_F (Mp3Files, RealFilesWithTagsJunkOrACutLoadEverywhere)
{
    const auto mp3 = encodeHit ("hit", 44100.0, 2, { "-b", "128" });
    juce::MemoryBlock encoded;
    ASSERT_TRUE (mp3.loadFileAsData (encoded));
    const auto slice = [&encoded] (size_t from)
    { return juce::MemoryBlock (static_cast<const char*> (encoded.getData()) + from, encoded.getSize() - from); };
    const auto head = [&encoded] (size_t bytes) { return juce::MemoryBlock (encoded.getData(), bytes); };
    const auto junk = [] (int bytes)
    {
        juce::MemoryBlock block (static_cast<size_t> (bytes));
        juce::Random random (68);
        for (size_t i = 0; i < block.getSize(); ++i)
            block[i] = static_cast<char> (1 + random.nextInt (254));
        return block;
    };
    // MPEG-1 Layer III 128 kbit/s at 44.1 kHz: 417 or 418 bytes a frame.
    const auto cutStart = slice (417 + 150); // inside the second frame
    constexpr int kFrame = 1152, kWhole = 22050;

    const struct
    {
        const char* name;
        juce::Array<juce::MemoryBlock> parts;
        bool hitAtZero; // the first frame with its LAME tag is still there
        int fewestFrames, mostFrames;
    } cases[] = {
        { "two ID3v2 tags", { id3v2Tag ("Kick", 64), id3v2Tag ("Kick 2"), encoded }, true, kWhole, kWhole },
        { "junk first", { junk (300), encoded }, true, kWhole, kWhole },
        { "a tag, then junk", { id3v2Tag ("Kick"), junk (700), encoded }, true, kWhole, kWhole },
        // Two frames of 1152 are lost, and nothing names the delay any more.
        { "cut inside a frame", { cutStart }, false, kWhole - 3 * kFrame + 1, kWhole + 2 * kFrame - 1 },
        // A broken download: the tag names one frame more than the file holds. The delay it
        // names is still trimmed, and the frames that are there are kept.
        { "cut inside the last frame", { head (encoded.getSize() - 1) }, true, kWhole - 2 * kFrame, kWhole },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.file (juce::String (c.name) + ".mp3");
        ASSERT_TRUE (writeJoined (file, c.parts));
        const auto t = takeEverywhere (file);
        EXPECT_TRUE (t.all()) << t.takers();
        double rate = 0.0;
        const auto decoded = trackAudio (processor, 2, rate);
        EXPECT_DOUBLE_EQ (rate, 44100.0);
        EXPECT_GE (decoded.getNumSamples(), c.fewestFrames);
        EXPECT_LE (decoded.getNumSamples(), c.mostFrames);
        if (c.hitAtZero)
        {
            EXPECT_EQ (onsetOf (decoded), 0) << "the hit starts late";
            EXPECT_EQ (onsetOf (previewCopy), 0) << "the preview starts late";
        }
    }
}

TEST_F (Mp3Files, JunkAroundOrInPlaceOfFramesStaysRefusedWithNoSound)
{
    const auto mp3 = encodeHit ("hit", 44100.0, 1, { "-b", "128" });
    juce::MemoryBlock encoded;
    ASSERT_TRUE (mp3.loadFileAsData (encoded));
    juce::MemoryBlock noise (20000);
    juce::Random random (7);
    for (size_t i = 0; i < noise.getSize(); ++i)
        noise[i] = static_cast<char> (random.nextInt (256));

    const struct
    {
        const char* name;
        juce::Array<juce::MemoryBlock> parts;
    } cases[] = {
        { "noise behind two tags", { id3v2Tag ("Kick"), id3v2Tag ("Kick 2"), noise } },
        { "noise far longer than any cut, then frames", { noise, encoded } },
    };
    for (const auto& c : cases)
        for (const char* extension : { ".mp3", ".wav", ".aiff", ".flac", ".ogg" })
        {
            const auto file = temp.file (juce::String (c.name) + extension);
            SCOPED_TRACE (file.getFileName());
            ASSERT_TRUE (writeJoined (file, c.parts));
            processor.previewArmed.store (false);
            const auto t = takeEverywhere (file);
            EXPECT_TRUE (t.none()) << t.takers();
            EXPECT_FALSE (processor.previewArmed.load()) << "nothing is heard";
            EXPECT_EQ (processor.getTrackSampleFrames (2), 0);
        }
}

TEST_F (Mp3Files, MeasuringAStreamStopsWhenAskedAndNeverWalksBeyondAnyRealLength)
{
    const auto mp3 = encodeHit ("hit", 44100.0, 2, { "-b", "128" });
    EXPECT_NE (openAudioFileReader (formats, mp3, [] { return false; }), nullptr);
    EXPECT_EQ (openAudioFileReader (formats, mp3, [] { return true; }), nullptr) << "the walk did not stop";

    // The same frames, then zeros up to a size no stream within the length limit reaches
    // (sparse: the file takes no room on disk).
    const auto huge = temp.file ("huge.mp3");
    ASSERT_TRUE (mp3.copyFileTo (huge));
    std::error_code error;
    std::filesystem::resize_file (huge.getFullPathName().toStdString(),
                                  static_cast<std::uintmax_t> (kMaxMpegStreamBytes + 1024), error);
    ASSERT_FALSE (error);
    // Refused before it is walked: its open and load cost no more than those of the short
    // stream (each the best of a few taken in turn), where a walk of the whole file reads
    // thousands of times its bytes.
    test::BestTime hugeTime, shortTime;
    for (int run = 0; run < test::kTimedRuns; ++run)
    {
        shortTime.time (
            [&]
            {
                EXPECT_NE (openAudioFileReader (formats, mp3), nullptr);
                EXPECT_TRUE (processor.loadTrackSample (2, mp3.getFullPathName()));
            });
        hugeTime.time (
            [&]
            {
                EXPECT_EQ (openAudioFileReader (formats, huge), nullptr);
                EXPECT_FALSE (processor.loadTrackSample (2, huge.getFullPathName()));
            });
    }
    EXPECT_LT (hugeTime.seconds, 4.0 * shortTime.seconds)
        << "refused before it was walked: it took " << hugeTime.seconds << " s, the short stream " << shortTime.seconds
        << " s";
}

TEST_F (Mp3Files, AVbrFileWhoseTagNamesNoUsableFrameCountLoadsToItsLastFrame)
{
    // One second: the hit on frame 0 over a steady tone, at a variable bit rate, so that an
    // estimate from the file's size and its first frame falls far short of its real length.
    constexpr int kFrames = 44100, kFrame = 1152;
    const auto wav = temp.file ("vbr.wav");
    const auto hitSound = hit (44100.0);
    ASSERT_TRUE (writeAudioFile (
        wav, 2, 44100.0, kFrames,
        [&hitSound] (int c, int i)
        {
            return hitSound (c, i) +
                   0.3f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * i / 44100.0));
        },
        16));
    const auto mp3 = temp.file ("vbr.mp3");
    ASSERT_TRUE (encodeMp3 (wav, mp3, { "-V", "2" }));
    juce::MemoryBlock encoded;
    ASSERT_TRUE (mp3.loadFileAsData (encoded));
    const auto* bytes = static_cast<const juce::uint8*> (encoded.getData());

    // The Xing tag of the first frame: "Xing", its flags, then the frame count (flag 1).
    const auto* end = bytes + encoded.getSize();
    const char tagName[] = "Xing";
    const auto xing = static_cast<int> (std::search (bytes, end, tagName, tagName + 4) - bytes);
    ASSERT_EQ (xing, 4 + 32) << "an MPEG-1 stereo frame opens the file";
    ASSERT_EQ (bytes[0], 0xff);
    ASSERT_EQ (bytes[xing + 7] & 1, 1) << "the encoder named a count";
    // MPEG-1 Layer III at 44.1 kHz: 144 x bit rate / rate bytes, plus the padding byte.
    constexpr int kBitRates[] = { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 };
    const int firstFrameBytes = 144 * kBitRates[bytes[2] >> 4] * 1000 / 44100 + ((bytes[2] >> 1) & 1);
    ASSERT_GT (firstFrameBytes, xing + 160);

    const auto withCount = [&encoded, xing] (juce::uint32 count)
    {
        auto block = encoded;
        auto* b = static_cast<juce::uint8*> (block.getData());
        for (int i = 0; i < 4; ++i)
            b[xing + 8 + i] = static_cast<juce::uint8> (count >> (24 - 8 * i));
        return block;
    };
    // A valid tag without the count: the flag is cleared and the fields after it move up,
    // the frame keeping its length.
    const auto withoutCount = [&encoded, xing, firstFrameBytes]
    {
        auto block = encoded;
        auto* b = static_cast<juce::uint8*> (block.getData());
        b[xing + 7] &= 0xfe;
        std::memmove (b + xing + 8, b + xing + 12, static_cast<size_t> (firstFrameBytes - xing - 12));
        std::fill_n (b + firstFrameBytes - 4, 4, juce::uint8 { 0 });
        return block;
    };

    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        int fewestFrames, mostFrames;
    } cases[] = {
        { "as encoded", encoded, kFrames, kFrames },
        // The sound then ends where the frames end: the encoder's padding stays.
        { "frame count 0", withCount (0), kFrames, kFrames + kFrame },
        { "no frame count", withoutCount(), kFrames, kFrames + kFrame },
        { "frame count 1", withCount (1), kFrames, kFrames + kFrame },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.file (juce::String (c.name) + ".mp3");
        ASSERT_TRUE (writeJoined (file, { c.bytes }));
        const auto reader = openAudioFileReader (formats, file);
        ASSERT_NE (reader, nullptr);
        EXPECT_GE (reader->lengthInSamples, c.fewestFrames);
        EXPECT_LE (reader->lengthInSamples, c.mostFrames);

        const auto t = takeEverywhere (file);
        EXPECT_TRUE (t.all()) << t.takers();
        double rate = 0.0;
        const auto decoded = trackAudio (processor, 2, rate);
        EXPECT_GE (decoded.getNumSamples(), c.fewestFrames);
        EXPECT_LE (decoded.getNumSamples(), c.mostFrames);
        EXPECT_EQ (previewCopy.getNumSamples(), decoded.getNumSamples());

        // The encoder's delay is still trimmed: the hit lands on frame 0, as in the WAV.
        ASSERT_TRUE (processor.loadTrackSample (3, wav.getFullPathName()));
        double wavRate = 0.0;
        const auto source = trackAudio (processor, 3, wavRate);
        EXPECT_LE (onsetOf (decoded), 1) << "the hit starts late";
        EXPECT_GE (onsetOf (decoded), 0);
        EXPECT_LT (mismatch (decoded, source), 0.35);
    }
}

TEST (MpegFrameSearch, FindsTheFirstRunWithinTheSearchedStretchOnly)
{
    // MPEG-1 Layer III 128 kbit/s 44.1 kHz frames of 417 bytes.
    const auto frames = [] (int count)
    {
        std::vector<juce::uint8> bytes;
        for (int i = 0; i < count; ++i)
        {
            const juce::uint8 header[] = { 0xff, 0xfb, 0x90, 0xc0 };
            bytes.insert (bytes.end(), header, header + 4);
            bytes.resize (bytes.size() + 417 - 4, 0x55);
        }
        return bytes;
    };
    const auto after = [] (std::vector<juce::uint8> first, const std::vector<juce::uint8>& then)
    {
        first.insert (first.end(), then.begin(), then.end());
        return first;
    };
    const std::vector<juce::uint8> text (300, 'x');
    const std::vector<juce::uint8> zeros (100, 0);
    const std::vector<juce::uint8> farText (kMpegSearchBytes + 1, 'x');
    // The tail of a frame whose head was cut away: data, no header.
    const std::vector<juce::uint8> cutFrame (250, 0x55);

    const struct
    {
        const char* what;
        std::vector<juce::uint8> bytes;
        std::optional<size_t> start;
    } cases[] = {
        { "a run at the start", frames (6), size_t { 0 } },
        { "text, then a run", after (text, frames (6)), size_t { 300 } },
        { "zeros and text, then a run", after (after (zeros, text), frames (6)), size_t { 400 } },
        { "the end of a cut frame, then a run", after (cutFrame, frames (6)), size_t { 250 } },
        { "text, then three frames and text", after (after (text, frames (3)), text), std::nullopt },
        { "text only", after (text, text), std::nullopt },
        { "a run beyond the searched stretch", after (farText, frames (6)), std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ (findMpegFrameRun (c.bytes.data(), c.bytes.size(), static_cast<juce::int64> (c.bytes.size())),
                   c.start)
            << c.what;
}
} // namespace

// Guards the opener against files that are not audio and files that take long to open:
// text, pictures, programs and noise under every audio name played as loud noise (the MP3
// reader found "frames" in anything, and a UTF-16 byte-order mark passed for a frame
// header); decoded values far beyond any recording reached the outputs; and a WAV or AIFF
// followed by a million tiny chunks held whoever opened it for many seconds. Each refusal
// is paired with a real file of the same kind that still opens, and each file goes through
// every user of the opener: track load, POOL, preview, typing by sound and the sonic map.
#include "browser/SonicMapAnalysis.h"
#include "browser/SoundFeatures.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/AudioDecoding.h"
#include "processor/samples/ChunkList.h"
#include "processor/samples/MpegFrames.h"
#include "support/BestTime.h"
#include "support/HostileFiles.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <array>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 44100.0;

class StrictOpener : public ::testing::Test
{
protected:
    StrictOpener() { formats.registerBasicFormats(); }

    // What each user of the opener makes of `file`: true where it was taken.
    struct Taken
    {
        bool opened, track, pool, preview, typed, mapped;
    };
    Taken takeEverywhere (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        SoundFeatures features;
        return { openAudioFileReader (formats, file) != nullptr,
                 processor.loadTrackSample (2, path),
                 processor.loadPoolSlot (7, path),
                 processor.loadPreviewSample (path),
                 analyseFile (formats, file, features),
                 sonic::analyseMapFile (formats, file, {}).has_value() };
    }
    // `readable`: the container is sound and only its values are refused, after reading.
    void expectRefusedEverywhere (const juce::File& file, bool readable = false)
    {
        const auto t = takeEverywhere (file);
        EXPECT_EQ (t.opened, readable) << "opener";
        EXPECT_FALSE (t.track) << "track load";
        EXPECT_FALSE (t.pool) << "POOL";
        EXPECT_FALSE (t.preview) << "preview";
        EXPECT_FALSE (t.typed) << "typing by sound";
        EXPECT_FALSE (t.mapped) << "sonic map";
    }

    TempFolder temp;
    juce::AudioFormatManager formats;
    QUAVAudioProcessor processor;
};

TEST_F (StrictOpener, WhatIsNotAudioIsRefusedUnderEveryAudioName)
{
    const struct
    {
        NotAudio kind;
        const char* name;
    } contents[] = {
        { NotAudio::utf16Text, "notes" },
        { NotAudio::png, "photo" },
        { NotAudio::executable, "program" },
        { NotAudio::randomBytes, "noise" },
    };
    // A track that plays keeps playing what it played.
    const auto kept = temp.file ("kept.wav");
    ASSERT_TRUE (writeAudioFile (kept, 1, kRate, 4410, sine (441.0, kRate)));
    ASSERT_TRUE (processor.loadTrackSample (2, kept.getFullPathName()));
    for (const auto& c : contents)
        for (const char* extension : { ".wav", ".aiff", ".flac", ".ogg", ".mp3" })
        {
            const auto file = temp.file (juce::String (c.name) + extension);
            SCOPED_TRACE (file.getFileName());
            ASSERT_TRUE (writeNotAudio (file, c.kind));
            expectRefusedEverywhere (file);
        }
    EXPECT_EQ (processor.getTrackSamplePath (2), kept.getFullPathName());
    EXPECT_EQ (processor.getTrackSampleFrames (2), 4410);
}

TEST_F (StrictOpener, AnMpegFrameRunStillOpensWithOrWithoutATagAndUnderAnyName)
{
    const struct
    {
        const char* name;
        int frames;
        bool tag;
    } cases[] = {
        { "bare.mp3", 40, false },
        { "tagged.mp3", 40, true },
        { "mp3 named.wav", 40, true },
        { "three frames.mp3", 3, false }, // shorter than a run, but exactly the whole file
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = temp.file (c.name);
        ASSERT_TRUE (writeSilentMpegFrames (file, c.frames, c.tag));
        const auto reader = openAudioFileReader (formats, file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), juce::MP3AudioFormat().getFormatName());
        EXPECT_DOUBLE_EQ (reader->sampleRate, kRate);
        EXPECT_TRUE (processor.loadTrackSample (1, file.getFullPathName()));
        EXPECT_TRUE (processor.loadPreviewSample (file.getFullPathName()));
    }
}

TEST (MpegFrameRun, NeedsChainedFramesOfOneStream)
{
    // MPEG-1 Layer III 128 kbit/s 44.1 kHz: 417 bytes a frame.
    const auto frames = [] (int count, int mismatchAt = -1)
    {
        std::vector<juce::uint8> bytes;
        for (int i = 0; i < count; ++i)
        {
            // At `mismatchAt`, a 48 kHz header: another stream.
            const juce::uint8 rate = i == mismatchAt ? 0x94 : 0x90;
            const juce::uint8 header[] = { 0xff, 0xfb, rate, 0xc0 };
            bytes.insert (bytes.end(), header, header + 4);
            bytes.resize (bytes.size() + (i == mismatchAt ? 384 - 4 : 417 - 4), 0);
        }
        return bytes;
    };
    const auto withTail = [] (std::vector<juce::uint8> bytes, size_t extra)
    {
        bytes.resize (bytes.size() + extra, 0x41);
        return bytes;
    };
    const auto zerosFirst = [] (std::vector<juce::uint8> bytes)
    {
        bytes.insert (bytes.begin(), 300, 0);
        return bytes;
    };
    std::vector<juce::uint8> bom { 0xff, 0xfe, 'N', 0, 'o', 0, 't', 0, 'e', 0, 's', 0 };
    bom.resize (4000, 'x');

    const struct
    {
        const char* what;
        std::vector<juce::uint8> bytes;
        bool accepted;
    } cases[] = {
        { "a run of four", withTail (frames (4), 500), true },
        { "a long run", frames (40), true },
        { "zeros, then a run", zerosFirst (frames (6)), true },
        { "two frames that are the whole file", frames (2), true },
        { "a UTF-16 byte-order mark", bom, false },
        { "one frame, then text", withTail (frames (1), 3000), false },
        { "three frames, then text", withTail (frames (3), 3000), false },
        { "a change of rate inside the run", withTail (frames (5, 2), 500), false },
        { "one frame that is the whole file", frames (1), false },
    };
    for (const auto& c : cases)
        EXPECT_EQ (startsWithMpegFrameRun (c.bytes.data(), c.bytes.size(), static_cast<juce::int64> (c.bytes.size())),
                   c.accepted)
            << c.what;
}

TEST_F (StrictOpener, ValuesFarBeyondAnyRecordingAreRefusedAndLoudOnesKept)
{
    // 32-bit float WAVs: 1e6 is no recording; +12 dBFS is a hot one and must still load.
    const auto absurd = temp.file ("absurd.wav");
    ASSERT_TRUE (writeAudioFile (
        absurd, 1, kRate, 8820, [] (int, int i) { return i == 4000 ? 1.0e6f : 0.1f; }, 32));
    expectRefusedEverywhere (absurd, true);

    const auto hot = temp.file ("hot.wav");
    ASSERT_TRUE (writeAudioFile (hot, 1, kRate, 8820, sine (441.0, kRate, 4.0f), 32));
    const auto t = takeEverywhere (hot);
    EXPECT_TRUE (t.opened && t.track && t.pool && t.preview && t.typed && t.mapped);
    const auto pooled = processor.getPoolSample (7);
    ASSERT_NE (pooled, nullptr);
    EXPECT_NEAR (pooled->audio.getMagnitude (0, 0, pooled->audio.getNumSamples()), 4.0f, 0.01f);

    // The one check: non-finite values become 0, a value beyond +24 dBFS refuses the buffer.
    juce::AudioBuffer<float> audio (2, 4);
    audio.clear();
    audio.setSample (0, 1, std::numeric_limits<float>::quiet_NaN());
    audio.setSample (1, 2, kMaxDecodedMagnitude);
    EXPECT_TRUE (keepRealLevels (audio));
    EXPECT_EQ (audio.getSample (0, 1), 0.0f);
    audio.setSample (1, 3, -kMaxDecodedMagnitude * 1.01f);
    EXPECT_FALSE (keepRealLevels (audio));
}

TEST_F (StrictOpener, ThePreviewNeverSendsMoreThanFullScale)
{
    // A hot float file at the highest preview level: twice +12 dBFS before the ceiling.
    const auto hot = temp.file ("hot.wav");
    ASSERT_TRUE (writeAudioFile (hot, 2, kRate, 22050, sine (441.0, kRate, 4.0f), 32));
    processor.prepareToPlay (kRate, 512);
    processor.previewVolume.store (2.0f);
    ASSERT_TRUE (processor.loadPreviewSample (hot.getFullPathName()));

    juce::AudioBuffer<float> out (std::max (2, processor.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;
    float loudest = 0.0f;
    for (int block = 0; block < 8; ++block)
    {
        out.clear();
        processor.processBlock (out, midi);
        loudest = std::max ({ loudest, out.getMagnitude (0, 0, 512), out.getMagnitude (1, 0, 512) });
    }
    EXPECT_GT (loudest, 0.89f) << "the preview is heard, near full scale";
    EXPECT_LT (loudest, 1.0f);
    processor.releaseResources();
}

TEST_F (StrictOpener, AMillionTinyChunksIsRefusedAtOnceAndAFewStillOpen)
{
    for (const bool aiff : { false, true })
    {
        SCOPED_TRACE (aiff ? "AIFF" : "WAV");
        const auto hostile = temp.file (aiff ? "chunks.aiff" : "chunks.wav");
        ASSERT_TRUE (writeSoundWithTinyChunks (hostile, aiff, 1000000));
        // Six opens, each stopped at the chunk limit: they cost what the opens of a file just
        // over the limit cost (each the best of a few taken in turn), where walking the whole
        // list takes some two hundred and forty times as long.
        const auto justOver = temp.file (aiff ? "over.aiff" : "over.wav");
        ASSERT_TRUE (writeSoundWithTinyChunks (justOver, aiff, kMaxAudioFileChunks + 1));
        ASSERT_EQ (checkChunkList (justOver), ChunkListVerdict::tooManyChunks);
        BestTime million, overTheLimit;
        for (int run = 0; run < kTimedRuns; ++run)
        {
            overTheLimit.time ([&] { expectRefusedEverywhere (justOver); });
            million.time ([&] { expectRefusedEverywhere (hostile); });
        }
        EXPECT_LT (million.seconds, 4.0 * overTheLimit.seconds)
            << "a million chunks took " << million.seconds << " s, just over the limit " << overTheLimit.seconds
            << " s";
        EXPECT_EQ (checkChunkList (hostile), ChunkListVerdict::tooManyChunks);
        EXPECT_EQ (checkChunkList (hostile, [] { return true; }), ChunkListVerdict::stopped);

        const auto few = temp.file (aiff ? "few.aiff" : "few.wav");
        ASSERT_TRUE (writeSoundWithTinyChunks (few, aiff, 200));
        EXPECT_EQ (checkChunkList (few), ChunkListVerdict::plausible);
        const auto t = takeEverywhere (few);
        EXPECT_TRUE (t.opened && t.track && t.pool && t.preview && t.typed && t.mapped);
        EXPECT_EQ (processor.getTrackSampleFrames (2), 4410);
    }
}

TEST (ChunkList, LabelsThatWouldSwallowTheFileAreDamage)
{
    TempFolder temp;
    const auto file = temp.file ("labels.wav");
    ASSERT_TRUE (writeAudioFile (file, 1, kRate, 441, silence(), 16));
    juce::MemoryBlock bytes;
    ASSERT_TRUE (file.loadFileAsData (bytes));
    EXPECT_EQ (checkChunkList (file), ChunkListVerdict::plausible);

    // A LIST of cue labels whose one label is too short to hold its own cue number.
    juce::MemoryOutputStream out (bytes, true);
    out.write ("LIST", 4);
    out.writeInt (4 + 8 + 2);
    out.write ("adtl", 4);
    out.write ("labl", 4);
    out.writeInt (2);
    out.writeShort (0);
    out.flush();
    auto* data = static_cast<juce::uint8*> (bytes.getData());
    const auto riffSize = static_cast<juce::uint32> (bytes.getSize() - 8);
    for (int i = 0; i < 4; ++i)
        data[4 + i] = static_cast<juce::uint8> (riffSize >> (8 * i));
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    EXPECT_EQ (checkChunkList (file), ChunkListVerdict::damaged);
}
} // namespace

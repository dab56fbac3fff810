// Guards the one way audio files are opened: real audio under the extension of another
// format that no reader takes (or that a lenient decoder turns into noise), and files that
// must never be opened at all (a FIFO blocks whoever opens it, a link to /dev/zero never
// ends, a sparse file far larger than any sample), each refusal paired with a file that
// still reads. Then the same files through every user of the opener: tracks, the pool, the
// browser's preview and listening by sound.
#include "browser/SoundFeatures.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/AudioDecoding.h"
#include "support/HostileFiles.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cmath>

#include <unistd.h>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kFrames = 4410;

// The true format's name as its reader reports it.
juce::String formatNameOf (const juce::String& realExtension)
{
    if (realExtension == ".wav")
        return juce::WavAudioFormat().getFormatName();
    if (realExtension == ".aiff")
        return juce::AiffAudioFormat().getFormatName();
    if (realExtension == ".flac")
        return juce::FlacAudioFormat().getFormatName();
    return juce::OggVorbisAudioFormat().getFormatName();
}

struct LyingName
{
    const char* name;          // what the file is called
    const char* realExtension; // what it really is
};

class AudioFileOpener : public ::testing::Test
{
protected:
    AudioFileOpener() { formats.registerBasicFormats(); }

    juce::File lying (const LyingName& c, int channels = 1)
    {
        const auto file = temp.file (c.name);
        EXPECT_TRUE (writeAudioUnderWrongName (file, c.realExtension, channels, kRate, kFrames, sine (441.0, kRate)));
        return file;
    }

    TempFolder temp;
    juce::AudioFormatManager formats;
};

TEST_F (AudioFileOpener, RealAudioUnderAnotherFormatsExtensionReadsByItsContent)
{
    const LyingName cases[] = {
        { "aiff named.wav", ".aiff" }, { "wav named.aif", ".wav" },   { "flac named.wav", ".flac" },
        { "wav named.flac", ".wav" },  { "ogg named.wav", ".ogg" },   { "aiff named.wave", ".aiff" },
        { "wav named.ogg", ".wav" },   { "aiff named.mp3", ".aiff" }, { "wav named.mp3", ".wav" },
        { "honest.wav", ".wav" },      { "honest.aiff", ".aiff" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = lying (c);
        const auto reader = openAudioFileReader (formats, file);
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->getFormatName(), formatNameOf (c.realExtension))
            << "a lenient decoder must not claim a file whose first bytes name another format";
        EXPECT_DOUBLE_EQ (reader->sampleRate, kRate);
        EXPECT_NEAR (static_cast<double> (reader->lengthInSamples), kFrames, 2048.0);

        // The content is the sine that was written, not noise.
        juce::AudioBuffer<float> audio (1, 1000);
        ASSERT_TRUE (reader->read (&audio, 0, 1000, 0, true, false));
        const float expected =
            0.5f * static_cast<float> (std::sin (2.0 * juce::MathConstants<double>::pi * 441.0 * 25 / kRate));
        if (juce::String (c.realExtension) != ".ogg")
        {
            EXPECT_NEAR (audio.getSample (0, 25), expected, 0.002f);
        }
        EXPECT_GT (audio.getMagnitude (0, 0, 1000), 0.3f);
    }
}

TEST_F (AudioFileOpener, WhatIsNotAudioOrNotAPlainFileIsRefusedWithoutBlocking)
{
    const auto text = temp.file ("words.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio at all, just words in a file named like a sample"));
    const auto damaged = temp.file ("damaged.aif");
    {
        // An AIFF signature over garbage: the content names a format, which cannot read it.
        juce::FileOutputStream out (damaged);
        out.write ("FORM\0\0\0\x10"
                   "AIFF"
                   "garbagegarbage",
                   26);
    }
    const auto fifo = temp.file ("pipe.wav");
    ASSERT_TRUE (makeFifo (fifo));
    const auto zero = temp.file ("endless.wav");
    ASSERT_TRUE (makeLinkToZeroDevice (zero));
    const auto huge = temp.file ("huge.wav");
    {
        // A real WAV header at the start of a sparse file of 5 GB.
        writeHostileWav (huge, 2, 44100, 16, 4000, 4000);
        ASSERT_EQ (::truncate (huge.getFullPathName().toRawUTF8(), 5LL * 1024 * 1024 * 1024), 0);
    }
    const auto good = temp.file ("good.wav");
    ASSERT_TRUE (writeAudioFile (good, 1, kRate, kFrames, sine (441.0, kRate)));

    bool allRefused = false;
    EXPECT_TRUE (finishesWithin (10000, temp.path(),
                                 [&]
                                 {
                                     allRefused = true;
                                     for (const auto& f : { text, damaged, fifo, zero, huge, temp.path() })
                                         allRefused = allRefused && openAudioFileReader (formats, f) == nullptr;
                                 }));
    EXPECT_TRUE (allRefused);
    EXPECT_FALSE (isPlausibleAudioFile (fifo));
    EXPECT_FALSE (isPlausibleAudioFile (zero));
    EXPECT_FALSE (isPlausibleAudioFile (huge));
    EXPECT_TRUE (isPlausibleAudioFile (good));
    EXPECT_NE (openAudioFileReader (formats, good), nullptr);

    // A link to a real sample is the sample.
    const auto link = temp.file ("link.wav");
    ASSERT_TRUE (good.createSymbolicLink (link, true));
    EXPECT_NE (openAudioFileReader (formats, link), nullptr);
}

//==============================================================================
// Every reader of a user's file goes through the opener.
class LyingExtensionUsers : public AudioFileOpener
{
protected:
    QUAVAudioProcessor processor;
};

TEST_F (LyingExtensionUsers, TrackPoolAndPreviewPlayAnAiffNamedWav)
{
    const auto file = lying ({ "break.wav", ".aiff" }, 2);
    const auto path = file.getFullPathName();

    ASSERT_TRUE (processor.loadTrackSample (3, path));
    EXPECT_EQ (processor.getTrackSampleFrames (3), kFrames) << "the track must not be left silent";

    ASSERT_TRUE (processor.loadPoolSlot (5, path));
    const auto pooled = processor.getPoolSample (5);
    ASSERT_NE (pooled, nullptr);
    EXPECT_EQ (pooled->audio.getNumSamples(), kFrames);
    EXPECT_EQ (pooled->audio.getNumChannels(), 2);

    juce::AudioBuffer<float> copy;
    double rate = 0.0;
    ASSERT_TRUE (processor.loadPreviewSample (path, &copy, &rate));
    EXPECT_EQ (copy.getNumSamples(), kFrames);
    EXPECT_DOUBLE_EQ (rate, kRate);
    EXPECT_GT (copy.getMagnitude (0, 0, kFrames), 0.3f);
}

TEST_F (LyingExtensionUsers, AFifoOrAnEndlessLinkLoadsNothingAndReturns)
{
    const auto fifo = temp.file ("pipe.wav");
    ASSERT_TRUE (makeFifo (fifo));
    const auto zero = temp.file ("endless.wav");
    ASSERT_TRUE (makeLinkToZeroDevice (zero));
    ASSERT_TRUE (processor.loadPoolSlot (1, lying ({ "kept.wav", ".wav" }).getFullPathName()));
    const auto before = processor.getPoolSample (1);

    EXPECT_TRUE (finishesWithin (10000, temp.path(),
                                 [&]
                                 {
                                     for (const auto& f : { fifo, zero })
                                     {
                                         EXPECT_FALSE (processor.loadPoolSlot (1, f.getFullPathName()));
                                         EXPECT_FALSE (processor.loadPreviewSample (f.getFullPathName()));
                                     }
                                 }));
    EXPECT_EQ (processor.getPoolSample (1), before) << "the slot keeps its sample";
}

TEST_F (LyingExtensionUsers, ListeningHearsAnAiffNamedWavAndStillRefusesTheFifo)
{
    const auto file = temp.file ("mystery.wav");
    ASSERT_TRUE (
        writeAudioUnderWrongName (file, ".aiff", 1, kRate, static_cast<int> (3.0 * kRate), sine (100.0, kRate)));
    SoundFeatures features;
    ASSERT_TRUE (analyseFile (formats, file, features));
    EXPECT_NEAR (features.duration, 3.0f, 0.01f);
    EXPECT_EQ (classifyByFeatures (features), SampleType::bass) << "a steady 100 Hz sine of 3 s";

    const auto fifo = temp.file ("pipe.wav");
    ASSERT_TRUE (makeFifo (fifo));
    bool heard = true;
    EXPECT_TRUE (finishesWithin (10000, temp.path(), [&] { heard = analyseFile (formats, fifo, features); }));
    EXPECT_FALSE (heard);
}
} // namespace

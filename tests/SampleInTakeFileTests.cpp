// Guards the filing of SAMPLE IN takes against lost or damaged recordings: a free take must
// lose only its silent tail, a bar-length take nothing; names must follow the take (source,
// track, type, time) and never replace an older take; a take that cannot be written whole
// (a folder that cannot exist, a full disk) must leave no file and say where it failed.

#include "panels/SampleInTakeFiles.h"
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::samplein;

namespace
{
constexpr double kRate = 48000.0;

const juce::Time kWhen (2024, 4, 1, 21, 7, 45, 0, true); // 1 May 2024, local time

juce::AudioBuffer<float> takeWith (int frames, int soundFrames, float level = 0.5f)
{
    juce::AudioBuffer<float> audio (2, frames);
    audio.clear();
    for (int i = 0; i < soundFrames && i < frames; ++i)
    {
        // A decaying 1 kHz tone: enough for the listener to type it.
        const float v = level * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float)i / (float)kRate) *
                        std::exp (-(float)i / (float)(soundFrames / 4 + 1));
        audio.setSample (0, i, v);
        audio.setSample (1, i, -v);
    }
    return audio;
}

struct TempFolder
{
    juce::TemporaryFile temp;
    juce::File root = temp.getFile();
    TempFolder() { root.createDirectory(); }
    ~TempFolder() { root.deleteRecursively(); }
};

int wavCount (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*.wav").size();
}
} // namespace

TEST (SampleInTakeFiles, FreeTakesLoseOnlyTheirSilentTail)
{
    const int tail = (int)(0.02 * kRate);
    struct Case
    {
        const char* name;
        int frames, lastLoud;
        int expect;
    };
    const Case cases[] {
        { "sound then silence", 48000, 1000, 1001 + tail },
        { "sound to the end", 48000, 47999, 48000 },
        { "tail would pass the end", 2000, 1990, 2000 },
        { "pure silence keeps one frame and the tail", 48000, -1, 1 + tail },
        { "one frame", 1, -1, 1 },
    };
    for (const auto& c : cases)
    {
        juce::AudioBuffer<float> audio (2, c.frames);
        audio.clear();
        if (c.lastLoud >= 0)
        {
            audio.setSample (0, 0, 0.5f);
            audio.setSample (1, c.lastLoud, 0.001f); // exactly the limit counts as sound
            if (c.lastLoud + 1 < c.frames)
                audio.setSample (0, c.lastLoud + 1, 0.00099f);
        }
        EXPECT_EQ (trimmedLength (audio, kRate), c.expect) << c.name;
    }
}

TEST (SampleInTakeFiles, WrittenTakesAreNamedTypedAndReadBack)
{
    TempFolder folder;
    const auto recordings = folder.root.getChildFile ("Recordings");

    // A bar-length take keeps every frame, its silent tail too.
    SampleInTake take;
    take.track = 2;
    take.bars = 1;
    auto audio = takeWith (96000, 4000);
    const auto filed = fileTake (audio, kRate, take, recordings, kWhen);
    ASSERT_TRUE (filed.written) << filed.failure;
    EXPECT_TRUE (filed.file.isAChildOf (recordings));
    const auto type =
        filed.file.getParentDirectory() == recordings ? juce::String() : filed.file.getParentDirectory().getFileName();
    const auto stem = "REC T3 " + (type.isNotEmpty() ? type + " " : juce::String()) + "2024-05-01 21-07-45";
    EXPECT_EQ (filed.file.getFileName(), stem + ".wav");
    EXPECT_EQ (filed.description, stem + "  |  2.00 s");

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (filed.file.createInputStream().release(), true));
    ASSERT_NE (reader, nullptr);
    EXPECT_EQ (reader->numChannels, 2u);
    EXPECT_EQ (reader->bitsPerSample, 24u);
    EXPECT_EQ (reader->sampleRate, kRate);
    ASSERT_EQ (reader->lengthInSamples, 96000);
    juce::AudioBuffer<float> back (2, 96000);
    reader->read (&back, 0, 96000, 0, true, true);
    for (int i : { 1, 500, 3999 })
        EXPECT_NEAR (back.getSample (1, i), audio.getSample (1, i), 1.0 / 8388608.0 * 2) << i;

    // A silent free take resampled for track 12 has no type: straight into Recordings.
    SampleInTake silent;
    silent.track = 11;
    silent.resample = true;
    juce::AudioBuffer<float> silence (2, 48000); // JUCE leaves a new buffer's samples as they were
    silence.clear();
    const auto quiet = fileTake (silence, kRate, silent, recordings, kWhen);
    ASSERT_TRUE (quiet.written);
    EXPECT_EQ (quiet.file, recordings.getChildFile ("RESAMPLE T12 2024-05-01 21-07-45.wav"));
    EXPECT_EQ (quiet.description, "RESAMPLE T12 2024-05-01 21-07-45  |  0.02 s");
}

TEST (SampleInTakeFiles, TakesInTheSameSecondGetNumbersAndNeverReplaceOneAnother)
{
    TempFolder folder;
    const auto recordings = folder.root.getChildFile ("Recordings");
    SampleInTake take;
    take.track = 0;
    juce::Array<juce::File> files;
    for (int i = 0; i < 3; ++i)
    {
        juce::AudioBuffer<float> silence (2, 100 + i * 1000);
        silence.clear();
        const auto filed = fileTake (silence, kRate, take, recordings, kWhen);
        ASSERT_TRUE (filed.written);
        files.add (filed.file);
    }
    EXPECT_EQ (files[0].getFileName(), "REC T1 2024-05-01 21-07-45.wav");
    EXPECT_EQ (files[1].getFileName(), "REC T1 2024-05-01 21-07-45_2.wav");
    EXPECT_EQ (files[2].getFileName(), "REC T1 2024-05-01 21-07-45_3.wav");
    EXPECT_EQ (wavCount (recordings), 3);
    EXPECT_LT (files[0].getSize(), files[1].getSize()) << "the first take was left as written";
}

TEST (SampleInTakeFiles, AFolderThatCannotExistGivesTheMessageAndNoFile)
{
    TempFolder folder;
    const auto blocker = folder.root.getChildFile ("Recordings");
    ASSERT_TRUE (blocker.replaceWithText ("a file where the folder should be"));
    SampleInTake take;
    const auto filed = fileTake (takeWith (48000, 48000), kRate, take, blocker, kWhen);
    EXPECT_FALSE (filed.written);
    EXPECT_EQ (filed.failure, "SAMPLE IN  |  COULD NOT WRITE " + filed.file.getFullPathName());
    EXPECT_FALSE (filed.file.exists());
    EXPECT_EQ (blocker.loadFileAsString(), "a file where the folder should be");
}

TEST (SampleInTakeFiles, AFullDiskLeavesNoFileAndGivesTheMessage)
{
    // The disk fills after 64 kB: in a child process whose file size limit stands there,
    // a take of several hundred kB cannot be written whole.
    TempFolder folder;
    const auto recordings = folder.root.getChildFile ("Recordings");
    recordings.createDirectory();
    const auto silentFolder = recordings.getFullPathName().toStdString();

    const int status = quav::test::inChild (
        [&]
        {
            quav::test::limitFileSize (64 * 1024);
            SampleInTake take;
            take.bars = 2;
            auto audio = takeWith (96000, 96000);
            const auto filed = fileTake (audio, kRate, take, juce::File (silentFolder), kWhen);
            const bool right = ! filed.written && ! filed.file.existsAsFile() &&
                               filed.failure == "SAMPLE IN  |  COULD NOT WRITE " + filed.file.getFullPathName();
            _exit (right ? 0 : 1);
        });
    ASSERT_GE (status, 0) << "the child died instead of reporting";
    EXPECT_EQ (status, 0) << "a failed write must give the message and delete the file";
    EXPECT_EQ (wavCount (recordings), 0);

    // The same take with room on the disk is written.
    SampleInTake take;
    take.bars = 2;
    EXPECT_TRUE (fileTake (takeWith (96000, 96000), kRate, take, recordings, kWhen).written);
    EXPECT_EQ (wavCount (recordings), 1);
}

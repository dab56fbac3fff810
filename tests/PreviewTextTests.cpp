// Guards what the preview area says and draws about a heard file: the duration written
// with the wrong precision or without its cut-off note, sizes on the wrong side of the
// KB/MB line, waveform columns that skip frames or vanish for short files, TYPE lines that
// name the wrong source, and sound and kit files whose lines or sample are read wrongly
// (a missing relative sample must fall back to the absolute one).
#include "browser/PreviewText.h"
#include "state/SafeXml.h"

#include "tests/support/BestTime.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

namespace
{
using namespace quav;
using namespace quav::browser;

TEST (PreviewText, DetailsLines)
{
    const struct
    {
        int frames, channels;
        double rate;
        juce::int64 bytes;
        const char* line;
    } cases[] = {
        { 1323000, 2, 44100.0, 5000000, "30.0 s  (first 30 s heard)  |  STEREO  |  44.1 kHz  |  4.8 MB" },
        { 239360, 1, 8000.0, 2048, "29.9 s  (first 30 s heard)  |  MONO  |  8.0 kHz  |  2 KB" },
        { 44000, 1, 8000.0, 1023, "5.50 s  |  MONO  |  8.0 kHz  |  1 KB" },
        { 576000, 2, 48000.0, 1048576, "12.0 s  |  STEREO  |  48.0 kHz  |  1024 KB" },
        { 48000, 2, 48000.0, 1048577, "1.00 s  |  STEREO  |  48.0 kHz  |  1.0 MB" },
        { 79920, 1, 8000.0, 0, "9.99 s  |  MONO  |  8.0 kHz  |  1 KB" },
        { 80000, 1, 8000.0, 10, "10.0 s  |  MONO  |  8.0 kHz  |  1 KB" },
        { 100, 1, 0.0, 10, "100.0 s  (first 30 s heard)  |  MONO  |  0.0 kHz  |  1 KB" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (previewDetailsLine (c.frames, c.channels, c.rate, c.bytes), juce::String (c.line)) << c.line;

    // Just under 30 s was all heard, yet it reads as cut: the note starts at 29.9 s.
    EXPECT_TRUE (previewDurationText (239600, 8000.0).endsWith ("  (first 30 s heard)"));
    EXPECT_FALSE (previewDurationText (239120, 8000.0).contains ("heard"));
}

TEST (PreviewText, TypeLines)
{
    const struct
    {
        SampleTypeInfo info;
        const char* line;
    } cases[] = {
        { { SampleType::kick, TypeSource::name }, "TYPE  KICK  (BY ITS NAME)" },
        { { SampleType::pad, TypeSource::sound }, "TYPE  PAD  (BY ITS SOUND)" },
        { { SampleType::texture, TypeSource::user }, "TYPE  TEXTURE  (SET BY YOU)" },
        { { SampleType::none, TypeSource::none, false, true }, "TYPE  LISTENING..." },
        { { SampleType::none, TypeSource::none, false, false, true }, "TYPE  ?  (right-click to set it)" },
        { {}, "TYPE  ?  (right-click to set it)" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (previewTypeLine (c.info), juce::String (c.line)) << c.line;
}

TEST (PreviewText, WaveformColumnsCoverEveryFrame)
{
    std::vector<float> lo, hi;
    // A ramp: column i of N frames must hold exactly the extremes of its own frame range.
    for (const int frames : { 1, 7, 419, 420, 421, 1000, 44100 })
    {
        juce::AudioBuffer<float> audio (2, frames);
        for (int f = 0; f < frames; ++f)
        {
            audio.setSample (0, f, (float)f / (float)frames - 0.25f);
            audio.setSample (1, f, -(float)f / (float)frames);
        }
        computeWaveformColumns (audio, lo, hi);
        ASSERT_EQ (lo.size(), 420u) << frames;
        ASSERT_EQ (hi.size(), 420u) << frames;
        for (int i = 0; i < 420; ++i)
        {
            const auto start = (juce::int64)i * frames / 420;
            const auto end = std::max ((juce::int64) (i + 1) * frames / 420, start + 1);
            const float wantHi = std::max (0.0f, (float)(end - 1) / (float)frames - 0.25f);
            const float wantLo =
                std::min ({ 0.0f, (float)start / (float)frames - 0.25f, -(float)(end - 1) / (float)frames });
            ASSERT_FLOAT_EQ (hi[(size_t)i], wantHi) << frames << " column " << i;
            ASSERT_FLOAT_EQ (lo[(size_t)i], wantLo) << frames << " column " << i;
        }
    }
    juce::AudioBuffer<float> none (2, 0);
    computeWaveformColumns (none, lo, hi);
    EXPECT_TRUE (lo.empty());
    EXPECT_TRUE (hi.empty());
}

TEST (PreviewText, SoundAndKitLines)
{
    const struct
    {
        juce::String xml;
        juce::StringArray lines;
    } cases[] = {
        { "<TRACK sample='/s/Kick 01.wav'/>", { "Kick 01" } },
        { "<TRACK/>", { "EMPTY" } },
        { "<QUAV_KIT><TRACK sample='/a/One.wav'/><TRACK/><TRACK index='7' sample='/b/Hat.aif'/></QUAV_KIT>",
          { "T1  One", "T2  EMPTY", "T8  Hat" } },
        { "<QUAV_KIT><TRACK index='3' sample='/a/x.wav'/><POOL><SLOT/></POOL><POOLSAMPLE "
          "file='/p/Vox.wav'/></QUAV_KIT>",
          { "T4  x", "POOL  1 SAMPLE", "POOL SAMPLE  Vox" } },
        { "<TRACK sample='/a/y.wav'><POOL><S/><S/><S/></POOL><POOLSAMPLE/></TRACK>",
          { "y", "POOL  3 SAMPLES", "POOL SAMPLE  " } },
        { "<QUAV_KIT><POOL/></QUAV_KIT>", {} },
        // An index the kit loader puts on no track gives no line: the largest integer (whose
        // track number would overflow), below zero, past the sixteen; a child without one
        // counts by its position among the TRACKs, which past the sixteen names none either.
        { "<QUAV_KIT><TRACK index='2147483647' sample='/a/kick.wav'/><TRACK index='-1' sample='/a/snare.wav'/>"
          "<TRACK index='-2147483648'/><TRACK index='16'/><TRACK index='15' sample='/a/hat.wav'/>"
          "<TRACK index=' +0'/></QUAV_KIT>",
          { "T16  hat", "T1  EMPTY" } },
        { "<QUAV_KIT>" + juce::String::repeatedString ("<TRACK/>", 16) + "<TRACK sample='/a/17.wav'/></QUAV_KIT>",
          { "T1  EMPTY", "T2  EMPTY", "T3  EMPTY", "T4  EMPTY", "T5  EMPTY", "T6  EMPTY", "T7  EMPTY", "T8  EMPTY",
            "T9  EMPTY", "T10  EMPTY", "T11  EMPTY", "T12  EMPTY", "T13  EMPTY", "T14  EMPTY", "T15  EMPTY",
            "T16  EMPTY" } },
    };
    for (const auto& c : cases)
    {
        const auto root = juce::parseXML (c.xml);
        ASSERT_NE (root, nullptr) << c.xml;
        EXPECT_EQ (soundInfoLines (*root), c.lines) << c.xml;
    }
}

// The kit card and the preview read a TRACK's track as the kit loader does; the framework's own
// integer reading wraps 4294967296 round to 0, which would put that TRACK on the first pad.
TEST (PreviewText, KitElementTrackIsTheLoadersReading)
{
    const struct
    {
        const char* xml;
        int position;
        int track;
    } cases[] = {
        { "<TRACK index='7'/>", 0, 7 },     { "<TRACK/>", 3, 3 },
        { "<TRACK/>", 16, -1 },             { "<TRACK index='16'/>", 0, -1 },
        { "<TRACK index='-1'/>", 0, -1 },   { "<TRACK index='2147483647'/>", 0, -1 },
        { "<TRACK index='4294967296'/>", 0, -1 }, { "<TRACK index='4294967301'/>", 0, -1 },
    };
    for (const auto& c : cases)
    {
        const auto element = juce::parseXML (c.xml);
        ASSERT_NE (element, nullptr) << c.xml;
        EXPECT_EQ (kitElementTrack (*element, c.position), c.track) << c.xml;
    }
}

TEST (PreviewText, SoundSampleFallsBackToTheAbsolutePath)
{
    quav::test::TempFolder temp;
    const auto folder = temp.path().getChildFile ("Sounds");
    const auto relative = folder.getChildFile ("Samples").getChildFile ("rel.wav");
    const auto absolute = temp.file ("abs.wav");
    ASSERT_TRUE (folder.getChildFile ("Samples").createDirectory());
    ASSERT_TRUE (relative.replaceWithText ("r"));
    ASSERT_TRUE (absolute.replaceWithText ("a"));
    const auto abs = absolute.getFullPathName();
    const auto gone = temp.file ("gone.wav").getFullPathName();

    const struct
    {
        juce::String xml;
        juce::File heard;
    } cases[] = {
        { "<TRACK sampleRel='Samples/rel.wav' sample='" + abs + "'/>", relative },
        { "<TRACK sampleRel='Samples/missing.wav' sample='" + abs + "'/>", absolute },
        { "<TRACK sample='" + abs + "'/>", absolute },
        { "<TRACK sampleRel='Samples/missing.wav' sample='" + gone + "'/>", {} },
        { "<TRACK sampleRel='Samples/missing.wav'/>", {} },
        { "<K><TRACK sample='" + gone + "'/><TRACK sampleRel='Samples/rel.wav'/></K>", relative },
        { "<K><TRACK sampleRel='Samples'/><TRACK sample='" + abs + "'/></K>", absolute },
    };
    for (const auto& c : cases)
    {
        const auto root = juce::parseXML (c.xml);
        ASSERT_NE (root, nullptr) << c.xml;
        EXPECT_EQ (soundSampleToHear (*root, folder), c.heard) << c.xml;
    }

    // A kit pad shows the missing relative file when nothing else is there.
    const auto pad = juce::parseXML ("<TRACK sampleRel='Samples/missing.wav'/>");
    EXPECT_EQ (trackElementSample (*pad, folder), folder.getChildFile ("Samples/missing.wav"));
}
// The preview of a sound or kit whose TRACK has many attributes takes time linear in them:
// a TRACK of four times the attributes some four to six times as long (the parse's share
// grows a little faster), each the least of a few runs.
// Reading the attributes by position walked the list from its head for each one, some
// sixteen times as long (40,000 of them held the panel for seconds).
TEST (PreviewText, ATrackOfManyAttributesPreviewsInTimeGrowingWithThem)
{
    constexpr int kFewer = 10000;
    constexpr double kMaxGrowth = 10.0;
    const auto trackWith = [] (int attributes)
    {
        juce::MemoryOutputStream out;
        out << "<TRACK";
        for (int i = 0; i < attributes; ++i)
            out << " a" << i << "=\"\"";
        out << " sample=\"/s/Last.wav\"/>";
        return out.toString();
    };
    for (const bool kit : { false, true })
    {
        SCOPED_TRACE (kit ? "kit" : "sound");
        // From the text, as the browser reads the file.
        const auto lines = [&] (int attributes, quav::test::BestTime& best)
        {
            const auto text = kit ? "<QUAV_KIT>" + trackWith (attributes) + "</QUAV_KIT>" : trackWith (attributes);
            juce::StringArray shown;
            best.time (
                [&]
                {
                    const auto root = state::parseSafeXml (text);
                    ASSERT_NE (root, nullptr);
                    shown = soundInfoLines (*root);
                });
            EXPECT_EQ (shown, juce::StringArray (kit ? "T1  Last" : "Last"));
        };
        quav::test::BestTime fewer, more;
        for (int run = 0; run < quav::test::kTimedRuns; ++run)
        {
            lines (kFewer, fewer);
            lines (4 * kFewer, more);
        }
        EXPECT_LT (more.seconds, kMaxGrowth * fewer.seconds)
            << 4 * kFewer << " attributes took " << more.seconds << " s, " << kFewer << " " << fewer.seconds << " s";
    }
}
} // namespace

/*
 * Checks the path a sound takes onto the sonic map: collectMapFiles lists the files of a folder,
 * analyseMapFile reads the start of each and measures it, and layoutByRank turns brightness and
 * punch into x and y. The measures are tested first on signals in memory, through measureSound,
 * against values worked out by hand. The file tests then write real audio into a temporary folder
 * and use the same measure as their reference. The last tests put things in the folder that could
 * hang a walk or a read, and check that a stop request takes effect.
 */
#include "browser/SonicMapAnalysis.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <cmath>

// Measuring sounds for the sonic map and laying the dots out by rank, on signals and files
// made here.

namespace
{
using namespace quav::sonic;

constexpr double kPi = 3.14159265358979323846;

// A mono sine that starts at phase 0. The phase is computed in double from the frame index, so no
// rounding error builds up over a long signal.
std::vector<float> sineSignal (double frequency, double rate, int frames, float amplitude = 0.5f)
{
    std::vector<float> m ((size_t)frames);
    for (int i = 0; i < frames; ++i)
        m[(size_t)i] = amplitude * static_cast<float> (std::sin (2.0 * kPi * frequency * i / rate));
    return m;
}

struct SineCase
{
    double frequency, rate;
};

// Each SineCase in the instantiation below runs as a test of its own.
class SineBrightness : public ::testing::TestWithParam<SineCase>
{
};

// For a sine the difference energy over the signal energy is 4 sin^2 (pi f / rate), so the
// measure is a known closed form, scaled to 44100 Hz.
TEST_P (SineBrightness, FollowsTheClosedFormOfASine)
{
    const auto c = GetParam();
    // All the frequencies used are whole numbers, so one second ends on a full period and no
    // partial period skews the energy sums.
    const int frames = static_cast<int> (c.rate); // one second: many whole periods
    const auto m = sineSignal (c.frequency, c.rate, frames);
    const auto measures = measureSound (m.data(), frames, c.rate);
    ASSERT_TRUE (measures.has_value());
    // The square root of the energy ratio is 2 sin (pi f / rate). For 1000 Hz at 44100 Hz that is
    // about 0.1424, and the log about -1.949. The 0.0001 keeps the log finite when the difference
    // is 0.
    const double expected = std::log (2.0 * std::sin (kPi * c.frequency / c.rate) * 44100.0 / c.rate + 0.0001);
    EXPECT_NEAR (measures->brightness, expected, 0.01);
}

// At 44100 Hz the scale factor is 1, so the 48000 and 22050 Hz cases are the ones that test the
// scaling; at 22050 Hz it is 2.
INSTANTIATE_TEST_SUITE_P (Tones, SineBrightness,
                          ::testing::Values (SineCase { 100.0, 44100.0 }, SineCase { 1000.0, 44100.0 },
                                             SineCase { 5000.0, 48000.0 }, SineCase { 300.0, 22050.0 }));

TEST (SonicMapMeasures, BrighterSoundsMeasureBrighter)
{
    const auto low = sineSignal (200.0, 44100.0, 44100), high = sineSignal (4000.0, 44100.0, 44100);
    // Only the order is checked, so this holds whatever constants the formula uses.
    EXPECT_LT (measureSound (low.data(), 44100, 44100.0)->brightness,
               measureSound (high.data(), 44100, 44100.0)->brightness);
}

// The peak leaves out frame 0: a loud first sample over a steady 0.5 must not become the
// peak the attack is measured against.
TEST (SonicMapMeasures, PunchOfAStepFollowsTheFormulaWithThePeakAfterTheFirstFrame)
{
    // At 1000 Hz one frame is one millisecond, so the formula's times can be read as frame counts.
    const double rate = 1000.0;
    const int n = 500;
    std::vector<float> m ((size_t)n, 0.5f);
    m[0] = 0.9f;
    const auto measures = measureSound (m.data(), n, rate);
    ASSERT_TRUE (measures.has_value());

    const int head = 30; // 30 ms at 1000 Hz
    // Frame 0 is left out of the peak but still counts in the head's energy: (0.81 + 29 * 0.25) /
    // 30 is about 0.2687, and its root about 0.5183.
    const double headRms = std::sqrt ((0.9 * 0.9 + (head - 1) * 0.25) / head);
    const double bodyRms = 0.5;  // frames 30..329 are all 0.5
    const double attackMs = 1.0; // frame 1 already reaches 0.9 of the peak 0.5
    // About ln (0.5183 / 0.5) - 0.02 = 0.016. The 1e-6 terms must match the measure's own, as the
    // tolerance is just as small.
    const double expected = std::log ((headRms + 1e-6) / (bodyRms + 1e-6)) - 0.02 * attackMs;
    EXPECT_NEAR (measures->punch, expected, 1e-6);
}

TEST (SonicMapMeasures, ALateSwellIsLessPunchyThanAHit)
{
    const double rate = 44100.0;
    const int n = 44100;
    std::vector<float> hit ((size_t)n), swell ((size_t)n);
    for (int i = 0; i < n; ++i)
    {
        // Both signals share this carrier, so the envelope alone makes the difference: the hit
        // falls by a factor of e every 2000 frames (about 45 ms), while the swell is loudest at
        // the very end.
        const float carrier = static_cast<float> (std::sin (2.0 * kPi * 220.0 * i / rate));
        hit[(size_t)i] = carrier * static_cast<float> (std::exp (-i / 2000.0));
        swell[(size_t)i] = carrier * static_cast<float> (i) / n;
    }
    EXPECT_GT (measureSound (hit.data(), n, rate)->punch, measureSound (swell.data(), n, rate)->punch);
}

TEST (SonicMapMeasures, SilenceAndNearSilenceGiveNothing)
{
    // A steady level of 0.00005 must still count as silence.
    std::vector<float> quiet (1000, 0.00005f);
    quiet[0] = 0.9f; // only the first frame is loud, and it does not count
    EXPECT_FALSE (measureSound (quiet.data(), 1000, 44100.0).has_value());
    std::vector<float> zero (1000, 0.0f);
    EXPECT_FALSE (measureSound (zero.data(), 1000, 44100.0).has_value());
    // With a single frame there is nothing after frame 0, so there is no peak to measure.
    EXPECT_FALSE (measureSound (zero.data(), 1, 44100.0).has_value());
}

//==============================================================================
class SonicMapFiles : public ::testing::Test
{
protected:
    std::optional<MapDot> analyse (const juce::File& file)
    {
        juce::AudioFormatManager formats;
        // A new manager knows no formats; without this call no file could be opened and every
        // analysis would come back empty.
        formats.registerBasicFormats();
        return analyseMapFile (formats, file);
    }
    // The test framework builds a new fixture for each test, so files of the same name in two
    // tests do not meet.
    quav::test::TempFolder temp;
};

// Only the first two seconds are heard; the length is the whole file's.
TEST_F (SonicMapFiles, ReadsTwoSecondsButReportsTheWholeLength)
{
    const double rate = 48000.0;
    const auto lateSound = temp.file ("late.wav");
    // The file is 10 s long and its sound starts at frame 100000, about 2.08 s in, just past the
    // 96000 frames that are heard.
    ASSERT_TRUE (
        quav::test::writeAudioFile (lateSound, 1, rate, 480000, [] (int, int i) { return i >= 100000 ? 0.5f : 0.0f; }));
    EXPECT_FALSE (analyse (lateSound).has_value()) << "sound after 2 s must not be heard";

    const auto tone = temp.file ("tone.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (tone, 1, rate, 480000, quav::test::sine (440.0, rate), 32));
    const auto dot = analyse (tone);
    ASSERT_TRUE (dot.has_value());
    // 480000 / 48000 = 10: the length counts all frames of the file, not the 96000 that were read.
    EXPECT_FLOAT_EQ (dot->duration, 10.0f);
    EXPECT_EQ (dot->path, tone.getFullPathName());

    const auto oneSecond = temp.file ("one.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (oneSecond, 1, rate, 48000, quav::test::sine (440.0, rate), 32));
    EXPECT_FLOAT_EQ (analyse (oneSecond)->duration, 1.0f);

    // The two-second read of the 10 s tone measures as its first two seconds alone do.
    const auto m = sineSignal (440.0, rate, 96000);
    // Brightness is a ratio of energies, so the two sines need not have the same level.
    EXPECT_NEAR (dot->brightness, measureSound (m.data(), 96000, rate)->brightness, 1e-4);
}

TEST_F (SonicMapFiles, IdenticalStereoChannelsMeasureAsTheMonoFile)
{
    const double rate = 44100.0;
    // The same decaying tone on every channel.
    const quav::test::SampleFunction signal = [rate] (int, int i)
    { return 0.8f * static_cast<float> (std::exp (-i / 3000.0) * std::sin (2.0 * kPi * 330.0 * i / rate)); };
    ASSERT_TRUE (quav::test::writeAudioFile (temp.file ("mono.wav"), 1, rate, 20000, signal, 32));
    ASSERT_TRUE (quav::test::writeAudioFile (temp.file ("stereo.wav"), 2, rate, 20000, signal, 32));
    // Channels three and four hold a constant 0.9. Mixed in, they would add energy but no
    // differences between frames, and the brightness would drop.
    ASSERT_TRUE (quav::test::writeAudioFile (
        temp.file ("four.wav"), 4, rate, 20000, [&] (int c, int i) { return c < 2 ? signal (c, i) : 0.9f; }, 32));
    const auto mono = analyse (temp.file ("mono.wav")), stereo = analyse (temp.file ("stereo.wav")),
               four = analyse (temp.file ("four.wav"));
    ASSERT_TRUE (mono && stereo && four);
    EXPECT_FLOAT_EQ (mono->brightness, stereo->brightness);
    EXPECT_FLOAT_EQ (mono->punch, stereo->punch);
    EXPECT_FLOAT_EQ (mono->brightness, four->brightness) << "only the first two channels are heard";
}

TEST_F (SonicMapFiles, UnreadableFilesGiveNoDot)
{
    // The name promises audio but the content is text, so the extension alone must not produce a
    // dot.
    temp.file ("junk.wav").replaceWithText ("not audio");
    EXPECT_FALSE (analyse (temp.file ("junk.wav")).has_value());
    EXPECT_FALSE (analyse (temp.file ("missing.wav")).has_value());
}

//==============================================================================
TEST (SonicMapLayout, OneDotSitsInTheMiddle)
{
    // With several dots a position is rank / (count - 1), which would be 0 / 0 for a single one,
    // so this case needs its own answer.
    std::vector<MapDot> dots (1);
    layoutByRank (dots);
    EXPECT_FLOAT_EQ (dots[0].x, 0.5f);
    EXPECT_FLOAT_EQ (dots[0].y, 0.5f);
}

// Positions come from ranks, not values: the brightness of 100 sits one third past the 3s, just as
// they sit one third past the -1. The vector itself keeps its order, so dots[i] is still the dot
// filled in below as number i.
TEST (SonicMapLayout, RanksSpreadEvenlyAndTiesKeepAnalysisOrder)
{
    std::vector<MapDot> dots (4);
    const float brightness[] = { 3.0f, -1.0f, 3.0f, 100.0f };
    const float punch[] = { 0.5f, 0.5f, 0.5f, 0.5f };
    for (size_t i = 0; i < dots.size(); ++i)
    {
        dots[i].brightness = brightness[i];
        dots[i].punch = punch[i];
    }
    layoutByRank (dots);
    EXPECT_FLOAT_EQ (dots[1].x, 0.0f);
    EXPECT_FLOAT_EQ (dots[0].x, 1.0f / 3.0f) << "the first of two equal values comes first";
    EXPECT_FLOAT_EQ (dots[2].x, 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (dots[3].x, 1.0f);
    for (size_t i = 0; i < dots.size(); ++i)
        EXPECT_FLOAT_EQ (dots[i].y, static_cast<float> (i) / 3.0f) << "all equal: analysis order";
}

//==============================================================================
TEST (SonicMapCollect, StopsAtTheCapAndTakesOnlyAudioExtensions)
{
    quav::test::TempFolder temp;
    // The files are empty, as the walk goes by name and kind and does not need audio in them. They
    // are spread over seven subfolders, so the cap must hold across folders.
    for (int i = 0; i < 2500; ++i)
        temp.file ("sub" + juce::String (i % 7)).getChildFile ("s" + juce::String (i) + ".wav").create();
    // Starts out as the wrong answer, so the check below proves that the walk set it.
    bool stopped = true;
    // Reaching the cap is a normal end, not a stop. The literal 2000 also pins the value of
    // kMaxMapFiles.
    EXPECT_EQ (collectMapFiles (temp.path(), kMaxMapFiles, {}, stopped).size(), 2000);
    EXPECT_FALSE (stopped);

    quav::test::TempFolder other;
    // Extensions match in any case, as "A.WAV" and "c.Aiff" show; ".wave", ".txt" and the hidden
    // file must be left out.
    for (const char* name : { "A.WAV", "b.wave", "c.Aiff", "d.flac", "e.mp3", "f.ogg", "g.txt", ".hidden.wav" })
        other.file (name).create();
    juce::StringArray names;
    for (const auto& file : collectMapFiles (other.path(), kMaxMapFiles, {}, stopped))
        names.add (file.getFileName());
    // The order in which a folder lists its files differs between file systems, so the names are
    // sorted, ignoring case, before they are compared.
    names.sort (true);
    EXPECT_EQ (names.joinIntoString (","), "A.WAV,c.Aiff,d.flac,e.mp3,f.ogg");
}

TEST (SonicMapCollect, AskedToStopItReturnsNothing)
{
    quav::test::TempFolder temp;
    for (int i = 0; i < 10; ++i)
        temp.file ("s" + juce::String (i) + ".wav").create();
    bool stopped = false;
    // The stop function says yes from its first call. The list must be empty, not partly filled,
    // and the flag tells this apart from a folder without sounds.
    EXPECT_TRUE (collectMapFiles (
                     temp.path(), kMaxMapFiles, [] { return true; }, stopped)
                     .isEmpty());
    EXPECT_TRUE (stopped);
}

TEST (SonicMapCollect, ALinkBackToAParentIsNotFollowed)
{
    quav::test::TempFolder temp;
    temp.file ("a").createDirectory();
    temp.file ("a").getChildFile ("x.wav").create();
    // Makes a/loop point at the top folder, so following links would lead through a/loop/a/loop
    // and on without end.
    ASSERT_TRUE (temp.path().createSymbolicLink (temp.file ("a").getChildFile ("loop"), true));
    bool stopped = false;
    const auto files = collectMapFiles (temp.path(), kMaxMapFiles, {}, stopped);
    // Allows the file to be listed once directly and once through the link; more than that means
    // the walk went round.
    EXPECT_LE (files.size(), 2) << "a cycle would list the file again and again";
    EXPECT_GE (files.size(), 1);
}

//==============================================================================
// A folder as users have them: good samples beside a FIFO and a link to /dev/zero named
// like samples, and an AIFF file named ".wav". The walk never lists what it must not open
// and says how many it left out; the lying file is measured like the others.
TEST (SonicMapHostileFolder, TheWalkSkipsWhatIsNotAPlainFileAndTheLyingFileIsMeasured)
{
    quav::test::TempFolder temp;
    const double rate = 44100.0;
    temp.file ("sub").createDirectory();
    for (const char* name : { "a.wav", "sub/b.aiff" })
        ASSERT_TRUE (quav::test::writeAudioFile (temp.file (name), 1, rate, 22050, quav::test::sine (300.0, rate)));
    // AIFF data under a ".wav" name: the reader has to be chosen by content for this file to give
    // a dot.
    ASSERT_TRUE (quav::test::writeAudioUnderWrongName (temp.file ("sub/lying.wav"), ".aiff", 1, rate, 22050,
                                                       quav::test::sine (900.0, rate)));
    // Opening a FIFO that nobody writes to blocks, and /dev/zero can be read for ever, so both
    // must be left out before anything opens them.
    ASSERT_TRUE (quav::test::makeFifo (temp.file ("pipe.wav")));
    ASSERT_TRUE (quav::test::makeLinkToZeroDevice (temp.file ("sub/zero.flac")));

    bool stopped = true;
    int skipped = 0;
    juce::Array<juce::File> files;
    juce::StringArray dots;
    // The walk and the analysis both run under the time limit, so a hang in either fails the test
    // instead of blocking the whole run.
    ASSERT_TRUE (quav::test::finishesWithin (10000, temp.path(),
                                             [&]
                                             {
                                                 files =
                                                     collectMapFiles (temp.path(), kMaxMapFiles, {}, stopped, skipped);
                                                 juce::AudioFormatManager formats;
                                                 formats.registerBasicFormats();
                                                 for (const auto& f : files)
                                                     if (analyseMapFile (formats, f))
                                                         dots.add (f.getFileName());
                                             }));
    EXPECT_FALSE (stopped);
    // The FIFO and the link to /dev/zero; the ordinary subfolder is not counted.
    EXPECT_EQ (skipped, 2);
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getFileName());
    names.sort (true);
    EXPECT_EQ (names.joinIntoString (","), "a.wav,b.aiff,lying.wav");
    // The same three names as in the file list, so each file that was listed could also be
    // measured.
    dots.sort (true);
    EXPECT_EQ (dots.joinIntoString (","), "a.wav,b.aiff,lying.wav");
}

TEST (SonicMapHostileFolder, AStopCutsAFileShortBetweenReads)
{
    quav::test::TempFolder temp;
    const auto tone = temp.file ("long.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (tone, 2, 48000.0, 96000, quav::test::sine (440.0, 48000.0)));
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    int asked = 0;
    // Says no on the first call and yes on the second. What was read by then must be thrown away,
    // not measured as a shorter sound.
    EXPECT_FALSE (analyseMapFile (formats, tone, [&asked] { return ++asked > 1; }).has_value());
    EXPECT_EQ (asked, 2) << "asked before the first read and stopped before the second";
    // The same file gives a dot when the stop function keeps saying no, so the empty result above
    // came from the stop and not from the file.
    EXPECT_TRUE (analyseMapFile (formats, tone, [] { return false; }).has_value());
}
} // namespace

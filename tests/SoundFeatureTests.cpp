// Guards typing by sound: silence or a scrap of audio typed as something, a click counted
// as a loop, onsets counted twice or missed at the start, a long file typed by the part
// that was read instead of its length, a reader with rate 0 read anyway, and a rule tree
// whose boundaries drift.
#include "browser/SoundFeatures.h"

#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
constexpr double kRate = 44100.0;
constexpr int kWindow = 441; // 10 ms at 44.1 kHz

// Asks f for every sample by channel and frame. Zero channels give an empty buffer without calling
// f, which the "no channels" case relies on.
juce::AudioBuffer<float> makeAudio (int channels, int frames, const test::SampleFunction& f)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, f (c, i));
    return audio;
}

SoundFeatures marked()
{
    // Recognisable values that a failed call must not touch; comparing with a fresh marked() shows
    // whether anything was written.
    SoundFeatures f;
    f.attack = 123.0f;
    f.onsets = 7;
    return f;
}

// Analyses a file written by the test through the basic formats.
struct FileCase
{
    test::TempFolder folder;
    juce::AudioFormatManager formats;
    // A format manager starts with no formats and could open no file until these are registered.
    FileCase() { formats.registerBasicFormats(); }

    SoundFeatures analyse (const juce::String& name, int channels, double seconds, const test::SampleFunction& f,
                           bool expected = true)
    {
        // The file stays in the temporary folder, which lives as long as this FileCase, so each
        // name should be used once per instance.
        const auto file = folder.file (name);
        EXPECT_TRUE (test::writeAudioFile (file, channels, kRate, static_cast<int> (seconds * kRate), f));
        SoundFeatures features;
        EXPECT_EQ (analyseFile (formats, file, features), expected);
        return features;
    }
};
} // namespace

TEST (SoundFeatures, NothingIsMeasuredWithoutEnoughSound)
{
    // The burst starts at frame 0, so even the 63-frame buffer holds sound and is refused for its
    // length alone.
    const auto noise = test::bursts ({ 0 }, { 0.5f });
    struct Case
    {
        const char* what;
        int channels, frames;
        double rate;
        test::SampleFunction f;
        bool measured;
    };
    // Rows come in pairs around a limit: a peak of 0.0001 is enough and 0.00009 is not, 64 frames
    // are enough and 63 are not. The bad rates use audio that would otherwise be measured.
    const Case cases[] = {
        { "all zeros", 2, 4410, kRate, test::silence(), false },
        { "below 0.0001", 1, 4410, kRate, [] (int, int i) { return i % 2 == 0 ? 0.00009f : -0.00009f; }, false },
        { "at 0.0001", 1, 4410, kRate, [] (int, int i) { return i % 2 == 0 ? 0.0001f : -0.0001f; }, true },
        { "63 frames", 1, 63, kRate, noise, false },
        { "64 frames", 1, 64, kRate, noise, true },
        { "no channels", 0, 4410, kRate, noise, false },
        { "rate 0", 1, 4410, 0.0, noise, false },
        { "rate not finite", 1, 4410, std::numeric_limits<double>::infinity(), noise, false },
    };
    for (const auto& c : cases)
    {
        // Marked afresh for each row, so that results from a measured row cannot leak into the
        // check of a refused one.
        auto features = marked();
        EXPECT_EQ (extractSoundFeatures (makeAudio (c.channels, c.frames, c.f), c.rate, 1.0, features), c.measured)
            << c.what;
        if (! c.measured)
        {
            EXPECT_EQ (features, marked()) << c.what << ": a failed call must leave the features alone";
        }
    }
}

TEST (SoundFeatures, ASteadyLowSineIsBass)
{
    FileCase fc;
    const auto f = fc.analyse ("tone.wav", 1, 3.0, test::sine (100.0, kRate, 0.5f));
    EXPECT_FLOAT_EQ (f.duration, 3.0f);
    // Two one-pole stages at 150 Hz pass about 0.69 of a 100 Hz sine's energy each.
    EXPECT_NEAR (f.lowRatio, 0.48f, 0.02f);
    // A pure tone repeats exactly, its brightness lands on its own frequency in Hz, and its level
    // never falls, hence values close to 1 for periodicity and sustain.
    EXPECT_GT (f.periodicity, 0.95f);
    EXPECT_NEAR (f.brightness, 100.0f, 2.0f);
    EXPECT_GT (f.sustain, 0.9f);
    EXPECT_EQ (classifyByFeatures (f), SampleType::bass);
}

TEST (SoundFeatures, ASingleClickIsADrumHitNeverALoop)
{
    FileCase fc;
    // One length on each side of the one-second limit between hat and cymbal. 1.4 s is also past
    // the 1.2 s a loop needs, so there only the single onset, with its low rate, keeps the click
    // from being a loop.
    for (const double seconds : { 0.3, 1.4 })
    {
        const auto f = fc.analyse ("click.wav", 2, seconds, test::bursts ({ 2000 }, { 0.8f }));
        EXPECT_EQ (f.onsets, 1);
        const auto type = classifyByFeatures (f);
        EXPECT_NE (type, SampleType::loop);
        // The short-sound rules without a tone: from a second on, a bright hit is a cymbal.
        EXPECT_EQ (type, seconds < 1.0 ? SampleType::hat : SampleType::cymbal) << sampleTypeName (type);
    }
}

TEST (SoundFeatures, OnsetsAreEightWindowsApartAndTheFirstFiveWindowsNeedNoQuietBefore)
{
    struct Case
    {
        const char* what;
        std::vector<int> windows; // a 2 ms burst inside each
        int onsets;
    };
    // Windows 3 and 11 are eight apart and both count; 3 and 10 are seven apart, so the second
    // burst is swallowed by the first.
    const Case cases[] = {
        { "eight windows apart", { 3, 11, 19 }, 3 },
        { "seven windows apart", { 3, 10 }, 1 },
        { "first window", { 0 }, 1 },
        { "first and eighth", { 0, 8 }, 2 },
    };
    for (const auto& c : cases)
    {
        std::vector<int> starts;
        // Starting 100 frames in keeps the burst within its window: 2 ms is about 88 frames, so it
        // ends near frame 188 of 441. Window 11, for example, starts its burst at 11 x 441 + 100 =
        // 4951.
        for (const int w : c.windows)
            starts.push_back (w * kWindow + 100);
        SoundFeatures f;
        // 100 windows of 441 frames make exactly one second, which is why the onset rate below
        // equals the onset count.
        ASSERT_TRUE (extractSoundFeatures (
            makeAudio (1, 100 * kWindow, test::bursts (starts, std::vector<float> (starts.size(), 0.7f))), kRate, 1.0,
            f));
        EXPECT_EQ (f.onsets, c.onsets) << c.what;
        EXPECT_FLOAT_EQ (f.onsetRate, static_cast<float> (c.onsets)) << c.what;
    }

    // Steady noise from the first frame: window 0 counts (the windows before the start are
    // silent); later windows are no louder than the ones before and do not.
    SoundFeatures steady;
    // Repeatable noise between -0.5 and 0.5 without a random generator. The product stays below
    // 350 million for the 44100 frames used here, so it fits an int; a much longer buffer could
    // overflow it.
    const auto noise = [] (int, int i) { return (static_cast<float> ((i * 7919) % 2001) / 1000.0f - 1.0f) * 0.5f; };
    ASSERT_TRUE (extractSoundFeatures (makeAudio (1, 100 * kWindow, noise), kRate, 1.0, steady));
    EXPECT_EQ (steady.onsets, 1);
}

TEST (SoundFeatures, ALongFileIsReadForSixSecondsAndKeepsItsLength)
{
    FileCase fc;
    std::vector<int> clicks;
    // One click in each of the ten seconds, 500 frames after the second begins. The sixth starts
    // at 5 x 44100 + 500 = 221000, inside the 264600 frames that are read.
    for (int s = 0; s < 10; ++s)
        clicks.push_back (static_cast<int> (s * kRate) + 500);
    const auto f = fc.analyse ("long.wav", 1, 10.0, test::bursts (clicks, std::vector<float> (clicks.size(), 0.6f)));
    EXPECT_FLOAT_EQ (f.duration, 10.0f);
    EXPECT_EQ (f.onsets, 6);
    // The rate divides by the seconds read, 6 / 6 = 1; dividing by the full length would give 0.6.
    EXPECT_FLOAT_EQ (f.onsetRate, 1.0f);
    // One onset a second is no loop; a long sound without a tone is a texture.
    EXPECT_EQ (classifyByFeatures (f), SampleType::texture);
}

TEST (SoundFeatures, AFileWithRateZeroIsNotRead)
{
    test::TempFolder folder;
    const auto file = folder.file ("lying.fake");
    ASSERT_TRUE (file.replaceWithText ("not audio"));
    // Both rates end in a failed analysis, so the return value cannot tell them apart. The normal
    // rate is the control: it shows that the fake reader does get read when its rate is usable.
    for (const double rate : { 0.0, 44100.0 })
    {
        juce::AudioFormatManager formats;
        // The manager owns the format once it is registered and deletes it at the end of this
        // pass, so the counters must be checked inside the loop.
        auto* fake = new test::FakeFormat (rate, 44100);
        formats.registerFormat (fake, true);
        SoundFeatures f = marked();
        EXPECT_FALSE (analyseFile (formats, file, f)); // silent either way
        EXPECT_EQ (f, marked());
        EXPECT_EQ (fake->readersMade, 1);
        // A reader is made in both passes, but with rate 0 no samples may be requested from it.
        EXPECT_EQ (fake->readCalls > 0, rate > 0.0) << rate;
    }
}

TEST (SoundFeatures, AFileThatCannotBeOpenedOrStopsIsNotMeasured)
{
    FileCase fc;
    const auto tone = fc.folder.file ("tone.wav");
    ASSERT_TRUE (test::writeAudioFile (tone, 1, kRate, 44100, test::sine (440.0, kRate)));
    SoundFeatures f;
    EXPECT_FALSE (analyseFile (fc.formats, fc.folder.file ("missing.wav"), f));
    EXPECT_FALSE (analyseFile (fc.formats, fc.folder.path(), f));
    // The same file fails when the callback asks to stop and succeeds when it does not, so the
    // failure comes from the stop and not from the file.
    EXPECT_FALSE (analyseFile (fc.formats, tone, f, [] { return true; }));
    EXPECT_TRUE (analyseFile (fc.formats, tone, f, [] { return false; }));

    // A header that claims an hour of audio in a file of a few bytes.
    const auto hostile = fc.folder.file ("hostile.wav");
    test::writeHostileWav (hostile, 2, 44100, 16, 0x7fffff00u, 64);
    EXPECT_FALSE (analyseFile (fc.formats, hostile, f));
}

TEST (SoundFeatures, TheRuleTreeBoundaries)
{
    struct Case
    {
        const char* what;
        SoundFeatures f; // duration, attack, brightness, lowRatio, periodicity, sustain, onsetRate, onsets
        SampleType type;
    };
    // Many neighbouring rows differ in one value to pin a limit and the side it belongs to: a loop
    // takes 1.5 onsets a second but not 1.49, and needs more than 1.2 s; an attack of 120 still
    // makes a kick, 121 does not; 1.5 s follows the short rules, 1.51 s the long ones. Fields are
    // set directly and need not agree with each other, as with 4 onsets in 1.3 s at a rate of 1.5.
    const Case cases[] = {
        { "nothing measured", {}, SampleType::perc },
        { "loop", { 1.3f, 0, 0, 0, 0, 0, 1.5f, 4 }, SampleType::loop },
        { "loop needs 1.2 s", { 1.2f, 0, 0, 0, 0, 0, 2.0f, 4 }, SampleType::perc },
        { "loop needs four onsets", { 1.3f, 0, 0, 0, 0, 0, 2.0f, 3 }, SampleType::perc },
        { "loop needs 1.5 a second", { 1.3f, 0, 0, 0, 0, 0, 1.49f, 4 }, SampleType::perc },
        { "kick by low end", { 0.5f, 120, 699, 0.46f, 0, 0, 0, 1 }, SampleType::kick },
        { "kick attack too slow", { 0.5f, 121, 699, 0.46f, 0, 0, 0, 1 }, SampleType::perc },
        { "long sustained low hit", { 0.7f, 10, 699, 0.46f, 0, 0.31f, 0, 1 }, SampleType::perc },
        { "kick by tone", { 1.19f, 50, 2199, 0.31f, 0.55f, 0.39f, 0, 1 }, SampleType::kick },
        { "tone too long for a kick", { 1.2f, 50, 2199, 0.31f, 0.55f, 0.39f, 0, 1 }, SampleType::perc },
        { "hat", { 0.99f, 0, 4501, 0.029f, 0.49f, 0, 0, 1 }, SampleType::hat },
        { "cymbal", { 1.0f, 0, 4501, 0.029f, 0.49f, 0, 0, 1 }, SampleType::cymbal },
        { "clap", { 0.5f, 0, 901, 0.019f, 0, 0, 0, 1 }, SampleType::clap },
        { "snare", { 0.5f, 0, 1001, 0.03f, 0, 0, 0, 1 }, SampleType::snare },
        { "perc", { 0.5f, 0, 1000, 0.03f, 0, 0, 0, 1 }, SampleType::perc },
        { "short bass", { 0.61f, 200, 699, 0.36f, 0.5f, 0.31f, 0, 1 }, SampleType::bass },
        { "short tone that fades", { 0.61f, 200, 699, 0.36f, 0.5f, 0.3f, 0, 1 }, SampleType::perc },
        { "1.5 s is short", { 1.5f, 200, 699, 0.36f, 0.5f, 0.31f, 0, 1 }, SampleType::bass },
        { "pad by slow attack", { 1.51f, 121, 0, 0, 0.41f, 0, 0, 1 }, SampleType::pad },
        { "fast attack, middling tone", { 1.51f, 120, 0, 0, 0.41f, 0, 0, 1 }, SampleType::fx },
        { "long bass", { 2.0f, 0, 0, 0.41f, 0.51f, 0, 0, 1 }, SampleType::bass },
        { "sustained pad", { 2.0f, 0, 2499, 0, 0.56f, 0.51f, 0, 1 }, SampleType::pad },
        { "synth", { 2.0f, 0, 2500, 0, 0.56f, 0.51f, 0, 1 }, SampleType::synth },
        { "texture", { 4.01f, 0, 0, 0, 0.34f, 0, 0, 1 }, SampleType::texture },
        { "fx", { 4.0f, 0, 0, 0, 0.34f, 0, 0, 1 }, SampleType::fx },
    };
    // A failed row does not end the loop, so one run names every boundary that has moved.
    for (const auto& c : cases)
        EXPECT_EQ (classifyByFeatures (c.f), c.type) << c.what;
}

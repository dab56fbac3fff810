// Guards the sample pool and the browser preview: a reused path that decodes again, two
// files differing only in case sharing one slot, a full pool that still decodes, caps not
// applied, a rate-0 file reported as a loaded sample, a failed load that empties an
// occupied slot, a pool sample freed while a voice still reads it, and a preview that does
// not step, fade in or fade out as it should, allocates, or waits on its lock.

#include "processor/PluginProcessor.h"
#include "processor/samples/SampleNames.h"
#include "support/AllocationCounter.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quav::test;

namespace
{
// Exercises the processor's sample pool and its browser preview by writing short audio files to a
// temporary folder and loading them through the processor's public calls. Each test gets its own
// fixture, so it starts with an empty pool, and slots count from 1. Some tests set voice fields or
// read the preview directly, and they hold the matching lock while doing so. The preview tests
// build on the same fixture and compare rendered frames with worked fade levels. The folder is
// declared before the processor, so the processor is destroyed first, while the folder object
// still exists.
struct Pool : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor processor;

    // Returns the full path, which is what the pool calls take. The write is checked with EXPECT
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    juce::String write (const juce::String& name, int frames = 1000, double rate = 44100.0, int channels = 1)
    {
        const auto f = temp.file (name);
        EXPECT_TRUE (writeAudioFile (f, channels, rate, frames, sine (500.0, rate), 16));
        return f.getFullPathName();
    }
};
} // namespace

TEST_F (Pool, SamePathReusesItsSlotWithoutDecoding)
{
    const auto path = write ("kick.wav");
    const int slot = processor.getOrLoadPoolSlot (path);
    ASSERT_EQ (slot, 1);

    // The file is gone: only a slot that needs no decoding can answer.
    ASSERT_TRUE (juce::File (path).deleteFile());
    EXPECT_EQ (processor.getOrLoadPoolSlot (path), slot);
    EXPECT_EQ (processor.countUsedPoolSlots(), 1);
}

TEST_F (Pool, PathsDifferingInCaseAreDifferentFiles)
{
    // The lengths differ so that the frame count of slot 2 shows which file was decoded into it.
    const auto lower = write ("snare.wav", 1000);
    const auto upper = write ("SNARE.wav", 2000);
    EXPECT_EQ (processor.getOrLoadPoolSlot (lower), 1);
    EXPECT_EQ (processor.getOrLoadPoolSlot (upper), 2);
    EXPECT_EQ (processor.getPoolSample (2)->audio.getNumSamples(), 2000);
}

TEST_F (Pool, LowestFreeSlotIsTaken)
{
    EXPECT_EQ (processor.getOrLoadPoolSlot (write ("a.wav")), 1);
    EXPECT_EQ (processor.getOrLoadPoolSlot (write ("b.wav")), 2);
    EXPECT_EQ (processor.getOrLoadPoolSlot (write ("c.wav")), 3);
    // Freeing slot 2 leaves a hole between 1 and 3, so the next new file must land in 2 and not in
    // 4. The slot's name is the file name without its extension.
    processor.clearPoolSlot (2);
    EXPECT_EQ (processor.getOrLoadPoolSlot (write ("d.wav")), 2);
    EXPECT_EQ (processor.getPoolSlotName (2), "d");
    EXPECT_EQ (processor.countUsedPoolSlots(), 3);
}

TEST_F (Pool, FullPoolReturnsMinusOneWithoutDecoding)
{
    const auto path = write ("one.wav", 10);
    // Each slot needs a path of its own, since a repeated path would not show that the lookup
    // tells slots apart. The source has 10 frames to keep the many decodes short.
    for (int slot = 1; slot <= quav::kNumPoolSlots; ++slot)
    {
        const auto copy = temp.file ("slot" + juce::String (slot) + ".wav");
        ASSERT_TRUE (juce::File (path).copyFileTo (copy));
        ASSERT_TRUE (processor.loadPoolSlot (slot, copy.getFullPathName()));
    }
    ASSERT_EQ (processor.countUsedPoolSlots(), quav::kNumPoolSlots);

    // A file of a format that counts its readers: a full pool never opens it.
    auto* counting = new FakeFormat (44100.0, 100);
    // The format manager takes ownership of the format, so the raw pointer stays valid for as long
    // as the processor lives and must not be deleted here.
    processor.formatManager.registerFormat (counting, false);
    const auto extra = temp.file ("extra.fake");
    ASSERT_TRUE (extra.replaceWithText ("header"));
    EXPECT_EQ (processor.getOrLoadPoolSlot (extra.getFullPathName()), -1);
    EXPECT_EQ (counting->readersMade, 0);
    // With one slot free the same path now loads, and exactly one reader is made. This shows that
    // the earlier -1 came from the full pool and not from an unusable file.
    processor.clearPoolSlot (9);
    EXPECT_EQ (processor.getOrLoadPoolSlot (extra.getFullPathName()), 9);
    EXPECT_EQ (counting->readersMade, 1);

    // The pool is full again, yet a path that is already loaded still gets its slot: the search
    // for the path comes before the need for a free slot.
    EXPECT_EQ (processor.getOrLoadPoolSlot (temp.file ("slot7.wav").getFullPathName()), 7);
    EXPECT_EQ (processor.countUsedPoolSlots(), quav::kNumPoolSlots);
}

TEST_F (Pool, SlotRangeAndFailedLoads)
{
    const auto good = write ("good.wav");
    // Valid slots run from 1 to 64, so 0 and 65 are the nearest values on either side that must be
    // refused.
    EXPECT_FALSE (processor.loadPoolSlot (0, good));
    EXPECT_FALSE (processor.loadPoolSlot (65, good));
    ASSERT_TRUE (processor.loadPoolSlot (64, good));

    const auto text = temp.file ("text.wav");
    ASSERT_TRUE (text.replaceWithText ("not audio"));
    // Holding this pointer keeps the old sample alive, so a replacement could not reuse its
    // address and the comparison below really proves identity.
    const auto before = processor.getPoolSample (64);
    EXPECT_FALSE (processor.loadPoolSlot (64, text.getFullPathName()));
    EXPECT_EQ (processor.getPoolSample (64), before); // the old sample stays and keeps playing

    // Text that does not decode, a missing file, a folder and an empty path all give -1. None may
    // take a slot, so the count stays at 1 for slot 64.
    EXPECT_EQ (processor.getOrLoadPoolSlot (text.getFullPathName()), -1);
    EXPECT_EQ (processor.getOrLoadPoolSlot (temp.file ("missing.wav").getFullPathName()), -1);
    EXPECT_EQ (processor.getOrLoadPoolSlot (temp.path().getFullPathName()), -1);
    EXPECT_EQ (processor.getOrLoadPoolSlot ({}), -1);
    EXPECT_EQ (processor.countUsedPoolSlots(), 1);

    // Clearing a slot out of range must simply return. A name asked for out of range, or for the
    // free slot 3, is empty.
    processor.clearPoolSlot (0);
    processor.clearPoolSlot (65);
    EXPECT_TRUE (processor.getPoolSlotName (0).isEmpty());
    EXPECT_TRUE (processor.getPoolSlotName (65).isEmpty());
    EXPECT_TRUE (processor.getPoolSlotName (3).isEmpty());
}

TEST_F (Pool, RateZeroIsAFailedDecode)
{
    // No built-in reader reports rate 0; a registered format can, and would otherwise give
    // a pool sample of no frames reported as loaded.
    processor.formatManager.registerFormat (new FakeFormat (0.0, 1000), false);
    const auto f = temp.file ("rate0.fake");
    ASSERT_TRUE (f.replaceWithText ("header"));

    // The decode, both ways of filling a slot and the preview must each refuse the file, and the
    // count at the end shows that no slot was taken on the way.
    EXPECT_EQ (processor.decodePoolSample (f.getFullPathName()), nullptr);
    EXPECT_EQ (processor.getOrLoadPoolSlot (f.getFullPathName()), -1);
    EXPECT_FALSE (processor.loadPoolSlot (1, f.getFullPathName()));
    EXPECT_FALSE (processor.loadPreviewSample (f.getFullPathName()));
    EXPECT_EQ (processor.countUsedPoolSlots(), 0);
}

TEST_F (Pool, PoolAndPreviewCaps)
{
    // Three minutes at 8 kHz: the pool keeps 60 s, the preview 30 s.
    const auto path = write ("long.wav", 8000 * 180, 8000.0);
    // The caps are in seconds at the file's own rate: of 1,440,000 frames the pool keeps 480,000
    // and the preview 240,000. The sample rate is passed on unchanged.
    const auto sample = processor.decodePoolSample (path);
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->audio.getNumSamples(), 8000 * 60);
    EXPECT_DOUBLE_EQ (sample->sampleRate, 8000.0);
    EXPECT_EQ (sample->path, path);

    juce::AudioBuffer<float> copy;
    double rate = 0.0;
    // The two pointers are optional outputs that receive the loaded audio and its rate; other
    // tests leave them out.
    ASSERT_TRUE (processor.loadPreviewSample (path, &copy, &rate));
    EXPECT_EQ (copy.getNumSamples(), 8000 * 30);
    EXPECT_DOUBLE_EQ (rate, 8000.0);
}

TEST_F (Pool, StereoAndMultichannelKeepTwoChannels)
{
    const auto f = temp.file ("quad.wav");
    ASSERT_TRUE (writeAudioFile (f, 4, 44100.0, 500, sine (500.0, 44100.0), 16));
    const auto sample = processor.decodePoolSample (f.getFullPathName());
    ASSERT_NE (sample, nullptr);
    EXPECT_EQ (sample->audio.getNumChannels(), 2);
}

// One frame is the shortest sample with any audio, so it must count as loaded, unlike the rate-0
// file that is refused.
TEST_F (Pool, OneFrameSampleCounts)
{
    ASSERT_TRUE (processor.loadPoolSlot (5, write ("tiny.wav", 1)));
    EXPECT_EQ (processor.countUsedPoolSlots(), 1);
}

TEST_F (Pool, VoicesAreDetachedBeforeTheSampleGoes)
{
    ASSERT_TRUE (processor.loadPoolSlot (1, write ("a.wav")));
    ASSERT_TRUE (processor.loadPoolSlot (2, write ("b.wav")));
    // A weak pointer watches the sample without owning it. The raw buffer addresses are usable
    // because the pool still holds both samples after the temporary shared pointers are gone.
    std::weak_ptr<const quav::PoolSample> watched = processor.getPoolSample (1);
    const auto* audioA = &processor.getPoolSample (1)->audio;
    const auto* audioB = &processor.getPoolSample (2)->audio;

    {
        // The voice fields are set under the sample lock, and the scope ends before the slot is
        // cleared.
        const juce::ScopedLock lock (processor.sampleLock);
        auto& v = processor.trackSamples[0].voice;
        v.playedBuffer = audioA;
        // An unlikely rate, so that the reset to the track's own rate can be seen below.
        v.playedRate = 1234.0;
        v.active = true;
        v.ratchetsLeft = 2;
        // The two tails differ only in the buffer they read, so only the first may be stopped when
        // slot 1 is cleared.
        v.tails[0] = { 0.0, 1.0, 0.0, 100.0, 0.5f, 0.0f, false, true, false, false, audioA };
        v.tails[1] = { 0.0, 1.0, 0.0, 100.0, 0.5f, 0.0f, false, true, false, false, audioB };
        v.tailCount = 2;
        // This voice reads only sample B and must come through untouched.
        auto& other = processor.trackSamples[1].voice;
        other.playedBuffer = audioB;
        other.active = true;
    }

    processor.clearPoolSlot (1);
    // Expired on return means no voice, slot or other owner keeps the sample. From here audioA
    // dangles, so the checks below compare only with null or audioB.
    EXPECT_TRUE (watched.expired());

    const juce::ScopedLock lock (processor.sampleLock);
    const auto& v = processor.trackSamples[0].voice;
    EXPECT_EQ (v.playedBuffer, nullptr);
    EXPECT_DOUBLE_EQ (v.playedRate, processor.trackSamples[0].sampleRate);
    EXPECT_FALSE (v.active);
    EXPECT_EQ (v.ratchetsLeft, 0);
    EXPECT_FALSE (v.tails[0].active);
    EXPECT_EQ (v.tails[0].buffer, nullptr);
    EXPECT_TRUE (v.tails[1].active);
    // The count falls from 2 to 1, while the surviving tail stays at index 1 and is not moved
    // down.
    EXPECT_EQ (v.tailCount, 1);
    EXPECT_TRUE (processor.trackSamples[1].voice.active);
    EXPECT_EQ (processor.trackSamples[1].voice.playedBuffer, audioB);
}

TEST_F (Pool, ReplacingASlotDetachesItsVoices)
{
    ASSERT_TRUE (processor.loadPoolSlot (3, write ("a.wav")));
    const auto* audio = &processor.getPoolSample (3)->audio;
    {
        const juce::ScopedLock lock (processor.sampleLock);
        processor.trackSamples[2].voice.playedBuffer = audio;
        processor.trackSamples[2].voice.active = true;
    }
    // Loading over an occupied slot must detach voices as clearing does: the voice stops and does
    // not carry on with the new sample.
    ASSERT_TRUE (processor.loadPoolSlot (3, write ("b.wav")));
    const juce::ScopedLock lock (processor.sampleLock);
    EXPECT_EQ (processor.trackSamples[2].voice.playedBuffer, nullptr);
    EXPECT_FALSE (processor.trackSamples[2].voice.active);
}

TEST (PoolNames, TrackElementSampleName)
{
    struct Case
    {
        const char* xml;
        const char* expected;
    };
    // Both kinds of slash end the folder part on any platform, and only the last extension is
    // dropped, so hat.open.aif gives hat.open. An empty or missing attribute gives EMPTY, and so
    // does one spelt with a capital, because XML names are case-sensitive.
    const Case cases[] = {
        { "<TRACK sample=\"/home/me/drums/kick.wav\"/>", "kick" },
        { "<TRACK sample=\"C:\\Samples\\hat.open.aif\"/>", "hat.open" },
        { "<TRACK sample=\"\"/>", "EMPTY" },
        { "<TRACK/>", "EMPTY" },
        { "<TRACK Sample=\"/a/b.wav\"/>", "EMPTY" },
    };
    for (const auto& c : cases)
    {
        const auto element = juce::parseXML (c.xml);
        // A parse failure gives null, so this must stop the test before the element is
        // dereferenced.
        ASSERT_NE (element, nullptr);
        EXPECT_EQ (quav::getTrackElementSampleName (*element), c.expected) << c.xml;
    }
}

//==============================================================================
namespace
{
// Adds a constant-level file to the pool fixture. The file name is fixed, so a second call in one
// test would write to the same path.
struct Preview : Pool
{
    // A constant 1.0 lets the output show the preview's level alone (the preview keeps DC).
    juce::String writeOnes (int frames, double rate)
    {
        const auto f = temp.file ("ones.wav");
        EXPECT_TRUE (writeAudioFile (f, 1, rate, frames, [] (int, int) { return 1.0f; }, 32));
        return f.getFullPathName();
    }
};
} // namespace

TEST_F (Preview, StepsByTheRateRatioAndFadesIn)
{
    processor.sampleRate.store (48000.0);
    ASSERT_TRUE (processor.loadPreviewSample (writeOnes (44100, 44100.0)));
    {
        // The scope matters: a spin lock is not re-entrant, and the render skips the preview while
        // the lock is held, so it must be released before rendering. The step is 44100 / 48000 =
        // 0.91875 source frames per output frame.
        const juce::SpinLock::ScopedLockType lock (processor.previewLock);
        EXPECT_DOUBLE_EQ (processor.preview->step, 0.91875);
    }
    EXPECT_TRUE (processor.previewArmed.load());

    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    processor.renderPreview (out, 0, 512);
    // The fade lasts 5 ms, which is 240 frames at 48 kHz, up to a level of 0.8. Frame 0 is silent,
    // frame 120 is at 0.4 and frame 240 is at full level.
    for (const int k : { 0, 1, 120, 239 })
        EXPECT_NEAR (out.getSample (0, k), 0.8f * k / 240.0f, 1.0e-5f) << k;
    EXPECT_NEAR (out.getSample (0, 240), 0.8f, 1.0e-5f);
    EXPECT_NEAR (out.getSample (1, 400), 0.8f, 1.0e-5f); // a mono preview feeds both sides
}

TEST_F (Preview, StopFadesOutOverFiveMillisecondsThenDisarms)
{
    processor.sampleRate.store (48000.0);
    ASSERT_TRUE (processor.loadPreviewSample (writeOnes (48000, 48000.0)));
    juce::AudioBuffer<float> out (2, 512);
    out.clear();
    // 512 frames outlast the 240-frame fade-in, so the stop below starts from full level.
    processor.renderPreview (out, 0, 512);

    processor.stopPreview();
    out.clear();
    processor.renderPreview (out, 0, 512);
    // The fall begins with the first frame: frame 0 is at 239/240 of the level, frame 119 at half,
    // and frame 239 reaches zero. The preview is disarmed within the same block.
    EXPECT_NEAR (out.getSample (0, 0), 0.8f * 239.0f / 240.0f, 1.0e-5f);
    EXPECT_NEAR (out.getSample (0, 119), 0.8f * 120.0f / 240.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (out.getSample (0, 240), 0.0f);
    EXPECT_FALSE (processor.previewArmed.load());
}

TEST_F (Preview, EndsAtTheLastFrame)
{
    processor.sampleRate.store (1000.0); // 5 ms fade = 5 frames
    ASSERT_TRUE (processor.loadPreviewSample (writeOnes (20, 1000.0)));
    juce::AudioBuffer<float> out (1, 64);
    out.clear();
    // The 64-frame block is longer than the 20-frame sample, so the end falls inside it. Frame 17
    // has two frames after it, giving 0.8 * 2 / 5 = 0.32, and frame 19 is silent.
    processor.renderPreview (out, 0, 64);
    EXPECT_FALSE (processor.previewArmed.load());
    EXPECT_NEAR (out.getSample (0, 10), 0.8f, 1.0e-5f);
    EXPECT_NEAR (out.getSample (0, 17), 0.8f * 2.0f / 5.0f, 1.0e-5f); // fading towards the end
    EXPECT_FLOAT_EQ (out.getSample (0, 19), 0.0f);
}

TEST_F (Preview, FailedLoadKeepsTheCurrentPreview)
{
    ASSERT_TRUE (processor.loadPreviewSample (writeOnes (100, 44100.0)));
    const auto text = temp.file ("x.wav");
    ASSERT_TRUE (text.replaceWithText ("no"));
    EXPECT_FALSE (processor.loadPreviewSample (text.getFullPathName()));
    EXPECT_FALSE (processor.loadPreviewSample (temp.file ("none.wav").getFullPathName()));
    EXPECT_FALSE (processor.loadPreviewSample ({}));
    const juce::SpinLock::ScopedLockType lock (processor.previewLock);
    // The 100 frames are those of the first load, so neither undecodable text, a missing file nor
    // an empty path replaced it.
    ASSERT_NE (processor.preview, nullptr);
    EXPECT_EQ (processor.preview->audio.getNumSamples(), 100);
}

TEST_F (Preview, RenderNeverAllocatesOrWaits)
{
    ASSERT_TRUE (processor.loadPreviewSample (writeOnes (44100, 44100.0)));
    juce::AudioBuffer<float> out (2, 256);
    out.clear();
    {
        ScopedAllocationCounter counter;
        processor.renderPreview (out, 0, 256);
        EXPECT_EQ (counter.count(), 0u);
    }
    // Proves the preview was really rendered; a skipped block would also have counted no
    // allocations.
    EXPECT_GT (out.getMagnitude (0, 0, 256), 0.0f);

    // While the browser holds the preview lock, the render skips the preview for the block.
    out.clear();
    // The two flags order the threads: the render starts only once the lock is known to be held,
    // and the lock is let go only after the render returns. A render that waited for the lock
    // would therefore hang here.
    std::atomic<bool> held { false }, release { false };
    std::thread browser ([&] {
        const juce::SpinLock::ScopedLockType lock (processor.previewLock);
        held.store (true);
        while (! release.load())
            std::this_thread::yield();
    });
    while (! held.load())
        std::this_thread::yield();
    processor.renderPreview (out, 0, 256);
    release.store (true);
    browser.join();
    EXPECT_FLOAT_EQ (out.getMagnitude (0, 0, 256), 0.0f);
}

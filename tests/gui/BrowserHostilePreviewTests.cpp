// Guards hearing hostile files in the browser: an AIFF file named ".wav" that gave no
// preview at all, and a FIFO or a link to /dev/zero named like a sample, which must be
// refused at once with a status line while the preview that plays goes on.
#include "tests/gui/BrowserHarness.h"

#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace quav;
using quav::test::BrowserHarness;

TEST (BrowserHostilePreview, ALyingFilePlaysAndFifosOrDeviceLinksAreSkippedWithAStatusLine)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto folder = h.library().getChildFile ("Pack");
    const auto lying = folder.getChildFile ("clap lying.wav");
    ASSERT_TRUE (test::writeAudioUnderWrongName (lying, ".aiff", 2, 22050.0, 11025, test::sine (300.0, 22050.0)));
    const auto fifo = folder.getChildFile ("pipe.wav");
    ASSERT_TRUE (test::makeFifo (fifo));
    const auto zero = folder.getChildFile ("zero.aif");
    ASSERT_TRUE (test::makeLinkToZeroDevice (zero));
    b.openFolder (folder);

    b.playKey.setButtonText ("PLAY");
    b.audition (lying);
    EXPECT_EQ (b.playKey.getButtonText(), "STOP");
    EXPECT_EQ (b.previewAudio.getNumSamples(), 11025);
    ASSERT_EQ (b.previewInfo.size(), 2);
    EXPECT_TRUE (b.previewInfo[0].startsWith ("0.50 s  |  STEREO  |  ")) << b.previewInfo[0];

    // Should a build block on the FIFO, the watchdog frees it so that the test fails.
    std::atomic<bool> finished { false };
    std::thread watchdog (
        [&]
        {
            for (int i = 0; i < 500 && ! finished; ++i)
                juce::Thread::sleep (10);
            while (! finished)
            {
                test::releaseFifoReaders (folder);
                juce::Thread::sleep (50);
            }
        });
    const struct
    {
        juce::File file;
        const char* status;
    } cases[] = {
        { fifo, "PIPE.WAV  |  NOT A PLAIN SAMPLE FILE  |  SKIPPED" },
        { zero, "ZERO.AIF  |  NOT A PLAIN SAMPLE FILE  |  SKIPPED" },
    };
    for (const auto& c : cases)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        b.audition (c.file);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0) << c.status;
        EXPECT_EQ (b.statusText, c.status);
        EXPECT_EQ (b.previewFile, lying) << "the preview area still describes what plays";
        EXPECT_EQ (b.previewAudio.getNumSamples(), 11025);
        EXPECT_EQ (b.playKey.getButtonText(), "STOP");
        EXPECT_TRUE (h.processor.previewArmed.load()) << "the preview that plays goes on";
    }
    finished = true;
    watchdog.join();
}

// Guards hearing hostile files in the browser: an AIFF file named ".wav" that gave no
// preview at all; a FIFO or a link to /dev/zero named like a sample, which must be refused
// at once with a status line while the preview that plays goes on; the preview area, which
// kept describing the last good file (or showed an empty box) instead of saying what was
// clicked and why it does not play; and files opened on the message thread, so that one
// slow file froze the window and the browser could not be closed.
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
    const auto photo = folder.getChildFile ("photo.wav");
    ASSERT_TRUE (test::writeNotAudio (photo, test::NotAudio::png));
    const struct
    {
        juce::File file;
        const char* status; // empty: the status line is left alone
        const char* what;
        const char* why;
    } cases[] = {
        { fifo, "PIPE.WAV  |  NOT A PLAIN SAMPLE FILE  |  SKIPPED", "A PIPE (FIFO), NOT A SAMPLE FILE",
          "NOT PLAYED: OPENING IT WOULD WAIT ON ANOTHER PROGRAM" },
        { zero, "ZERO.AIF  |  NOT A PLAIN SAMPLE FILE  |  SKIPPED", "A LINK TO A DEVICE, NOT A SAMPLE FILE",
          "NOT PLAYED: A DEVICE NEVER ENDS" },
        { photo, "", "NOT AUDIO THAT QUAV CAN READ", "NOT PLAYED: DAMAGED, OR NOT AUDIO UNDER AN AUDIO NAME" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        b.statusText.clear();
        const auto start = juce::Time::getMillisecondCounterHiRes();
        b.audition (c.file);
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
        EXPECT_EQ (b.statusText, c.status);
        EXPECT_EQ (b.previewFile, c.file) << "the preview area describes what was clicked";
        EXPECT_EQ (b.previewInfo, juce::StringArray ({ c.what, c.why }));
        EXPECT_TRUE (b.previewMin.empty()) << "no waveform of another file";
        EXPECT_EQ (b.previewAudio.getNumSamples(), 0);
        EXPECT_EQ (b.playKey.getButtonText(), "STOP");
        EXPECT_TRUE (h.processor.previewArmed.load()) << "the preview that plays goes on";
    }
    finished = true;
    watchdog.join();
}

TEST (BrowserHostilePreview, FilesAreOpenedOffTheWindowAndClosingNeverWaitsForOne)
{
    auto h = std::make_unique<BrowserHarness>();
    auto& b = h->browser();
    b.realActions = true;
    b.waitForPreviews = false;
    const auto folder = h->library().getChildFile ("Pack");
    ASSERT_TRUE (folder.createDirectory());
    const auto tone = folder.getChildFile ("tone.wav");
    ASSERT_TRUE (test::writeAudioFile (tone, 1, 44100.0, 44100, test::sine (440.0, 44100.0)));
    const auto chunks = folder.getChildFile ("chunks.wav");
    ASSERT_TRUE (test::writeSoundWithTinyChunks (chunks, false, 1000000));
    b.openFolder (folder);

    // The click returns before the file is opened; the result arrives on the message thread.
    b.audition (tone);
    EXPECT_TRUE (b.sonicMap->previewOpener.isOpening());
    EXPECT_FALSE (h->processor.previewArmed.load());
    EXPECT_TRUE (b.previewInfo.isEmpty());
    ASSERT_TRUE (h->waitForPreview());
    EXPECT_TRUE (h->processor.previewArmed.load());
    EXPECT_EQ (b.previewAudio.getNumSamples(), 44100);
    EXPECT_EQ (b.playKey.getButtonText(), "STOP");

    // STOP while the next file is still opening: it does not start when it arrives.
    b.audition (tone);
    const auto* playing = h->processor.preview.get();
    h->click (b.playKey);
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");
    EXPECT_TRUE (h->waitForPreview());
    ASSERT_TRUE (quav::test::postedMessagesRan()); // what the opener handed over has been taken in
    {
        const juce::SpinLock::ScopedLockType lock (h->processor.previewLock);
        EXPECT_EQ (h->processor.preview.get(), playing) << "nothing new was armed";
        EXPECT_TRUE (h->processor.preview->stopping);
    }

    // A file that takes the framework's reader many seconds to open is refused, and the
    // reason named.
    b.audition (chunks);
    ASSERT_TRUE (h->waitForPreview());
    EXPECT_EQ (b.previewInfo[0], "TOO MANY CHUNKS (OVER 4096)");

    // Closing the browser while it is opening one returns at once.
    b.audition (chunks);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    h.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
}

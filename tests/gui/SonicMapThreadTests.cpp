// Guards the sonic map's analysis thread: the 2000-file cap, cloud placeholders counted but
// never read, a folder switch that must not let the old run publish, restarts only when
// needed, and the thread measuring while the message thread paints, re-types and surfs
// (run this one under ThreadSanitizer too).
#include "tests/gui/SonicMapHarness.h"

#include "tests/support/FakeCloudProvider.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using quav::test::SonicMapHarness;

namespace
{
// Dozens of files analysed on a loaded machine or under a sanitizer take longer than the
// usual wait's limit.
testing::AssertionResult waitForAnalysis (SonicMapHarness& h, int limitMs = 60000)
{
    return quav::test::waitUntil (
        "the folder's analysis to finish", [&h] { return h.map().analysisDone.load(); }, limitMs);
}

juce::File toneFolder (SonicMapHarness& h, const juce::String& name, int count)
{
    for (int i = 0; i < count; ++i)
        h.writeTone (name + "/t" + juce::String (i) + ".wav", 600 + 37 * i, 120.0 + 55.0 * i);
    return h.tempHome.home.getChildFile (name);
}
} // namespace

TEST (SonicMapAnalysisThread, AnalysesAtMost2000FilesOfABigTree)
{
    SonicMapHarness h;
    const auto folder = h.tempHome.home.getChildFile ("Big");
    for (int i = 0; i < 2500; ++i)
        folder.getChildFile ("p" + juce::String (i % 5)).getChildFile ("x" + juce::String (i) + ".wav").create();
    h.map().setFolder (folder);
    ASSERT_TRUE (waitForAnalysis (h));
    EXPECT_EQ (h.map().filesTotal.load(), 2000);
    EXPECT_EQ (h.map().filesDone.load(), 2000);
    EXPECT_TRUE (h.map().copyDots().empty()) << "empty files make no dots";
}

TEST (SonicMapAnalysisThread, ACloudPlaceholderCountsButIsNeverRead)
{
    SonicMapHarness h;
    const auto folder = toneFolder (h, "Cloud", 5);
    auto cloud = std::make_shared<quav::test::FakeCloudProvider>();
    cloud->markPlaceholder (folder.getChildFile ("t2.wav").getFullPathName());
    const quav::platform::ScopedCloudProvider scoped (cloud);

    h.map().setFolder (folder);
    ASSERT_TRUE (waitForAnalysis (h));
    EXPECT_EQ (h.map().filesDone.load(), 5);
    const auto dots = h.map().copyDots();
    EXPECT_EQ (dots.size(), 4u);
    for (const auto& dot : dots)
        EXPECT_NE (juce::File (dot.path).getFileName(), "t2.wav");
}

TEST (SonicMapAnalysisThread, ASwitchedFolderShowsNothingOfTheOldRun)
{
    SonicMapHarness h;
    auto& m = h.map();
    const auto old = toneFolder (h, "Old", 60);
    const auto fresh = toneFolder (h, "Fresh", 3);
    m.setFolder (old);
    m.setFolder (fresh);
    ASSERT_TRUE (waitForAnalysis (h));
    const auto dots = m.copyDots();
    ASSERT_EQ (dots.size(), 3u);
    for (const auto& dot : dots)
        EXPECT_TRUE (juce::File (dot.path).isAChildOf (fresh)) << dot.path;

    // The same folder again keeps its dots; after they are gone it listens again.
    m.currentDot = 1;
    m.setFolder (fresh);
    m.setFolder (juce::File (fresh.getFullPathName().toUpperCase()));
    EXPECT_EQ (m.currentDot, 1);
    EXPECT_TRUE (m.analysisDone);
    {
        const juce::ScopedLock lock (m.dotLock);
        m.dots.clear();
    }
    m.setFolder (fresh);
    EXPECT_EQ (m.currentDot, -1);
    ASSERT_TRUE (waitForAnalysis (h));
    EXPECT_EQ (m.copyDots().size(), 3u);
}

TEST (SonicMapAnalysisThread, AFolderThatIsNotThereLeavesTheMapEmpty)
{
    SonicMapHarness h;
    h.map().setFolder (h.tempHome.home.getChildFile ("nowhere"));
    EXPECT_FALSE (h.map().analysisDone);
    EXPECT_FALSE (h.map().isThreadRunning());
    EXPECT_TRUE (h.map().copyDots().empty());
}

// The analysis publishes every 24 files while the message thread draws the map, re-types
// its dots, surfs over them and changes the library's types.
TEST (SonicMapAnalysisThread, RunsWhileTheMapIsPaintedRetypedAndSurfed)
{
    SonicMapHarness h (500, 300);
    auto& m = h.map();
    const auto folder = toneFolder (h, "Busy", 72);
    m.setFolder (folder);
    int round = 0;
    while (! m.analysisDone && round < 20000)
    {
        ++round;
        m.createComponentSnapshot (m.getLocalBounds());
        m.lastRetypeMs = 0.0;
        h.now += 60.0;
        m.timerCallback();
        const auto dots = m.copyDots();
        if (! dots.empty())
        {
            m.stepTo (round % static_cast<int> (dots.size()), round % 3 == 0);
            m.library->setUserType (dots[(size_t)round % dots.size()].path, quav::SampleType::kick);
        }
        h.pump (1);
    }
    ASSERT_TRUE (waitForAnalysis (h));
    EXPECT_EQ (m.copyDots().size(), 72u);
    EXPECT_EQ (m.filesDone.load(), 72);
}

// A folder with a FIFO and a link to /dev/zero named like samples beside good ones and an
// AIFF file named ".wav": the analysis finishes, maps the good and the lying files, and
// the title says what it skipped. Switching folders and closing never wait for the thread.
TEST (SonicMapAnalysisThread, AHostileFolderIsMappedAndNeverHoldsUpAStop)
{
    auto h = std::make_unique<SonicMapHarness>();
    auto& m = h->map();
    const auto folder = toneFolder (*h, "Drums", 3);
    ASSERT_TRUE (quav::test::makeFifo (folder.getChildFile ("pipe.wav")));
    ASSERT_TRUE (quav::test::makeLinkToZeroDevice (folder.getChildFile ("zero.wav")));
    ASSERT_TRUE (quav::test::writeAudioUnderWrongName (folder.getChildFile ("lying.wav"), ".aiff", 1, 44100.0, 22050,
                                                       quav::test::sine (700.0, 44100.0)));
    m.setFolder (folder);
    const auto done = waitForAnalysis (*h, quav::test::kWaitLimitMs);
    if (! done)
        quav::test::releaseFifoReaders (folder);
    ASSERT_TRUE (done) << "the analysis must not block on the FIFO";
    EXPECT_EQ (m.copyDots().size(), 4u);
    EXPECT_EQ (m.filesTotal.load(), 4);
    EXPECT_TRUE (m.titleText (4).contains ("  |  4 SOUNDS  |  2 SKIPPED (NOT PLAIN FILES)  |  ")) << m.titleText (4);

    // A busy analysis, stopped by a new folder and then by closing the map.
    const auto busy = toneFolder (*h, "Busy", 60);
    ASSERT_TRUE (quav::test::makeFifo (busy.getChildFile ("pipe.wav")));
    m.setFolder (busy);
    h->pump (20);
    const auto timed = [] (const std::function<void()>& work)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        work();
        return juce::Time::getMillisecondCounterHiRes() - start;
    };
    EXPECT_LT (timed ([&] { m.setFolder (folder); }), 50.0) << "a new folder never waits for the old analysis";
    EXPECT_TRUE (m.titleText (0).contains ("LISTENING")) << "the old run's count is gone";
    ASSERT_TRUE (waitForAnalysis (*h, quav::test::kWaitLimitMs));
    EXPECT_EQ (m.copyDots().size(), 4u) << "nothing of the busy folder is shown";

    m.setFolder (busy);
    h->pump (20);
    EXPECT_LT (timed ([&] { h.reset(); }), 1000.0) << "closing stops the analysis between two reads";
}

TEST (SonicMapAnalysisThread, AFileOfAMillionChunksIsNoDotAndNeverHoldsUpClosing)
{
    auto h = std::make_unique<SonicMapHarness>();
    auto& m = h->map();
    const auto folder = toneFolder (*h, "Chunks", 1);
    for (const char* name : { "a.wav", "b.aiff", "c.wav" })
        ASSERT_TRUE (quav::test::writeSoundWithTinyChunks (folder.getChildFile (name), juce::String (name).endsWith ("aiff"),
                                                           1000000));
    m.setFolder (folder);
    ASSERT_TRUE (waitForAnalysis (*h, quav::test::kWaitLimitMs));
    EXPECT_EQ (m.copyDots().size(), 1u) << "only the tone is a sound";

    // Closed while its thread opens one of them.
    m.setFolder (h->tempHome.home);
    m.setFolder (folder);
    h->pump (5);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    h.reset();
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 1000.0);
}

// Every file named like a sound that gets no dot is counted in the title, with why: four
// files no format reads and a FIFO read "0 SOUNDS  |  1 SKIPPED", as if the four were not
// there.
TEST (SonicMapAnalysisThread, TheTitleCountsEveryFileLeftOffTheMap)
{
    SonicMapHarness h;
    auto& m = h.map();
    const auto unreadable = [] (const juce::File& folder)
    {
        using quav::test::NotAudio;
        ASSERT_TRUE (quav::test::writeNotAudio (folder.getChildFile ("text.wav"), NotAudio::utf16Text));
        ASSERT_TRUE (quav::test::writeNotAudio (folder.getChildFile ("photo.aif"), NotAudio::png));
        ASSERT_TRUE (folder.getChildFile ("notes.flac").replaceWithText ("kick, snare, hats"));
        ASSERT_TRUE (folder.getChildFile ("empty.wav").create());
    };
    const auto silent = [] (const juce::File& folder)
    {
        ASSERT_TRUE (
            quav::test::writeAudioFile (folder.getChildFile ("quiet.wav"), 1, 44100.0, 4410, quav::test::silence()));
    };
    const auto fifo = [] (const juce::File& folder)
    { ASSERT_TRUE (quav::test::makeFifo (folder.getChildFile ("pipe.wav"))); };

    const struct
    {
        const char* folder;
        int tones;
        std::vector<std::function<void (const juce::File&)>> more;
        size_t dots;
        const char* counts; // what follows the folder's name in the title
    } cases[] = {
        { "Unreadable",
          0,
          { unreadable, fifo },
          0,
          "  |  0 SOUNDS  |  5 SKIPPED (4 UNREADABLE OR SILENT, 1 NOT A PLAIN FILE)  |  " },
        { "Quiet", 2, { silent }, 2, "  |  2 SOUNDS  |  1 SKIPPED (UNREADABLE OR SILENT)  |  " },
        { "Piped", 2, { fifo }, 2, "  |  2 SOUNDS  |  1 SKIPPED (NOT PLAIN FILES)  |  " },
        { "Clean", 3, {}, 3, "  |  3 SOUNDS  |  PRESS" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder);
        const auto folder = c.tones > 0 ? toneFolder (h, c.folder, c.tones) : h.tempHome.home.getChildFile (c.folder);
        ASSERT_TRUE (folder.createDirectory().wasOk());
        for (const auto& make : c.more)
            make (folder);
        m.setFolder (folder);
        const auto done = waitForAnalysis (h, quav::test::kWaitLimitMs);
        if (! done)
            quav::test::releaseFifoReaders (folder);
        ASSERT_TRUE (done);
        const auto dots = m.copyDots();
        EXPECT_EQ (dots.size(), c.dots);
        const auto title = m.titleText ((int)dots.size());
        EXPECT_TRUE (title.contains (juce::String (c.folder).toUpperCase() + c.counts)) << title;
    }
}

// Guards the export's files against failures reported as success: a folder that cannot be
// made, and a disk that fills up mid-file (a file-size limit in a child process), must give
// the message and leave no file, not a truncated WAV listed as done.
#include "panels/ExportFiles.h"
#include "tests/ExportTestHelpers.h"
#include "tests/support/ChildProcess.h"

using namespace quav;
using namespace quav::test;

TEST (ExportFiles, FolderBelowARegularFileGivesTheMessageAndNoFile)
{
    ExportFixture f;
    f.loadHit (0);
    f.setSteps (0, 16, { 0 });
    const auto blocker = f.temp.file ("NotAFolder");
    ASSERT_TRUE (blocker.replaceWithText ("x"));
    auto job = f.loopJob (1);
    job.folder = blocker.getChildFile ("Test 2026");

    const auto result = f.render (job);
    EXPECT_FALSE (result.ok);
    EXPECT_EQ (result.message, "Could not make the folder " + job.folder.getFullPathName());
    EXPECT_TRUE (f.temp.path().findChildFiles (juce::File::findFiles, true, "Test - *").isEmpty());
    EXPECT_TRUE (blocker.existsAsFile());
}

TEST (ExportFiles, CheckedWriterCompletesAGoodFileAndDiscardsOnRequest)
{
    TempFolder temp;
    const auto file = temp.file ("a.wav");
    ASSERT_TRUE (file.replaceWithText ("an older file of the same name"));
    auto writer = exportfiles::CheckedWavWriter::open (file, 44100.0);
    ASSERT_NE (writer, nullptr);
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    block.setSample (0, 10, 0.5f);
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE (writer->write (block.getArrayOfReadPointers(), 512));
    ASSERT_TRUE (writer->finish());
    const auto wav = readWav (file);
    ASSERT_TRUE (wav.ok);
    EXPECT_EQ (wav.audio.getNumSamples(), 2048);
    EXPECT_EQ (wav.rate, 44100.0);
    EXPECT_NEAR (wav.audio.getSample (0, 10), 0.5f, 1.0e-6f);

    auto second = exportfiles::CheckedWavWriter::open (temp.file ("b.wav"), 44100.0);
    ASSERT_NE (second, nullptr);
    second->write (block.getArrayOfReadPointers(), 512);
    second->discard();
    EXPECT_FALSE (temp.file ("b.wav").exists());
    EXPECT_EQ (exportfiles::CheckedWavWriter::open (temp.file ("missing/c.wav"), 44100.0), nullptr);
}

namespace
{
// Exit codes of the child: what went wrong, 0 when the export behaved.
enum ChildOutcome
{
    behaved = 0,
    reportedSuccess = 1,
    wrongMessage = 2,
    leftAFile = 3,
};
} // namespace

TEST (ExportFiles, DiskFullGivesTheMessageAndLeavesNoFile)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the pass starts its file thread in a forked child, which ThreadSanitizer cannot follow";
#endif
    for (const bool dry : { false, true })
    {
        ExportFixture f;
        f.loadHit (0);
        f.loadHit (1, "Two.wav");
        f.setSteps (0, 16, { 0, 4, 8, 12 });
        f.setSteps (1, 16, { 2, 6 });
        auto job = f.loopJob (4);
        job.stems = dry;
        job.stemsWithFx = false;
        ASSERT_TRUE (job.folder.createDirectory());
        // Built before the fork: the child runs only the pass.
        auto p = f.makeRenderProcessor (job.sampleRate);

        const int status = quav::test::inChild (
            [&]
            {
                // A file may grow to 200 kB: the 24-bit stereo files of this pass need 3 MB.
                quav::test::limitFileSize (200000);
                const std::atomic<bool> noCancel { false };
                std::atomic<float> progress { 0.0f };
                const auto result = exportpass::renderPass (*p, job, noCancel, progress);
                int outcome = behaved;
                if (result.ok)
                    outcome = reportedSuccess;
                else if (! result.message.startsWith ("Could not write " + job.folder.getFullPathName()))
                    outcome = wrongMessage;
                else if (! wavFilesIn (job.folder).isEmpty())
                    outcome = leftAFile;
                _exit (outcome);
            });
        EXPECT_EQ (status, behaved) << "dry stems " << dry;
        EXPECT_TRUE (wavFilesIn (job.folder).isEmpty());
    }
}

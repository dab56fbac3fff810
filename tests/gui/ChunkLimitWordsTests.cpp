// Guards the words a musician reads for a sound with more chunks than QUAV walks (a valid
// WAV that other programs play): every load and the preview called it "DECODE FAILED" or
// "DAMAGED, OR NOT AUDIO", sending the musician after a fault the file does not have. Each
// way in must name the limit instead; a file just under the limit still loads, and a file
// that is not audio is still called what it is.
#include "tests/gui/BrowserHarness.h"
#include "tests/gui/DesktopDrop.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using quav::test::centreOf;
using quav::test::EditorHarness;

namespace
{
constexpr const char* kWords = "TOO MANY CHUNKS (OVER 4096)";

} // namespace

TEST (ChunkLimitWords, EveryTrackLoadNamesTheLimitAndAFileUnderItLoads)
{
    quav::test::TempFolder folder;
    const auto crowded = folder.file ("Crowded.wav");
    ASSERT_TRUE (quav::test::writeSoundWithTinyChunks (crowded, false, 5000));
    const auto crowdedAiff = folder.file ("Crowded.aiff");
    ASSERT_TRUE (quav::test::writeSoundWithTinyChunks (crowdedAiff, true, 5000));
    const auto text = folder.file ("Text.wav");
    ASSERT_TRUE (text.replaceWithText ("this is not audio"));

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();

    struct Way
    {
        const char* what;
        std::function<void (const juce::File&)> load;
        const char* status; // %w for the words, %s for the file name
    };
    const Way ways[] = {
        { "a drop on the pad",
          [&] (const juce::File& f)
          { quav::test::dropFromDesktop (h, { f.getFullPathName() }, centreOf (e, e.trackPads[5])); },
          "%w  |  TRACK 6  |  %s" },
        { "the browser's load", [&] (const juce::File& f) { e.loadFileOntoTrack (f, 5); }, "%w  |  TRACK 6  |  %s" },
        { "the LOAD key's dialog", [&] (const juce::File& f) { e.finishTrackSampleChoice (f, 5); },
          "%w  -  TRACK 6  -  %s" },
    };
    const struct
    {
        juce::File file;
        juce::String words;
    } files[] = {
        { crowded, kWords },
        { crowdedAiff, kWords },
        { text, "DECODE FAILED" },
    };
    for (const auto& way : ways)
        for (const auto& f : files)
        {
            SCOPED_TRACE (juce::String (way.what) + ", " + f.file.getFileName());
            way.load (f.file);
            EXPECT_EQ (e.statusLabel.getText(),
                       juce::String (way.status).replace ("%w", f.words).replace ("%s", f.file.getFileName()));
            EXPECT_EQ (p.getTrackSampleFrames (5), 0);
        }

    // Under the limit the same kind of file loads.
    const auto fewer = folder.file ("Fewer.wav");
    ASSERT_TRUE (quav::test::writeSoundWithTinyChunks (fewer, false, 4000));
    e.finishTrackSampleChoice (fewer, 5);
    EXPECT_EQ (e.statusLabel.getText(), "READY  -  TRACK 6  -  Fewer.wav");
    EXPECT_EQ (p.getTrackSampleFrames (5), 4410);
}

TEST (ChunkLimitWords, ATrackNamingSuchAFileAndLocatingOneSayWhy)
{
    quav::test::TempFolder folder;
    const auto crowded = folder.file ("Crowded.wav");
    ASSERT_TRUE (quav::test::writeSoundWithTinyChunks (crowded, false, 5000));

    QUAVAudioProcessor p;
    {
        // A project naming a file that now holds too many chunks leaves the track naming it.
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[1].path = crowded.getFullPathName();
    }
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectedTrack = 1;
    e.refreshTrackStatus();
    EXPECT_EQ (e.statusLabel.getText(), juce::String ("TRACK 2  |  Crowded  |  ") + kWords);

    // LOCATE of a missing sample with such a file.
    {
        const juce::ScopedLock lock (p.sampleLock);
        p.trackSamples[1].path = {};
        p.missingSamplePath[1] = folder.file ("Gone/Loop.wav").getFullPathName();
    }
    e.selectTrack (1);
    quav::project::FileDialogDone answer;
    e.fileDialogHook = [&] (const quav::project::FileDialogRequest&, quav::project::FileDialogDone done)
    { answer = std::move (done); };
    e.locateMissingSample();
    ASSERT_TRUE (answer != nullptr);
    answer (crowded);
    EXPECT_EQ (e.statusLabel.getText(), juce::String ("LOCATE FAILED  |  Crowded.wav  |  ") + kWords);
    EXPECT_EQ (p.getMissingSampleName (1), "Loop.wav");
}

TEST (ChunkLimitWords, ThePreviewNamesTheLimit)
{
    quav::test::BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto folder = h.library().getChildFile ("Pack");
    ASSERT_TRUE (folder.createDirectory());
    const auto crowded = folder.getChildFile ("crowded.wav");
    ASSERT_TRUE (quav::test::writeSoundWithTinyChunks (crowded, false, 5000));
    const auto photo = folder.getChildFile ("photo.wav");
    ASSERT_TRUE (quav::test::writeNotAudio (photo, quav::test::NotAudio::png));
    b.openFolder (folder);

    const struct
    {
        juce::File file;
        const char* what;
        const char* why;
    } cases[] = {
        { crowded, kWords, "NOT PLAYED: QUAV READS AT MOST 4096 CHUNKS OF A FILE" },
        { photo, "NOT AUDIO THAT QUAV CAN READ", "NOT PLAYED: DAMAGED, OR NOT AUDIO UNDER AN AUDIO NAME" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file.getFileName());
        b.audition (c.file);
        EXPECT_EQ (b.previewFile, c.file);
        EXPECT_EQ (b.previewInfo, juce::StringArray ({ c.what, c.why }));
        EXPECT_FALSE (h.processor.previewArmed.load());
    }
}

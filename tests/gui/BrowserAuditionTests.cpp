// Guards hearing a file in the browser: a long file decoded whole or described without its
// cut-off note, a waveform that is not 420 columns, TYPE lines that name the wrong source,
// sound files that play nothing although their absolute sample exists, paths that should
// change nothing but do, an unreadable file that silences the preview that plays, the kit
// card closed by a sample heard for it, and the wait for a cloud file: polled, played only
// when still selected, and given up after two minutes with the right words.
#include "tests/gui/BrowserHarness.h"

#include "browser/PreviewText.h"
#include "editor/shell/EditorClock.h"
#include "tests/support/FakeCloudProvider.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
// The low default rate keeps files small and lengths easy to work out: 800 frames are 0.1 s. The
// write is checked with EXPECT because a helper that returns a value cannot use ASSERT.
juce::File writeTone (const juce::File& file, int frames, double rate = 8000.0, int channels = 1)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (test::writeAudioFile (file, channels, rate, frames, test::sine (220.0, rate, 0.5f), 16));
    return file;
}

// Gives the index in the rows listed now, or -1 when the file is not among them, so the file's
// folder has to be open and listed first.
int rowOf (const QuavBrowser& b, const juce::File& file)
{
    for (size_t i = 0; i < b.rows.size(); ++i)
        if (b.rows[i].file == file)
            return (int)i;
    return -1;
}
} // namespace

TEST (BrowserAudition, SamplesDecodeAtMostThirtySecondsAndDescribeThemselves)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto folder = h.library().getChildFile ("Hear");
    // At 8000 Hz the 30 s limit is 240000 frames, so two minutes (960000) are cut to that. 239600
    // frames are 29.95 s: decoded whole, yet described with the note. That row leaves out the
    // number of seconds, so the rounding of 29.95 is not fixed here.
    const struct
    {
        const char* name;
        int frames, channels;
        // Frames expected in the preview after the cut, counted per channel, so stereo does not
        // double it.
        int decoded;
        const char* details;
    } cases[] = {
        { "two minutes.wav", 960000, 1, 240000, "30.0 s  (first 30 s heard)  |  MONO  |  8.0 kHz  |  " },
        { "just under.wav", 239600, 2, 239600, "  (first 30 s heard)  |  STEREO  |  8.0 kHz  |  " },
        { "five and a half.wav", 44000, 1, 44000, "5.50 s  |  MONO  |  8.0 kHz  |  " },
        { "twelve.wav", 96000, 2, 96000, "12.0 s  |  STEREO  |  8.0 kHz  |  " },
        { "tiny.wav", 100, 1, 100, "0.01 s  |  MONO  |  8.0 kHz  |  1 KB" },
    };
    for (const auto& c : cases)
    {
        const auto file = writeTone (folder.getChildFile (c.name), c.frames, 8000.0, c.channels);
        // Reset in each round, so the STOP read below comes from this file and not from the one
        // before.
        b.playKey.setButtonText ("PLAY");
        b.audition (file);
        EXPECT_EQ (b.previewFile, file) << c.name;
        EXPECT_EQ (b.previewAudio.getNumSamples(), c.decoded) << c.name;
        // The waveform has 420 columns whatever the length, even for the 100 frames of the
        // shortest file.
        EXPECT_EQ (b.previewMin.size(), 420u) << c.name;
        EXPECT_EQ (b.previewMax.size(), 420u) << c.name;
        EXPECT_EQ (b.playKey.getButtonText(), "STOP") << c.name;
        EXPECT_TRUE (h.processor.previewArmed.load()) << c.name;
        // Ends the test if a line is missing, because both are read by index next.
        ASSERT_EQ (b.previewInfo.size(), 2) << c.name;
        // A partial match, because the file size at the end is spelled out only for the shortest
        // file. Lengths show two decimals at 5.50 and one at 12.0.
        EXPECT_TRUE (b.previewInfo[0].contains (c.details)) << b.previewInfo[0];
        EXPECT_TRUE (b.previewInfo[1].startsWith ("TYPE  ")) << b.previewInfo[1];
    }
    // A sine never goes below 0 in its maxima or above 0 in its minima, and it is heard.
    const auto peak = *std::max_element (b.previewMax.begin(), b.previewMax.end());
    // The columns are those of the last case, 100 frames of 220 Hz. One wave takes about 36 frames
    // at 8000 Hz, so 2.75 waves are drawn, and with an amplitude of 0.5 the peak has to pass 0.3.
    EXPECT_GT (peak, 0.3f);
    EXPECT_LE (*std::max_element (b.previewMin.begin(), b.previewMin.end()), 0.0f);
}

TEST (BrowserAudition, TypeLinesComeFromTheLibrary)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto folder = h.library().getChildFile ("Types");
    const auto kick = writeTone (folder.getChildFile ("Kick 01.wav"), 800);
    const auto mine = writeTone (folder.getChildFile ("zq 7.wav"), 800);
    // The type set by hand is stored under the full path and must be there before the file is
    // heard. The name says nothing about a type, so PAD can only come from this call.
    b.library->setUserType (mine.getFullPathName(), SampleType::pad);

    b.audition (kick);
    EXPECT_EQ (b.previewInfo[1], "TYPE  KICK  (BY ITS NAME)");
    b.audition (mine);
    EXPECT_EQ (b.previewInfo[1], "TYPE  PAD  (SET BY YOU)");
}

TEST (BrowserAudition, SoundFilesPlayTheirSampleAndListTheirTracks)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto sounds = h.library().getChildFile ("Sounds");
    // The sample lies outside the library folder, so it can be found only through the absolute
    // path in the sound file.
    const auto sample = writeTone (h.home().getChildFile ("Elsewhere").getChildFile ("Bass 3.wav"), 4000);
    const auto abs = sample.getFullPathName();
    // In the kit row the track with index 2 is shown as T3, while the one without an index takes
    // its place in the file, second, and becomes T2. The first sample is missing, so the next one
    // that exists is heard. The pool line counts the two S elements.
    const struct
    {
        const char* name;
        juce::String xml;
        juce::StringArray info;
        bool heard;
    } cases[] = {
        { "relative gone, absolute there",
          "<TRACK sampleRel='Samples/Bass 3.wav' sample='" + abs + "'/>",
          { "Bass 3" },
          true },
        { "kit with pool",
          "<QUAV_KIT><TRACK index='2' sample='/nowhere/a.wav'/><TRACK sample='" + abs +
              "'/><POOL><S/><S/></POOL></QUAV_KIT>",
          { "T3  a", "T2  Bass 3", "POOL  2 SAMPLES" },
          true },
        { "nothing on disk", "<TRACK sample='/nowhere/Snare.wav'/>", { "Snare", kNothingToPlayLine }, false },
        { "not xml", "this is no sound", { kNothingToPlayLine }, false },
    };
    for (const auto& c : cases)
    {
        const auto file =
            BrowserHarness::touch (sounds.getChildFile (juce::String (c.name) + ".quavsound"), c.xml.toRawUTF8());
        // The round before may have left a preview armed and the key on STOP. All three are put
        // back, so a silent case cannot pass or fail on old state.
        h.processor.stopPreview();
        h.processor.previewArmed.store (false);
        b.playKey.setButtonText ("PLAY");
        b.audition (file);
        EXPECT_EQ (b.previewFile, file) << c.name;
        EXPECT_EQ (b.previewInfo, c.info) << c.name;
        EXPECT_EQ (h.processor.previewArmed.load(), c.heard) << c.name;
        EXPECT_EQ (b.playKey.getButtonText(), c.heard ? "STOP" : "PLAY") << c.name;
        // A silent file leaves no columns at all, so the waveform of the file heard before must
        // not stay on show.
        EXPECT_EQ (b.previewMin.size(), c.heard ? 420u : 0u) << c.name;
    }
}

TEST (BrowserAudition, FoldersMissingAndEmptyPathsChangeNothing)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto heard = writeTone (h.library().getChildFile ("One").getChildFile ("a.wav"), 2000);
    b.audition (heard);
    // Hearing the file set the key to STOP. It is put back to PLAY here, so a path that wrongly
    // starts a sound would be seen.
    b.playKey.setButtonText ("PLAY");
    const auto info = b.previewInfo;
    const auto min = b.previewMin;

    // Three paths that are no file to hear: an empty one, a folder that exists, and a name that is
    // not on disk.
    for (const auto& path : { juce::File(), h.library().getChildFile ("One"), h.library().getChildFile ("none.wav") })
    {
        b.audition (path);
        EXPECT_EQ (b.previewFile, heard) << path.getFullPathName();
        EXPECT_EQ (b.previewInfo, info) << path.getFullPathName();
        EXPECT_EQ (b.previewMin, min) << path.getFullPathName();
        EXPECT_EQ (b.playKey.getButtonText(), "PLAY") << path.getFullPathName();
    }
}

TEST (BrowserAudition, AnUnreadableFileKeepsThePreviewThatPlays)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto good = writeTone (h.library().getChildFile ("a.wav"), 2000);
    const auto bad = BrowserHarness::touch (h.library().getChildFile ("broken.wav"), "RIFF but not really");
    b.audition (good);
    // The address is kept to compare it later: the same address means that the preview was not
    // replaced by the failed load.
    const auto* playing = h.processor.preview.get();
    ASSERT_NE (playing, nullptr);

    b.audition (bad);
    EXPECT_EQ (h.processor.preview.get(), playing);
    EXPECT_TRUE (h.processor.previewArmed.load());
    // Stopping a preview sets this flag and keeps the object, so an unchanged pointer alone would
    // not prove that the sound goes on.
    EXPECT_FALSE (h.processor.preview->stopping);
    EXPECT_EQ (b.playKey.getButtonText(), "STOP");
    // The area says what was clicked and why it is silent, with no waveform.
    EXPECT_EQ (b.previewFile, bad);
    EXPECT_EQ (b.previewInfo, juce::StringArray ({ "NOT AUDIO THAT QUAV CAN READ",
                                                   "NOT PLAYED: DAMAGED, OR NOT AUDIO UNDER AN AUDIO NAME" }));
    EXPECT_TRUE (b.previewMin.empty());
}

TEST (BrowserAudition, ASampleHeardForAnOpenKitCardKeepsTheCard)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.realActions = true;
    const auto kits = h.library().getChildFile ("Kits");
    const auto kit =
        BrowserHarness::touch (kits.getChildFile ("Dusty.quavkit"), "<QUAV_KIT><TRACK sample=''/></QUAV_KIT>");
    const auto kick = writeTone (h.library().getChildFile ("Kick 01.wav"), 2000);
    h.click (b.kitsKey);
    // In KITS mode hearing a kit opens its card; the check below makes sure of that before the
    // sample is tried.
    b.audition (kit);
    ASSERT_EQ (b.kitCardFile, kit);

    b.audition (kick);
    EXPECT_EQ (b.statusText, "HEARING KICK 01  |  DRAG IT ONTO A KIT PAD");
    EXPECT_EQ (b.kitCardFile, kit);
    // The area still belongs to the kit, so the key stays on PLAY although the sample is armed in
    // the processor.
    EXPECT_EQ (b.previewFile, kit);
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");
    EXPECT_TRUE (h.processor.previewArmed.load());

    // Outside KITS mode a sample closes the card.
    h.click (b.samplesKey);
    // Set by hand after the change of mode, so that the card is closed by the audition below and
    // not by the click on the tab.
    b.kitCardFile = kit;
    b.audition (kick);
    EXPECT_EQ (b.kitCardFile, juce::File());
    EXPECT_EQ (b.previewFile, kick);
}

//==============================================================================
namespace
{
// Puts two files in one folder, one of them marked as still in the cloud, under a clock that the
// test moves. The order of the members is the order of setup: the provider exists before it is
// installed, and the folder before its files. The clock's callback reads now through this object,
// so the fixture must not be copied or moved.
struct CloudFixture
{
    explicit CloudFixture (BrowserHarness& harness)
        : h (harness)
        , clock ([this] { return now; })
        , scoped (cloud)
        , folder (h.library().getChildFile ("Cloud"))
        , remote (writeTone (folder.getChildFile ("far away.wav"), 3200))
        , local (writeTone (folder.getChildFile ("near.wav"), 3200))
    {
        // The file is really on disk and is only marked as absent, and delivering it later lifts
        // the mark. It is marked before the folder is opened, so the listing already meets it as a
        // cloud file.
        cloud->markPlaceholder (remote.getFullPathName());
        h.browser().realActions = true;
        h.browser().openFolder (folder);
    }
    // Selects with a real click on the row, so the browser's own selection handling runs. The file
    // must be in the folder that is open.
    void select (const juce::File& file) { h.clickAt (h.rowCentre (rowOf (h.browser(), file))); }

    BrowserHarness& h;
    // Milliseconds, and they move only when a test adds to them.
    double now = 1000.0;
    ScopedEditorClock clock;
    std::shared_ptr<test::FakeCloudProvider> cloud = std::make_shared<test::FakeCloudProvider>();
    platform::ScopedCloudProvider scoped;
    juce::File folder, remote, local;
};
} // namespace

TEST (BrowserAudition, ACloudFileIsAskedForAndPlaysWhenItArrivesWhileSelected)
{
    BrowserHarness h;
    CloudFixture f (h);
    auto& b = h.browser();
    // A sound is playing first, so that the wait for the cloud file has something to stop.
    b.audition (f.local);
    ASSERT_EQ (b.playKey.getButtonText(), "STOP");

    f.select (f.remote);
    // One click asks the provider once for the file.
    EXPECT_EQ (f.cloud->runs().size(), 1u);
    EXPECT_EQ (b.previewInfo, juce::StringArray (kCloudWaitLine));
    EXPECT_TRUE (b.previewMin.empty());
    EXPECT_EQ (b.playKey.getButtonText(), "PLAY");
    // The old preview still exists and is only marked as stopping.
    EXPECT_TRUE (h.processor.preview->stopping);
    EXPECT_EQ (b.cloudWaitFile, f.remote);
    EXPECT_TRUE (b.cloudWait.isTimerRunning());

    // Still in the cloud: the polls change nothing.
    f.now += 5000.0;
    b.cloudWaitTick();
    EXPECT_EQ (b.previewInfo, juce::StringArray (kCloudWaitLine));

    f.cloud->deliver (f.remote.getFullPathName());
    ASSERT_TRUE (WAIT_UNTIL (! b.cloudWait.isTimerRunning())); // the real 300 ms poll
    EXPECT_EQ (b.cloudWaitFile, juce::File());
    EXPECT_EQ (b.playKey.getButtonText(), "STOP");
    ASSERT_EQ (b.previewInfo.size(), 2);
    // 3200 frames at 8000 Hz are 0.40 s, so the line describes the file that arrived and not the
    // wait.
    EXPECT_TRUE (b.previewInfo[0].startsWith ("0.40 s  |  MONO")) << b.previewInfo[0];
    EXPECT_EQ (b.previewMin.size(), 420u);
}

TEST (BrowserAudition, ACloudFileThatArrivesAfterAnotherRowWasSelectedOnlyLosesItsTag)
{
    BrowserHarness h;
    CloudFixture f (h);
    auto& b = h.browser();
    f.select (f.remote);
    ASSERT_EQ (b.cloudWaitFile, f.remote);
    f.select (f.local);
    EXPECT_EQ (b.previewFile, f.local);
    // Hearing an ordinary file does not end the wait.
    EXPECT_EQ (b.cloudWaitFile, f.remote);

    f.cloud->deliver (f.remote.getFullPathName());
    // Counted just before the poll, so an unchanged count shows that the arrival made no sound of
    // its own.
    const auto heardBefore = b.auditioned.size();
    b.cloudWaitTick();
    EXPECT_EQ (b.cloudWaitFile, juce::File());
    EXPECT_FALSE (b.cloudWait.isTimerRunning());
    EXPECT_EQ (b.auditioned.size(), heardBefore);
    // The preview stays with the row that is selected now, although the awaited file has become
    // readable.
    EXPECT_EQ (b.previewFile, f.local);
}

TEST (BrowserAudition, TheCloudWaitGivesUpAfterTwoMinutes)
{
    BrowserHarness h;
    CloudFixture f (h);
    auto& b = h.browser();
    f.select (f.remote);
    ASSERT_TRUE (b.cloudWait.isTimerRunning());

    // Exactly two minutes after the click is still inside the limit. The clock stands still
    // between the steps, so a poll from the real timer cannot end the wait early.
    f.now += 120000.0;
    b.cloudWaitTick();
    EXPECT_TRUE (b.cloudWait.isTimerRunning());
    EXPECT_EQ (b.previewInfo, juce::StringArray (kCloudWaitLine));

    // One millisecond more, 120001 in all, is over the limit: polling stops and the text changes.
    f.now += 1.0;
    b.cloudWaitTick();
    EXPECT_FALSE (b.cloudWait.isTimerRunning());
    EXPECT_EQ (b.previewInfo,
               juce::StringArray ("THE CLOUD DID NOT SEND IT  |  CHECK THE CONNECTION, OR DOWNLOAD IT IN FILES"));
    // The file stays awaited, so its tag keeps saying so.
    EXPECT_EQ (b.cloudWaitFile, f.remote);
}

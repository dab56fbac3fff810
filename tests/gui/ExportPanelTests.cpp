// Guards the export window on real components: a fresh panel that does not start from the
// defaults, keys that do not reach the choices, an export that never shows DONE, the green
// bar or SHOW IN FILES, stems with FX rendered for silent tracks or tracks the solo keeps
// out, CANCEL that leaves WAV files or (pressed as a pass finishes) starts a new export, a
// closed window that leaves the running pass's files, an editor that goes while its
// export window is open, and an export that renders silence (and says DONE) for a track
// whose sample file was moved after it was loaded; a song the export refuses that still
// leaves an empty export folder.
#include "panels/ExportRenderPass.h"
#include "panels/ExportTexts.h"
#include "panels/QuavExportPanel.h"
#include "platform/RevealFiles.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/ModalWindows.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr const char* kTitle = "QUAV - Export";
constexpr juce::uint32 kSelected = 0xffc8db45, kUnselected = 0xff2d2c28;

// A render of a whole loop on a loaded machine or under a sanitizer takes longer than the
// usual wait's limit.
constexpr int kRenderLimitMs = 120000;

juce::Array<juce::File> wavsBelow (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*.wav");
}

struct ExportWindow
{
    TempFolder temp;
    QUAVAudioProcessor p;
    std::optional<EditorHarness> h;
    QuavExportPanel* panel = nullptr;

    ExportWindow()
    {
        for (auto& step : p.pattern)
            step.store (false);
        h.emplace (p);
        h->editor().applySkin (0);
        h->editor().showExportPanel();
        EXPECT_TRUE (WAIT_UNTIL (findDialog (kTitle) != nullptr));
        panel = contentOf<QuavExportPanel> (findDialog (kTitle));
        if (panel != nullptr)
            panel->exportsRoot = temp.file ("Exports");
    }

    ~ExportWindow()
    {
        closeDialog (kTitle);
        h.reset();
    }

    void loadHit (int track)
    {
        const auto file = temp.file ("Hit" + juce::String (track + 1) + ".wav");
        const auto tone = sine (330.0 * (track + 1), 48000.0, 0.5f);
        writeAudioFile (file, 2, 48000.0, 4000, tone);
        ASSERT_TRUE (p.loadTrackSample (track, file.getFullPathName()));
        p.sequenceLength[static_cast<size_t> (track)].store (16);
        p.pattern[static_cast<size_t> (stepIndex (track, 0))].store (true);
        p.pattern[static_cast<size_t> (stepIndex (track, 8))].store (true);
    }

    juce::Colour shown (juce::uint32 design) const { return panel->colourFor (design); }
    bool lit (juce::TextButton& key) const
    {
        return key.findColour (juce::TextButton::buttonColourId) == shown (kSelected);
    }
    void click (juce::Component& c) { clickInWindow (c); }
    // A click whose own effect is checked before the message loop runs: a short export may
    // be finished and collected by the panel's timer within the loop's few milliseconds.
    void clickOnly (juce::Component& c) { clickInWindow (c, c.getLocalBounds().getCentre(), 0); }
    void chooseLoop (int cycles)
    {
        click (panel->loopKey);
        panel->cyclesBox.setSelectedId (cycles, juce::sendNotificationSync); // through the box's own handler
    }
    bool finished() const { return ! panel->isBusy() && panel->statusText.isNotEmpty(); }
};
} // namespace

TEST (ExportPanel, FreshPanelStartsFromTheDefaults)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    auto& pn = *w.panel;
    // Built at its own size; the window may give the content a frame's worth more.
    const QuavExportPanel fresh (w.p, "Night drive");
    EXPECT_EQ (fresh.getWidth(), 520);
    EXPECT_EQ (fresh.getHeight(), 330);
    EXPECT_GE (pn.getWidth(), 520);
    EXPECT_EQ (pn.defaultName, "QUAV"); // no project saved yet
    EXPECT_TRUE (w.lit (pn.songKey));
    EXPECT_FALSE (w.lit (pn.loopKey));
    EXPECT_FALSE (w.lit (pn.stemsKey));
    EXPECT_FALSE (w.lit (pn.withFxKey));
    EXPECT_FALSE (w.lit (pn.dryKey));
    EXPECT_FALSE (pn.withFxKey.isEnabled());
    EXPECT_FALSE (pn.dryKey.isEnabled());
    EXPECT_TRUE (pn.settings.stemsWithFx);
    EXPECT_TRUE (w.lit (pn.rate48Key));
    EXPECT_FALSE (w.lit (pn.rate44Key));
    EXPECT_EQ (pn.withFxKey.findColour (juce::TextButton::buttonColourId), w.shown (kUnselected));
    EXPECT_EQ (pn.cyclesBox.getSelectedId(), 4);
    EXPECT_EQ (pn.cyclesBox.getText(), "4 cycles");
    EXPECT_EQ (pn.cyclesBox.getItemText (0), "1 cycle");
    EXPECT_FALSE (pn.cyclesBox.isEnabled());
    EXPECT_EQ (pn.exportKey.getButtonText(), "EXPORT");
    EXPECT_EQ (pn.showKey.getButtonText(), "SHOW IN FILES");
    EXPECT_FALSE (pn.showKey.isVisible());
    EXPECT_TRUE (pn.statusText.isEmpty());
    EXPECT_EQ (exporttexts::description (pn.settings.stems, pn.settings.stemsWithFx), "THE STEREO MIX");
    EXPECT_EQ (pn.songKey.getProperties()["quavRole"].toString(), "tab");
    EXPECT_TRUE (pn.stemsKey.getProperties()["quavRole"].isVoid());
}

TEST (ExportPanel, KeysSetTheChoices)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    auto& pn = *w.panel;
    w.click (pn.stemsKey);
    EXPECT_TRUE (pn.settings.stems);
    EXPECT_TRUE (w.lit (pn.withFxKey));
    EXPECT_TRUE (pn.withFxKey.isEnabled());
    EXPECT_EQ (exporttexts::description (pn.settings.stems, pn.settings.stemsWithFx),
               "THE MIX + A STEM PER TRACK, EACH WITH ITS ECHO / SPACE + THE MASTER BUS");
    w.click (pn.dryKey);
    EXPECT_FALSE (pn.settings.stemsWithFx);
    EXPECT_TRUE (w.lit (pn.dryKey));
    w.click (pn.stemsKey);
    EXPECT_FALSE (pn.settings.stems);

    w.click (pn.loopKey);
    EXPECT_FALSE (pn.settings.songMode);
    EXPECT_TRUE (pn.cyclesBox.isEnabled());
    pn.cyclesBox.setSelectedItemIndex (6, juce::sendNotificationSync);
    EXPECT_EQ (pn.settings.loopCycles, 64);
    w.click (pn.rate44Key);
    EXPECT_EQ (pn.settings.sampleRate, 44100.0);
    EXPECT_TRUE (w.lit (pn.rate44Key));
}

TEST (ExportPanel, ExportShowsDoneTheGreenBarAndRevealsTheFolder)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    w.loadHit (0);
    auto& pn = *w.panel;
    w.chooseLoop (1);
    w.clickOnly (pn.exportKey);
    EXPECT_EQ (pn.exportKey.getButtonText(), "CANCEL");
    ASSERT_TRUE (quav::test::waitUntil (
        "w.finished()", [&] { return w.finished(); }, kRenderLimitMs));

    EXPECT_EQ (pn.statusText, "DONE  |  0:05  |  MIX  |  DRAG BELOW INTO YOUR DAW");
    EXPECT_EQ (pn.exportKey.getButtonText(), "EXPORT");
    EXPECT_TRUE (pn.showKey.isVisible());
    EXPECT_EQ (pn.renderProcessor, nullptr);
    const juce::File mix (pn.shownResult.mixFile);
    EXPECT_TRUE (mix.existsAsFile());
    EXPECT_EQ (mix.getFileName(), "QUAV - MIX.wav");
    EXPECT_TRUE (mix.isAChildOf (w.temp.file ("Exports")));

    const auto image = pn.createComponentSnapshot (pn.getLocalBounds(), true, 1.0f);
    const auto green = w.shown (kSelected);
    for (const int x : { 22, 260, 497 })
        EXPECT_LE (channelDistance (image.getPixelAt (x, 190), green), 2) << "bar at x " << x;
    // The mix row's outline.
    EXPECT_LE (channelDistance (image.getPixelAt (260, 236), green), 40);

    // The drag rows: the mix alone, or the mix and the stems (none here).
    EXPECT_EQ (pn.filesForDragAt ({ 100, 250 }), juce::StringArray (pn.shownResult.mixFile));
    EXPECT_EQ (pn.filesForDragAt ({ 100, 290 }), juce::StringArray (pn.shownResult.mixFile));
    EXPECT_TRUE (pn.filesForDragAt ({ 10, 250 }).isEmpty());
    EXPECT_TRUE (pn.filesForDragAt ({ 100, 200 }).isEmpty());

    juce::StringArray launched;
    const platform::ScopedRevealLauncher launcher (
        [&] (const juce::StringArray& args)
        {
            launched = args;
            return true;
        });
    w.click (pn.showKey);
    EXPECT_EQ (launched, platform::revealArguments (mix));
}

TEST (ExportPanel, StemsWithFxOnePassPerSoundingTrack)
{
    struct Case
    {
        const char* what;
        int soloTrack;
        juce::StringArray stems;
    };
    const Case cases[] = {
        { "every sounding track", -1, { "QUAV - T01 Hit1.wav", "QUAV - T03 Hit3.wav", "QUAV - T06 Hit6.wav" } },
        { "one solo", 2, { "QUAV - T03 Hit3.wav" } },
    };
    for (const auto& c : cases)
    {
        ExportWindow w;
        ASSERT_NE (w.panel, nullptr);
        for (const int t : { 0, 2, 5 })
            w.loadHit (t);
        if (c.soloTrack >= 0)
            w.p.solo[static_cast<size_t> (c.soloTrack)].store (true);
        auto& pn = *w.panel;
        w.chooseLoop (1);
        w.click (pn.stemsKey);
        w.clickOnly (pn.exportKey);
        int passes = 0;
        QUAVAudioProcessor* seen = nullptr;
        ASSERT_TRUE (quav::test::waitUntil (
            "every pass of the export",
            [&]
            {
                if (pn.renderProcessor != nullptr && pn.renderProcessor.get() != seen)
                {
                    seen = pn.renderProcessor.get();
                    ++passes;
                }
                return w.finished();
            },
            kRenderLimitMs))
            << c.what;
        ASSERT_TRUE (pn.shownResult.ok) << c.what << ": " << pn.statusText;
        juce::StringArray names;
        for (const auto& s : pn.shownResult.stemFiles)
            names.add (juce::File (s).getFileName());
        EXPECT_EQ (names, c.stems) << c.what;
        EXPECT_EQ (pn.rendersTotal, c.stems.size() + 1) << c.what;
        EXPECT_GE (passes, 1);
        EXPECT_EQ (pn.statusText, exporttexts::done (pn.shownResult.seconds, c.stems.size())) << c.what;
        EXPECT_EQ (pn.filesForDragAt ({ 100, 290 }).size(), c.stems.size() + 1);
    }
}

TEST (ExportPanel, TracksWhoseFilesHaveGoneSoundInTheExport)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    w.loadHit (0);
    w.loadHit (2);
    // Track 1's file is moved away after the load: it still plays live, from memory.
    ASSERT_TRUE (w.temp.file ("moved").createDirectory());
    ASSERT_TRUE (w.temp.file ("Hit1.wav").moveFileTo (w.temp.file ("moved/Hit1.wav")));
    auto& pn = *w.panel;
    w.chooseLoop (1);
    w.click (pn.stemsKey);
    w.click (pn.dryKey); // dry stems: one pass that judges every track
    w.clickOnly (pn.exportKey);
    ASSERT_TRUE (quav::test::waitUntil (
        "w.finished()", [&] { return w.finished(); }, kRenderLimitMs));

    ASSERT_TRUE (pn.shownResult.ok) << pn.statusText;
    EXPECT_EQ (pn.shownResult.soundingTracks, (std::vector<int> { 0, 2 })) << "track 1 rendered silent";
    ASSERT_EQ (pn.shownResult.stemFiles.size(), 2);
    // The first track's stem holds its hit.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::FileInputStream (juce::File (pn.shownResult.stemFiles[0])), true));
    ASSERT_NE (reader, nullptr);
    juce::AudioBuffer<float> stem (2, (int)reader->lengthInSamples);
    reader->read (&stem, 0, stem.getNumSamples(), 0, true, true);
    EXPECT_GT (stem.getMagnitude (0, 0, stem.getNumSamples()), 0.05f);
    EXPECT_EQ (pn.statusText, exporttexts::done (pn.shownResult.seconds, 2));
}

TEST (ExportPanel, CancelDuringStemsLeavesNoWav)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    for (const int t : { 0, 1, 2 })
        w.loadHit (t);
    auto& pn = *w.panel;
    w.chooseLoop (16);
    w.click (pn.stemsKey);
    w.click (pn.exportKey);
    ASSERT_TRUE (quav::test::waitUntil (
        "pn.stemsStarted >= 1 && pn.isThreadRunning()", [&] { return pn.stemsStarted >= 1 && pn.isThreadRunning(); },
        kRenderLimitMs));
    EXPECT_EQ (pn.exportKey.getButtonText(), "CANCEL");
    EXPECT_EQ (pn.statusText, exporttexts::renderingStem (1, 3, 0));
    // The bar runs orange over the passes done so far (the mix and part of the first stem
    // of four passes) and the rest stays dark.
    const auto image = pn.createComponentSnapshot (pn.getLocalBounds(), true, 1.0f);
    EXPECT_LE (channelDistance (image.getPixelAt (22, 190), w.shown (0xffe55c2b)), 2);
    EXPECT_LE (channelDistance (image.getPixelAt (pn.getWidth() - 22, 190), w.shown (0xff3e3d38)), 2);
    w.click (pn.exportKey); // CANCEL
    ASSERT_TRUE (quav::test::waitUntil (
        "w.finished()", [&] { return w.finished(); }, kRenderLimitMs));
    EXPECT_EQ (pn.statusText, "CANCELLED");
    EXPECT_FALSE (pn.showKey.isVisible());
    EXPECT_TRUE (wavsBelow (w.temp.file ("Exports")).isEmpty());
    EXPECT_TRUE (pn.job.folder.isDirectory());
}

// SONG with an empty song list and no saved Scenes cannot start: the export is refused
// with its reason and leaves nothing on disk, not even the dated folder it would have used.
// The same panel then exports the loop, so the refusal is the song's, not the panel's.
TEST (ExportPanel, ASongRefusedForAnEmptyListWritesNothing)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    w.loadHit (0);
    w.p.setSongEntries ({});
    ASSERT_TRUE (w.p.getDefaultSongEntries().empty());
    auto& pn = *w.panel;
    ASSERT_TRUE (pn.settings.songMode);
    const auto exports = w.temp.file ("Exports");

    w.click (pn.exportKey);
    ASSERT_TRUE (quav::test::waitUntil (
        "w.finished()", [&] { return w.finished(); }, kRenderLimitMs));
    EXPECT_EQ (pn.statusText, juce::String (exportpass::kSongMessage).toUpperCase());
    EXPECT_FALSE (pn.showKey.isVisible());
    EXPECT_FALSE (pn.job.folder.exists()) << pn.job.folder.getFullPathName();
    EXPECT_FALSE (exports.exists()) << "a refused export makes no folder";

    w.chooseLoop (1);
    w.click (pn.exportKey);
    ASSERT_TRUE (quav::test::waitUntil (
        "w.finished() && pn.shownResult.ok", [&] { return w.finished() && pn.shownResult.ok; }, kRenderLimitMs));
    EXPECT_TRUE (juce::File (pn.shownResult.mixFile).existsAsFile());
}

TEST (ExportPanel, CancelAsAPassFinishesStartsNoNewExport)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    w.loadHit (0);
    auto& pn = *w.panel;
    w.chooseLoop (1);
    w.clickOnly (pn.exportKey);
    // The pass ends on its thread; the timer has not collected it yet.
    while (! (pn.renderDone.load() && ! pn.isThreadRunning()))
        std::this_thread::sleep_for (std::chrono::milliseconds (2));
    const auto* pass = pn.renderProcessor.get();
    const auto folder = pn.job.folder;
    ASSERT_TRUE (pn.isBusy());
    pn.exportKey.onClick(); // CANCEL, as the key's click runs it
    EXPECT_EQ (pn.renderProcessor.get(), pass);
    EXPECT_TRUE (pn.cancelRequested.load());
    ASSERT_TRUE (quav::test::waitUntil (
        "w.finished()", [&] { return w.finished(); }, kRenderLimitMs));
    EXPECT_EQ (pn.job.folder, folder);
    EXPECT_TRUE (pn.shownResult.ok); // the export was complete before CANCEL
    EXPECT_EQ (wavsBelow (w.temp.file ("Exports")).size(), 1);
}

TEST (ExportPanel, ClosingRemovesTheRunningPassFilesAndKeepsCollectedOnes)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    for (const int t : { 0, 1 })
        w.loadHit (t);
    auto& pn = *w.panel;
    w.chooseLoop (64);
    w.click (pn.stemsKey);
    w.click (pn.exportKey);
    ASSERT_TRUE (quav::test::waitUntil (
        "pn.stemsStarted >= 1 && pn.isThreadRunning()", [&] { return pn.stemsStarted >= 1 && pn.isThreadRunning(); },
        kRenderLimitMs));
    const juce::File mix (pn.shownResult.mixFile);
    const auto runningStem = pn.stemFileName (pn.job.stemTrack);
    ASSERT_TRUE (quav::test::waitUntil (
        "runningStem.existsAsFile()", [&] { return runningStem.existsAsFile(); }, kRenderLimitMs));
    EXPECT_TRUE (mix.existsAsFile());

    w.click (pn.closeKey);
    ASSERT_TRUE (WAIT_UNTIL (findDialog (kTitle) == nullptr));
    EXPECT_TRUE (mix.existsAsFile());
    EXPECT_FALSE (runningStem.exists());
    EXPECT_EQ (wavsBelow (w.temp.file ("Exports")).size(), 1);
}

TEST (ExportPanel, EditorGoingClosesItsExportWindow)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    w.loadHit (0);
    w.chooseLoop (64);
    w.click (w.panel->exportKey);
    ASSERT_TRUE (quav::test::waitUntil (
        "w.panel->isThreadRunning()", [&] { return w.panel->isThreadRunning(); }, kRenderLimitMs));
    const juce::Component::SafePointer<juce::Component> panel (w.panel);
    w.h.reset(); // the editor goes, its window with the running export open
    EXPECT_EQ (panel.getComponent(), nullptr);
    EXPECT_EQ (findDialog (kTitle), nullptr);
    EXPECT_TRUE (wavsBelow (w.temp.file ("Exports")).isEmpty());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

TEST (ExportPanel, ExportNameComesFromAnExistingProjectFile)
{
    TempFolder temp;
    const auto project = temp.file ("Night drive.quavproj");
    ASSERT_TRUE (project.replaceWithText ("project"));
    const std::pair<juce::String, juce::String> cases[] = {
        { project.getFullPathName(), "Night drive" },
        { temp.path().getFullPathName(), "QUAV" }, // a folder
        { temp.file ("Gone.quavproj").getFullPathName(), "QUAV" }, // no longer there
        { "", "QUAV" },
    };
    QUAVAudioProcessor p;
    EditorHarness h (p);
    for (const auto& [path, name] : cases)
    {
        h.editor().projectPath = path;
        h.editor().showExportPanel();
        EXPECT_TRUE (WAIT_UNTIL (findDialog (kTitle) != nullptr));
        auto* panel = contentOf<QuavExportPanel> (findDialog (kTitle));
        ASSERT_NE (panel, nullptr) << path;
        EXPECT_EQ (panel->defaultName, name) << path;
        closeDialog (kTitle);
        ASSERT_TRUE (WAIT_UNTIL (findDialog (kTitle) == nullptr));
    }
}

TEST (ExportPanel, EscapeClosesTheWindow)
{
    ExportWindow w;
    ASSERT_NE (w.panel, nullptr);
    auto* window = findDialog (kTitle);
    ASSERT_NE (window, nullptr);
    auto* peer = window->getPeer();
    ASSERT_NE (peer, nullptr);
    peer->handleKeyPress (juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (WAIT_UNTIL (findDialog (kTitle) == nullptr));
}

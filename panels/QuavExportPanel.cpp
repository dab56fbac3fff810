/*
 * Renders the song or loop to files on a worker thread while the panel stays usable. startExport
 * fixes tempo, name and folder and starts the mix pass; startRender copies the instrument into a
 * fresh processor and launches run; the timer notices the end and collectPass takes the result on
 * the message thread. Stems with effects need a pass each, so collectPass calls startRender again
 * until stemQueue is empty. Worker and panel share renderProcessor, job, threadResult and a few
 * atomic flags, and the panel leaves the plain ones alone until the thread has ended.
 */
#include "panels/QuavExportPanel.h"

#include "panels/ExportFiles.h"
#include "panels/ExportRenderPass.h"
#include "panels/ExportTexts.h"
#include "platform/RevealFiles.h"
#include "processor/render/OfflineRender.h"
#include "state/Folders.h"

namespace
{
constexpr int kTimerMs = 66;
// Length of the destructor's first wait; when it runs out, a second wait without a limit follows.
constexpr int kStopTimeoutMs = 20000;
constexpr int kWidth = 520, kHeight = 330;
constexpr juce::uint32 kSelected = 0xffc8db45, kUnselected = 0xff2d2c28, kUnselectedText = 0xffe6e4dd,
                       kExportKey = 0xffe55c2b, kBlack = 0xff000000;
constexpr int kCycleChoices[] = { 1, 2, 4, 8, 16, 32, 64 };
} // namespace

QuavExportPanel::QuavExportPanel (QUAVAudioProcessor& p, juce::String name)
    : juce::Thread ("QUAV export")
    , exportsRoot (quav::getUserFolder().getChildFile ("Exports"))
    , processor (p)
    , defaultName (std::move (name))
{
    for (auto* key : { &songKey, &loopKey, &stemsKey, &withFxKey, &dryKey, &rate44Key, &rate48Key, &exportKey, &showKey,
                       &closeKey })
        addAndMakeVisible (*key);
    showKey.setVisible (false);

    songKey.setTooltip ("SONG: the song list once, from the first part, plus the tails");
    loopKey.setTooltip ("LOOP: the Scene on screen, for the number of cycles chosen");
    stemsKey.setTooltip ("Also one file per track that makes sound");
    withFxKey.setTooltip ("WITH FX: each stem is the track alone through its echo / space and the master bus - it "
                          "sounds like the track in the mix (one render per track)");
    dryKey.setTooltip ("DRY: the track's own output only (sample, filter, inserts, EQ, pan, level) - no echo / "
                       "space, no master bus (one render)");
    // These six form either-or pairs. stemsKey toggles on its own and is left out.
    for (auto* key : { &songKey, &loopKey, &rate44Key, &rate48Key, &withFxKey, &dryKey })
        key->getProperties().set ("quavRole", "tab");

    // The item id is the cycle count itself, so onChange can store the selected id directly.
    for (const int n : kCycleChoices)
        cyclesBox.addItem (juce::String (n) + (n == 1 ? " cycle" : " cycles"), n);
    // Sends no notification and so does not write settings.loopCycles; the setting has to start at
    // 4 as well for the box to show the truth.
    cyclesBox.setSelectedId (4, juce::dontSendNotification);
    addAndMakeVisible (cyclesBox);

    // Wraps a change of settings into a click handler that also restyles the keys. change is
    // captured by value because the handler outlives this call.
    const auto choose = [this] (auto change)
    {
        return [this, change]
        {
            change (settings);
            refreshButtons();
        };
    };
    songKey.onClick = choose ([] (quav::ExportSettings& s) { s.songMode = true; });
    loopKey.onClick = choose ([] (quav::ExportSettings& s) { s.songMode = false; });
    stemsKey.onClick = choose ([] (quav::ExportSettings& s) { s.stems = ! s.stems; });
    withFxKey.onClick = choose ([] (quav::ExportSettings& s) { s.stemsWithFx = true; });
    dryKey.onClick = choose ([] (quav::ExportSettings& s) { s.stemsWithFx = false; });
    rate44Key.onClick = choose ([] (quav::ExportSettings& s) { s.sampleRate = 44100.0; });
    rate48Key.onClick = choose ([] (quav::ExportSettings& s) { s.sampleRate = 48000.0; });
    exportKey.onClick = [this]
    {
        // One key both starts and cancels. Cancelling just raises the flag; the pass ends by
        // itself and collectPass tidies up after it.
        if (isBusy())
            cancelRequested.store (true);
        else
            startExport();
    };
    showKey.onClick = [this]
    {
        // The file may have been moved or deleted since the export, so it is looked up again at
        // each click.
        const juce::File mix (shownResult.mixFile);
        if (shownResult.mixFile.isNotEmpty() && mix.existsAsFile())
            quav::platform::revealInFileManager (mix);
    };
    closeKey.onClick = [this]
    {
        if (onClose)
            onClose();
    };
    cyclesBox.onChange = [this] { settings.loopCycles = cyclesBox.getSelectedId(); };

    setSize (kWidth, kHeight);
    refreshButtons();
}

QuavExportPanel::~QuavExportPanel()
{
    stopTimer();
    // renderPass is handed this flag, so this is how the request to stop reaches a running pass.
    cancelRequested.store (true);
    signalThreadShouldExit();
    // The pass reads the render processor and this panel's members until it returns, so
    // neither may go while it runs: it sees the request before its next block and then
    // deletes its own files. Killing it instead would leave both half-used.
    if (! waitForThreadToExit (kStopTimeoutMs))
        waitForThreadToExit (-1);
    renderProcessor.reset();
}

juce::Colour QuavExportPanel::colour (juce::uint32 design) const
{
    return colourFor ? colourFor (design) : juce::Colour (design);
}

// True from the start of a pass until its result is collected, and between passes while stems
// wait. passUncollected covers the gap in which the thread has ended but the timer has not yet
// called collectPass.
bool QuavExportPanel::isBusy() const
{
    return isThreadRunning() || passUncollected || ! stemQueue.empty();
}

void QuavExportPanel::styleChoice (juce::TextButton& key, bool selected)
{
    key.setColour (juce::TextButton::buttonColourId, colour (selected ? kSelected : kUnselected));
    key.setColour (juce::TextButton::textColourOffId, selected ? juce::Colour (kBlack) : colour (kUnselectedText));
}

void QuavExportPanel::refreshButtons()
{
    styleChoice (songKey, settings.songMode);
    styleChoice (loopKey, ! settings.songMode);
    styleChoice (stemsKey, settings.stems);
    // The stem kind lights up only with STEMS on, but the choice is kept and comes back when STEMS
    // is switched on again.
    styleChoice (withFxKey, settings.stems && settings.stemsWithFx);
    styleChoice (dryKey, settings.stems && ! settings.stemsWithFx);
    // 46000 lies between the two rates on offer, which avoids comparing doubles for equality.
    styleChoice (rate44Key, settings.sampleRate < 46000.0);
    styleChoice (rate48Key, settings.sampleRate > 46000.0);
    withFxKey.setEnabled (settings.stems);
    dryKey.setEnabled (settings.stems);
    cyclesBox.setEnabled (! settings.songMode);

    exportKey.setButtonText (isBusy() ? "CANCEL" : "EXPORT");
    exportKey.setColour (juce::TextButton::buttonColourId, colour (kExportKey));
    exportKey.setColour (juce::TextButton::textColourOffId, juce::Colour (kBlack));
    repaint();
}

void QuavExportPanel::startExport()
{
    settings.bpm = quav::offline::clampRenderBpm (processor.currentBpm.load());
    settings.name = defaultName;
    settings.folder = quav::exportfiles::datedFolder (exportsRoot, settings.name.isEmpty() ? "QUAV" : settings.name,
                                                      juce::Time::getCurrentTime());
    cancelRequested.store (false);
    shownResult = {};
    stemQueue.clear();
    stemsStarted = 0;
    // Just the mix is counted for now; which tracks make sound, and so how many stems follow, is
    // known once the mix pass is done.
    rendersTotal = 1;
    showKey.setVisible (false);
    startRender (-1);
}

// Starts one pass: -1 for the mix, otherwise the track to render alone. Runs on the message thread
// and returns as soon as the worker is started.
void QuavExportPanel::startRender (int stemTrack)
{
    // Only an idle panel builds a processor: the one a running pass uses is never replaced.
    if (isThreadRunning())
        return;

    statusText = quav::exporttexts::kPreparing;
    repaint();

    // The pass reads this copy, so clicks on the keys alter settings without touching what the
    // worker is using.
    job = settings;
    job.stemTrack = stemTrack;

    juce::MemoryBlock state;
    processor.getStateInformation (state);
    auto fresh = std::make_unique<QUAVAudioProcessor>();
    const auto lacking = quav::offline::prepareProcessorFrom (processor, *fresh, state, job.sampleRate);
    if (! lacking.isEmpty())
    {
        // A render without them would hold silence where the instrument plays: the export
        // ends here, says which samples, and offers nothing.
        stemQueue.clear();
        shownResult = {};
        shownResult.message = quav::exporttexts::missingSamples (lacking);
        statusText = shownResult.message.toUpperCase();
        refreshButtons();
        return;
    }
    quav::offline::mirrorXyDrives (processor, *fresh);

    renderProcessor = std::move (fresh);
    // All of this must be in place before startThread: clearing renderDone later could wipe out
    // the end of a very short pass, and the timer would then never collect it.
    renderDone.store (false);
    progress.store (0.0f);
    passUncollected = true;

    // The mix counts in rendersTotal but not among the stems: with 3 sounding tracks the total is
    // 4, and the first stem is announced as 1 of 3.
    statusText = stemTrack < 0 ? juce::String (quav::exporttexts::kRenderingMix)
                               : quav::exporttexts::renderingStem (stemsStarted, rendersTotal - 1, stemTrack);
    startThread (juce::Thread::Priority::normal);
    startTimer (kTimerMs);
    refreshButtons();
}

// Runs on the worker thread. renderDone is set last, so whoever sees it true finds threadResult
// complete.
void QuavExportPanel::run()
{
    threadResult = quav::exportpass::renderPass (*renderProcessor, job, cancelRequested, progress);
    renderDone.store (true);
}

void QuavExportPanel::timerCallback()
{
    // The flag alone is not enough: the thread may still be on its way out, and startRender would
    // refuse to begin the next stem while it runs.
    if (renderDone.load() && ! isThreadRunning() && passUncollected)
        collectPass();
    repaint();
}

// Takes over a finished pass, then either starts the next stem or closes the export as done,
// cancelled or failed. Expects the thread to have ended, since it frees the processor that the
// thread was using.
void QuavExportPanel::collectPass()
{
    stopTimer();
    renderProcessor.reset();
    passUncollected = false;

    const bool mixPass = job.stemTrack < 0;
    if (threadResult.ok)
    {
        if (mixPass)
        {
            shownResult = threadResult;
            shownResult.ok = true;
            if (settings.stems && settings.stemsWithFx)
            {
                // For sounding tracks 0 and 4 the total becomes 3. ok stays false until the last
                // stem is in, which keeps a half-finished export from being dragged out; with no
                // sounding tracks the mix alone completes it.
                stemQueue = threadResult.soundingTracks;
                rendersTotal = static_cast<int> (stemQueue.size()) + 1;
                shownResult.ok = stemQueue.empty();
            }
        }
        else
        {
            shownResult.stemFiles.addArray (threadResult.stemFiles);
            // The running stem was taken off the queue before it started, so an empty queue here
            // means that this was the last one.
            shownResult.ok = stemQueue.empty();
        }
    }
    else
    {
        stemQueue.clear();
        shownResult.ok = false;
        shownResult.message = threadResult.message;
    }

    if (! stemQueue.empty() && ! cancelRequested.load())
    {
        ++stemsStarted;
        const int track = stemQueue.front();
        // Removed before startRender, which may clear the queue itself when samples are missing.
        stemQueue.erase (stemQueue.begin());
        startRender (track);
        return;
    }

    // Removes the files of earlier passes in this export. A cancel that comes after the last pass
    // has succeeded finds ok true and leaves the result in place.
    if (cancelRequested.load() && ! shownResult.ok)
    {
        stemQueue.clear();
        for (const auto& s : shownResult.stemFiles)
            juce::File (s).deleteFile();
        if (shownResult.mixFile.isNotEmpty())
            juce::File (shownResult.mixFile).deleteFile();
        shownResult = {};
        shownResult.message = "Cancelled";
    }

    if (shownResult.ok)
    {
        statusText = quav::exporttexts::done (shownResult.seconds, shownResult.stemFiles.size());
        showKey.setVisible (true);
    }
    else
    {
        statusText = shownResult.message.toUpperCase();
    }
    refreshButtons();
}

// During a pass the name comes from the processor being rendered, so it matches the sound in the
// file even if the instrument has loaded another sample meanwhile.
juce::File QuavExportPanel::stemFileName (int track) const
{
    const auto name =
        renderProcessor != nullptr ? renderProcessor->getTrackSampleName (track) : processor.getTrackSampleName (track);
    return quav::exportfiles::stemFile (job, track, name);
}

void QuavExportPanel::resized()
{
    const int w = getWidth(), h = getHeight();
    songKey.setBounds (20, 40, 90, 26);
    loopKey.setBounds (114, 40, 90, 26);
    cyclesBox.setBounds (208, 40, 120, 26);
    stemsKey.setBounds (20, 92, 110, 26);
    withFxKey.setBounds (134, 92, 78, 26);
    dryKey.setBounds (216, 92, 56, 26);
    rate44Key.setBounds (20, 144, 90, 26);
    rate48Key.setBounds (114, 144, 90, 26);
    exportKey.setBounds (w - 160, 144, 140, 26);
    showKey.setBounds (20, h - 36, 160, 24);
    closeKey.setBounds (w - 100, h - 36, 80, 24);
}

// Two fixed bands offer files: y 236 to 275 the mix alone, y 282 to 311 the mix with its stems.
// The gap between them and the outer 20 px at each side give an empty list, as does an export that
// is not complete.
juce::StringArray QuavExportPanel::filesForDragAt (juce::Point<int> at) const
{
    juce::StringArray files;
    if (! shownResult.ok || shownResult.mixFile.isEmpty())
        return files;
    const int w = getWidth();
    if (at.x < 20 || at.x >= w - 20)
        return files;
    if (at.y >= 236 && at.y <= 275)
        files.add (shownResult.mixFile);
    else if (at.y >= 282 && at.y <= 311)
    {
        files.add (shownResult.mixFile);
        files.addArray (shownResult.stemFiles);
    }
    return files;
}

void QuavExportPanel::mouseDown (const juce::MouseEvent&)
{
    dragStarted = false;
}

void QuavExportPanel::mouseDrag (const juce::MouseEvent& e)
{
    if (! shownResult.ok || dragStarted || juce::roundToInt (e.getDistanceFromDragStart()) < 6)
        return;
    // Uses where the pointer is now, not where it was pressed. If there is nothing here
    // dragStarted stays false, so the same press can still pick files up on reaching a band.
    const auto files = filesForDragAt (e.getPosition());
    if (files.isEmpty())
        return;
    // Set before the call so that later moves of the same press do not start a second drag; the
    // next mouseDown clears it.
    dragStarted = true;
    juce::DragAndDropContainer::performExternalDragDropOfFiles (files, false);
}

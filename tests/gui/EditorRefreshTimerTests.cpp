// Guards the panel's refresh tick: changes made away from the panel (a learned controller,
// a MIDI program change, the song moving on, a slice hit, a whole new state) must reach the
// screen once, at the right tick, with the right words; and what cannot be shown (a scene
// outside the sixteen) must leave the screen alone.
#include "tests/gui/EditorHarness.h"

#include "editor/waveform/SmoothLengthMenu.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
juce::String status (QUAVAudioProcessorEditor& e)
{
    return e.statusLabel.getText();
}

// Song-list entries as the audio thread leaves them.
void setSongList (QUAVAudioProcessor& p, std::initializer_list<int> scenes, bool loop)
{
    // Slots are filled first and the count is stored after them, so the count never covers an
    // entry that has not been written. The caller must not pass more scenes than songScene holds.
    int i = 0;
    for (const int scene : scenes)
        p.songScene[(size_t)i++].store (scene);
    p.songEntryCount.store (i);
    p.songLoop.store (loop);
}

// The audio thread's report that the song or chain reached a scene.
void reachScene (QUAVAudioProcessor& p, int scene)
{
    // The scene goes in before the counter moves, because the moved counter is what tells the tick
    // to read the scene.
    p.currentScene.store (scene);
    p.sceneChangeCounter.fetch_add (1);
}
} // namespace

TEST (EditorRefreshTimer, AControllerChangeSeenOnAnOddTickShowsOnTheNextEvenTick)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.tick(); // the counter now stands at 1: the next tick reads on an odd tick
    ASSERT_EQ (e.refreshTick % 2, 1);

    p.mute[3].store (true);
    p.solo[7].store (true);
    // The count is the signal and is raised after both flags. Changed flags alone do not make the
    // tick refresh the keys.
    p.midiActionCount.fetch_add (1);
    h.tick();
    EXPECT_FALSE (e.muteButtons[3].getToggleState()) << "odd ticks leave controller changes for later";
    h.tick();
    EXPECT_TRUE (e.muteButtons[3].getToggleState());
    EXPECT_TRUE (e.soloButtons[7].getToggleState());
}

TEST (EditorRefreshTimer, ACounterThatDiffersAtOpeningRefreshesOnce)
{
    QUAVAudioProcessor p;
    p.midiActionCount.store (5);
    p.mute[2].store (true);
    EditorHarness h (p);
    auto& e = h.editor();
    // Opening the panel may already have lit the key, so it is switched off by hand. Only a
    // refresh during the tick can then light it again.
    e.muteButtons[2].setToggleState (false, juce::dontSendNotification);

    h.tick();
    EXPECT_TRUE (e.muteButtons[2].getToggleState());
    e.muteButtons[2].setToggleState (false, juce::dontSendNotification);
    // Eight ticks include four even ones, each a chance to refresh. The key stays off because the
    // count was already taken on the first tick.
    h.tick (8);
    EXPECT_FALSE (e.muteButtons[2].getToggleState()) << "a counter that stands still refreshes nothing";
}

TEST (EditorRefreshTimer, AHeldKnobKeepsControllerChangesOffTheKeys)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Stands in for a knob held by the mouse. Two ticks always include an even one, so the key
    // staying off is due to the held knob and not to the tick's parity.
    e.draggedLockKnob.slider = &e.volumeSliders[0];
    p.mute[1].store (true);
    p.midiActionCount.fetch_add (1);
    h.tick (2);
    EXPECT_FALSE (e.muteButtons[1].getToggleState());
    e.draggedLockKnob.slider = nullptr;
    // A second report is sent after the release, so the check does not rest on whether the first
    // one was used up while the knob was held.
    p.midiActionCount.fetch_add (1);
    h.tick (2);
    EXPECT_TRUE (e.muteButtons[1].getToggleState());
}

TEST (EditorRefreshTimer, ProgramChangesShowOnlyScenesOfTheSixteen)
{
    // The counters alone move, as a recall reports itself: the line names the scene, but the
    // lit pad is the processor's (a recall lights its scene with its tracks), never the tick's.
    struct Case
    {
        // Scenes count from 0 while the status line counts programs from 1: scene 4 reads as
        // PROGRAM 5 and SCENE E, and 15 reads as PROGRAM 16 and SCENE P. Scenes 17 and -1 lie
        // outside 0 to 15 and must leave the old text standing.
        int scene;
        int shownScene;
        const char* line;
    };
    const Case cases[] = { { 4, 2, "MIDI  |  PROGRAM 5  |  SCENE E" },
                           { 15, 2, "MIDI  |  PROGRAM 16  |  SCENE P" },
                           { 17, 2, "STATUS BEFORE" },
                           { -1, 2, "STATUS BEFORE" } };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        // A lit pad that matches none of the recalled scenes, so any relighting by the tick would
        // show.
        e.selectedScene = 2;
        e.statusLabel.setText ("STATUS BEFORE", juce::dontSendNotification);
        p.lastRecalledSceneByPC.store (c.scene);
        p.sceneRecallCounter.fetch_add (1);
        h.tick();
        EXPECT_EQ (e.selectedScene, c.shownScene) << c.scene;
        EXPECT_EQ (status (e), c.line) << c.scene;
        EXPECT_EQ (e.programChangeSeen, p.sceneRecallCounter.load()) << "the count is taken even when nothing shows";
    }
}

TEST (EditorRefreshTimer, TheSceneChainNamesTheScenesOfTheEntriesItPlays)
{
    // With the list F, J, C, entry 1 reads "J>C". Entry 2 is the last: with loop on, its successor
    // wraps to entry 0 and reads "C>F"; without loop there is none and it reads "C>?". A finished
    // run names only the scene reached, under SONG or ARC depending on whether the panel was in
    // song mode.
    struct Case
    {
        bool songMode;
        bool listPlays;
        bool finished;
        int entry;
        bool loop;
        int reached;
        const char* line;
    };
    // Entries hold scenes F, J and C, so an entry's letter differs from its position.
    const Case cases[] = {
        { true, true, false, 1, false, 9, "SONG  |  RUN  |  J>C" },
        { true, true, false, 2, true, 2, "SONG  |  RUN  |  C>F" },
        { true, true, false, 2, false, 2, "SONG  |  RUN  |  C>?" },
        { true, false, true, 2, false, 2, "SONG  |  COMPLETE  |  SCENE C" },
        { false, false, false, 0, false, 5, "ARC  |  COMPLETE  |  SCENE F" },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        setSongList (p, { 5, 9, 2 }, c.loop);
        e.songRunning = c.songMode;
        p.songListPlaying.store (c.listPlays);
        p.songFinished.store (c.finished);
        p.songCurrentEntry.store (c.entry);
        // Scene 7 is neither in the list nor reached in any case, so a pad relit by the tick could
        // not go unnoticed.
        e.selectedScene = 7;
        reachScene (p, c.reached);
        h.tick();
        EXPECT_EQ (status (e), c.line);
        EXPECT_EQ (e.selectedScene, 7) << "the render lights the part it recalls; the tick relights nothing";
        if (c.finished)
        {
            // On completion the tick leaves song mode, resets the position to -1 and clears the
            // processor's flag, so the next tick does not announce the same ending again.
            EXPECT_FALSE (e.songRunning);
            EXPECT_EQ (e.songPosition, -1);
            EXPECT_FALSE (p.songFinished.load()) << "the completion is taken once";
        }
        else if (c.listPlays)
        {
            EXPECT_EQ (e.songPosition, c.entry);
        }
    }
}

TEST (EditorRefreshTimer, AFinishedSongEndsSongRunWithTheLastScenesLetter)
{
    // The processor itself runs a two-entry song (A then B) to its end.
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    EditorHarness h (p);
    auto& e = h.editor();
    // One step is set before storing, so scenes A and B both hold something to play. Both must be
    // stored before the song that refers to them starts.
    p.pattern[(size_t)stepIndex (0, 0)].store (true);
    p.storeScene (0);
    p.storeScene (1);
    p.setSongEntries ({ { 0, 1, false }, { 1, 1, false } });
    ASSERT_TRUE (p.startSong());
    // The song was started on the processor directly and not with the panel's key, so the panel's
    // own song mode has to be set by hand for the tick to end it.
    e.songRunning = true;

    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    p.playing.store (true);
    // The loop normally stops when a tick clears songRunning. The limit of 2000 blocks, 2000 * 512
    // / 48000 or about 21 seconds of audio, keeps a song that never ends from hanging the test.
    for (int block = 0; block < 2000 && e.songRunning; ++block)
    {
        p.processBlock (buffer, midi);
        h.tick();
    }
    EXPECT_FALSE (e.songRunning);
    EXPECT_TRUE (status (e).startsWith ("SONG  |  COMPLETE  |  SCENE ")) << status (e);
    const auto letter = status (e).getLastCharacter();
    EXPECT_TRUE (letter >= 'A' && letter <= 'P') << status (e);
    p.releaseResources();
}

TEST (EditorRefreshTimer, TheSongRunLineShowsEntryScenesTransitionAndProgress)
{
    // Entry 0 of three reads "1/3". Progress is clamped before it is shown as a rounded
    // percentage: 0.456 gives 46, 1.7 gives 100 and -0.2 gives 0. Outside song mode, or with entry
    // -1, the line starts with ARC instead of a position. The third case has loop on and still
    // shows no LOOP, as that word belongs to the song form.
    struct Case
    {
        bool songMode;
        int entry;
        bool morph;
        float progress;
        bool loop;
        const char* line;
    };
    const Case cases[] = {
        { true, 0, true, 0.456f, true, "SONG 1/3  |  B>D  |  MORPH  |  2C  |  46%  |  LOOP" },
        { true, 2, false, 1.7f, false, "SONG 3/3  |  B>D  |  CUT  |  2C  |  100%" },
        { false, 0, false, -0.2f, true, "ARC  |  B>D  |  CUT  |  2C  |  0%" },
        { true, -1, true, 0.5f, false, "ARC  |  B>D  |  MORPH  |  2C  |  50%" },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        setSongList (p, { 0, 1, 2 }, c.loop);
        e.songRunning = c.songMode;
        p.songPlaying.store (true);
        p.songEntryIndex.store (c.entry);
        // Scenes 1 and 3 are the letters B and D in every expected line, and the two cycles are
        // its "2C".
        p.morphFromScene.store (1);
        p.morphToScene.store (3);
        p.morphOn.store (c.morph);
        p.morphCycles.store (2);
        p.songProgress.store (c.progress);
        h.tick();
        EXPECT_EQ (status (e), c.line);
    }
}

TEST (EditorRefreshTimer, ASliceHitOffersItsLockInTheStatusLine)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Lets the panel settle on the starting counts, so the raised slice count below is the only
    // news for the next tick.
    h.tick();
    // A slice of the selected track, played while the transport stands.
    p.lastTriggeredTrack.store (0);
    // Slices count from 0 and are shown from 1 with two digits, so 2 reads as 03 and 11 as 12.
    // Track and slice are stored before the count that announces them.
    p.lastTriggeredSlice.store (2);
    p.sliceTriggerCount.fetch_add (1);
    h.tick();
    EXPECT_EQ (status (e), "SLICE 03  |  READY TO LOCK");

    // In lock mode the same kind of hit has to ask for a step instead of offering the lock.
    e.sliceLockMode = true;
    p.lastTriggeredSlice.store (11);
    p.sliceTriggerCount.fetch_add (1);
    h.tick();
    EXPECT_EQ (status (e), "LOCK  |  SLICE 12  ->  SELECT STEP");
}

TEST (EditorRefreshTimer, TheSceneOnScreenGoesToTheSongTake)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Pairs of the lit scene and what the take must receive. 15 is the last valid scene; 16 and -1
    // both become -1, meaning no scene.
    for (const auto& [shown, taken] :
         { std::pair { 5, 5 }, std::pair { 15, 15 }, std::pair { 16, -1 }, std::pair { -1, -1 } })
    {
        e.selectedScene = shown;
        h.tick();
        // songTakeScene is read under the processor's lock, taken only after the tick has done its
        // writing. The lock ends with each pass, so it is not held while the next tick runs.
        const juce::ScopedLock lock (p.songRecordLock);
        EXPECT_EQ (p.songTakeScene, taken) << shown;
    }
}

TEST (EditorRefreshTimer, OnlyAWholeNewStateDropsTheXyWorkingList)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.storeScene (0);
    // One empty entry is enough, since only the survival of the list is checked.
    e.xyEditList.push_back ({});

    ASSERT_TRUE (p.recallScene (0));
    h.tick();
    EXPECT_EQ (e.xyEditList.size(), 1u) << "a scene recall keeps the pad's work";

    juce::MemoryBlock state;
    // The state loaded is the processor's own, saved just before. The list is therefore dropped
    // because a whole state arrived, not because some value in it differed.
    p.getStateInformation (state);
    p.setStateInformation (state.getData(), (int)state.getSize());
    h.tick();
    EXPECT_TRUE (e.xyEditList.empty());
}

TEST (EditorRefreshTimer, TheInfoBoxLingers150MsAfterTheMouseLeaves)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.infoPanel.setVisible (true);
    // Marks the mouse as having left at the harness clock's present time. The ticks then fall 100
    // ms and 160 ms later, either side of the 150 ms limit.
    e.hoverEndTime = h.nowMs;
    h.advance (100);
    h.tick();
    EXPECT_TRUE (e.infoPanel.isVisible());
    h.advance (60);
    h.tick();
    EXPECT_FALSE (e.infoPanel.isVisible());
}

TEST (EditorRefreshTimer, StepKeysFollowThePatternOnlyWhileRecordingPlays)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    p.pattern[(size_t)stepIndex (0, 6)].store (true);
    // The pattern has changed but nothing is playing or recording, so the key must stay as it was.
    h.tick();
    EXPECT_FALSE (e.stepKeys[6].getToggleState());

    // Both flags are raised before the tick, as the keys follow the pattern while the transport
    // runs and recording is on.
    p.transportRunning.store (true);
    p.recording.store (true);
    h.tick();
    EXPECT_TRUE (e.stepKeys[6].getToggleState());

    // Index 16 lies past the last track and stands for no selection.
    e.selectedTrack = 16;
    h.tick();
    EXPECT_FALSE (e.stepKeys[6].getToggleState()) << "no track selected: every key off";
}

TEST (EditorRefreshTimer, TrackSummaryCarriesChangesMadeElsewhereToTheStripBars)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // A slider clamps what it is given to its range, and a JUCE slider starts with 0 to 10.
    // Without these wider ranges the expected 25, 80 and -6 could not be held.
    for (auto* bar : { &e.swingSlider, &e.accentSlider })
        bar->setRange (0.0, 100.0);
    for (auto* bar : { &e.gainBarSlider, &e.pitchBarSlider })
        bar->setRange (-24.0, 24.0);
    h.tick();

    // Swing and accent are stored as fractions and shown as percentages, so 0.25 becomes 25 and
    // 0.8 becomes 80. Gain and pitch reach their bars unscaled.
    p.swing[0].store (0.25f);
    p.accentLevel[0].store (0.8f);
    p.sampleGainDb[0].store (-6.0f);
    p.pitch[0].store (7.0f);
    h.tick();
    EXPECT_NEAR (e.swingSlider.getValue(), 25.0, 1e-4);
    EXPECT_NEAR (e.accentSlider.getValue(), 80.0, 1e-4);
    EXPECT_NEAR (e.gainBarSlider.getValue(), -6.0, 1e-6);
    EXPECT_NEAR (e.pitchBarSlider.getValue(), 7.0, 1e-6);

    e.selectedTrack = 16;
    h.tick();
    EXPECT_NEAR (e.accentSlider.getValue(), 50.0, 1e-6) << "with no track the summary shows accent 50 %";
    EXPECT_NEAR (e.swingSlider.getValue(), 0.0, 1e-6);
}

TEST (EditorRefreshTimer, OpeningMakesTrackOneTheProcessorsTrackAndFlashesNoOldHits)
{
    QUAVAudioProcessor p;
    // Both values are set before the panel opens. Opening must overwrite the sequencer's track
    // with 0, and must copy the nine old hits into the cache so that the first comparison finds no
    // new hit to flash.
    p.sequencerTrack.store (5);
    p.triggerCount[4].store (9);
    EditorHarness h (p);
    EXPECT_EQ (p.sequencerTrack.load(), 0);
    EXPECT_EQ (h.editor().hitCounterCache[4], 9);
}

TEST (EditorSmoothLength, TheMenuTicksTheTracksLengthAndAChoiceSwitchesSmoothOn)
{
    // Pairs a track's length in milliseconds with the item that must be ticked. A length the menu
    // does not offer, such as 7, ticks nothing.
    struct Case
    {
        float current;
        int ticked;
    };
    for (const auto c : { Case { 3.0f, 2 }, Case { 1.0f, 1 }, Case { 30.0f, 4 }, Case { 7.0f, 0 } })
    {
        const auto menu = smoothing::lengthMenu (0, c.current);
        juce::PopupMenu::MenuItemIterator it (menu);
        // Starts at 0, which no selectable JUCE menu item may use, so 0 at the end means that no
        // item was ticked.
        int ticked = 0;
        while (it.next())
            if (it.getItem().isTicked)
                ticked = it.getItem().itemID;
        EXPECT_EQ (ticked, c.ticked) << c.current;
    }

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    p.smooth[0].store (false);
    // Item 3 is the 10 ms entry. The choice must set the length, switch smoothing on, light the
    // key and record a single undo step.
    e.applySmoothLength (3);
    EXPECT_FLOAT_EQ (p.smoothMs[0].load(), 10.0f);
    EXPECT_TRUE (p.smooth[0].load());
    EXPECT_TRUE (e.smoothButton.getToggleState());
    EXPECT_EQ (e.statusLabel.getText(), "TRACK 1  |  SMOOTH 10 MS");
    EXPECT_EQ (e.undoHistory.size(), 1u);

    // JUCE reports 0 when a menu closes without a choice. It must change neither the length nor
    // the history.
    e.applySmoothLength (0); // a dismissed menu
    EXPECT_FLOAT_EQ (p.smoothMs[0].load(), 10.0f);
    EXPECT_EQ (e.undoHistory.size(), 1u);
}

TEST (EditorSmoothLength, ARightPressOnSmoothOpensTheMenuAndGuardsTheKeysClick)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The key is placed by hand at a known spot and given the menu's listener, so that (130, 110),
    // its centre, is sure to hit it.
    e.addAndMakeVisible (e.smoothButton);
    e.smoothButton.setBounds (100, 100, 60, 20);
    e.smoothButton.addMouseListener (&e.smoothMenuListener, false);

    h.mouseDown ({ 130, 110 }, false);
    h.mouseUp ({ 130, 110 });
    EXPECT_FALSE (e.smoothClickConsumed) << "a left press is the key's own";

    h.mouseDown ({ 130, 110 }, true);
    // The flag has to be up from the press on, because a button's click arrives with the release
    // and must find it already set.
    EXPECT_TRUE (e.smoothClickConsumed);
    EXPECT_GT (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the length menu is open";
    h.mouseUp ({ 130, 110 });
    // A dismissed menu delivers its answer through the message loop, so the loop runs here while
    // the panel and processor that the answer may reach still exist.
    h.pump (20);
}

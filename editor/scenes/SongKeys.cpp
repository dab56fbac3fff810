#include "editor/PluginEditor.h"

#include "editor/history/PartMoveHistory.h"
#include "editor/refresh/StatusTexts.h"
#include "processor/PluginProcessor.h"

// The SONG box's keys: SONG starts and stops the song list, REC arms SONG REC and turns the
// take into the song list, LOOP makes the list start again after its last part.

void QUAVAudioProcessorEditor::stopSongFromKey()
{
    auto& p = audioProcessor;
    songRunning = false;
    p.songListPlaying.store (false);
    p.songCurrentEntry.store (-1);
    p.songEntryIndex.store (-1);
    p.songProgress.store (0.0f);
    p.songPlaying.store (false);
    p.songEntryStarted.store (false);
    p.morphOn.store (false);
    songPosition = -1;
    showStatusLine ("SONG  |  STOP");
}

int QUAVAudioProcessorEditor::storeLitScene (bool onlyUnused)
{
    const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
    const int lit = selectedScene;
    if (lit < 0 || lit >= quav::kNumScenes)
        return -1;
    if (! onlyUnused || ! audioProcessor.scenes.isUsed (lit))
        audioProcessor.storeScene (lit);
    return lit;
}

void QUAVAudioProcessorEditor::keepSceneOnScreen()
{
    // Starting the song leaves the scene on screen as GO does, and leaving a scene saves it:
    // the song's first part recalls its scene over the live tracks, edits and all.
    storeLitScene();
}

void QUAVAudioProcessorEditor::pressSongKey()
{
    auto& p = audioProcessor;
    if (songRunning)
    {
        stopSongFromKey();
        repaint();
        return;
    }

    if (p.songRecording.load())
    {
        // Starting the song ends the take; a take that became the list is reported first.
        const int before = p.songChangeCounter.load();
        p.setSongRecording (false);
        if (const int after = p.songChangeCounter.load(); after != before)
        {
            songTakeSeen = after;
            reportSongTake();
        }
    }

    const bool tooFewScenes = p.getSongEntries().empty() && p.getDefaultSongEntries().size() < 2;
    bool started = false;
    if (! tooFewScenes)
    {
        // What the musician changed and has not yet seen recorded (a knob let go a moment
        // ago) is a step of its own, as it stood before the song rewrote the live tracks.
        pushHistory();
        // Storing the scene left and lighting the first part with its tracks are one change
        // of the live tracks, as a pad click's.
        const QUAVAudioProcessor::LiveTracksHold hold (p);
        keepSceneOnScreen();
        started = p.startSong();
    }
    if (tooFewScenes)
    {
        songRunning = false;
        p.songListPlaying.store (false);
        showStatusLine ("SONG  |  SAVE TWO SCENES (SHIFT+CLICK A PAD), OR ADD THEM WITH + SONG");
    }
    else if (started)
    {
        songRunning = true;
        const auto entries = p.getSongEntries();
        const int count = (int)entries.size();
        // A single looping part follows itself.
        const int next = count > 0 ? 1 % count : 0;
        const int first = count > 0 ? entries.front().scene : -1;
        songPosition = 0;
        songScroll = 0;
        syncStepKeys();
        showLiveScene();
        showStatusLine (quav::status::songRunStep (first, count > 0 ? entries[(size_t)next].scene : -1));
        quav::history::takeSongStart (*this);
    }
    else
    {
        songRunning = false;
        p.songListPlaying.store (false);
        songPosition = -1;
        showStatusLine ("SONG  |  THE FIRST TWO PARTS NEED SAVED SCENES (OR ONE PART + LOOP)");
    }
    repaint();
}

void QUAVAudioProcessorEditor::pressSongRecKey()
{
    auto& p = audioProcessor;
    if (p.songRecording.load())
    {
        const int before = p.songChangeCounter.load();
        {
            // The processor's timer may commit the same take as the transport stops: the
            // lock makes one of the two find it already taken.
            const juce::ScopedLock lock (p.songRecordLock);
            if (p.songRecording.load())
                p.commitSongTake();
        }
        if (const int after = p.songChangeCounter.load(); after != before)
        {
            songTakeSeen = after;
            reportSongTake();
        }
        else
        {
            showStatusLine ("SONG REC  |  OFF  |  NOTHING TAKEN - THE SONG LIST IS AS IT WAS");
        }
        repaint();
        return;
    }

    if (songRunning)
        showStatusLine ("SONG REC  |  STOP THE SONG FIRST - THEN PLAY THE SCENES BY HAND");
    else
    {
        p.setSongRecording (true);
        showStatusLine (
            juce::String ("SONG REC  |  ARMED  |  PLAY, THEN JUMP BETWEEN THE SCENE PADS - EACH ONE PLAYS AS "
                          "LONG AS YOU STAY") +
            (selectedScene < 0 ? "  |  CLICK A SCENE PAD TO BEGIN" : "") + "  |  STOP = YOUR TAKE BECOMES THE SONG");
    }
    repaint();
}

void QUAVAudioProcessorEditor::pressSongLoopKey()
{
    const bool on = ! audioProcessor.songLoop.load();
    audioProcessor.songLoop.store (on);
    showStatusLine (on ? "SONG  |  LOOP ON  |  AFTER THE LAST PART IT STARTS AGAIN"
                       : "SONG  |  LOOP OFF  |  THE LAST PART KEEPS PLAYING");
    repaint();
}

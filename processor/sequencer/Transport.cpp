/*
 * Picks the clock that drives the sequencer for one audio block, turns its position into steps and
 * moves a playing song from scene to scene. runTransport chooses between host and own clock,
 * settles the tempo, carries out a requested restart, and then lets advanceSongEntry run before
 * the step is worked out, because that call may shift songOriginStep. The resulting range of steps
 * goes to collectStepEvents. runStoppedPath is the counterpart for a stopped transport and needs
 * the playedBefore value that runTransport fills in. Most of the state lives in atomics that
 * outlast the block.
 */
#include "processor/PluginProcessor.h"

#include <cmath>

using namespace quav;

namespace
{
constexpr double kDefaultBpm = 120.0;

// The host's position, with any non-finite value treated as not supplied.
bool readHostPosition (juce::AudioPlayHead* head, TransportPosition& out)
{
    if (head == nullptr)
        return false;
    const auto info = head->getPosition();
    if (! info.hasValue())
        return false;
    out = {};
    if (const auto ppq = info->getPpqPosition(); ppq.hasValue() && std::isfinite (*ppq))
    {
        out.hasPpq = true;
        out.ppq = *ppq;
    }
    if (const auto bpm = info->getBpm(); bpm.hasValue() && std::isfinite (*bpm))
    {
        out.hasBpm = true;
        out.bpm = *bpm;
    }
    out.isPlaying = info->getIsPlaying();
    return true;
}

// Each element is stored on its own, so another thread can see the array partly filled.
template <typename T, size_t N, typename V>
void fillAll (std::array<std::atomic<T>, N>& a, V value) noexcept
{
    for (auto& e : a)
        e.store (static_cast<T> (value));
}
} // namespace

// Only the outstanding repeats are dropped; the voices themselves are not stopped here.
void QUAVAudioProcessor::clearRatchetRepeats()
{
    const juce::ScopedLock lock (sampleLock);
    for (auto& ts : trackSamples)
        ts.voice.ratchetsLeft = 0;
}

// Fills position with a usable tempo on every path. The two early returns leave lastPpq, the step
// counters and any pending restart untouched.
QUAVAudioProcessor::TransportState QUAVAudioProcessor::runTransport (int n, double rate, TransportPosition& position,
                                                                     bool& playedBefore)
{
    double bpm = standaloneBpm.load();
    if (! std::isfinite (bpm))
        bpm = kDefaultBpm;

    // Stays true in the standalone shell, when the host gives no position, and when the host is
    // stopped while PLAY is on. In that last case the own clock still runs at the host's tempo, if
    // it gave one.
    bool ownClock = true;
    if (! isStandaloneShell())
    {
        TransportPosition host;
        if (readHostPosition (getPlayHead(), host))
        {
            if (host.hasBpm)
                bpm = host.bpm;
            if (host.isPlaying)
            {
                // A playing host rules: PLAY is cleared and the host's position is used.
                playing.store (false);
                transportRunning.store (true);
                hostDrivesTransport.store (true);
                position = host;
                ownClock = false;
            }
            else if (! playing.load())
            {
                transportRunning.store (false);
                hostDrivesTransport.store (false);
                position = host;
                ownClock = false;
            }
        }
    }

    if (ownClock)
    {
        // The exchange uses up the request. One made while the host drives waits here until the
        // own clock is next in charge.
        if (resetOnStart.exchange (false))
            ownClockPpq.store (0.0);
        const bool play = playing.load();
        ownClockRunning.store (play);
        transportRunning.store (play);
        hostDrivesTransport.store (false);
        position = { true, ownClockPpq.load(), true, bpm, play };
    }
    else
    {
        ownClockRunning.store (false);
    }

    // The tempo in effect: a host at 1 bpm or less, or none, counts as 120. The own clock
    // advances at the same tempo the steps are counted in.
    const double effectiveBpm = position.hasBpm && position.bpm > 1.0 ? position.bpm : kDefaultBpm;
    position.bpm = effectiveBpm;
    position.hasBpm = true;
    currentBpm.store (effectiveBpm);

    // Updated before the early returns, so a block that plays without a position still counts as
    // played in the next one.
    playedBefore = wasPlaying.load();
    wasPlaying.store (position.isPlaying);
    if (! position.isPlaying)
        return TransportState::stopped;
    if (! position.hasPpq)
        return TransportState::playingWithoutPosition;

    const double ppq = position.ppq;
    const double previousPpq = lastPpq.load();
    // A fresh start or a jump back, such as a host loop, re-arms the once-only state. The 0.0001
    // beat of slack ignores rounding jitter, and a negative previous position (-1 after a stop) is
    // not compared.
    if (! playedBefore || (previousPpq >= 0.0 && ppq < previousPpq - 0.0001))
    {
        fillAll (onceDone, false);
        fillAll (firstCycleIndex, -1);
    }
    lastPpq.store (ppq);

    // A step is a quarter of a beat: at 48000 Hz and 120 bpm it lasts 6000 samples, so a block of
    // 512 covers about 0.085 steps.
    const double sps = rate * 60.0 / effectiveBpm * 0.25;
    samplesPerStep.store (sps);
    const double blockSteps = n / std::max (sps, 1.0);
    const double posSteps = 4.0 * ppq;

    bool restarted = false;
    if (restartAtPosition.exchange (false))
    {
        // Counting restarts at the next step boundary: position 9.2 gives origin 10, while 9.00005
        // still gives 9 thanks to the slack.
        const double origin = std::ceil (posSteps - 0.0001);
        songOriginStep.store (origin);
        songRestartStep.store (origin);
        fillAll (trackStepOffset, 0);
        if (songPlaying.load())
        {
            // The entry is anchored here, so the start flag and restart step are cleared to keep
            // advanceSongEntry from anchoring it again. The origin is less than one step ahead,
            // which stays within that method's quarter-beat tolerance.
            songEntryStartBeat.store (origin / 4.0);
            songLoopBeats.store (getLoopLengthBeats());
            songProgress.store (0.0f);
            songEntryStarted.store (false);
            songRestartStep.store (-1.0);
        }
        restarted = true;
    }

    if (songPlaying.load())
        advanceSongEntry (ppq, posSteps, blockSteps);

    if (restarted)
    {
        fillAll (lastStepPerTrack, -1);
        globalStep.store (-1);
        clearRatchetRepeats();
        fillAll (onceDone, false);
    }

    steppingThisBlock.store (true);
    // Negative until the origin is reached, for example 9.2 - 10 = -0.8. The displayed step is
    // held at 0 meanwhile, but collectStepEvents gets the negative value.
    const double fromOrigin = posSteps - songOriginStep.load();
    transportPosSteps.store (fromOrigin);
    lastBlockStep.store (fromOrigin);
    lastBlockSamplesPerStep.store (sps);
    lastBlockTimeMs.store (juce::Time::getMillisecondCounterHiRes());
    const int step = static_cast<int> (static_cast<int64_t> (std::floor (std::max (fromOrigin, 0.0))) % kNumSteps);
    globalStep.store (step);
    lastGlobalStep = step;

    collectStepEvents (fromOrigin, blockSteps, n);
    return TransportState::stepping;
}

void QUAVAudioProcessor::runStoppedPath (bool playedBefore)
{
    // The step locks and ratchet repeats of the hits that played end with the stop. They
    // are not cleared again in every stopped block: a step audition sets its own, and
    // they must last as long as the auditioned hit sounds.
    if (playedBefore)
    {
        stopAllVoices();
        stepLockNow.fill (std::numeric_limits<float>::quiet_NaN());
        clearRatchetRepeats();
    }
    lastGlobalStep = -1;
    globalStep.store (-1);
    fillAll (lastStepPerTrack, -1);
    fillAll (currentStepPerTrack, -1);
    lastPpq.store (-1.0);
    songOriginStep.store (0.0);
    songRestartStep.store (-1.0);
    fillAll (trackStepOffset, 0);
    // A length change still waiting is applied at once when stopped; the exchange to 0 makes sure
    // it is taken only once.
    for (int t = 0; t < kNumTracks; ++t)
        if (const int pl = pendingSequenceLength[static_cast<size_t> (t)].exchange (0); pl > 0)
            sequenceLength[static_cast<size_t> (t)].store (clampInt (pl, 1, kNumSteps));
    // A playing song keeps its restart request through the stop, to be carried out when stepping
    // resumes.
    if (! songPlaying.load())
        restartAtPosition.store (false);
    fillAll (onceDone, false);
}

void QUAVAudioProcessor::advanceSongEntry (double ppq, double posSteps, double blockSteps) noexcept
{
    if (songEntryIndex.load() < 0)
    {
        songPlaying.store (false);
        songEntryStarted.store (false);
        songProgress.store (0.0f);
        return;
    }

    // Anchors the entry when it is new, has no start beat yet, or the position has jumped back by
    // more than a quarter beat.
    if (songEntryStarted.exchange (false) || songEntryStartBeat.load() < 0.0 || ppq < songEntryStartBeat.load() - 0.25)
    {
        const double restart = songRestartStep.load();
        const double restartBeat = restart / 4.0;
        // If the previous entry ended at step 64, this one starts at beat 16 even when the block
        // begins at 16.02, so lateness does not add up over a list. A restart point 4 or more
        // beats old is ignored.
        const bool anchored = restart >= 0.0 && ppq >= restartBeat && ppq - restartBeat < 4.0;
        songEntryStartBeat.store (anchored ? restartBeat : ppq);
        songLoopBeats.store (getLoopLengthBeats());
        songRestartStep.store (-1.0);
        songProgress.store (0.0f);
    }
    if (songLoopBeats.load() <= 0.0)
        songLoopBeats.store (getLoopLengthBeats());

    const double startBeat = songEntryStartBeat.load();
    // With 4 cycles of a 4-beat loop the entry lasts 16 beats, and 8 beats in gives progress 0.5.
    // The loop length is kept from the anchoring, so pattern edits during the entry do not move
    // its end.
    const double entryBeats = clampInt (morphCycles.load(), 1, 64) * songLoopBeats.load();
    const auto progress = static_cast<float> (std::clamp ((ppq - startBeat) / std::max (entryBeats, 1.0e-9), 0.0, 1.0));
    songProgress.store (progress);

    const int from = clampInt (morphFromScene.load(), 0, kNumScenes - 1);
    const int to = clampInt (morphToScene.load(), 0, kNumScenes - 1);
    if (morphOn.load() && isSceneSlotUsed (from) && isSceneSlotUsed (to))
        morphSceneMix (to, progress);

    const double entryEndSteps = (startBeat + entryBeats) * 4.0;
    // The second test catches an end inside this block: 63.95 + 0.085 passes 64.
    if (! (progress >= 0.99999997f || posSteps + blockSteps > entryEndSteps))
        return;

    // The entry ends in this block: the next scene is recalled here, not at its exact sample.
    songProgress.store (1.0f);
    // The live tracks are the new part's now, lit with or without a panel open to follow
    // them (after a whole-state read under way, when one is).
    recallSceneFor (to, kRecallLights);
    const bool listPlays = songListPlaying.load();
    if (listPlays)
    {
        // The exact end becomes the new origin, not the block start, so the next part's first step
        // falls on the boundary. The restart step is left for the next block's anchoring.
        songOriginStep.store (entryEndSteps);
        songRestartStep.store (entryEndSteps);
        fillAll (trackStepOffset, 0);
        fillAll (lastStepPerTrack, -1);
        clearRatchetRepeats();
        fillAll (onceDone, false);
    }
    // Must come before startSongEntry below, which sets both flags again when the list goes on.
    songPlaying.store (false);
    songEntryStarted.store (false);
    currentScene.store (to);

    if (listPlays)
    {
        const int count = clampInt (songEntryCount.load(), 0, kNumSongEntries);
        int next = songCurrentEntry.load() + 1;
        if (next >= count)
            next = 0;
        songCurrentEntry.store (next);
        // Each entry runs from its own scene to the following one's. With 3 entries and entry 1
        // just ended, next is 2 and after wraps to 0 when looping; otherwise it is -1 and the list
        // finishes on the scene just recalled.
        int after = next + 1;
        if (after >= count)
            after = songLoop.load() ? 0 : -1;
        const int afterScene = after >= 0 ? songScene[static_cast<size_t> (after)].load() : -1;
        const bool nextValid = next >= 0 && next < kNumSongEntries;
        if (after < 0 || ! nextValid || afterScene > 15 || ! isSceneSlotUsed (afterScene))
        {
            songListPlaying.store (false);
            songFinished.store (true);
        }
        else
        {
            const auto at = static_cast<size_t> (next);
            startSongEntry (songScene[at].load(), afterScene, songCycles[at].load(), songMorph[at].load());
            songEntryIndex.store (next);
        }
    }
    // Raised last, so a thread that sees the new count also sees the stores above.
    sceneChangeCounter.fetch_add (1);
}

// Tracks without a lit step inside their length count only if no track has one. A 12-step track
// with steps beside an empty 16-step one gives 3 beats; if both are empty, the result is 4.
double QUAVAudioProcessor::getLoopLengthBeats() const noexcept
{
    int longestWithSteps = 0, longest = 1;
    for (int t = 0; t < kNumTracks; ++t)
    {
        const int len = clampInt (sequenceLength[static_cast<size_t> (t)].load(), 1, kNumSteps);
        longest = std::max (longest, len);
        for (int s = 0; s < len; ++s)
            if (pattern[static_cast<size_t> (stepIndex (t, s))].load())
            {
                longestWithSteps = std::max (longestWithSteps, len);
                break;
            }
    }
    return (longestWithSteps > 0 ? longestWithSteps : longest) / 4.0;
}

// Leaves the start beat and loop length to the next advanceSongEntry, which reacts to
// songEntryStarted. The caller must also set songEntryIndex, since a negative index ends the song
// there.
void QUAVAudioProcessor::startSongEntry (int fromScene, int toScene, int cycles, bool morph) noexcept
{
    morphFromScene.store (clampInt (fromScene, 0, kNumScenes - 1));
    morphToScene.store (clampInt (toScene, 0, kNumScenes - 1));
    morphCycles.store (clampInt (cycles, 1, 64));
    morphOn.store (morph);
    morphMix.store (0.0f);
    songProgress.store (0.0f);
    songPlaying.store (true);
    songEntryStarted.store (true);
}

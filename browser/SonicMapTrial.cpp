/*
 * Plays map dots on the target track, choosing afresh at each step between a trial and a recording
 * by whether recording and transport are both on. A step is first noted as the pending dot and
 * becomes the current one only once its route accepts it. The trial route captures the track's
 * sample before its first dot, and that capture lasts until the trial is kept or undone. The
 * recording route leaves a pool slot in the processor's per-track store until it is released. The
 * analysis thread can swap the dot list at any moment, so dots are read from copies or under the
 * lock.
 */
#include "browser/SonicMap.h"

#include "browser/SonicMapNavigation.h"
#include "editor/shell/EditorClock.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// Playing dots: a trial on the target track that KEEP keeps and BACK takes back whole
// (window, slices, pitches and live input included), and MAP REC, which while REC and PLAY
// run holds the dot's pool slot on the track so the render writes it into the steps.

using namespace quav::sonic;

namespace
{
constexpr float kTriggerVelocity = 0.85f;
// A sixteenth is a quarter of a beat: 60000 ms / 4 at 1 BPM, so 125 ms at 120 BPM.
constexpr double kSixteenthMsAt1Bpm = 15000.0;
constexpr double kMinBpm = 20.0;
constexpr double kTriggerShare = 0.6;

bool namesFile (const juce::String& path)
{
    // The path is tested as text first, because juce::File expects an absolute path.
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::String upperName (const juce::String& path)
{
    return juce::File (path).getFileNameWithoutExtension().toUpperCase();
}
} // namespace

int QuavSonicMap::dotAt (juce::Point<float> point, float maxDistance) const
{
    return nearestDot (copyDots(), MapGeometry (getWidth(), getHeight()), point, maxDistance, onlyType);
}

int QuavSonicMap::findNeighbourInDirection (float dx, float dy) const
{
    return neighbourInDirection (copyDots(), MapGeometry (getWidth(), getHeight()), currentDot, dx, dy, onlyType);
}

// Without a valid current dot there is nothing to be similar to, so a search with no direction
// supplies a starting dot.
void QuavSonicMap::findMoreLikeThis()
{
    const auto list = copyDots();
    if (! validDot (list, currentDot))
    {
        const int start = findNeighbourInDirection (0.0f, 0.0f);
        if (start >= 0)
            stepOnce (start, true);
        return;
    }
    const int next = closestUntried (list, currentDot, triedDots);
    if (next >= 0)
        stepOnce (next, false);
}

void QuavSonicMap::stepTo (int dot, bool ring)
{
    pendingDot = dot;
    goToPendingDot();
    repaint();
    if (ring)
    {
        flashDot = dot;
        flashUntilMs = quav::editorNowMs() + kFlashMs;
        repaint();
    }
}

void QuavSonicMap::stepOnce (int dot, bool ring)
{
    stepTo (dot, ring);
    releaseMapRec();
}

void QuavSonicMap::goToPendingDot()
{
    MapDot dot;
    {
        const juce::ScopedLock lock (dotLock);
        // A dot already current is not loaded again, and an index left over from a longer list is
        // dropped.
        if (pendingDot < 0 || pendingDot == currentDot || ! validDot (dots, pendingDot))
            return;
        // Copied under the lock, so the path stays usable if a new list is published meanwhile.
        dot = dots[static_cast<size_t> (pendingDot)];
    }
    if (processor.recording.load() && processor.transportRunning.load())
        mapRecStep (dot);
    else
        trialStep (dot);
}

void QuavSonicMap::trialStep (const MapDot& dot)
{
    const int target = targetTrack();
    // Captured once per trial and track: later dots must not overwrite it, or BACK would return to
    // the previous dot instead of the sound before the trial.
    if (! trialActive || trialTrack != target)
    {
        trialTrack = target;
        pathBeforeTrial = processor.getTrackSamplePath (target);
        beforeTrial = quav::captureTrackSample (processor, target);
        trialActive = true;
    }
    currentDot = pendingDot;
    lastStepMs = quav::editorNowMs();
    // Each dot is remembered once; past the cap the oldest is forgotten and can be offered again.
    if (std::find (triedDots.begin(), triedDots.end(), currentDot) == triedDots.end())
    {
        triedDots.push_back (currentDot);
        if (static_cast<int> (triedDots.size()) > kMaxTried)
            triedDots.erase (triedDots.begin());
    }
    processor.loadTrackSample (target, dot.path);
    if (! processor.transportRunning.load())
        previewOpener.open (juce::File (dot.path), false, {});
    if (onTrackSoundChanged)
        onTrackSoundChanged();
    repaint();
}

void QuavSonicMap::mapRecStep (const MapDot& dot)
{
    const int target = targetTrack();
    const int slot = processor.getOrLoadPoolSlot (dot.path);
    if (slot < 0)
    {
        setMessage ("MAP REC  |  THE POOL IS FULL (64)  |  BROWSE > POOL TO MAKE ROOM");
        return;
    }
    currentDot = pendingDot;
    if (quav::validTrack (target))
    {
        const auto t = static_cast<size_t> (target);
        // The count restarts only when no slot above 0 was held, so moving from dot to dot keeps
        // it. It is cleared before the slot is stored, so a reader of the new slot finds a fresh
        // count.
        if (slot != 0 && processor.mapPoolSlot[t].load() <= 0)
            processor.mapPoolStepsWritten[t].store (0);
        processor.mapPoolSlot[t].store (slot);
        if (mapRecTrack >= 0 && mapRecTrack != target)
            processor.mapPoolSlot[static_cast<size_t> (mapRecTrack)].store (-1);
        mapRecTrack = target;
    }
    const double now = quav::editorNowMs();
    // At 120 BPM this is 0.6 * 15000 / 120 = 75 ms. The tempo floor of 20 caps the gap at 450 ms
    // and keeps a zero tempo out of the division.
    const double gapMs = kTriggerShare * kSixteenthMsAt1Bpm / std::max (processor.currentBpm.load(), kMinBpm);
    // A dot reached within the gap still takes over the slot; only its immediate trigger is left
    // out.
    if (now - lastSlotTriggerMs > gapMs)
    {
        processor.queuePoolTrigger (target, slot, kTriggerVelocity);
        lastSlotTriggerMs = now;
    }
    mapRecorded = true;
    setMessage ("MAP REC  |  " + upperName (dot.path) + "  |  POOL " + juce::String (slot) + " -> T" +
                juce::String (target + 1));
    repaint();
}

// May be called with nothing held: the track is then -1, and the steps callback fires only if
// something was recorded since the last release.
void QuavSonicMap::releaseMapRec()
{
    if (mapRecTrack >= 0)
        processor.mapPoolSlot[static_cast<size_t> (mapRecTrack)].store (-1);
    mapRecTrack = -1;
    if (mapRecorded)
    {
        mapRecorded = false;
        if (onStepsChanged)
            onStepsChanged();
    }
}

void QuavSonicMap::keepTrial()
{
    if (! trialActive)
        return;
    trialActive = false;
    beforeTrial.reset();
    // The path is empty if the current dot is no longer in the list; the trial still ends, but
    // nothing is handed on.
    const auto path = dotPath (currentDot);
    if (namesFile (path) && onLoadSample)
        onLoadSample (juce::File (path));
    repaint();
}

void QuavSonicMap::undoTrial()
{
    if (! trialActive)
        return;
    trialActive = false;
    previewOpener.cancel();
    processor.stopPreview();
    // The full capture comes first, then the earlier path if its file still exists; with neither,
    // the track is emptied.
    if (beforeTrial.has_value())
        quav::restoreTrackSample (processor, trialTrack, std::move (*beforeTrial));
    else if (namesFile (pathBeforeTrial))
        processor.loadTrackSample (trialTrack, pathBeforeTrial);
    else
        processor.clearTrackSample (trialTrack);
    // Moving the value out leaves the optional engaged, so it has to be emptied explicitly.
    beforeTrial.reset();
    // The dot taken back is no longer waiting to be played: left pending, the surf timer
    // would try it again at its next tick and undo the BACK.
    currentDot = -1;
    pendingDot = -1;
    if (onTrackSoundChanged)
        onTrackSoundChanged();
    repaint();
}

#include "StateReader.h"

#include "CarriedSamples.h"
#include "Folders.h"
#include "LoadDecodes.h"
#include "SafeXml.h"
#include "StateDocumentShape.h"
#include "StateWriter.h"

#include "processor/PluginProcessor.h"

#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>

namespace quav::state
{
namespace
{
constexpr double kBpmMin = 30.0;
constexpr double kBpmMax = 300.0;
constexpr double kBpmDefault = 120.0;
constexpr int kMidiOutDeviceMax = 8;

void releaseEngagedXyPads (QUAVAudioProcessor& p)
{
    // Targets are let go without restoring their values: the load writes new ones.
    const juce::ScopedLock lock (p.xyPadLock);
    for (auto& pad : p.xyPads)
    {
        if (pad.engaged)
            p.releaseXyPad (pad, false);
        pad.engaged = false;
    }
}

void discardSongTake (QUAVAudioProcessor& p)
{
    // The take belongs to the state being replaced; it never becomes a song list here.
    const juce::ScopedLock lock (p.songRecordLock);
    p.songTake.clear();
    p.songTakeRunning = false;
    p.songRecording.store (false);
}

juce::String oldestFormSampleKey (int track)
{
    return "sample" + juce::String (track);
}

void readOldestForm (QUAVAudioProcessor& p, const juce::XmlElement& root)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto stored = root.getStringAttribute (oldestFormSampleKey (t));
        if (stored.isEmpty())
            continue;
        if (const auto file = resolveSampleFile (stored); file != juce::File())
            p.loadTrackSample (t, file.getFullPathName());
    }
}

void readMidiLearn (QUAVAudioProcessor& p, const juce::XmlElement& root)
{
    for (auto& entry : p.midiLearn)
        entry.store (0);
    parseKeyMap (root.getStringAttribute ("midiLearn"),
                 [&p] (int key, int value)
                 {
                     if (key >= 0 && key < kLearnTableSize && value != 0)
                         p.midiLearn[static_cast<size_t> (key)].store (value);
                 });
}

void readMasterSection (QUAVAudioProcessor& p, const juce::XmlElement& root)
{
    const auto* fx = firstChildNamed (root, "FX");
    // A state without an FX element must not keep the previous project's global lanes.
    p.clearGlobalLanes (-1);
    if (fx != nullptr)
        readGlobalTrace (p, *fx);
    p.setFxSettings (readFxSettings (fx));
}

void resetPlayPosition (QUAVAudioProcessor& p)
{
    p.globalStep.store (-1);
    for (auto& step : p.currentStepPerTrack)
        step.store (-1);
    p.wasPlaying.store (false);
}

void resyncHostParameters (QUAVAudioProcessor& p)
{
    // The host is not told here; its own state call is what brought the values in. Every
    // read runs under a hold, whose beginning applied what the host set before it: a value
    // still waiting was set during the read, and the hold's end applies it over what was
    // read, so the host keeps reading the value it set.
    for (auto* parameter : p.hostParameters)
    {
        float seen = parameter->value.load();
        if (parameter->pending.load())
            continue;
        const float v = parameter->isTrackParameter() ? p.getTrackParam (parameter->track, parameter->row)
                                                      : p.getGlobalParam (parameter->row);
        // Dropped when the host wrote the value meanwhile: its change is on its way.
        parameter->value.compare_exchange_strong (seen, normaliseParameterValue (*parameter, v));
    }
}

// The lit scene a state names. Leaving the lit scene stores the live tracks into it, so
// anything but a plain number of a scene lights none: text the integer rule would read as 0
// must not make scene A take another scene's tracks. A scene entered and edited but not yet
// left is not stored yet; it is lit all the same, so that leaving it keeps those edits.
int litSceneOf (const juce::XmlElement& root)
{
    const auto text = root.getStringAttribute ("activeScene");
    if (text.isEmpty() || text.length() > 2 || ! text.containsOnly ("0123456789"))
        return -1;
    const int scene = text.getIntValue();
    return scene < kNumScenes ? scene : -1;
}

std::mutex& faultHookMutex()
{
    static std::mutex m;
    return m;
}

std::function<void (int)>& faultHook()
{
    static std::function<void (int)> hook;
    return hook;
}

void afterTrackRead (int tracksRead)
{
    const std::lock_guard<std::mutex> lock (faultHookMutex());
    if (faultHook())
        faultHook() (tracksRead);
}
} // namespace

//==============================================================================
float readClampedReal (const juce::XmlElement& el, const juce::Identifier& name, float fallback, float lo, float hi)
{
    const double v = readRealAttribute (el, name, fallback);
    return std::isfinite (v) ? static_cast<float> (juce::jlimit (static_cast<double> (lo), static_cast<double> (hi), v))
                             : fallback;
}

int readClampedInt (const juce::XmlElement& el, const juce::Identifier& name, int fallback, int lo, int hi)
{
    return clampInt (readIntAttribute (el, name, fallback), lo, hi);
}

float clampedEntry (const juce::String& text, float fallback, float lo, float hi)
{
    const double v = readReal (text);
    return std::isfinite (v) ? static_cast<float> (juce::jlimit (static_cast<double> (lo), static_cast<double> (hi), v))
                             : fallback;
}

//==============================================================================
bool readStateBlob (QUAVAudioProcessor& p, const void* data, int sizeInBytes, const juce::MemoryBlock* stateNow)
{
    if (data == nullptr || sizeInBytes <= 0)
        return false;
    std::unique_ptr<juce::XmlElement> root;
    try
    {
        root = parseStateDocument (data, static_cast<size_t> (sizeInBytes));
    }
    catch (const std::exception&)
    {
        return false;
    }
    return root != nullptr && readStateXml (p, *root, stateNow);
}

bool isStateRoot (const juce::XmlElement& root)
{
    if (! tagNameIs (root, kStateRootTag))
        return false;
    if (firstChildNamed (root, "TRACK") != nullptr)
        return true;
    // Without TRACK children only the oldest form is read, and only when it carries that
    // form's keys: a text cut off before its first TRACK must not pass for one.
    for (int t = 0; t < kNumTracks; ++t)
        if (root.hasAttribute (oldestFormSampleKey (t)))
            return true;
    return false;
}

namespace
{
// The whole replacement, once the root was taken. Writes into the processor part by part;
// readStateXml puts the old state back when it throws. Putting it back is no new load for
// the counters: the editor keeps what it holds for the state (the randomiser's ORIGINAL).
void replaceState (QUAVAudioProcessor& p, const juce::XmlElement& root, bool countAsLoad = true)
{
    releaseEngagedXyPads (p);
    discardSongTake (p);

    PendingLiveModes pendingLive {};
    for (int t = 0; t < kNumTracks; ++t)
        p.setTrackLiveMode (t, 0);
    // No scene of the state that was there stays lit: a scene change would store the new
    // live tracks into it.
    p.selectedScene.store (-1);

    if (firstChildNamed (root, "TRACK") == nullptr)
    {
        readOldestForm (p, root);
        if (countAsLoad)
            p.stateChangeCounter.fetch_add (1);
        return;
    }

    p.standaloneBpm.store (
        clampOr (readRealAttribute (root, "standaloneBpm", kBpmDefault), kBpmMin, kBpmMax, kBpmDefault));
    p.midiOutDevice.store (readClampedInt (root, "midiOutDevice", 0, 0, kMidiOutDeviceMax));
    readMidiLearn (p, root);

    LoadDecodes decodes;
    readPoolElement (p, root, &decodes);
    readMasterSection (p, root);

    for (auto& played : p.onceDone)
        played.store (false);

    // Gathered while every track still holds its audio: a swap moves both sounds.
    // A read that throws drops what it carried rather than giving it back to the released
    // store: there it would push out the audio the tracks just let go of, which putting the
    // old state back needs.
    CarriedSamples carried;
    carried.gather (p, root);
    int tracksRead = 0;
    readTrackElements (p, root, pendingLive, carried, decodes, [&tracksRead] { afterTrackRead (++tracksRead); });
    carried.release (p);

    readScenes (p, root);
    prepareSceneInsertEngines (p);
    p.selectedScene.store (litSceneOf (root));
    p.markLiveTracksRewrite (-1);

    p.sequencerTrack.store (readClampedInt (root, "sequencerTrack", 0, 0, kNumTracks - 1));
    p.quantize.store (readClampedReal (root, "quantize", 0.0f, 0.0f, 1.0f));
    p.setXyPadsText (root.getStringAttribute ("xyPads"));

    p.stopAllVoices();
    resetPlayPosition (p);
    resyncHostParameters (p);
    readSong (p, root);

    for (int t = 0; t < kNumTracks; ++t)
        if (const int mode = pendingLive[static_cast<size_t> (t)]; mode != liveOff)
            p.setTrackLiveMode (t, mode);

    if (countAsLoad)
    {
        p.loadGeneration.fetch_add (1);
        p.stateChangeCounter.fetch_add (1);
    }
}

using PoolList = std::array<std::shared_ptr<const PoolSample>, kNumPoolSlots>;

PoolList poolOf (QUAVAudioProcessor& p)
{
    const juce::ScopedLock lock (p.sampleLock);
    return p.pool;
}

// Raises reuseLoadedSamples for one read and puts the caller's value back.
struct ReusingLoadedSamples
{
    explicit ReusingLoadedSamples (QUAVAudioProcessor& processor)
        : p (processor)
        , previous (processor.reuseLoadedSamples.exchange (true))
    {
    }
    ~ReusingLoadedSamples() { p.reuseLoadedSamples.store (previous); }
    QUAVAudioProcessor& p;
    const bool previous;
};

// After a read that failed part way: the pool's samples go back first, so the read of the
// old state finds them by path, and tracks take back the audio they let go of (kept in the
// released store, or still on another track) instead of decoding files that may be gone.
void putBack (QUAVAudioProcessor& p, const juce::MemoryBlock& before, PoolList& pool)
{
    try
    {
        {
            const juce::ScopedLock lock (p.sampleLock);
            for (size_t i = 0; i < pool.size(); ++i)
                if (const auto& current = p.pool[i]; current != nullptr && current != pool[i])
                    p.detachVoicesLocked (&current->audio);
            std::swap (pool, p.pool);
        }
        pool = {}; // the failed read's samples are released after the lock
        const auto root = parseStateDocument (before.getData(), before.getSize());
        if (root == nullptr)
            return;
        const ReusingLoadedSamples reusing (p);
        replaceState (p, *root, false);
    }
    catch (const std::exception&)
    {
        // Nothing more can be done without memory; the load still reports its failure.
    }
}
} // namespace

bool readStateXml (QUAVAudioProcessor& p, const juce::XmlElement& root, const juce::MemoryBlock* stateNow)
{
    // The root is checked before anything is touched: a refused blob changes nothing.
    if (! isStateRoot (root))
        return false;
    // No save of this instance sees the load half done, nor another load mixed into it; and
    // no scene the render recalls meanwhile lands between two of the tracks read: it is made
    // after the read, whole.
    const QUAVAudioProcessor::LiveTracksHold hold (p);

    // What the load replaces is kept until it is done: the state as a blob and the pool's
    // samples; the samples the tracks let go of wait in the released store. A read that
    // fails part way (an allocation refused) puts all of it back, so a failed load changes
    // nothing.
    // Host values parked before the load went in when the hold began: a state put back
    // holds them, and no block after the load applies them over what it loaded. Values the
    // host sets during the load wait for the hold's end.
    juce::MemoryBlock written;
    PoolList pool;
    try
    {
        if (stateNow == nullptr)
            writeStateBlob (p, written);
        pool = poolOf (p);
    }
    catch (const std::exception&)
    {
        return false;
    }
    try
    {
        replaceState (p, root);
        return true;
    }
    catch (const std::exception&)
    {
    }
    putBack (p, stateNow != nullptr ? *stateNow : written, pool);
    return false;
}

void setTrackReadFaultHook (std::function<void (int tracksRead)> hook)
{
    const std::lock_guard<std::mutex> lock (faultHookMutex());
    faultHook() = std::move (hook);
}
} // namespace quav::state

#include "processor/PluginProcessor.h"

#include <algorithm>

using namespace quav;

// The on/off switches MIDI learn can link (codes 200..228), the transport switch they
// share with the control surface, and the recall a program change asks for.

std::atomic<bool>* QUAVAudioProcessor::switchTargetField (int track, int code) noexcept
{
    const auto t = static_cast<size_t> (clampInt (track, 0, kNumTracks - 1));
    const auto insertIndex = [t] (int slot) { return t * kInsertSlots + static_cast<size_t> (slot); };
    const auto lfoIndex = [t] (int lfo) { return t * kLfosPerTrack + static_cast<size_t> (lfo); };
    const auto moduleIndex = [t] (int module) { return t * kTrackModules + static_cast<size_t> (module); };

    switch (code)
    {
        case swMute: return &mute[t];
        case swSolo: return &solo[t];
        case swReverse: return &reverse[t];
        case swLoop: return &loop[t];
        case swOnce: return &once[t];
        case swSmooth: return &smooth[t];
        case swBleed: return &bleed[t];
        case swSnap: return &transientSnap[t];
        case swFilterOn: return &filterOn[t];
        case swTextureOn: return &grainOn[t];
        case swInsert1On: return &insertOn[insertIndex (0)];
        case swInsert2On: return &insertOn[insertIndex (1)];
        case swLfo1On: return &lfoOn[lfoIndex (0)];
        case swLfo2On: return &lfoOn[lfoIndex (1)];
        case swLfo3On: return &lfoOn[lfoIndex (2)];
        case swEqOn: return &moduleOn[moduleIndex (0)];
        case swEchoSendOn: return &moduleOn[moduleIndex (1)];
        case swSpaceSendOn: return &moduleOn[moduleIndex (2)];
        case swMasterInsert1On: return &masterFxOn[0];
        case swMasterInsert2On: return &masterFxOn[1];
        case swSpaceFreeze: return &spaceFreeze;
        case swPlay: return &playing;
        case swRec: return &recording;
        case swEchoOn: return &masterModuleOn[0];
        case swSpaceOn: return &masterModuleOn[1];
        case swMasterEqOn: return &masterModuleOn[2];
        case swMasterBusOn: return &masterModuleOn[3];
        default: return nullptr;
    }
}

bool QUAVAudioProcessor::getSwitchTarget (int track, int code) const noexcept
{
    auto* field = const_cast<QUAVAudioProcessor*> (this)->switchTargetField (track, code);
    return field != nullptr && field->load();
}

void QUAVAudioProcessor::setSwitchTarget (int track, int code, bool value) noexcept
{
    auto* field = switchTargetField (track, code);
    if (field == nullptr)
        return;

    if (code == swPlay)
    {
        // The host's transport wins while it plays.
        if (! hostDrivesTransport.load())
            setPlaying (value);
        return;
    }

    field->store (value);
    const int t = clampInt (track, 0, kNumTracks - 1);
    if (code == swOnce)
        onceDone[static_cast<size_t> (t)].store (false);
    // A comb kind must not ring with what it held before the filter went off. The render
    // owns the filter, so the clear is asked of it and happens before its next voices.
    if (code == swFilterOn)
        requestTrackFilterClear (t);
}

void QUAVAudioProcessor::setPlaying (bool shouldPlay) noexcept
{
    if (shouldPlay && ! playing.load())
        resetOnStart.store (true);
    playing.store (shouldPlay);
}

bool QUAVAudioProcessor::recallSceneFromMidi (int scene) noexcept
{
    // The slot is read through the scene hand-over: an empty or out-of-range slot gives false.
    // Lit and announced (lastRecalledSceneByPC, sceneRecallCounter) by the recall itself; a
    // recall parked behind a whole-state read is announced when it is made.
    return recallSceneFor (scene, kRecallLights | kRecallIsProgramChange);
}

#include "StateReader.h"

#include "processor/PluginProcessor.h"

#include <cmath>

namespace quav::state
{
namespace
{
constexpr int kLaneLengthMin = 1;

float realOr (const juce::XmlElement& el, const juce::Identifier& name, float fallback)
{
    const float v = readFloatAttribute (el, name, fallback);
    return std::isfinite (v) ? v : fallback;
}

uint64_t trackLaneMaskOf (const QUAVAudioProcessor& p, int track)
{
    uint64_t mask = 0;
    for (int lane = 0; lane < kNumLanes; ++lane)
        if (const int param = p.laneParam[static_cast<size_t> (track * kNumLanes + lane)].load(); param >= 0)
            mask |= uint64_t { 1 } << param;
    return mask;
}

uint64_t globalLaneMaskOf (const QUAVAudioProcessor& p)
{
    uint64_t mask = 0;
    for (const auto& binding : p.globalLaneParam)
        if (const int param = binding.load(); param >= 0)
            mask |= uint64_t { 1 } << param;
    return mask;
}
} // namespace

FxSettings readFxSettings (const juce::XmlElement* fx)
{
    FxSettings s;
    if (fx == nullptr)
        return s;
    const auto& el = *fx;
    const FxSettings d;

    s.echoSync = readFlagAttribute (el, "echoSync", d.echoSync);
    s.echoDivision = readIntAttribute (el, "echoDivision", d.echoDivision);
    s.echoTimeMs = realOr (el, "echoTimeMs", d.echoTimeMs);
    s.echoFeedback = realOr (el, "echoFeedback", d.echoFeedback);
    s.echoTone = realOr (el, "echoTone", d.echoTone);
    s.echoWow = realOr (el, "echoWow", d.echoWow);
    s.echoPingPong = readFlagAttribute (el, "echoPingPong", d.echoPingPong);
    s.echoLevel = realOr (el, "echoLevel", d.echoLevel);
    s.spaceSize = realOr (el, "spaceSize", d.spaceSize);
    s.spaceDecay = realOr (el, "spaceDecay", d.spaceDecay);
    s.spaceDamp = realOr (el, "spaceDamp", d.spaceDamp);
    s.spacePredelay = realOr (el, "spacePredelay", d.spacePredelay);
    s.spaceFreeze = readFlagAttribute (el, "spaceFreeze", d.spaceFreeze);
    s.echoType = readIntAttribute (el, "echoType", d.echoType);
    s.spaceType = readIntAttribute (el, "spaceType", d.spaceType);
    s.spaceLevel = realOr (el, "spaceLevel", d.spaceLevel);
    s.masterGlue = realOr (el, "masterGlue", d.masterGlue);
    s.masterTape = realOr (el, "masterTape", d.masterTape);
    s.masterTilt = realOr (el, "masterTilt", d.masterTilt);
    s.masterVolume = realOr (el, "masterVolume", d.masterVolume);
    s.masterTranspose = realOr (el, "masterTranspose", d.masterTranspose);

    for (size_t i = 0; i < s.masterEq.size(); ++i)
        s.masterEq[i] = realOr (el, "masterEq" + juce::String (static_cast<int> (i)), d.masterEq[i]);
    for (size_t i = 0; i < s.masterFxType.size(); ++i)
    {
        const auto n = juce::String (static_cast<int> (i));
        s.masterFxType[i] = readIntAttribute (el, "masterFxType" + n, d.masterFxType[i]);
        s.masterFxOn[i] = readFlagAttribute (el, "masterFxOn" + n, d.masterFxOn[i]);
    }

    const auto modules = el.getStringAttribute ("moduleOn", "1111");
    for (size_t i = 0; i < s.moduleOn.size(); ++i)
        s.moduleOn[i] = flagCharIsNotOff (modules, static_cast<int> (i));

    for (size_t i = 0; i < s.masterFx.size(); ++i)
        s.masterFx[i] = realOr (el, "masterFx" + juce::String (static_cast<int> (i)), d.masterFx[i]);
    return s;
}

void readGlobalTrace (QUAVAudioProcessor& p, const juce::XmlElement& fx)
{
    parseGlobalLaneList (fx.getStringAttribute ("globalTrace"),
                         [&p] (int lane, int param, int length, const LaneCells& cells)
                         { bindGlobalLane (p, lane, param, length, cells); });
}

//==============================================================================
void bindTrackLane (QUAVAudioProcessor& p, int track, int lane, int param, const LaneCells& cells)
{
    if (! validTrack (track) || lane < 0 || lane >= kNumLanes)
        return;
    const auto binding = static_cast<size_t> (track * kNumLanes + lane);
    const auto t = static_cast<size_t> (track);

    // Unbound before its cells change, so the render never plays half-written cells.
    p.laneParam[binding].store (-1);
    p.trackLaneMask[t].store (trackLaneMaskOf (p, track));
    if (param < 0 || param >= kNumTrackParams)
        return;

    const float fallback = trackParamRanges[param].defaultValue;
    for (int c = 0; c < kLaneCells; ++c)
    {
        const float v = cells[static_cast<size_t> (c)];
        p.laneValues[binding * kLaneCells + static_cast<size_t> (c)].store (std::isfinite (v) ? v : fallback);
    }
    p.laneParam[binding].store (param);
    p.trackLaneMask[t].store (trackLaneMaskOf (p, track));
    p.trackLaneLastCell.store (-1);
}

void clearTrackLanes (QUAVAudioProcessor& p, int track)
{
    if (! validTrack (track))
        return;
    for (int lane = 0; lane < kNumLanes; ++lane)
        if (p.laneParam[static_cast<size_t> (track * kNumLanes + lane)].load() >= 0)
            bindTrackLane (p, track, lane, -1, {});
}

void bindGlobalLane (QUAVAudioProcessor& p, int lane, int param, int lengthSteps, const LaneCells& cells)
{
    if (lane < 0 || lane >= kNumLanes)
        return;
    const auto l = static_cast<size_t> (lane);

    p.globalLaneParam[l].store (-1);
    p.globalLaneMask.store (globalLaneMaskOf (p));
    if (param < 0 || param >= kNumGlobalParams)
        return;

    p.globalLaneLength[l].store (clampInt (lengthSteps, kLaneLengthMin, kNumSteps));
    const float fallback = globalParamRanges[param].powerOn;
    for (int c = 0; c < kLaneCells; ++c)
    {
        const float v = cells[static_cast<size_t> (c)];
        p.globalLaneValues[l * kLaneCells + static_cast<size_t> (c)].store (std::isfinite (v) ? v : fallback);
    }
    p.globalLaneParam[l].store (param);
    p.globalLaneMask.store (globalLaneMaskOf (p));
    p.globalLaneLastCell.store (-1);
}

void clearGlobalLanes (QUAVAudioProcessor& p)
{
    for (int lane = 0; lane < kNumLanes; ++lane)
        if (p.globalLaneParam[static_cast<size_t> (lane)].load() >= 0)
            bindGlobalLane (p, lane, -1, 0, {});
}
} // namespace quav::state

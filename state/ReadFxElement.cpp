/*
 * Turns the attributes of one effects element into settings, with the defaults of FxSettings as
 * fallbacks. readFxSettings changes no processor and returns a plain value for its caller to
 * apply, while readGlobalTrace writes to the processor as it parses.
 */
#include "StateReader.h"

#include "processor/PluginProcessor.h"

#include <cmath>

namespace quav::state
{
namespace
{
// Keeps NaN and infinity out of the settings: one such number would spread through any arithmetic
// done with it. Only finiteness is tested here, not the range.
float realOr (const juce::XmlElement& el, const juce::Identifier& name, float fallback)
{
    const float v = readFloatAttribute (el, name, fallback);
    return std::isfinite (v) ? v : fallback;
}
} // namespace

FxSettings readFxSettings (const juce::XmlElement* fx)
{
    // A null element gives the defaults unchanged.
    FxSettings s;
    if (fx == nullptr)
        return s;
    const auto& el = *fx;
    // A second, untouched copy supplies the fallbacks, so no line depends on what was already read
    // into s.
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

    // Array entries are stored as numbered attributes counted from 0: masterEq0, masterEq1 and so
    // on. The array's size sets how many are looked up, and the names must stay as they are for
    // saved states to be found.
    for (size_t i = 0; i < s.masterEq.size(); ++i)
        s.masterEq[i] = realOr (el, "masterEq" + juce::String (static_cast<int> (i)), d.masterEq[i]);
    for (size_t i = 0; i < s.masterFxType.size(); ++i)
    {
        const auto n = juce::String (static_cast<int> (i));
        s.masterFxType[i] = readIntAttribute (el, "masterFxType" + n, d.masterFxType[i]);
        s.masterFxOn[i] = readFlagAttribute (el, "masterFxOn" + n, d.masterFxOn[i]);
    }

    // One character per module, by position: in "1011" the '0' belongs to index 1. The default
    // applies when the attribute is absent.
    const auto modules = el.getStringAttribute ("moduleOn", "1111");
    for (size_t i = 0; i < s.moduleOn.size(); ++i)
        s.moduleOn[i] = flagCharIsNotOff (modules, static_cast<int> (i));

    // The number is an index into the whole masterFx array, not a slot number as in masterFxType.
    for (size_t i = 0; i < s.masterFx.size(); ++i)
        s.masterFx[i] = realOr (el, "masterFx" + juce::String (static_cast<int> (i)), d.masterFx[i]);
    return s;
}

// Lanes are not gathered first: each one goes to setGlobalLane as soon as the parser reports it.
// Nothing is cleared here beforehand.
void readGlobalTrace (QUAVAudioProcessor& p, const juce::XmlElement& fx)
{
    parseGlobalLaneList (fx.getStringAttribute ("globalTrace"),
                         [&p] (int lane, int param, int length, const LaneCells& cells)
                         { p.setGlobalLane (lane, param, length, cells.data()); });
}

} // namespace quav::state

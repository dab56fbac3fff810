/*
 * Writes the effect settings and the global lanes as one FX element under the given root. The
 * settings come from a single getFxSettings call, while the lanes are loaded value by value from
 * the processor's own arrays. Plain values get an attribute each, arrays get numbered attributes,
 * and the module flags and lanes are each packed into one string.
 */
#include "StateElements.h"

#include "StateEncoding.h"

#include "processor/PluginProcessor.h"

namespace quav::state
{
void appendFxElement (juce::XmlElement& root, const QUAVAudioProcessor& p)
{
    // A local copy, so the attributes below describe one set of settings even if the processor's
    // change during the writing.
    const auto fx = p.getFxSettings();
    auto& el = *root.createNewChildElement ("FX");

    writeFlag (el, "echoSync", fx.echoSync);
    writeInt (el, "echoDivision", fx.echoDivision);
    writeReal (el, "echoTimeMs", fx.echoTimeMs);
    writeReal (el, "echoFeedback", fx.echoFeedback);
    writeReal (el, "echoTone", fx.echoTone);
    writeReal (el, "echoWow", fx.echoWow);
    writeFlag (el, "echoPingPong", fx.echoPingPong);
    writeReal (el, "echoLevel", fx.echoLevel);
    writeReal (el, "spaceSize", fx.spaceSize);
    writeReal (el, "spaceDecay", fx.spaceDecay);
    writeReal (el, "spaceDamp", fx.spaceDamp);
    writeReal (el, "spacePredelay", fx.spacePredelay);
    writeFlag (el, "spaceFreeze", fx.spaceFreeze);
    writeInt (el, "echoType", fx.echoType);
    writeInt (el, "spaceType", fx.spaceType);
    writeReal (el, "spaceLevel", fx.spaceLevel);
    writeReal (el, "masterGlue", fx.masterGlue);
    writeReal (el, "masterTape", fx.masterTape);
    writeReal (el, "masterTilt", fx.masterTilt);
    writeReal (el, "masterVolume", fx.masterVolume);

    // A NaN is "not 0" too, so a broken value is still written and shows up on reading.
    if (! (fx.masterTranspose == 0.0f))
        writeReal (el, "masterTranspose", fx.masterTranspose);

    // The index is part of the attribute name and counts from 0: masterEq0, masterEq1 and so on.
    // Renumbering the array would change what stored states mean.
    for (int i = 0; i < kEqValues; ++i)
        writeReal (el, "masterEq" + juce::String (i), fx.masterEq[static_cast<size_t> (i)]);

    for (int slot = 0; slot < kInsertSlots; ++slot)
    {
        writeInt (el, "masterFxType" + juce::String (slot), fx.masterFxType[static_cast<size_t> (slot)]);
        writeFlag (el, "masterFxOn" + juce::String (slot), fx.masterFxOn[static_cast<size_t> (slot)]);
    }

    el.setAttribute ("moduleOn", formatFlagString (fx.moduleOn));
    for (int i = 0; i < kMasterFxValues; ++i)
        writeReal (el, "masterFx" + juce::String (i), fx.masterFx[static_cast<size_t> (i)]);

    const auto binding = [&p] (int lane) { return p.globalLaneParam[static_cast<size_t> (lane)].load(); };
    const auto length = [&p] (int lane) { return p.globalLaneLength[static_cast<size_t> (lane)].load(); };
    // The cells of all lanes lie in one flat array, lane after lane: cell 3 of lane 2 is at 2 *
    // kLaneCells + 3.
    const auto cell = [&p] (int lane, int c)
    { return p.globalLaneValues[static_cast<size_t> (lane * kLaneCells + c)].load(); };
    el.setAttribute ("globalTrace", formatGlobalLaneList (binding, length, cell));
}
} // namespace quav::state

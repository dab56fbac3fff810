/*
 * Decides which rule, if any, explains why a target is silent. The sign of the target picks the
 * track rules or the global rules, and each set is a chain of early returns, so the order of the
 * tests decides which reason is shown. An empty string means that no rule applied. Apart from the
 * slice rule, the processor's state is read without taking a lock here.
 */
#include "editor/sound/InactiveTargetReason.h"

#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <cmath>

namespace quav
{
namespace
{
constexpr float kSilentLevel = 0.001f;
constexpr float kNoEnvelope = 0.01f;
// Must equal the row of SPACE in the effect name table.
constexpr int kSpaceInsert = 13;

bool between (int id, int low, int high)
{
    return id >= low && id <= high;
}

juce::String slotReason (const char* prefix, int slot, int type, bool on)
{
    // Type is tested before the switch, so an empty slot reads EMPTY even when it is also off.
    if (type == 0)
        return prefix + juce::String (slot + 1) + " EMPTY";
    if (! on)
        return prefix + juce::String (slot + 1) + " OFF";
    return {};
}

juce::String trackReason (const QUAVAudioProcessor& p, int id, int t)
{
    const auto i = (size_t)t;
    if ((between (id, tpCutoff, tpFilterRelease) || id == tpDrive) && ! p.filterOn[i].load())
        return "FILTER OFF";
    // Reached only with the filter on, because the wider test above has already returned. The
    // absolute value lets a negative envelope amount count as active.
    if (between (id, tpFilterAttack, tpFilterRelease) &&
        std::abs (p.getTrackParam (t, tpFilterEnvAmount)) < kNoEnvelope)
        return "ENV AMOUNT 0";
    if ((between (id, tpGrainSize, tpGrainMix) || between (id, tpGrainDensity, tpGrainStereo)) && ! p.grainOn[i].load())
        return "GRAIN OFF";
    if (between (id, tpSliceRandom, tpSliceGap))
    {
        // The lock covers both the slice flag and the list, so they are judged together; every
        // path returns inside this block and releases it.
        const juce::ScopedLock lock (p.sampleLock);
        const auto& ts = p.trackSamples[i];
        if (! ts.sliceMap || ts.sliceStarts.empty())
            return "NO SLICES";
        return {};
    }
    if (between (id, tpFx1A, tpFx2Mix))
    {
        // The two slots' ids are consecutive, so anything up to the first slot's mix belongs to
        // slot 0.
        const int slot = id <= tpFx1Mix ? 0 : 1;
        const auto at = (size_t)(t * kInsertSlots + slot);
        return slotReason ("FX ", slot, p.insert[at].load(), p.insertOn[at].load());
    }
    if (between (id, tpSpacePre, tpSpaceHigh))
    {
        // One space insert that is switched on is enough, in whichever slot; one that is off does
        // not count.
        for (int slot = 0; slot < kInsertSlots; ++slot)
        {
            const auto at = (size_t)(t * kInsertSlots + slot);
            if (p.insert[at].load() == kSpaceInsert && p.insertOn[at].load())
                return {};
        }
        return "NO SPACE FX";
    }
    if (id == tpSendEcho && p.echoLevel.load() <= kSilentLevel)
        return "ECHO LEVEL 0";
    if (id == tpSendSpace && p.spaceLevel.load() <= kSilentLevel)
        return "SPACE LEVEL 0";
    return {};
}

juce::String globalReason (const QUAVAudioProcessor& p, int g)
{
    if (between (g, gpMasterFx1A, gpMasterFx2Mix))
    {
        const int slot = g <= gpMasterFx1Mix ? 0 : 1;
        return slotReason ("MASTER FX ", slot, p.masterFxType[(size_t)slot].load(), p.masterFxOn[(size_t)slot].load());
    }
    if (between (g, gpEchoTime, gpEchoTone) && p.echoLevel.load() <= kSilentLevel)
        return "ECHO LEVEL 0";
    if (between (g, gpSpaceSize, gpSpacePre) && p.spaceLevel.load() <= kSilentLevel)
        return "SPACE LEVEL 0";
    return {};
}
} // namespace

juce::String inactiveTargetReason (const QUAVAudioProcessor& processor, int target, int track)
{
    if (target >= 0)
        return validTrack (track) ? trackReason (processor, target, track) : juce::String();
    // Undoes the encoding of global targets: -1 is parameter 0 and -5 is parameter 4.
    return globalReason (processor, -1 - target);
}
} // namespace quav

juce::String QUAVAudioProcessorEditor::inactiveTargetReason (int target, int track) const
{
    return quav::inactiveTargetReason (audioProcessor, target, track);
}

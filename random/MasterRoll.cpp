/*
 * Rolls random settings for the master effects and tells whether a track holds anything.
 * rollMaster changes only the FxSettings it is given, blending continuous values and redrawing
 * choices by chance; trackInUse only reads the processor.
 */
#include "random/MasterRoll.h"

#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

namespace quav::randommix
{
namespace
{
constexpr int kEchoDivisions = 9;
constexpr int kInsertTypesAfterOff = 15;
constexpr int kTypeEcho = 12, kTypeSpace = 13, kTypeDjFilter = 15;

void redrawSlot (FxSettings& fx, size_t slot, juce::Random& random)
{
    // The slot stays OFF with a chance of 40%. Its three knobs are drawn between 0.3 and 0.7 even
    // then.
    int type = 0;
    if (random.nextFloat() < 0.6f)
        type = random.nextInt (kInsertTypesAfterOff) + 1;
    // The shared echo and SPACE are already on the bus; a master slot gets a DJ FILTER.
    if (type == kTypeEcho || type == kTypeSpace)
        type = kTypeDjFilter;
    fx.masterFxType[slot] = type;
    for (size_t k = 0; k < 3; ++k)
        fx.masterFx[slot * 3 + k] = 0.3f + 0.4f * random.nextFloat();
}
} // namespace

void rollMaster (FxSettings& fx, float amount, juce::Random& random)
{
    const float w = std::clamp (amount, 0.0f, 1.0f);
    // Moves a field part of the way to its target: from 0.4 towards 0.6 with w at 0.5 gives 0.5.
    // At w 0 fields stay and the chance tests below fail.
    const auto towards = [w] (float& field, float x) { field = field + (x - field) * w; };
    // Draws are taken in a fixed order; moving one changes the result for a given seed.
    const float r1 = random.nextFloat();
    const float r2 = random.nextFloat();
    towards (fx.echoFeedback, 0.2f + 0.5f * r1);
    towards (fx.echoTone, 0.3f + 0.6f * r2);
    towards (fx.echoWow, 0.6f * random.nextFloat());
    if (random.nextFloat() < w)
        fx.echoDivision = random.nextInt (kEchoDivisions);
    const float r5 = random.nextFloat();
    const float r6 = random.nextFloat();
    towards (fx.spaceSize, 0.3f + 0.6f * r5);
    towards (fx.spaceDecay, 0.2f + 0.6f * r6);
    towards (fx.spaceDamp, 0.2f + 0.6f * random.nextFloat());
    towards (fx.masterGlue, 0.6f * random.nextFloat());
    towards (fx.masterTape, 0.5f * random.nextFloat());
    towards (fx.masterTilt, 0.35f + 0.3f * random.nextFloat());
    if (random.nextFloat() < 0.5f * w)
        redrawSlot (fx, 0, random);
    if (random.nextFloat() < 0.5f * w)
        redrawSlot (fx, 1, random);
}

bool trackInUse (const QUAVAudioProcessor& p, int track)
{
    if (! validTrack (track))
        return false;
    if (p.getTrackSampleFrames (track) > 0)
        return true;
    if (p.getTrackSampleName (track).isNotEmpty())
        return true;
    // The pool row is a float, so it is rounded first: 0.4 counts as 0.
    if (std::nearbyint (p.getTrackParam (track, tpPool)) > 0.0f)
        return true;
    // Looks at all kNumSteps steps, so one beyond the sequence length counts too.
    for (int j = 0; j < kNumSteps; ++j)
        if (p.pattern[(size_t)(track * kNumSteps + j)].load())
            return true;
    return false;
}
} // namespace quav::randommix

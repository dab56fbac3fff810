/*
 * Puts one track's step data on an XML element in a fixed order: seven rows that are written every
 * time, four that appear only when a step holds a value above zero, then the locks and the lanes.
 */
#include "StepAttributes.h"

namespace quav::state
{
void writeStepAttributes (juce::XmlElement& el, const StepAttributeRows& rows, int pitchDecimals)
{
    el.setAttribute ("pattern", formatFlagString (rows.pattern));
    el.setAttribute ("sliceAddresses", formatIntList (rows.sliceAddresses));
    el.setAttribute ("pitchLocks", formatFixedList (rows.pitchLocks, pitchDecimals));
    el.setAttribute ("probabilities", formatFixedList (rows.probabilities, 3));
    el.setAttribute ("microtiming", formatFixedList (rows.microtiming, 3));
    el.setAttribute ("ratchets", formatIntList (rows.ratchets));
    el.setAttribute ("accents", formatFlagString (rows.accents));

    // Older readers expect these four only when some step uses them.
    if (anyAboveZero (rows.chords))
        el.setAttribute ("chords", formatStepPairs (rows.chords));
    if (anyAboveZero (rows.holds))
        el.setAttribute ("holds", formatStepPairsFixed (rows.holds, 3));
    if (anyAboveZero (rows.velocities))
        el.setAttribute ("velocities", formatStepPairs (rows.velocities));
    if (anyAboveZero (rows.conditions))
        el.setAttribute ("conditions", formatStepPairs (rows.conditions));

    // The locks and lanes arrive as callables, not as copied rows, so whatever they refer to must
    // stay alive until this call returns.
    el.setAttribute ("locks", formatLockList (rows.lock));
    el.setAttribute ("trace", formatLaneList (rows.laneBinding, rows.laneCell));
}
} // namespace quav::state

/*
 * Turns the processor's step data into what the panel shows of it: marks on the step keys and lock
 * ticks on the sliders. stepKeyMarks gathers one step into a plain struct, applyStepKeyMarks
 * copies that struct into a key's properties, and refreshStepTooltips runs the pair over the 64
 * keys before it uses lockedRows for the sliders. The properties are a snapshot, so a change to
 * locks or step fields shows only after another refresh.
 */
#include "editor/steps/StepKeyProperties.h"

#include "editor/PluginEditor.h"
#include "look/LockGroups.h"
#include "processor/PluginProcessor.h"

namespace quav
{
StepKeyMarks stepKeyMarks (const QUAVAudioProcessor& p, int track, int step)
{
    StepKeyMarks marks;
    if (! validTrack (track) || ! validStep (step))
        return marks;

    juce::StringArray lockTexts;
    for (int slot = 0; slot < kNumLockSlots; ++slot)
    {
        const auto lock = p.getStepLockSlot (track, step, slot);
        // A negative param marks an empty slot; the scan goes on, so used slots need not be
        // contiguous.
        if (lock.param < 0)
            continue;
        ++marks.lockCount;
        // Locks of one group share a bit, so the count can exceed the bits set: two locks in group
        // 2 give lockCount 2 and lockMask 4.
        marks.lockMask |= 1 << lockGroupOf (lock.param);
        lockTexts.add (juce::String (trackRangeClamped (lock.param).name) + " " + juce::String ((double)lock.value, 2));
    }
    if (marks.lockCount > 0)
        marks.help = "STEP " + juce::String (step + 1) + " LOCKS:  " + lockTexts.joinIntoString ("  |  ");

    const auto i = (size_t)stepIndex (track, step);
    // The length is a count and the step an index: with length 16, step 15 is inside and step 16
    // is the first outside.
    const int length = juce::jlimit (1, kNumSteps, p.sequenceLength[(size_t)track].load());
    marks.outsideLength = step >= length;
    marks.ratchet = juce::jlimit (1, 4, p.ratchets[i].load());
    marks.probability = p.probabilities[i].load();
    marks.micro = p.microtiming[i].load();
    marks.pitchLock = p.pitchLocks[i].load();
    marks.sliceAddress = p.sliceAddresses[i].load();
    return marks;
}

void applyStepKeyMarks (juce::Component& key, const StepKeyMarks& m)
{
    auto& props = key.getProperties();
    props.set ("quavShowGrooveDNA", true);
    props.set ("quavShowPlayDNA", false);
    props.set ("quavLockCount", m.lockCount);
    props.set ("quavLockMask", m.lockMask);
    // An empty help text is set as well, which removes the tooltip of a step that has lost its
    // locks.
    if (auto* tips = dynamic_cast<juce::SettableTooltipClient*> (&key))
        tips->setTooltip (m.help);
    props.set ("quavOutsideLength", m.outsideLength);
    props.set ("quavRatchet", m.ratchet);
    props.set ("quavProbability", m.probability);
    props.set ("quavMicro", m.micro);
    props.set ("quavPitchLock", m.pitchLock);
    props.set ("quavSliceAddress", m.sliceAddress);
}

std::bitset<kNumTrackParams> lockedRows (const QUAVAudioProcessor& p, int track)
{
    std::bitset<kNumTrackParams> rows;
    if (! validTrack (track))
        return rows;
    for (int step = 0; step < kNumSteps; ++step)
        for (int slot = 0; slot < kNumLockSlots; ++slot)
        {
            const int row = p.getStepLockSlot (track, step, slot).param;
            // The range test drops empty slots and protects the bitset, whose set throws on a
            // position past its size.
            if (row >= 0 && row < kNumTrackParams)
                rows.set ((size_t)row);
        }
    return rows;
}
} // namespace quav

void QUAVAudioProcessorEditor::refreshStepTooltips()
{
    for (int s = 0; s < quav::kNumSteps; ++s)
    {
        auto& key = stepKeys[(size_t)s];
        quav::applyStepKeyMarks (key, quav::stepKeyMarks (audioProcessor, selectedTrack, s));
        // Setting a property does not repaint a component, so the key is asked to.
        key.repaint();
    }
    const auto band = juce::Rectangle<int> (18, 218, getWidth() - 36, 184).getIntersection (getLocalBounds());
    if (! band.isEmpty())
        repaint (band);

    // Gathered once for the whole slider loop, since it walks every slot of every step. With no
    // valid track it is empty and the ticks of sliders that follow the selection go out.
    const auto locked = quav::lockedRows (audioProcessor, selectedTrack);
    for (const auto& target : lockTargets)
    {
        if (target.slider == nullptr)
            continue;
        // A target with a negative track follows the selection; one bound to a track shows ticks
        // only while that track is selected.
        const bool follows = target.track < 0 || target.track == selectedTrack;
        const bool onRow =
            target.param >= 0 && target.param < quav::kNumTrackParams && locked.test ((size_t)target.param);
        // Zero means no tick and is also the default read below, so a slider that never had a tick
        // is not repainted for nothing.
        const int tick = follows && onRow ? (int)quav::lockGroupColour (quav::lockGroupOf (target.param)) : 0;
        if ((int)target.slider->getProperties().getWithDefault ("quavLockTick", 0) == tick)
            continue;
        target.slider->getProperties().set ("quavLockTick", tick);
        target.slider->repaint();
    }
}

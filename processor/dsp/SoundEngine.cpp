/*
 * Prepares the sound engine in a fixed order and forwards insert-slot calls to the slot an index
 * names, ignoring indices that name none.
 */
#include "processor/PluginProcessor.h"

// The sound engine's preparation and the insert-slot calls the voices and the master chain
// make on the audio thread.

// Preparation call, while no block is processed.
void QUAVAudioProcessor::prepareSoundEngine (double rate)
{
    prepareInsertsAndMaster (rate);
    // One index range covers the track slots and the master slots, so each is cleared after its
    // preparation.
    for (int slot = 0; slot < quav::kTrackInsertSlots + quav::kInsertSlots; ++slot)
        resetInsertFx (slot);
    prepareVoices (rate);
    prepareSoundShaping (rate);
}

void QUAVAudioProcessor::ensureMasterFxEngine (int slot, int requestedType)
{
    // An index outside the master slots is dropped here, whereas MasterChain::insert would fall
    // back to slot 0.
    if (slot >= 0 && slot < quav::kInsertSlots)
        ensureFxEngine (quav::kMasterInsertSlotBase + slot, requestedType);
}

void QUAVAudioProcessor::resetInsertFx (int slotIndex) noexcept
{
    if (auto* slot = insertSlot (slotIndex))
        slot->reset();
}

void QUAVAudioProcessor::processInsertFx (int slotIndex, float& left, float& right, int type, float a, float b,
                                          float mix, double samplesPerBeat) noexcept
{
    // Without a slot, left and right stay as they came.
    if (auto* slot = insertSlot (slotIndex))
        slot->process (left, right, type, a, b, mix, samplesPerBeat);
}

void QUAVAudioProcessor::setInsertSpaceValues (int track, float preMs, float lowDb, float highDb) noexcept
{
    // Checked first, because the track number goes into the array index below.
    if (! quav::validTrack (track))
        return;
    for (int slot = 0; slot < quav::kInsertSlots; ++slot)
        trackInserts[static_cast<size_t> (quav::insertSlotIndex (track, slot))].setSpaceValues (preMs, lowDb, highDb);
}

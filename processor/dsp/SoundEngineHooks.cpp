#include "processor/PluginProcessor.h"

// The sound engine's shaping stages as the render calls them. Each passes the signal
// through unchanged until its own engine (filter kinds, insert effects, EQ designer, echo
// and SPACE, master bus, SAMPLE IN) takes its place behind the same call.

// Preparation call, while no block is processed.
void QUAVAudioProcessor::prepareSoundEngine (double rate)
{
    prepareInsertsAndMaster (rate);
    for (int slot = 0; slot < quav::kTrackInsertSlots + quav::kInsertSlots; ++slot)
        resetInsertFx (slot);
    prepareVoices (rate);
    prepareSoundShaping (rate);
}

void QUAVAudioProcessor::ensureMasterFxEngine (int slot, int requestedType)
{
    if (slot >= 0 && slot < quav::kInsertSlots)
        ensureFxEngine (quav::kMasterInsertSlotBase + slot, requestedType);
}

quav::TrackFilterSetup QUAVAudioProcessor::prepareTrackFilter (int track, const quav::VoiceParams& params, float fenv,
                                                               bool filterEnabled) noexcept
{
    // The track filter keeps this sample's coefficients itself; the returned setup is unused.
    prepareTrackFilterSample (track, params.cutoff, params.resonance, params.envAmount, params.drive, fenv,
                              filterEnabled);
    return {};
}

float QUAVAudioProcessor::processTrackFilter (int track, int channel, const quav::TrackFilterSetup& setup,
                                              float sample) noexcept
{
    juce::ignoreUnused (setup);
    return processTrackFilterSample (track, channel, sample);
}

void QUAVAudioProcessor::resetInsertFx (int slotIndex) noexcept
{
    if (auto* slot = insertSlot (slotIndex))
        slot->reset();
}

void QUAVAudioProcessor::processInsertFx (int slotIndex, float& left, float& right, int type, float a, float b,
                                          float mix, double samplesPerBeat) noexcept
{
    if (auto* slot = insertSlot (slotIndex))
        slot->process (left, right, type, a, b, mix, samplesPerBeat);
}

void QUAVAudioProcessor::setInsertSpaceValues (int track, float preMs, float lowDb, float highDb) noexcept
{
    if (! quav::validTrack (track))
        return;
    for (int slot = 0; slot < quav::kInsertSlots; ++slot)
        trackInserts[static_cast<size_t> (quav::insertSlotIndex (track, slot))].setSpaceValues (preMs, lowDb, highDb);
}

void QUAVAudioProcessor::updateTrackEqSections (int track, const std::array<float, quav::kEqValues>& values) noexcept
{
    updateTrackEq (track, values);
}

bool QUAVAudioProcessor::processTrackEq (int track, float& left, float& right) noexcept
{
    return processTrackEqSample (track, left, right);
}

void QUAVAudioProcessor::renderMasterChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    runMasterChain (buffer, numSamples);
}

void QUAVAudioProcessor::renderSampleIn (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    runSampleIn (buffer, numSamples);
}

#include "processor/PluginProcessor.h"

using namespace quav;

void QUAVAudioProcessor::prepareInputBuffers (double givenRate, int maximumBlock)
{
    // A host that announces rate 0 still gets a working recorder: it records at the
    // fallback rate rather than arming into an empty buffer.
    const double recorderRate = givenRate > 0.0 ? givenRate : kFallbackSampleRate;
    const int scratchFrames = std::max (kMinBlockCapacity, maximumBlock);
    const int recordFrames = static_cast<int> (kRecordSeconds * recorderRate);

    const juce::ScopedLock lock (sampleInLock);
    if (inputScratch.getNumSamples() != scratchFrames || inputScratch.getNumChannels() != 2)
    {
        inputScratch.setSize (2, scratchFrames);
        inputScratch.clear();
    }
    if (recordBuffer.getNumSamples() != recordFrames)
    {
        recordBuffer.setSize (2, recordFrames);
        recordBuffer.clear();
    }
    recordRate = recorderRate;
    recordState = recordIdle;
}

void QUAVAudioProcessor::prepareToPlay (double givenRate, int maximumExpectedSamplesPerBlock)
{
    const double rate = givenRate > 0.0 ? givenRate : kFallbackSampleRate;

    if (warpWorker == nullptr)
    {
        warpWorker = std::make_unique<WarpWorker> (*this);
        warpWorker->startThread (juce::Thread::Priority::low);
    }

    prepareInputBuffers (givenRate, maximumExpectedSamplesPerBlock);

    // A buffer handed to the host in an earlier block may have left a small one here.
    if (midiOutBuffer.data.getRawDataPointer() != midiOutStorage || midiOutStorage == nullptr)
    {
        juce::MidiBuffer fresh;
        fresh.ensureSize (kMidiOutBufferBytes);
        midiOutBuffer.swapWith (fresh);
    }
    midiOutBuffer.clear();
    midiOutStorage = midiOutBuffer.data.getRawDataPointer();
    // Pending note-offs survive a re-prepare so no note a device already got is left hanging.
    keepOnlyPendingNoteOffs();
    midiOutLastCc.fill (-1);
    midiOutLastMute.fill (-1);

    sampleRate.store (rate);
    blockCapacity = std::max (kMinBlockCapacity, maximumExpectedSamplesPerBlock);

    for (auto* bus : { &echoSendBus, &spaceSendBus })
    {
        if (bus->getNumChannels() != 2 || bus->getNumSamples() != blockCapacity)
            bus->setSize (2, blockCapacity);
        bus->clear();
    }

    lastInsertType.fill (0);
    fxWorkBuffer.setSize (4, blockCapacity, false, true, true);
    fxWorkBuffer.clear();

    moduleFadeStep = static_cast<float> (1.0 / std::max (0.02 * rate, 1.0));
    for (size_t i = 0; i < trackModuleFade.size(); ++i)
        trackModuleFade[i] = moduleOn[i].load() ? 1.0f : 0.0f;
    for (size_t i = 0; i < masterModuleFade.size(); ++i)
        masterModuleFade[i] = masterModuleOn[i].load() ? 1.0f : 0.0f;

    // The track filters zero their comb lines and LFO phases when the engine prepares.
    prepareSoundEngine (rate);
}

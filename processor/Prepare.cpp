#include "processor/PluginProcessor.h"

using namespace quav;

void QUAVAudioProcessor::prepareInputBuffers (double givenRate, int maximumBlock)
{
    // A host that announces rate 0 still gets a working recorder: it records at the
    // fallback rate rather than arming into an empty buffer.
    const double recorderRate = givenRate > 0.0 ? givenRate : kFallbackSampleRate;
    const int scratchFrames = std::max (kMinBlockCapacity, maximumBlock);
    const int recordFrames = static_cast<int> (kRecordSeconds * recorderRate);

    bool newScratch = false, newRecord = false;
    {
        const juce::ScopedLock lock (sampleInLock);
        newScratch = inputScratch.getNumSamples() != scratchFrames || inputScratch.getNumChannels() != 2;
        newRecord = recordBuffer.getNumSamples() != recordFrames || recordBuffer.getNumChannels() != 2;
    }
    // Made before the lock is taken; the buffers they replace are freed after it is left.
    juce::AudioBuffer<float> scratch, record;
    if (newScratch)
    {
        scratch.setSize (2, scratchFrames);
        scratch.clear();
    }
    if (newRecord)
    {
        record.setSize (2, recordFrames);
        record.clear();
    }

    KeptTake moved;
    int movedFrames = 0;
    {
        const juce::ScopedLock lock (sampleInLock);
        if (newScratch)
            std::swap (inputScratch, scratch);

        // A restart of the engine (a new block size, a transport restart, an offline
        // bounce) never costs the musician a take: a recording ends where it got to and a
        // finished take waits to be filed. Only a wait is cancelled.
        const int frames = std::min (recordedLength.load(), recordBuffer.getNumSamples());
        const int state = recordState.load();
        const bool finished = (state == recordRecording || state == recordComplete) && frames > 0;
        if (finished && newRecord)
        {
            // The record buffer changes size with the rate: the take leaves in the old one.
            std::swap (moved.audio, recordBuffer);
            moved.rate = recordRate;
            moved.take = recordTake;
            movedFrames = frames;
        }
        if (newRecord)
            std::swap (recordBuffer, record);
        recordStopRequest = false;
        if (finished && ! newRecord)
        {
            recordState = recordComplete;
        }
        else
        {
            recordState = recordIdle;
            recordedLength = 0;
            recordRate = recorderRate;
        }
    }
    if (movedFrames > 0)
    {
        moved.audio.setSize (2, movedFrames, true, false, true);
        const juce::ScopedLock lock (sampleInLock);
        keptTakes.push_back (std::move (moved));
        keptTakeCount = static_cast<int> (keptTakes.size());
    }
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

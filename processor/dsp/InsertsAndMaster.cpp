/*
 * Resolves insert slots by index and runs the master and recording steps on the main output
 * buffer. Each block, the global rows pass through blockGlobalParam into one settings struct,
 * which goes to the master chain together with the echo and space sends. The chain works in the
 * main buffer, and the meters and analyser then read the result. The recording step takes either
 * that buffer or the captured input, and adds the monitored input last so that it stays out of the
 * take.
 */
#include "processor/PluginProcessor.h"

#include "processor/samples/SampleInRecorder.h"

// The processor's side of the insert slots, the master chain and the SAMPLE IN recorder:
// preparation, engine creation, and the two steps at the end of every block.

using namespace quav;

// Maps one index range onto two sets of slots. The track range is tested first, so
// kMasterInsertSlotBase must not lie below kTrackInsertSlots, or some master slots could not be
// reached. An index outside both ranges gives nullptr, which callers have to check. The slots
// belong to the processor.
quav::InsertFx* QUAVAudioProcessor::insertSlot (int slotIndex) noexcept
{
    if (slotIndex >= 0 && slotIndex < kTrackInsertSlots)
        return &trackInserts[static_cast<size_t> (slotIndex)];
    if (slotIndex >= kMasterInsertSlotBase && slotIndex < kMasterInsertSlotBase + kInsertSlots)
        return &masterChain.insert (slotIndex - kMasterInsertSlotBase);
    return nullptr;
}

// An index that matches no slot is ignored without any report to the caller.
void QUAVAudioProcessor::ensureFxEngine (int slotIndex, int type)
{
    if (auto* slot = insertSlot (slotIndex))
        slot->ensureEngine (type);
}

// blockCapacity is read here, so it must be set before this call.
void QUAVAudioProcessor::prepareInsertsAndMaster (double rate)
{
    for (auto& slot : trackInserts)
        slot.prepare (rate);
    masterChain.prepare (rate, blockCapacity);
}

//==============================================================================
// Global rows for the block: a row with a lane plays the lane at the block's position while
// the clock steps, unless a hand holds it; otherwise it reads as stored.
float QUAVAudioProcessor::blockGlobalParam (int row) const noexcept
{
    // The range test must come before the shift below, since shifting by a negative count or by 64
    // or more is undefined. It protects the shift only while kNumGlobalParams is at most 64.
    if (row < 0 || row >= kNumGlobalParams || ! steppingThisBlock.load (std::memory_order_relaxed))
        return getGlobalParam (row);
    const uint64_t bit = uint64_t { 1 } << row;
    // Both masks hold one bit per row, so row 3 is tested with the value 8. A held row reads its
    // stored value even when it has a lane.
    if ((globalLaneMask.load (std::memory_order_relaxed) & bit) == 0 || (heldGlobalMask() & bit) != 0)
        return getGlobalParam (row);
    // The lane is read at the block's position, not per sample, so its value moves in steps from
    // block to block.
    return getGlobalLaneValue (row, transportPosSteps.load (std::memory_order_relaxed));
}

quav::MasterBlockSettings QUAVAudioProcessor::gatherMasterSettings() const noexcept
{
    MasterBlockSettings s;
    const double rate = masterChain.getSampleRate();
    // Rows read through this helper follow their lanes; the switches, types and divisions are
    // loaded directly.
    const auto row = [this] (int r) { return blockGlobalParam (r); };

    s.echo = makeSharedEchoParams (rate, echoTempo, echoSync.load(), echoDivision.load(), row (gpEchoTime),
                                   row (gpEchoFeedback), row (gpEchoTone), row (gpEchoWow), echoPingPong.load(),
                                   row (gpEchoLevel), echoType.load());
    s.space = makeSharedSpaceParams (row (gpSpaceSize), row (gpSpaceDecay), row (gpSpaceDamp), row (gpSpacePre),
                                     spaceFreeze.load(), row (gpSpaceLevel), spaceType.load());

    for (size_t i = 0; i < s.moduleOn.size(); ++i)
        s.moduleOn[i] = masterModuleOn[i].load();
    for (size_t i = 0; i < s.fxOn.size(); ++i)
    {
        s.fxOn[i] = masterFxOn[i].load();
        s.fxType[i] = masterFxType[i].load();
    }
    // Fills the effect values by offset, so their rows must stay consecutive from gpMasterFx1A, in
    // the order of s.fx.
    for (size_t i = 0; i < s.fx.size(); ++i)
        s.fx[i] = row (gpMasterFx1A + static_cast<int> (i));
    // The master slots take the tempo as at least 20 bpm, so a stalled host cannot ask
    // STUTTER or ECHO for a beat longer than their lines.
    s.samplesPerBeat = rate * 60.0 / std::max (echoTempo, 20.0);

    std::array<float, kEqValues> eqValues {};
    for (size_t i = 0; i < eqValues.size(); ++i)
        eqValues[i] = row (gpMasterEqFirst + static_cast<int> (i));
    s.eq = sanitisedEqParams (eqParamsFromValues (eqValues));

    s.bus.glue = row (gpMasterGlue);
    s.bus.tape = row (gpMasterTape);
    s.bus.tilt = row (gpMasterTilt);
    s.bus.volume = row (gpMasterVolume);
    return s;
}

void QUAVAudioProcessor::runMasterChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = std::min (mainChannelCount, buffer.getNumChannels());
    const int n = std::min (numSamples, buffer.getNumSamples());
    if (channels <= 0 || n <= 0)
        return;

    float* left = buffer.getWritePointer (0);
    // With one channel the right pointer stays null, and the left peak then serves both meters.
    float* right = channels > 1 ? buffer.getWritePointer (1) : nullptr;

    // The sends are used together or not at all: if either bus has fewer than two channels, all
    // four pointers are null and the length is 0.
    const bool sendsReady = echoSendBus.getNumChannels() >= 2 && spaceSendBus.getNumChannels() >= 2;
    const float* echoSend[2] = { sendsReady ? echoSendBus.getReadPointer (0) : nullptr,
                                 sendsReady ? echoSendBus.getReadPointer (1) : nullptr };
    const float* spaceSend[2] = { sendsReady ? spaceSendBus.getReadPointer (0) : nullptr,
                                  sendsReady ? spaceSendBus.getReadPointer (1) : nullptr };
    // The valid part of the sends can be shorter than the block: 256 valid samples in a block of
    // 512 give 256.
    const int sendLength = sendsReady ? std::min (sendValidLength, n) : 0;

    masterChain.process (left, right, n, echoSend, spaceSend, sendLength, gatherMasterSettings(),
                         MasterFades { masterModuleFade, moduleFadeStep });

    const float peakL = blockPeak (left, n);
    const float peakR = right != nullptr ? blockPeak (right, n) : peakL;
    raisePeak (masterPeakL, peakL);
    raisePeak (masterPeakR, peakR);
    raisePeak (mixerPeakL, peakL);
    raisePeak (mixerPeakR, peakR);
    // The value -1 selects the main output for the analyser; with any other value nothing is fed
    // from here.
    if (analyserTrack.load() == -1)
        feedAnalyser (analyserRing.data(), kAnalyserRingSize, analyserWrite, left, right, n);
}

// Resampling records the main buffer as it stands on entry, so this has to follow runMasterChain
// for a take to contain the master processing.
void QUAVAudioProcessor::runSampleIn (juce::AudioBuffer<float>& buffer, int numSamples) noexcept
{
    const int channels = std::min (mainChannelCount, buffer.getNumChannels());
    // A length of zero does not end the function, because captured input can still be recorded
    // when there is no main output.
    const int n = std::max (std::min (numSamples, buffer.getNumSamples()), 0);
    float* mainLeft = channels > 0 ? buffer.getWritePointer (0) : nullptr;
    float* mainRight = channels > 1 ? buffer.getWritePointer (1) : nullptr;
    const bool inputReady = inputScratch.getNumChannels() >= 2;
    const int captured = inputReady ? std::min (inputSamplesCaptured.load(), inputScratch.getNumSamples()) : 0;

    const bool resample = recordResample.load();
    const float* sourceLeft = nullptr;
    const float* sourceRight = nullptr;
    int sourceLength = 0;
    // Resampling without a main channel does not fall back to the input: the source stays null
    // with length 0.
    if (resample && mainLeft != nullptr)
    {
        sourceLeft = mainLeft;
        sourceRight = mainRight != nullptr ? mainRight : mainLeft;
        sourceLength = n;
        const float peakL = blockPeak (sourceLeft, n);
        raisePeak (inputPeakL, peakL);
        raisePeak (inputPeakR, mainRight != nullptr ? blockPeak (sourceRight, n) : peakL);
    }
    else if (! resample && captured > 0)
    {
        sourceLeft = inputScratch.getReadPointer (0);
        sourceRight = inputScratch.getReadPointer (1);
        sourceLength = captured;
    }

    {
        // The panel copies the take under this lock; a block that finds it taken records
        // nothing (those samples are missing from the take) and never waits.
        const juce::ScopedTryLock lock (sampleInLock);
        if (lock.isLocked())
        {
            SampleInFields fields { recordState,       recordStartMode, recordBars,     recordThresholdDb,
                                    recordStopRequest, recordedLength,  recordWritePos, recordMaxLength };
            // The transport values are loaded once, so the recorder works from one set for the
            // whole block.
            SampleInClock clock;
            clock.stepping = steppingThisBlock.load();
            clock.positionSteps = transportPosSteps.load();
            clock.samplesPerStep = samplesPerStep.load();
            clock.bpm = currentBpm.load();
            clock.recordRate = recordRate;
            recordSampleInBlock (fields, sourceLeft, sourceRight, sourceLength, clock, recordBuffer);
        }
    }

    // Monitoring is added after recording and metering, so it is neither processed nor
    // recorded into a resampled take.
    if (! resample && recordMonitor.load() && captured > 0)
        monitorInput (inputScratch, captured, mainLeft, mainRight, n);
}

/*
 * Renders one audio block, from the deferred inputs to the outgoing MIDI. Transport, audition,
 * live MIDI and the play queue run before anything sounds, and the step events collected on the
 * way are sorted by offset. The voices then render in ranges between those events, and the master
 * chain, sample input and preview follow on the same buffer. The channel map and send length
 * worked out near the start are members that the track renderer reads later, so the order of calls
 * in renderBlock matters.
 */
#include "processor/PluginProcessor.h"

#include "processor/dsp/InsertFx.h"

#include <cmath>

using namespace quav;

namespace
{
// A failed exchange reloads `seen`, so the loop ends once this value is stored or another thread
// has left one at least as high. With 0.5 stored, 0.3 changes nothing and 0.8 replaces it.
void raiseMeter (std::atomic<float>& meter, float value) noexcept
{
    float seen = meter.load (std::memory_order_relaxed);
    while (value > seen && ! meter.compare_exchange_weak (seen, value))
    {
    }
}

// Measures one block's render time against its real duration, also when the render is
// left early.
class CpuMeterScope
{
public:
    CpuMeterScope (std::atomic<float>& loadMeter, std::atomic<float>& peakMeter, int samples, double rate) noexcept
        : load (loadMeter), peak (peakMeter), numSamples (samples), sampleRate (rate),
          startTicks (juce::Time::getHighResolutionTicks())
    {
    }

    ~CpuMeterScope()
    {
        // An empty block has no duration to divide by, so it leaves both meters alone.
        if (numSamples == 0)
            return;
        const double elapsed = juce::Time::highResolutionTicksToSeconds (juce::Time::getHighResolutionTicks() - startTicks);
        // Load is render time over block time: 2 ms spent on 480 samples at 48 kHz (10 ms) gives
        // 0.2. The smoothed load moves 5% of the way there, so 0.1 becomes 0.105, while the peak
        // can take the 0.2 at once.
        const auto blockLoad = static_cast<float> (elapsed / (numSamples / std::max (sampleRate, 8000.0)));
        const float now = load.load();
        load.store (now + (blockLoad - now) * 0.05f);
        raiseMeter (peak, blockLoad);
    }

    CpuMeterScope (const CpuMeterScope&) = delete;
    CpuMeterScope& operator= (const CpuMeterScope&) = delete;

private:
    std::atomic<float>& load;
    std::atomic<float>& peak;
    const int numSamples;
    const double sampleRate;
    const juce::int64 startTicks;
};
} // namespace

// False means the pending list is full and the message was not added. Data bytes are cut to 7
// bits, so 200 is stored as 72, and a negative offset moves to the block's first sample.
bool QUAVAudioProcessor::queueMidiOut (int offset, int status, int data1, int data2) noexcept
{
    if (midiOutPendingCount >= kMaxMidiOutPending)
        return false;
    midiOutPending[static_cast<size_t> (midiOutPendingCount++)] = { std::max (offset, 0),
                                                                    static_cast<uint8_t> (status & 0xFF),
                                                                    static_cast<uint8_t> (data1 & 0x7F),
                                                                    static_cast<uint8_t> (data2 & 0x7F) };
    return true;
}

void QUAVAudioProcessor::renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;
    // Code shared with other threads (engine creation) refuses to allocate while this lives.
    const quav::ScopedAudioThread audioThread;

    // Host values, the host's program and what a hold kept take effect first, in the order
    // they came.
    takeDeferredInputs();

    const int n = buffer.getNumSamples();
    const double rate = sampleRate.load();
    const CpuMeterScope meter (cpuLoad, cpuPeak, n, rate);
    renderBlockLength = n;

    locateOutputChannels (buffer);
    captureInput (buffer, n);
    buffer.clear();
    clearSendBuses (n);
    stepEventCount = 0;
    // Cleared before runTransport and copied straight after it, so lastBlockRan tells whether the
    // flag was raised in between.
    steppingThisBlock.store (false);

    TransportPosition position;
    bool playedBefore = false;
    const auto state = runTransport (n, rate, position, playedBefore);
    lastBlockRan.store (steppingThisBlock.load());

    addStepAudition (n);
    if (state == TransportState::stopped)
        runStoppedPath (playedBefore);
    else
        auditionStep.fill (-1);

    processMidiInput (midi);
    playQueuedEvents();
    addScheduledReleases (n);
    // The range loop below only moves forward, so the events must be in order by now. One that
    // came too late in the list would start where rendering had already got to, after its own
    // offset.
    sortStepEvents();

    // Every block: a change of profile must be seen even when it is to "none".
    sendMidiOutBlockStart();

    const bool stepping = state == TransportState::stepping;
    startLfoBlock (n, position, stepping);
    for (int t = 0; t < kNumTracks; ++t)
        applyLfos (t, 0);

    // Filter clears asked for by other threads, or by a scene recall earlier in this block,
    // happen before any voice renders.
    applyTrackFilterClears();
    renderVoicesBetweenEvents (buffer, n);
    finishLfoBlock (n);
    fallTrackLevels (n, rate);

    // Advances the own clock in quarter notes: 480 samples at 48 kHz and 120 BPM are 480 / 24000 =
    // 0.02.
    if (ownClockRunning.load())
        ownClockPpq.store (ownClockPpq.load() + n / (rate * 60.0 / std::max (currentBpm.load(), 1.0)));
    // TrackRange::prepare reads this tempo too, but the voices have already rendered, so a value
    // stored here reaches them in the next block.
    echoTempo = position.bpm;

    runMasterChain (buffer, n);
    runSampleIn (buffer, n);
    renderPreview (buffer, 0, n);

    blockStartSample += n;

    flushMidiOut (midi, n);
}

void QUAVAudioProcessor::locateOutputChannels (const juce::AudioBuffer<float>& buffer) noexcept
{
    // Where "Main" and each enabled track bus sit in this block's buffer.
    const int channels = buffer.getNumChannels();
    const auto* mainBus = getBus (false, 0);
    mainChannelCount = mainBus != nullptr && mainBus->isEnabled() ? std::min (mainBus->getNumberOfChannels(), channels) : 0;
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto* bus = getBus (false, t + 1);
        const int count = bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;
        const int first = count > 0 ? getChannelIndexInProcessBlockBuffer (false, t + 1, 0) : -1;
        // -1 marks a side with nowhere to go: a disabled bus gets it twice, a mono bus only on the
        // right. TrackRange::locateOutputs turns it into a null pointer.
        trackOutLeft[static_cast<size_t> (t)] = first >= 0 && first < channels ? first : -1;
        trackOutRight[static_cast<size_t> (t)] = count > 1 && first >= 0 && first + 1 < channels ? first + 1 : -1;
    }
}

void QUAVAudioProcessor::captureInput (const juce::AudioBuffer<float>& buffer, int n) noexcept
{
    // Before the buffer is cleared: its first channels hold the input.
    int captured = 0;
    const int inputChannels = std::min (getTotalNumInputChannels(), buffer.getNumChannels());
    const int length = std::min (inputScratch.getNumSamples(), n);
    if (inputChannels > 0 && length > 0 && inputScratch.getNumChannels() == 2)
    {
        inputScratch.copyFrom (0, 0, buffer, 0, 0, length);
        // A mono input fills both scratch channels.
        inputScratch.copyFrom (1, 0, buffer, inputChannels > 1 ? 1 : 0, 0, length);
        raiseMeter (inputPeakL, inputScratch.getMagnitude (0, 0, length));
        raiseMeter (inputPeakR, inputScratch.getMagnitude (1, 0, length));
        captured = length;
    }
    inputSamplesCaptured.store (captured);
    writeLiveInput (inputScratch, captured, n);
}

void QUAVAudioProcessor::clearSendBuses (int n) noexcept
{
    // The length covers the shortest of the block and both buses. It drops to 0 unless both buses
    // are stereo, and TrackRange takes its send pointers only when it is above 0.
    sendValidLength = std::min ({ n, echoSendBus.getNumSamples(), spaceSendBus.getNumSamples() });
    if (sendValidLength > 0 && echoSendBus.getNumChannels() >= 2 && spaceSendBus.getNumChannels() >= 2)
    {
        echoSendBus.clear (0, sendValidLength);
        spaceSendBus.clear (0, sendValidLength);
    }
    else
    {
        sendValidLength = 0;
    }
}

void QUAVAudioProcessor::sortStepEvents() noexcept
{
    // Stable: events at one offset keep the order in which their sources added them.
    for (int i = 1; i < stepEventCount; ++i)
    {
        const StepEvent e = stepEvents[static_cast<size_t> (i)];
        int j = i - 1;
        // Only a strictly later offset moves up, which is what keeps equal offsets in order: 64a,
        // 0, 64b becomes 0, 64a, 64b.
        for (; j >= 0 && stepEvents[static_cast<size_t> (j)].offset > e.offset; --j)
            stepEvents[static_cast<size_t> (j + 1)] = stepEvents[static_cast<size_t> (j)];
        stepEvents[static_cast<size_t> (j + 1)] = e;
    }
}

void QUAVAudioProcessor::renderVoicesBetweenEvents (juce::AudioBuffer<float>& buffer, int n)
{
    // The voices render range by range; each event's hit starts on its own sample.
    int from = 0;
    for (int i = 0; i < stepEventCount; ++i)
    {
        const auto& event = stepEvents[static_cast<size_t> (i)];
        // Offsets 0, 128 and 128 in a block of 512 give the ranges 0-0, 0-128, 128-128 and, after
        // the loop, 128-512. An offset past the block is held at its end.
        const int to = std::clamp (event.offset, from, std::max (n, from));
        renderVoices (buffer, from, to);
        startStepEvent (event);
        from = to;
    }
    renderVoices (buffer, from, n);
}

void QUAVAudioProcessor::fallTrackLevels (int n, double rate) noexcept
{
    // A fall with a 150 ms time constant, scaled to the block: 480 samples at 48 kHz keep about
    // 0.936 of the level.
    const float fall = static_cast<float> (std::exp (-n / (std::max (rate, 1.0) * 0.15)));
    const juce::ScopedLock lock (sampleLock);
    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto i = static_cast<size_t> (t);
        // Taken before the fall, so followers see the level as the voices left it.
        followLevel[i] = trackLevel[i];
        if (! trackSamples[i].voice.active)
            trackLevel[i] *= fall;
    }
}

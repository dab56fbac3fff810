#include "processor/PluginProcessor.h"
#include "processor/host/HostNotices.h"
#include "processor/host/HostPushLock.h"

#include "../state/StateReader.h"
#include "../state/StateWriter.h"
#include "editor/PluginEditor.h"
#include "platform/ThreadStops.h"
#include "project/StateOrigins.h"

using namespace quav;

QUAVAudioProcessor::BusesProperties QUAVAudioProcessor::makeBusesProperties()
{
    auto props = BusesProperties()
                     .withInput ("Sample In", juce::AudioChannelSet::stereo(), true)
                     .withOutput ("Main", juce::AudioChannelSet::stereo(), true);
    for (int t = 1; t <= kNumTracks; ++t)
        props = props.withOutput ("Track " + juce::String (t), juce::AudioChannelSet::stereo(), false);
    return props;
}

QUAVAudioProcessor::QUAVAudioProcessor() : juce::AudioProcessor (makeBusesProperties())
{
    locateTrackParamFields();
    combLines.assign (static_cast<size_t> (kNumTracks) * 2 * kCombDelayFrames, 0.0f);
    songTake.reserve (kMaxSongTakeEvents);
    ccMappings.reserve (kNumTracks);
    // Room for every slice, so slice edits under the sample lock reuse storage.
    for (auto& ts : trackSamples)
    {
        ts.sliceStarts.reserve (kMaxSlices + 1);
        ts.sliceFree.reserve (kMaxSlices + 1);
        ts.sliceEdits.reserve (kMaxSlices + 1);
    }

    setPowerOnState();

    for (int t = 0; t < kNumTracks; ++t)
        for (int l = 0; l < kLfosPerTrack; ++l)
            setLfoSettings (t, l, LfoSettings {});

    formatManager.registerBasicFormats();

    buildControllerMap (1);
    fillDefaultCcMappings();
    createHostParameters();

    startTimer (kTimerIntervalMs);
}

QUAVAudioProcessor::~QUAVAudioProcessor()
{
    stopTimer();
    // No drive tick and no warp job may run while members are being released.
    xyDriveClock.stopTimer();
    if (warpWorker != nullptr)
    {
        warpWorker->stopRequested.store (true);
        // Its render looks at the stop flag every 32nd grain: the wait is short, and a
        // time-out would kill the thread and the process with it.
        quav::platform::stopWithoutKill (*warpWorker);
    }
    quav::project::forgetStateOrigins (*this);
    quav::host::forgetStateChanges (*this);
}

void QUAVAudioProcessor::fillDefaultCcMappings()
{
    {
        const juce::SpinLock::ScopedLockType lock (ccMappingLock);
        ccMappings.clear();
    }
    for (int t = 0; t < kNumTracks; ++t)
    {
        CcMapping m;
        m.channel = 1;
        m.number = 5 + t;
        m.kind = 0;
        m.target = 1;
        m.track = t;
        m.minimum = 0.0f;
        m.maximum = 1.5f;
        m.inverted = false;
        const juce::SpinLock::ScopedLockType lock (ccMappingLock);
        ccMappings.push_back (m);
    }
}

bool QUAVAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.outputBuses.isEmpty() || layouts.outputBuses.getReference (0) != juce::AudioChannelSet::stereo())
        return false;

    for (const auto& in : layouts.inputBuses)
        if (! in.isDisabled() && in != juce::AudioChannelSet::stereo() && in != juce::AudioChannelSet::mono())
            return false;

    for (const auto& out : layouts.outputBuses)
        if (! out.isDisabled() && out != juce::AudioChannelSet::stereo())
            return false;

    return true;
}

void QUAVAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    renderBlock (buffer, midi);
}

juce::AudioProcessorEditor* QUAVAudioProcessor::createEditor()
{
    return new QUAVAudioProcessorEditor (*this);
}

void QUAVAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // The sixteen tracks and the lit scene are written as one: a scene the render recalls
    // meanwhile (a program change, the song's next part) is made after the write, whole.
    const LiveTracksHold hold (*this);
    // A host sets values and saves without running a block in between (while setting up
    // before its engine starts, or with the engine stopped): what it set is saved all the same.
    takeParkedHostValues();
    quav::state::writeStateBlob (*this, destData);
}

void QUAVAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Only the host and the standalone window call this: the instrument's own actions put
    // their states back through quav::project::restoreOwnState. A program the host set
    // before the restore belongs to the state it replaces.
    parkedHostProgram.store (0);
    quav::project::takeOutsideState (*this, data, sizeInBytes);
}

void QUAVAudioProcessor::timerCallback()
{
    advanceSongTake (juce::Time::getMillisecondCounterHiRes());
    // Values go out from any thread (the plug-in's wrapper hands one set off the host's
    // thread to the next process call); the other notices wait for the host's thread.
    if (host::hostListensHere())
    {
        tellHostOfLitScene();
        host::tellHostOfStateChange (*this);
    }

    pushHostParameters();
}

juce::String QUAVAudioProcessor::getTrackRole (int track) const
{
    if (! validTrack (track))
        return {};
    const juce::ScopedLock lock (sampleLock);
    return role[static_cast<size_t> (track)];
}

void QUAVAudioProcessor::setTrackRole (int track, const juce::String& newRole)
{
    if (! validTrack (track))
        return;
    // The old text is let go after the lock is left.
    juce::String text (newRole);
    const juce::ScopedLock lock (sampleLock);
    std::swap (role[static_cast<size_t> (track)], text);
}

QUAVAudioProcessor::XyDriveClock::~XyDriveClock()
{
    stopTimer();
}

void QUAVAudioProcessor::XyDriveClock::timerCallback()
{
    if (drive)
        drive();
}

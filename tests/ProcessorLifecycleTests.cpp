// Guards the processor object itself: what a host sees of it (name, programs, MIDI flags,
// buses and the layouts it accepts), how prepareToPlay sizes its buffers (no growth on
// the audio thread), and a clean teardown with its threads running.
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav;
using Set = juce::AudioChannelSet;

TEST (ProcessorObject, ReportsWhatAHostAsks)
{
    QUAVAudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("QUAV"));
    // The programs a host lists are the scenes, one for each, and the first goes by the name A.
    EXPECT_EQ (p.getNumPrograms(), kNumScenes);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), juce::String ("A"));
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.acceptsMidi());
    EXPECT_TRUE (p.producesMidi());
    EXPECT_TRUE (p.hasEditor());
    // Built directly by the test, with no host wrapper around it, the processor counts as neither
    // kind of shell.
    EXPECT_FALSE (p.isStandaloneShell());
    EXPECT_FALSE (p.isPluginShell());
}

TEST (ProcessorObject, DeclaresSampleInMainAndSixteenDisabledTrackOutputs)
{
    QUAVAudioProcessor p;
    ASSERT_EQ (p.getBusCount (true), 1);
    // Output bus 0 is Main, so bus t belongs to the track shown as "Track t"; the bus number runs
    // one ahead of a zero-based track index.
    ASSERT_EQ (p.getBusCount (false), 1 + kNumTracks);
    EXPECT_EQ (p.getBus (true, 0)->getName(), juce::String ("Sample In"));
    EXPECT_TRUE (p.getBus (true, 0)->isEnabled());
    EXPECT_EQ (p.getBus (false, 0)->getName(), juce::String ("Main"));
    EXPECT_EQ (p.getBus (false, 0)->getCurrentLayout(), Set::stereo());
    for (int t = 1; t <= kNumTracks; ++t)
    {
        const auto* bus = p.getBus (false, t);
        EXPECT_EQ (bus->getName(), "Track " + juce::String (t));
        EXPECT_FALSE (bus->isEnabled()) << t;
        EXPECT_EQ (bus->getDefaultLayout(), Set::stereo());
    }
    // Disabled buses add no channels, so only Main's stereo pair is counted.
    EXPECT_EQ (p.getTotalNumOutputChannels(), 2);
}

TEST (ProcessorObject, BusLayoutRules)
{
    QUAVAudioProcessor p;
    // Every case starts from this same accepted layout and changes one thing, so a refusal can
    // only come from that change. The layout is rebuilt for each case because the change edits it
    // in place.
    const auto base = [&]
    {
        auto layout = p.getBusesLayout();
        layout.inputBuses.getReference (0) = Set::stereo();
        layout.outputBuses.getReference (0) = Set::stereo();
        for (int t = 1; t <= kNumTracks; ++t)
            layout.outputBuses.getReference (t) = Set::disabled();
        return layout;
    };

    const struct
    {
        const char* what;
        std::function<void (juce::AudioProcessor::BusesLayout&)> change;
        bool accepted;
    } cases[] = {
        { "main stereo, tracks off", [] (auto&) {}, true },
        { "sample in mono", [] (auto& l) { l.inputBuses.getReference (0) = Set::mono(); }, true },
        { "sample in disabled", [] (auto& l) { l.inputBuses.getReference (0) = Set::disabled(); }, true },
        { "main mono", [] (auto& l) { l.outputBuses.getReference (0) = Set::mono(); }, false },
        { "main disabled", [] (auto& l) { l.outputBuses.getReference (0) = Set::disabled(); }, false },
        { "one track mono", [] (auto& l) { l.outputBuses.getReference (3) = Set::mono(); }, false },
        { "one track stereo", [] (auto& l) { l.outputBuses.getReference (3) = Set::stereo(); }, true },
        { "all tracks stereo",
          [] (auto& l)
          {
              for (int t = 1; t <= kNumTracks; ++t)
                  l.outputBuses.getReference (t) = Set::stereo();
          },
          true },
        { "sample in quad", [] (auto& l) { l.inputBuses.getReference (0) = Set::quadraphonic(); }, false },
        { "no outputs", [] (auto& l) { l.outputBuses.clear(); }, false },
    };

    for (const auto& c : cases)
    {
        auto layout = base();
        c.change (layout);
        // This only asks whether the layout would do and does not apply it, so no case affects the
        // next.
        EXPECT_EQ (p.checkBusesLayoutSupported (layout), c.accepted) << c.what;
    }
}

TEST (ProcessorObject, HostCanEnableATrackOutputAndItGetsChannels)
{
    QUAVAudioProcessor p;
    // The bus comes up in its default stereo layout, so the total grows from Main's 2 channels to
    // 2 + 2 = 4.
    ASSERT_TRUE (p.getBus (false, 4)->enable (true));
    EXPECT_TRUE (p.getBus (false, 4)->isEnabled());
    EXPECT_EQ (p.getTotalNumOutputChannels(), 4);
}

namespace
{
// One prepareToPlay call, given by rate and block, with the sizes and rates it must leave behind.
struct PrepareCase
{
    double rate;
    int block;
    // Buffers never go below 8192 frames: a block of 512 still gives 8192, while 16384 gives
    // 16384.
    int scratchFrames;
    int capacity;
    // Ninety seconds at the record rate: 48000 x 90 = 4320000 and 44100 x 90 = 3969000.
    int recordFrames;
    // A rate of zero or below is replaced by 44100 for the engine and the recorder alike, so -5
    // also gives 3969000 record frames.
    double engineRate;
    double recordRate;
};
} // namespace

TEST (PrepareToPlay, SizesBuffersForRateAndBlock)
{
    const PrepareCase cases[] = {
        { 48000.0, 512, 8192, 8192, 4320000, 48000.0, 48000.0 },
        { 44100.0, 16384, 16384, 16384, 3969000, 44100.0, 44100.0 },
        // A host announcing rate 0 still gets a recorder that can arm.
        { 0.0, 512, 8192, 8192, 3969000, 44100.0, 44100.0 },
        { -5.0, 64, 8192, 8192, 3969000, 44100.0, 44100.0 },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        p.prepareToPlay (c.rate, c.block);
        EXPECT_EQ (p.sampleRate, c.engineRate) << c.rate;
        EXPECT_EQ (p.blockCapacity, c.capacity) << c.rate;
        // The input scratch and the record buffer are read under this lock. Declared after the
        // processor, it is released before the processor that owns it is destroyed.
        const juce::ScopedLock lock (p.sampleInLock);
        EXPECT_EQ (p.inputScratch.getNumChannels(), 2);
        EXPECT_EQ (p.inputScratch.getNumSamples(), c.scratchFrames) << c.rate;
        EXPECT_EQ (p.recordBuffer.getNumChannels(), 2);
        EXPECT_EQ (p.recordBuffer.getNumSamples(), c.recordFrames) << c.rate;
        EXPECT_EQ (p.recordRate, c.recordRate) << c.rate;
        EXPECT_EQ (p.recordState, 0);
        EXPECT_EQ (p.echoSendBus.getNumSamples(), c.capacity);
        EXPECT_EQ (p.spaceSendBus.getNumSamples(), c.capacity);
        EXPECT_EQ (p.fxWorkBuffer.getNumChannels(), 4);
        // Only a lower bound: the work buffer may be longer than a block, but never shorter.
        EXPECT_GE (p.fxWorkBuffer.getNumSamples(), c.capacity);
    }
}

TEST (PrepareToPlay, SmallerBlocksReuseTheBuffersAndOneWorkerServesEveryCall)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 512);
    // Kept to check that the second prepareToPlay leaves the running worker in place instead of
    // starting another.
    const auto* worker = p.warpWorker.get();
    ASSERT_NE (worker, nullptr);
    EXPECT_TRUE (worker->isThreadRunning());
    EXPECT_EQ (worker->getThreadName(), juce::String ("QUAV warp"));

    // These addresses are only compared later and never read through, so a reallocation would fail
    // the test without touching freed memory.
    const float* scratch = nullptr;
    const float* record = nullptr;
    {
        const juce::ScopedLock lock (p.sampleInLock);
        scratch = p.inputScratch.getReadPointer (0);
        record = p.recordBuffer.getReadPointer (0);
    }

    // Half the block still fits the 8192 frames and the rate is the same, so neither buffer has a
    // reason to move or change length.
    p.prepareToPlay (48000.0, 256);
    EXPECT_EQ (p.warpWorker.get(), worker);
    EXPECT_EQ (p.blockCapacity, 8192);
    const juce::ScopedLock lock (p.sampleInLock);
    EXPECT_EQ (p.inputScratch.getReadPointer (0), scratch);
    EXPECT_EQ (p.recordBuffer.getReadPointer (0), record);
    EXPECT_EQ (p.recordBuffer.getNumSamples(), 4320000);
}

TEST (PrepareToPlay, ModuleFadesStartAtTheirSwitches)
{
    QUAVAudioProcessor p;
    // The switches are set before prepareToPlay, which must put each fade straight at its end
    // value; otherwise a module that is off would be heard fading out when playback starts.
    p.moduleOn[1] = false;
    p.masterModuleOn[2] = false;
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.trackModuleFade[0], 1.0f);
    EXPECT_EQ (p.trackModuleFade[1], 0.0f);
    EXPECT_EQ (p.masterModuleFade[2], 0.0f);
    // A whole fade is 960 steps, which is 20 ms at 48000 if one step is taken per sample.
    EXPECT_NEAR (p.moduleFadeStep, 1.0f / 960.0f, 1e-9f);
}

TEST (ProcessBlock, OutputsSilenceAndHandsBackNoMidiUntilTheRenderPlays)
{
    QUAVAudioProcessor p;
    p.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> buffer (2, 256);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            buffer.setSample (ch, i, 0.5f); // the "Sample In" input shares Main's channels
    juce::MidiBuffer midi;
    // The buffer that brings MIDI in also carries it out, so an event left in it would reach the
    // host as the plug-in's own output.
    midi.addEvent (juce::MidiMessage::noteOn (1, 36, 1.0f), 10);
    p.processBlock (buffer, midi);
    // Audio is processed in place too: unless the block is cleared, the 0.5 written above comes
    // out of Main.
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

// Run under the address-sanitizer build this shows a clean teardown with the drive clock
// and the warp worker running.
TEST (Teardown, HundredProcessorsBuildPrepareAndDieCleanly)
{
    for (int i = 0; i < 100; ++i)
    {
        QUAVAudioProcessor p;
        // Ten of the hundred are prepared and die with a worker thread running; the other ninety
        // cover teardown without prepareToPlay.
        if (i % 10 == 0)
        {
            p.prepareToPlay (44100.0, 128);
            ASSERT_TRUE (p.warpWorker->isThreadRunning());
        }
        // The callback is set before the timer starts, so a tick would find something to call.
        // Nothing here stops the timer: that is left to the destructor.
        p.xyDriveClock.drive = [] {};
        p.xyDriveClock.startTimer (16);
        ASSERT_TRUE (p.xyDriveClock.isTimerRunning());
    }
}

#pragma once

#include "ParamTables.h"
#include "QuavConstants.h"
#include "QuavHostParameter.h"
#include "SettingsRecords.h"
#include "StateRecords.h"
#include "TrackSample.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The instrument: one object owns the whole state, its locks, threads and engines.
//
// Threading contract: every field the editor and the render both touch is an atomic,
// stored sequentially consistent and read with plain loads; the render may see a
// multi-field change half applied for one block. Larger structures sit behind the
// locks declared below, which the audio thread only tries (except short sample-lock
// sections around hits).
class QUAVAudioProcessor : public juce::AudioProcessor, public juce::Timer
{
public:
    template <typename T, size_t N>
    using AtomicArray = std::array<std::atomic<T>, N>;

    using TrackParam = quav::TrackParam;
    using GlobalParam = quav::GlobalParam;
    using FxSettings = quav::FxSettings;
    using LfoSettings = quav::LfoSettings;

    static constexpr int kTracks = quav::kNumTracks;
    static constexpr int kTrackSteps = kTracks * quav::kNumSteps;
    static constexpr int kTrackLfos = kTracks * quav::kLfosPerTrack;

    QUAVAudioProcessor();
    ~QUAVAudioProcessor() override;

    //==============================================================================
    const juce::String getName() const override { return "QUAV"; }
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override {}
    // Audio thread.
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void timerCallback() override;

    // Which shell built this instance; a processor made outside both shells is neither.
    bool isStandaloneShell() const noexcept { return wrapperType == wrapperType_Standalone; }
    bool isPluginShell() const noexcept { return wrapperType == wrapperType_VST3; }

    //==============================================================================
    // Rows (any thread; a bounds test and one atomic access each).
    float getTrackParam (int track, int row) const noexcept;
    void setTrackParam (int track, int row, float value) noexcept;
    void setTrackCutoff (int track, float hertz) noexcept;
    float getGlobalParam (int row) const noexcept;
    void setGlobalParam (int row, float value) noexcept;
    float cutoffLimit() const noexcept;

    // Whole-unit records. The LFO pair is lock- and allocation-free (audio thread too);
    // setFxSettings creates effect engines only on the message thread.
    FxSettings getFxSettings() const noexcept;
    void setFxSettings (const FxSettings& settings);
    // Message thread only: gives a master insert slot (0, 1) the engine that the requested,
    // unclamped insert type needs (ECHO and SPACE types own one).
    void ensureMasterFxEngine (int slot, int requestedType);
    LfoSettings getLfoSettings (int track, int lfo) const noexcept;
    void setLfoSettings (int track, int lfo, const LfoSettings& settings) noexcept;

    // Rebuilds the control-surface map for a template (0..3) and raises controllerMapCounter.
    void buildControllerMap (int templateIndex);

    // Message thread: the track's role text, guarded by the sample lock.
    juce::String getTrackRole (int track) const;
    void setTrackRole (int track, const juce::String& role);

    //==============================================================================
    // 1. Per-track sound settings (each the stored value of a TrackParam row).
    AtomicArray<float, kTracks> volume, pan, pitch, fineTune, swing, filterCutoff, filterResonance, filterEnvAmount,
        filterEnvAttack, filterEnvDecay, filterEnvSustain, filterEnvRelease, ampAttack, ampDecay, ampSustain,
        ampRelease, grainSizeMs, grainPosition, grainSpray, grainMix, sampleGainDb, accentLevel, grainDensity,
        grainPitch, grainStereo, sliceRandom, sliceReverse, sliceGap, filterDrive, spacePre, spaceLow, spaceHigh,
        poolSlot, sampleStart;
    AtomicArray<float, kTracks * quav::kTrackFxValues> fx;
    AtomicArray<float, kTracks * quav::kEqValues> eq;

    // 2. Per-track switches and modes.
    AtomicArray<bool, kTracks> mute, solo, reverse, loop, once, smooth, transientSnap, filterOn, grainOn, sliceFlow,
        bleed;
    AtomicArray<float, kTracks> smoothMs;
    AtomicArray<int, kTracks> filterKind, choke, liveMode, poolMode, warp, midiCh, midiNote;
    // Saved under the key "quantize" inside each track; the instrument-wide value is `quantize`.
    AtomicArray<float, kTracks> trackQuantize;
    AtomicArray<float, kTracks> warpBeats;
    AtomicArray<int, kTracks * quav::kInsertSlots> insert;
    AtomicArray<bool, kTracks * quav::kInsertSlots> insertOn;
    AtomicArray<bool, kTracks * quav::kTrackModules> moduleOn;
    AtomicArray<float, kTracks> lfoRate, lfoDepth;

    // 3. Sequence.
    AtomicArray<int, kTracks> sequenceLength;

    // 4. Step data, track by track (all 64 steps of track 0, then track 1 ...).
    AtomicArray<bool, kTrackSteps> pattern, accents;
    AtomicArray<int, kTrackSteps> sliceAddresses, ratchets, chords, velocities, conditions;
    AtomicArray<float, kTrackSteps> pitchLocks, probabilities, microtiming, holds;

    // 5. Parameter locks per track, step and slot; the value is stored before the row.
    AtomicArray<int, kTrackSteps * quav::kNumLockSlots> lockParam;
    AtomicArray<float, kTrackSteps * quav::kNumLockSlots> lockValue;

    // 6. LFOs, one array per field, indexed track × 3 + LFO.
    AtomicArray<int, kTrackLfos> lfoWave, lfoTrig, lfoDivision, lfoFollower;
    AtomicArray<bool, kTrackLfos> lfoSync, lfoOn;
    AtomicArray<float, kTrackLfos> lfoFreeRate, lfoStart, lfoFade;
    AtomicArray<float, kTrackLfos * quav::kLfoDesignPoints> lfoDesign;
    AtomicArray<int, kTrackLfos * quav::kLfoDestinations> lfoParam;
    AtomicArray<float, kTrackLfos * quav::kLfoDestinations> lfoDepthAmount;

    // 7. Automation lanes per track.
    AtomicArray<int, kTracks * quav::kNumLanes> laneParam;
    AtomicArray<float, kTracks * quav::kNumLanes * quav::kLaneCells> laneValues;

    // 8. Per-track sample and slices. TrackSample records, missingSamplePath and role are
    //    guarded by sampleLock.
    std::array<quav::TrackSample, kTracks> trackSamples;
    std::array<juce::String, kTracks> missingSamplePath;
    AtomicArray<float, kTracks * quav::kMaxSlices> slicePitch;

    // 9. Instrument-wide saved fields.
    std::atomic<int> sequencerTrack { 0 };
    std::atomic<float> quantize { 0.0f };
    std::atomic<double> standaloneBpm { 120.0 };
    std::atomic<int> midiOutDevice { 0 };
    AtomicArray<int, quav::kLearnTableSize> midiLearn;

    // Master section: each FxSettings field as one atomic.
    std::atomic<bool> echoSync { true }, echoPingPong { true }, spaceFreeze { false };
    std::atomic<int> echoDivision { 4 }, echoType { 0 }, spaceType { 0 };
    std::atomic<float> echoTimeMs { 350.0f }, echoFeedback { 0.4f }, echoTone { 0.6f }, echoWow { 0.25f },
        echoLevel { 0.8f }, spaceSize { 0.55f }, spaceDecay { 0.35f }, spaceDamp { 0.4f }, spacePredelay { 0.1f },
        spaceLevel { 0.8f }, masterGlue { 0.0f }, masterTape { 0.0f }, masterTilt { 0.5f }, masterVolume { 1.0f },
        masterTranspose { 0.0f };
    AtomicArray<float, quav::kEqValues> masterEq;
    AtomicArray<int, quav::kInsertSlots> masterFxType;
    AtomicArray<bool, quav::kInsertSlots> masterFxOn;
    AtomicArray<float, quav::kMasterFxValues> masterFx;
    AtomicArray<bool, quav::kMasterModules> masterModuleOn;

    std::array<quav::Scene, quav::kNumScenes> scenes;
    AtomicArray<int, quav::kNumSongEntries> songScene, songCycles;
    AtomicArray<bool, quav::kNumSongEntries> songMorph;
    std::atomic<int> songEntryCount { 0 };
    std::atomic<bool> songLoop { false };
    AtomicArray<int, quav::kNumArcs> arcLength, arcType;

    // Pool slot 1..64 lives at index 0..63; guarded by sampleLock.
    std::array<std::shared_ptr<const quav::PoolSample>, quav::kNumPoolSlots> pool;

    // XY pads under xyPadLock; their text under xyTextLock.
    std::array<quav::XyPad, quav::kNumXyPads> xyPads;
    juce::String xyPadsText;

    AtomicArray<int, quav::kNumLanes> globalLaneParam, globalLaneLength;
    AtomicArray<float, quav::kNumLanes * quav::kLaneCells> globalLaneValues;

    //==============================================================================
    // Run-time state (never saved).
    std::atomic<double> sampleRate { quav::kFallbackSampleRate };
    int blockCapacity = 0;

    // Transport and clock.
    std::atomic<bool> playing { false }, resetOnStart { false }, ownClockRunning { false },
        transportRunning { false }, hostDrivesTransport { false }, recording { false },
        steppingThisBlock { false }, wasPlaying { false }, restartAtPosition { false }, fillActive { false };
    std::atomic<double> ownClockPpq { 0.0 }, currentBpm { 120.0 }, transportPosSteps { 0.0 },
        samplesPerStep { 5512.5 }, lastPpq { -1.0 }, songOriginStep { 0.0 }, songRestartStep { -1.0 };
    std::atomic<int> globalStep { -1 };
    int lastGlobalStep = -1;
    AtomicArray<int, kTracks> currentStepPerTrack, lastStepPerTrack, trackStepOffset, pendingSequenceLength;
    AtomicArray<bool, kTracks> onceDone, lastConditionResult;
    AtomicArray<int64_t, kTracks> firstCycleIndex;
    std::atomic<uint32_t> renderRandom { quav::kRenderRandomSeed };
    AtomicArray<int, kTracks> mapPoolSlot;
    AtomicArray<uint64_t, kTracks> mapPoolStepsWritten;

    // Song and scene playback.
    std::atomic<bool> songListPlaying { false }, songPlaying { false }, songEntryStarted { false },
        morphOn { false }, songFinished { false };
    std::atomic<int> songCurrentEntry { -1 }, songEntryIndex { -1 }, morphFromScene { 0 }, morphToScene { 1 },
        morphCycles { 1 }, currentScene { -1 }, sceneChangeCounter { 0 };
    std::atomic<double> songEntryStartBeat { -1.0 }, songLoopBeats { 0.0 };
    std::atomic<float> songProgress { 0.0f };

    // SONG REC take: the list and take state under songRecordLock.
    std::atomic<bool> songRecording { false };
    std::vector<quav::SongTakeEvent> songTake;
    int songTakeScene = -1;
    bool songTakeRunning = false;
    double songTakePosition = 0.0;
    double songTakeLastTick = 0.0;
    std::atomic<int> songChangeCounter { 0 };

    // Live MIDI input, learning and the control surface.
    std::atomic<bool> sustainHeld { false };
    std::atomic<float> pitchBendValue { 0.0f };
    std::atomic<int> pitchBendTrack { -1 }, lastRecalledSceneByPC { -1 }, sceneRecallCounter { 0 },
        pendingStepAudition { -1 };
    AtomicArray<int, kTracks> liveHeldNote, pedalHeldNote, recHeldStep;
    AtomicArray<double, kTracks> holdStartStep;
    std::atomic<bool> learnArmed { false };
    std::atomic<int> learnTrack { 0 }, learnTarget { -1 };
    AtomicArray<int, 4> learnResult;
    AtomicArray<int, quav::kLearnTableSize> controllerMap;
    std::atomic<int> controllerTemplate { 1 }, controllerMapCounter { 1 };
    std::atomic<bool> motionToTrace { true };

    // Lane run-time fields.
    AtomicArray<uint64_t, kTracks> trackLaneMask, heldTrackParams;
    std::atomic<uint64_t> globalLaneMask { 0 }, heldGlobalParams { 0 };
    std::atomic<int> trackLaneLastCell { -1 }, globalLaneLastCell { -1 };
    std::atomic<float> trackLaneLastValue { 0.0f }, globalLaneLastValue { 0.0f };
    std::atomic<bool> lastBlockRan { false };
    std::atomic<double> lastBlockStep { 0.0 }, lastBlockTimeMs { 0.0 }, lastBlockSamplesPerStep { 5512.5 };

    // Counters the editor polls. `loadGeneration` rises only when a whole state is loaded;
    // `stateChangeCounter` also on scene recalls, so the two tell a load from a recall.
    std::atomic<int> stateChangeCounter { 0 }, loadGeneration { 0 };
    AtomicArray<int, kTracks> activePoolSlot, triggerCount, stepHitCount;
    std::atomic<int> sliceTriggerCount { 0 };

    // Meters and analyser.
    std::atomic<float> masterPeakL { 0.0f }, masterPeakR { 0.0f }, cpuLoad { 0.0f }, cpuPeak { 0.0f },
        inputPeakL { 0.0f }, inputPeakR { 0.0f };
    AtomicArray<float, kTracks> trackPeak;
    std::atomic<int> inputSamplesCaptured { 0 };
    AtomicArray<float, quav::kAnalyserRingSize> analyserRing;
    std::atomic<int> analyserWrite { 0 }, analyserTrack { -2 };

    std::atomic<bool> reuseLoadedSamples { false };

    //==============================================================================
    // Buffers owned for the processor's life; sized by the constructor and prepareToPlay.
    juce::AudioBuffer<float> inputScratch; // under sampleInLock
    juce::AudioBuffer<float> recordBuffer; // under sampleInLock
    double recordRate = quav::kFallbackSampleRate;
    int recordState = 0;
    float recordThresholdDb = -40.0f;
    juce::MidiBuffer midiOutBuffer;
    int midiOutPendingCount = 0;
    std::array<int, kTracks * quav::kMidiNumbers> midiOutLastCc {};
    std::array<int, kTracks> midiOutLastMute {};
    juce::AudioBuffer<float> echoSendBus, spaceSendBus, fxWorkBuffer;
    std::vector<float> combLines; // 16 tracks × 2 lines × 96000
    std::array<int, kTracks * 2> combWrite {};
    std::array<float, kTracks * quav::kTrackModules> trackModuleFade {};
    std::array<float, quav::kMasterModules> masterModuleFade {};
    float moduleFadeStep = 1.0f;
    std::array<int, kTracks * quav::kInsertSlots> lastInsertType {};
    std::array<double, kTracks> cutoffLfoPhase {};

    juce::AudioFormatManager formatManager;

    // The fixed controller assignments (channel 1, CC 5..20 → track levels).
    juce::SpinLock ccMappingLock;
    std::vector<quav::CcMapping> ccMappings;
    juce::SpinLock previewLock;

    // Host parameters: the framework base owns the objects.
    std::vector<QuavHostParameter*> hostParameters;
    std::array<std::array<QuavHostParameter*, quav::kHostTableCols>, quav::kHostTableRows> hostParameterTable {};

    //==============================================================================
    // The re-stretch worker ("QUAV warp"), created once by the first prepareToPlay.
    class WarpWorker : public juce::Thread
    {
    public:
        explicit WarpWorker (QUAVAudioProcessor& owner);
        void run() override;
        std::atomic<bool> stopFlag { false };

    private:
        QUAVAudioProcessor& processor;
    };

    // The XY pads' 16 ms drive timer; runs on the message thread even with the editor closed.
    class XyDriveClock : public juce::Timer
    {
    public:
        ~XyDriveClock() override;
        void timerCallback() override;
        std::function<void()> drive;
    };

    // The six locks, created in this order. The warp lock is taken before the sample
    // lock; the XY text lock is released before the XY pad lock is taken.
    juce::CriticalSection sampleLock;
    juce::CriticalSection songRecordLock;
    juce::CriticalSection sampleInLock;
    juce::CriticalSection xyTextLock;
    juce::CriticalSection xyPadLock;
    XyDriveClock xyDriveClock;
    juce::CriticalSection warpLock;
    std::array<juce::String, kTracks> warpBeatsSample; // under warpLock
    std::unique_ptr<WarpWorker> warpWorker;

private:
    static BusesProperties makeBusesProperties();
    void setPowerOnState();
    void fillDefaultCcMappings();
    void prepareInputBuffers (double rate, int maximumBlock);
    void prepareSoundEngine (double rate);

    // The track's role text; a juce::String copy is not safe against a concurrent write.
    std::array<juce::String, kTracks> role;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QUAVAudioProcessor)
};

#pragma once

#include "processor/ParamTables.h"
#include "processor/QuavConstants.h"
#include "processor/SettingsRecords.h"
#include "processor/StateRecords.h"
#include "processor/TrackModes.h"
#include "processor/TrackRollParts.h"
#include "processor/dsp/EqDesigner.h"
#include "processor/dsp/InsertFx.h"
#include "processor/dsp/InsertSlots.h"
#include "processor/dsp/MasterChain.h"
#include "processor/dsp/TrackFilter.h"
#include "processor/host/ControllerMap.h"
#include "processor/host/DeferredInputs.h"
#include "processor/host/MidiOutProfiles.h"
#include "processor/host/PlayQueue.h"
#include "processor/host/QuavHostParameter.h"
#include "processor/render/Voices.h"
#include "processor/samples/SampleInRecorder.h"
#include "processor/samples/TrackSample.h"
#include "processor/samples/WarpRequest.h"
#include "processor/sequencer/SceneStore.h"
#include "processor/sequencer/StepEvents.h"
#include "project/ProjectIdentity.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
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
    // The sixteen scenes are the programs, so a host's program change (VST3 has no MIDI
    // event for one: the host sets the program parameter instead) recalls a scene as a MIDI
    // program change does. Named by letter; a program's content lives in the scene.
    int getNumPrograms() override { return quav::kNumScenes; }
    // Any thread: the lit scene, 0 when none is lit.
    int getCurrentProgram() override;
    // Any thread, the audio thread included: parks program change p for the render, which
    // takes it at its next block's start as a MIDI program change, unless p is by then the
    // lit scene. Lock- and allocation-free.
    void setCurrentProgram (int program) override;
    const juce::String getProgramName (int program) override;
    // A program's name is its scene's letter.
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
    // Fills trackParamFields (constructor).
    void locateTrackParamFields() noexcept;
    void setTrackCutoff (int track, float hertz) noexcept;
    float getGlobalParam (int row) const noexcept;
    void setGlobalParam (int row, float value) noexcept;
    float cutoffLimit() const noexcept;

    // Whole-unit records. The LFO pair is lock- and allocation-free (audio thread too);
    // setFxSettings creates effect engines on any thread but the audio thread.
    FxSettings getFxSettings() const noexcept;
    void setFxSettings (const FxSettings& settings);
    // Any thread but the audio thread: gives a master insert slot (0, 1) the engine that the requested,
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
    // The scene whose pad is lit: the live tracks belong to it, and leaving it stores them
    // into it (-1: none). Kept here rather than in the panel, so a panel opened again or a
    // state read back leaves the same scene lit. The message thread writes it, and the audio
    // thread when the song or a program change recalls a scene.
    std::atomic<int> selectedScene { -1 };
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

    // Written on the message thread, recalled and morphed on the audio thread (see SceneStore).
    quav::SceneStore scenes;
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
    // A MORPH part's pull towards the next part's scene: each track's volume and swing there,
    // and how far the part has come (0..1). An overlay on what the render plays, never written
    // into the live tracks, so no store of a scene takes it.
    AtomicArray<float, kTracks> morphVolumeTarget, morphSwingTarget;
    std::atomic<float> morphMix { 0.0f };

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
    // Per keyboard note: the track its note-on played, −1 none; its note-off releases that one.
    quav::FilledAtomicArray<int, quav::kMidiNumbers> keyNoteTrack { -1 };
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
    // XY pad holds keep a mask pair of their own, so a knob released while a pad still holds
    // the same row (or the other way round) never drops the other hand's hold.
    AtomicArray<uint64_t, kTracks> heldByXyTrackParams;
    std::atomic<uint64_t> heldByXyGlobalParams { 0 };
    // Rows held by any hand (knob or XY pad); the render reads only these.
    uint64_t heldTrackMask (int track) const noexcept
    {
        if (track < 0 || track >= kTracks)
            return 0;
        const auto t = static_cast<size_t> (track);
        return heldTrackParams[t].load (std::memory_order_relaxed) | heldByXyTrackParams[t].load (std::memory_order_relaxed);
    }
    uint64_t heldGlobalMask() const noexcept
    {
        return heldGlobalParams.load (std::memory_order_relaxed) | heldByXyGlobalParams.load (std::memory_order_relaxed);
    }
    // Per lane (track lanes track × 16 + lane): the cell and value the previous recorded
    // value wrote, −1 none. Atomics: a knob on the message thread and a learned controller
    // on the audio thread may record into the same lane.
    quav::FilledAtomicArray<int, kTracks * quav::kNumLanes> trackLaneLastCell { -1 };
    quav::FilledAtomicArray<float, kTracks * quav::kNumLanes> trackLaneLastValue { 0.0f };
    quav::FilledAtomicArray<int, quav::kNumLanes> globalLaneLastCell { -1 };
    quav::FilledAtomicArray<float, quav::kNumLanes> globalLaneLastValue { 0.0f };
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
    // The same master peaks again, for the mixer: each reader takes its own pair by
    // exchange, so the main view's meter and the mixer's never steal peaks from each other.
    std::atomic<float> mixerPeakL { 0.0f }, mixerPeakR { 0.0f };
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
    std::atomic<int> recordState { quav::recordIdle }; // SAMPLE IN: a RecordState
    std::atomic<float> recordThresholdDb { -40.0f }; // ON SOUND threshold, −70..0 dB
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

    juce::AudioFormatManager formatManager;

    // The fixed controller assignments (channel 1, CC 5..20 → track levels).
    juce::SpinLock ccMappingLock;
    std::vector<quav::CcMapping> ccMappings;
    juce::SpinLock previewLock;

    // Host parameters: the framework base owns the objects.
    std::vector<QuavHostParameter*> hostParameters;
    std::array<std::array<QuavHostParameter*, quav::kHostTableCols>, quav::kHostTableRows> hostParameterTable {};
    // Passes of applyPendingHostValues running now, on any thread.
    std::atomic<int> hostValuePassesRunning { 0 };

    //==============================================================================
    // The re-stretch worker ("QUAV warp"), created once by the first prepareToPlay.
    class WarpWorker : public juce::Thread
    {
    public:
        explicit WarpWorker (QUAVAudioProcessor& owner);
        void run() override;
        // Set by the processor's destructor before it stops the thread; a running render
        // sees it between pieces and every 32nd grain and drops its result.
        std::atomic<bool> stopRequested { false };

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

    // Keeps a whole-state load and a whole-state save of this instance one at a time: a
    // host that saves on one thread while it loads on another would otherwise get one
    // state's parameters with the other's scenes. Taken first, before any lock above, and
    // never on the audio thread (which neither loads nor saves). Re-entrant: a load writes
    // the state it replaces, in case it must be put back.
    mutable juce::CriticalSection wholeStateLock;
    std::unique_ptr<WarpWorker> warpWorker;

    //==============================================================================
    // Samples, pool, slices and step data
    //
    // Unless noted, these run on the message thread or on the thread that restores a
    // state. Decoding runs on the caller's thread outside every lock; the sample lock is
    // held only to look at records and swap results in, and old audio is freed after it
    // is left.
    using PoolSample = quav::PoolSample;
    using StepLock = quav::StepLock;

    // Track samples. The file is decoded before the track is touched: a refused load (bad
    // track, empty path, no regular file) and a file that decodes into nothing both return
    // false and leave the track exactly as it was; loadTrackSampleFile tells them apart.
    bool loadTrackSample (int track, const juce::String& path);
    quav::SampleLoadResult loadTrackSampleFile (int track, const juce::String& path);
    // Puts decoded audio on the track as its loaded sample (path, audio, markers); the
    // window goes to 0..1 and slices are laid out again, as after a load. The audio the
    // track held is released into `releasedAudio`.
    void putTrackAudio (int track, quav::TrackAudio&& audio);
    // Samples the tracks let go of, for state rewrites that name them again (undo, redo).
    quav::ReleasedTrackAudio releasedAudio;
    // Unloads the track's sample; a live track also drops its kept-aside sample and leaves
    // live input.
    void clearTrackSample (int track);
    // Any thread, the audio thread included (transport stop): a short sample-lock section.
    void stopAllVoices() noexcept;
    // One value 0..1 per column (columns at least 1) of the track's audio, or of pool slot
    // 1..64 when it is occupied. Scans in chunks, taking the sample lock per chunk.
    std::vector<float> getWaveformPeaks (int track, int columns, int poolSlotNumber = 0);
    float getQuavStart (int track) const;
    float getQuavEnd (int track) const;
    void setQuavStart (int track, float value);
    void setQuavEnd (int track, float value);
    void setQuavWindow (int track, float a, float b);
    // The sample a track holds: its path, and whether that file has gone since the audio
    // was decoded (the track then plays it from memory). Empty for a track with no sample.
    struct TrackSampleFile
    {
        juce::String path;
        bool gone = false;
    };
    TrackSampleFile getTrackSampleFile (int track) const;
    juce::String getTrackSampleName (int track) const;
    juce::String getTrackSamplePath (int track) const;
    bool isTrackSampleFileGone (int track) const;
    bool hasTrackSample (int track) const;
    juce::String getMissingSampleName (int track) const;
    // The number of frames of the track's audio (the live ring while live input is on).
    int getTrackSampleFrames (int track) const;

    // Live input: 0 OFF, 1 THRU, 2 GATE (clamped). The ring is allocated here, off the
    // audio thread; a failed allocation leaves the track as it was.
    void setTrackLiveMode (int track, int mode);
    // Input channels live input can play. The standalone shell sets `deviceInputCounter` to
    // count the open audio device's active inputs, since its "Sample In" bus reports two
    // channels even when no input device is open; elsewhere the bus layout counts.
    int liveInputChannelCount() const;
    std::function<int()> deviceInputCounter;
    // Audio thread, once per block before the voices: writes the block's captured input
    // (`capturedFrames` of `input`, silence after them) into the ring of every live track.
    // Only tries the sample lock and skips the block when it is taken; never allocates.
    void writeLiveInput (const juce::AudioBuffer<float>& input, int capturedFrames, int numFrames) noexcept;

    // Pool slots 1..64. A slot lets go of a sample only after detaching every voice that
    // plays it, and the sample is released after the sample lock is left.
    std::shared_ptr<const PoolSample> decodePoolSample (const juce::String& path);
    bool loadPoolSlot (int slot, const juce::String& path);
    int getOrLoadPoolSlot (const juce::String& path);
    int countUsedPoolSlots() const;
    void clearPoolSlot (int slot);
    juce::String getPoolSlotName (int slot) const;
    // The slot's sample, shared (null for an empty or out-of-range slot).
    std::shared_ptr<const PoolSample> getPoolSample (int slot) const;

    // Browser preview: the first 30 s of a file, armed at once. `copy` receives the decoded
    // audio and `rateOut` the file's rate when given.
    bool loadPreviewSample (const juce::String& path, juce::AudioBuffer<float>* copy = nullptr,
                            double* rateOut = nullptr);
    // Ends the preview with a 5 ms fade.
    void stopPreview();
    // Audio thread, once per block after the tracks: adds the preview into the first two
    // channels of `output` (the main bus). Only tries the preview lock; never allocates.
    void renderPreview (juce::AudioBuffer<float>& output, int startSample, int numSamples) noexcept;
    std::atomic<bool> previewArmed { false };
    std::atomic<float> previewVolume { 0.8f };
    std::unique_ptr<quav::PreviewRecord> preview; // under previewLock

    // Slices. rebuildSlices and convertToFreeSlices expect the caller to hold sampleLock;
    // the others take it.
    void rebuildSlices (int track, bool remap);
    void convertToFreeSlices (int track);
    int getSliceCount (int track) const;
    std::vector<float> getSliceStarts (int track) const;
    void setSliceMode (int track, int mode);
    void setEvenSliceCount (int track, int count);
    int addFreeSlice (int track, float position);
    float moveSlice (int track, int slice, float position);
    bool hasEditedSlices (int track) const;
    void clearSlicePitches (int track) noexcept;

    // Step data. The lock pair is lock- and allocation-free (audio thread too).
    bool setStepLock (int track, int step, int row, float value) noexcept;
    bool getStepLock (int track, int step, int row, float& valueOut) const noexcept;
    StepLock getStepLockSlot (int track, int step, int slot) const noexcept;
    void clearStepLocks (int track, int step) noexcept;
    // Frees the one slot of the step that locks `row`; false when none does.
    bool clearStepLock (int track, int step, int row) noexcept;
    void setSequenceLength (int track, int length) noexcept;
    void rotatePattern (int track, int direction) noexcept;

    // Play position the editor draws per track, 0..1 of the played buffer; −1 = silent.
    AtomicArray<float, kTracks> playheadDisplay;

    // Voice resets used by the sample operations; the caller holds sampleLock.
    // Main voice off, no ratchet repeats, all tails off.
    void silenceTrackVoicesLocked (int track) noexcept;
    // Silenced, position 0 and the slice region off: the voice knows nothing of old audio.
    void resetTrackVoicesLocked (int track) noexcept;
    // The main voice plays the live ring at `ringRate` from now on.
    void startLiveVoiceLocked (int track, double ringRate) noexcept;
    // Back to the track's own sample, main voice off.
    void endLiveVoiceLocked (int track) noexcept;
    // Every main and tail voice that plays `audio` stops and forgets it.
    void detachVoicesLocked (const juce::AudioBuffer<float>* audio) noexcept;

    // Peaks of each track's last scan, keyed by its audio generation; never kept for a
    // live ring, whose content changes every block. Guarded by peakCacheLock.
    struct PeakCache
    {
        bool valid = false;
        uint64_t generation = 0;
        int columns = 0;
        std::vector<float> peaks;
    };
    std::array<PeakCache, kTracks> peakCache;
    juce::CriticalSection peakCacheLock;

    //==============================================================================
    // Render: transport and clock, voices, hits
    //
    // Audio thread unless a comment says otherwise. The render waits only for the sample
    // lock, and only for short sections (each voice range, the start or end of a hit).

    // One block: host values, transport, step events, voices, master chain, MIDI OUT. On
    // return the MIDI buffer holds only the instrument's own messages due in this block.
    void renderBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    // Any thread: a quarter of the longest track length that holds a step.
    double getLoopLengthBeats() const noexcept;
    // Any thread: starts one song entry; the render anchors it at its next block.
    void startSongEntry (int fromScene, int toScene, int cycles, bool morph) noexcept;
    // Queues one MIDI OUT message at a sample offset of the current block (later offsets
    // wait for their block); false when the 512-entry list is full.
    bool queueMidiOut (int offset, int status, int data1, int data2) noexcept;

    // The parts of one block, in their order.
    enum class TransportState { stopped, playingWithoutPosition, stepping };
    TransportState runTransport (int numSamples, double rate, quav::TransportPosition& position, bool& playedBefore);
    void advanceSongEntry (double ppq, double posSteps, double blockSteps) noexcept;
    void runStoppedPath (bool playedBefore);
    void clearRatchetRepeats();

    // Voices: renders samples [startSample, endSample) of all sixteen chains, adding into
    // the buffer; holds the sample lock for the range.
    void renderVoices (juce::AudioBuffer<float>& buffer, int startSample, int endSample);
    // Caller holds the sample lock (renderVoices does).
    void updateVoiceParameters (int track, quav::VoiceParams& params, bool audible) noexcept;
    // Preparation call: gives every envelope the rate and the stored times.
    void prepareVoices (double rate);

    // Hits. Any thread: on the audio thread the hit starts at once; any other thread (the
    // editor auditions from the message thread) posts it on the play queue, and the render
    // starts it before the voices of its next block. Tracks outside 0..15 are ignored.
    void triggerTrack (int track, float velocity, float accent);
    void triggerSlice (int track, int slice, float velocity, float accent, bool reverseHit, float gap);
    // Audio thread (the render, or a thread that renders for it): starts the hit now, under
    // the sample lock.
    void startTrackHit (int track, float velocity, float accent) noexcept;
    void startSliceHit (int track, int slice, float velocity, float accent, bool reverseHit, float gap) noexcept;
    // Posts the hit when called off the audio thread (true); false on the audio thread.
    bool postHit (int track, int slice, float velocity, float accent, bool reverseHit, float gap) noexcept;
    // Ends a held gate: the voice fades over max(A.RELEASE, 5 ms); takes the sample lock.
    void releaseTrackVoice (int track);
    // The caller holds the sample lock for these four.
    int getActivePoolSlot (int track) const noexcept;
    int moveVoiceToTail (int track, bool force) noexcept;
    void fadeOutTrackVoice (int track) noexcept;
    void chokeOtherTracks (int track) noexcept;
    // Opens the track's set-up voice: envelopes from the modulated rows, play head, count.
    void startTrackVoice (int track, float playheadStart) noexcept;

    // The sounding value of a track row: hand, step lock, lane, then the LFO offset.
    // Any thread; reads only atomics.
    float getModulatedTrackParam (int track, int row) const noexcept;
    // The same without the LFO offset.
    float getBaseTrackParam (int track, int row) const noexcept;
    // Draws the next uniform number 0..1 from the render's generator; safe from any thread.
    float nextRenderRandom() noexcept;

    // Step events (the step window, auditions, releases) and starting them.
    void collectStepEvents (double posSteps, double blockSteps, int numSamples) noexcept;
    // Fires global step k (the track's step s) at a sample of the block, when it plays.
    void fireStep (int track, int64_t k, int step, int offset) noexcept;
    void addStepAudition (int numSamples) noexcept;
    void addScheduledReleases (int numSamples) noexcept;
    bool addStepEvent (const quav::StepEvent& event) noexcept;
    void startStepEvent (const quav::StepEvent& event) noexcept;
    // When step t's hit k falls (k plus swing and micro-timing, in steps).
    double stepEventTime (int track, int64_t k, int step) const noexcept;
    // Conditions and probability of a pattern step that is on.
    bool stepPasses (int track, int step, int64_t k) noexcept;
    // The slice a step event plays, with its reverse and gap.
    void chooseEventSlice (const quav::StepEvent& event, int& slice, bool& reverse, float& gap) noexcept;
    // Chord notes after a whole-window hit.
    void playChordNotes (const quav::StepEvent& event, float velocity, float gain) noexcept;

    // Audio thread, once per sample a track renders: advances its cutoff LFO and, with the
    // filter on, computes the sample's setup from the modulated CUTOFF, RESO, F.ENV AMT,
    // DRIVE, the filter envelope level and the stored kind and cutoff LFO. The setup stays
    // valid until the track's next call.
    const quav::TrackFilterSetup& prepareTrackFilter (int track, const quav::VoiceParams& params, float fenv,
                                                      bool filterEnabled) noexcept;
    // Audio thread: one sample of one channel (0, 1) through the track filter.
    float processTrackFilter (int track, int channel, const quav::TrackFilterSetup& setup, float sample) noexcept;
    void resetInsertFx (int slotIndex) noexcept;
    void processInsertFx (int slotIndex, float& left, float& right, int type, float a, float b, float mix,
                          double samplesPerBeat) noexcept;
    void setInsertSpaceValues (int track, float preMs, float lowDb, float highDb) noexcept;

    // The LFO clocks, lanes and scene morph as the block render calls them.
    void startLfoBlock (int numSamples, const quav::TransportPosition& position, bool stepping) noexcept;
    void applyLfos (int track, int sampleOffset) noexcept;
    void retriggerLfos (int track, int sampleOffset) noexcept;
    void syncAuditionLfos (int track, int step) noexcept;
    void finishLfoBlock (int numSamples) noexcept;
    float getTrackLaneValue (int track, int row, double position) const noexcept;
    // Audio thread: the MORPH overlay towards `toScene` at `progress`.
    void morphSceneMix (int toScene, float progress) noexcept;
    // Any thread: a track's volume or swing as the song plays it, `value` pulled towards the
    // next part's while a MORPH part runs; other rows and other times give `value`. Read for
    // every voice in every block: outside a MORPH part one load decides, inline.
    float songMorphed (int track, int row, float value) const noexcept
    {
        return morphMix.load (std::memory_order_relaxed) > 0.0f ? morphedTowardsNextPart (track, row, value) : value;
    }
    float morphedTowardsNextPart (int track, int row, float value) const noexcept;
    bool isSceneSlotUsed (int scene) const noexcept;
    // Caller holds the sample lock: the re-stretched audio when it still fits the track.
    const juce::AudioBuffer<float>* validWarpedAudio (int track) const noexcept;

    // Block state.
    std::array<quav::StepEvent, quav::kMaxStepEventsPerBlock> stepEvents {};
    int stepEventCount = 0;
    std::array<quav::MidiOutMessage, quav::kMaxMidiOutPending> midiOutPending {};
    std::array<quav::DeferredStep, kTracks> deferredSteps {};
    int64_t blockStartSample = 0;
    double echoTempo = 120.0;
    int renderBlockLength = 0;
    int mainChannelCount = 0;
    int sendValidLength = 0;
    std::array<int, kTracks> trackOutLeft = quav::filledArray<int, kTracks> (-1);
    std::array<int, kTracks> trackOutRight = quav::filledArray<int, kTracks> (-1);

    // Step clock per track (audio thread).
    std::array<int, kTracks> triggerSerial {};
    std::array<int64_t, kTracks> releaseAt = quav::filledArray<int64_t, kTracks> (-1);
    std::array<int, kTracks> auditionStep = quav::filledArray<int, kTracks> (-1);

    // Shared with auditions from the message thread, so relaxed atomics: the step locks of
    // the sounding hit (NaN none) and the summed LFO offsets, per track × TrackParam.
    quav::FilledAtomicArray<float, kTracks * quav::kNumTrackParams> stepLockNow {
        std::numeric_limits<float>::quiet_NaN()
    };
    quav::FilledAtomicArray<float, kTracks * quav::kNumTrackParams> lfoOffset { 0.0f };
    // Per track × TrackParam: the atomic the row is stored in (null for the rows that only
    // modulate), set once in the constructor; the render reads forty-odd rows per track and
    // control period through it.
    std::array<std::atomic<float>*, kTracks * quav::kNumTrackParams> trackParamFields {};
    // Per track: every lfoOffset of the track holds 0 (lets idle LFOs skip their stores).
    quav::FilledAtomicArray<bool, kTracks> lfoOffsetsZero { true };
    // Audio thread: per track, the rows whose lfoOffset the LFOs last stored as non-zero.
    std::array<uint64_t, kTracks> lfoRowsMoving {};
    quav::FilledAtomicArray<double, kTracks> lanePosition { -1.0 };

    // Voice run-time state beside the records.
    std::array<float, kTracks> followLevel {}, trackLevel {};
    std::array<int, kTracks> insertTailSamples {};
    quav::FilledAtomicArray<float, kTracks * quav::kGrainsPerTrack> grainDisplayPos { -1.0f };
    quav::FilledAtomicArray<float, kTracks * quav::kGrainsPerTrack> grainDisplayWindow { 0.0f };
    quav::FilledAtomicArray<float, kTracks> scrubPosition { -1.0f };
    std::array<double, kTracks> scrubVelocity {};
    juce::Random voiceRandom;

    // Pool picks per hit (under the sample lock) and the slicer's follow fields.
    std::array<int, kTracks> poolHitSlot = quav::filledArray<int, kTracks> (-1);
    std::array<int, kTracks> poolCycleIndex {};
    std::atomic<int> lastTriggeredSlice { -1 }, lastTriggeredTrack { -1 };

    //==============================================================================
    // Host parameters, play queue, MIDI
    //
    // What the render calls runs on the audio thread: it never allocates and never waits.

    // Constructor only: the 272 host parameters in host order, then their current values.
    void createHostParameters();
    // Audio thread, first thing in every block, and takeParkedHostValues: applies each host
    // change still pending. A change is taken by one exchange of its `pending`, so it is
    // applied once, by the caller that took it.
    void applyPendingHostValues() noexcept;
    // Any thread but the audio thread, before the state is saved or replaced: the same pass,
    // then a wait for a render pass already under way to finish applying what it took (a
    // few hundred atomic steps; the render itself never waits). Afterwards the rows hold
    // every value the host set before the call.
    void takeParkedHostValues() noexcept;
    // Message thread (the 33 ms timer): tells the host about rows moved inside the
    // instrument. A row whose host change still waits for a block is left alone.
    void pushHostParameters();
    // The parameter of a track row (track 0..15) or a master row (track −1 or 16); null
    // where the row has none.
    QuavHostParameter* findHostParameter (int track, int row) const noexcept;
    // Message thread: a knob drag or XY pad starts and ends a host change gesture.
    void beginHostGesture (int track, int row);
    void endHostGesture (int track, int row);

    // Play queue. Message thread: one push each; a full queue drops the event silently.
    void queueLiveNote (int note, float velocity) noexcept;
    void queueTrackTrigger (int track, float velocity) noexcept;
    void queuePoolTrigger (int track, int poolSlot, float velocity) noexcept;
    void queueChordTrigger (int track, int semitones, int chordType, float velocity) noexcept;
    void queueTrackRelease (int track) noexcept;
    // Audio thread, once per block after the MIDI input: plays every waiting event in order.
    void playQueuedEvents() noexcept;
    void handlePlayQueueEvent (const quav::PlayQueueEvent& event) noexcept;
    // Ends the hold a live note or chord pad is recording into its step.
    void closeRecordedHold (int track) noexcept;
    quav::PlayQueue playQueue;
    // 1: notes from 48 play the selected track chromatically; else they play its slices.
    std::atomic<int> keyboardMode { 0 };

    // Scrub and warp settings (message thread).
    void scrubTrack (int track, float position);
    void setWarp (int track, int mode);
    void setWarpBeats (int track, float beats);
    // Beats in the track's sample: from a tempo in its name, else the likeliest bar count.
    float estimateSampleBeats (int track);

    // Control surface and MIDI learn (message thread).
    void forgetMidiLearn (int scope, int target);
    // The taught layout the map is built from; the editor keeps it in its settings.
    quav::ControllerLayout controllerLayout = quav::kDefaultControllerLayout;
    std::atomic<int> controllerBank { 0 }, controllerSelectRequest { -1 }, controllerTemplateRequest { -1 };

    // Live MIDI input (audio thread).
    void processMidiInput (const juce::MidiBuffer& midi) noexcept;
    void handleControlChange (int channel0, int number, int value, int sampleOffset) noexcept;
    // A controller 0 or 32 that is a program change's bank select: shown, nothing else.
    void showBankSelect (int channel0, int number, int value) noexcept;
    static constexpr int kMidiActivityBankSelect = 3;
    // What a controller does to the instrument once it is not a teach, learn or monitor
    // reading: a learned link, a mapped action, the sustain pedal or a fixed controller.
    void applyControlChange (int channel0, int number, int value, int sampleOffset) noexcept;
    // What the render could not make while a LiveTracksHold lived (the hold's owner writes
    // back the tracks it read before they came): controllers and recalls, kept in the order
    // they came and made, with the host values and the host's program set meanwhile, in
    // that order, at the first moment no hold lives (DeferredInputs.cpp). Audio thread
    // writes; allocates nothing.
    quav::DeferredInputs deferredInputs;
    // Set by the hold's owner while it takes from the journal at the hold's end.
    std::atomic<int> deferredInputsTaking { 0 };
    // The newest program change waiting in the journal (its stamp << 8 | scene + 1), 0 none.
    std::atomic<std::uint64_t> deferredProgram { 0 };
    // A recall that found the journal full while its owner took from it: made after it.
    std::atomic<int> deferredRecallOverflow { -1 };
    // Audio thread, where the render would write a controller or recall over a hold: keeps
    // it for later.
    void deferControlChange (int channel0, int number, int value) noexcept;
    void deferRecall (int sceneAndFlags) noexcept;
    // Makes what was kept, merged with the host values and the host's program by the order
    // they came. The render (at its block's start, `onRender`) makes all of it; the hold's
    // owner stops at the first controller, which only the render plays. The caller is the
    // only one taking: the render while it may write, the owner of the last hold at its end.
    void replayDeferredInputs (bool onRender) noexcept;
    // Audio thread, at a block's start: the parked recall, then the replay, unless a hold lives.
    void takeDeferredInputs() noexcept;
    // The last hold's end, on its owner's thread.
    void takeDeferredInputsAtHoldEnd() noexcept;
    // The stamp of the first input still kept (journal or host program), kNoInputStamp none.
    std::uint64_t firstDeferredStamp() const noexcept;
    // Audio thread: a host program was set for this block (since the last block began).
    std::uint64_t lastBlockStamp = 0;
    bool hostProgramThisBlock = false;
    void handleLiveNoteOn (int note, float velocity, int sampleOffset) noexcept;
    void handleLiveNoteOff (int note) noexcept;
    void learnControllerLink (int channel0, int number) noexcept;
    // While recording: the nearest step of a played note gets its timing, accent and
    // velocity; returns that step, or −1 when not recording.
    int recordPlayedStep (int track, int sampleOffset, float velocity) noexcept;
    void applyControllerMapAction (int code, int value, float x, double positionSteps) noexcept;
    // A controller value x (0..1) set on a row, and written as motion while recording.
    void applyControllerToTrack (int track, int row, float x, double positionSteps) noexcept;
    void applyControllerToGlobal (int row, float x, double positionSteps) noexcept;
    void handleSustainPedal (bool down) noexcept;
    void applyFixedControllers (int channel, int number, float x) noexcept;
    // Any thread: one of the switches 200..228 that MIDI learn can link (per-track codes
    // act on the track clamped to 0..15; 218, 219 and unknown codes do nothing).
    void setSwitchTarget (int track, int code, bool value) noexcept;
    bool getSwitchTarget (int track, int code) const noexcept;
    std::atomic<bool>* switchTargetField (int track, int code) noexcept;
    void setPlaying (bool shouldPlay) noexcept;
    // A program change's recall: false for a scene that is out of range or unused, or
    // parked (made and announced later).
    bool recallSceneFromMidi (int scene) noexcept;
    // Audio thread: what MIDI program change p does (recall, light, count), whoever sent it.
    void takeProgramChange (int program) noexcept;
    // The program a host set since it was last taken (setCurrentProgram): its stamp << 8 |
    // program + 1, 0 none. Taken by the replay of deferred inputs when no hold lives, in the
    // order it came; a state read drops one the host set before it.
    std::atomic<std::uint64_t> parkedHostProgram { 0 };
    // Part of the replay: the parked program, unless it is the one QUAV reports as playing.
    // False when it could not be made now (it is parked again).
    bool takeParkedProgram() noexcept;
    // Message thread: the lit scene the host was last told is the current program.
    int litSceneToldToHost = -1;
    void tellHostOfLitScene();
    std::atomic<bool> teachArmed { false };
    std::atomic<int> teachCapture { 0 }, midiMonitorMessage { 0 }, midiMonitorCount { 0 }, midiActivityKind { 0 },
        midiActionCount { 0 };
    std::array<uint8_t, quav::kLearnTableSize> ccLastValue {}; // audio thread only

    // MIDI OUT (audio thread), into midiOutPending through queueMidiOut.
    // Block start, every block: after a profile change every value is sent afresh; then
    // each device track's changed controllers.
    void sendMidiOutBlockStart() noexcept;
    void sendTrackControllers (int track, int sampleOffset, double positionSteps) noexcept;
    // The notes (and first the controllers) of one hit, by the chosen profile. A note-on
    // is queued only together with its note-off.
    void sendHitMidiNotes (const quav::StepEvent& event) noexcept;
    // Preparation call: empties the pending list but keeps its note-offs, due at the start
    // of the next block, so no note is left sounding on the outside device.
    void keepOnlyPendingNoteOffs() noexcept;
    // Block end: hands the due messages to the host's buffer without allocating (see MidiOut.cpp).
    void flushMidiOut (juce::MidiBuffer& hostMidi, int numSamples) noexcept;
    int midiOutLastProfile = 0;
    // The storage prepareToPlay gave midiOutBuffer, room for a full pending list.
    const void* midiOutStorage = nullptr;

    //==============================================================================
    // Inserts, master chain and SAMPLE IN

    // The track insert slots (track × 2 + slot); the two master slots live in the chain.
    std::array<quav::InsertFx, quav::kTrackInsertSlots> trackInserts;
    quav::MasterChain masterChain;
    // Slot 0..31 a track slot, 32 and 33 the master slots; null for any other index.
    quav::InsertFx* insertSlot (int slotIndex) noexcept;
    // Any thread but the audio thread (message thread, a host restoring state, the
    // export's processor before it renders): gives the slot the engine `type` needs.
    // Serialised per slot; an existing engine is never replaced. Refused on the audio thread.
    void ensureFxEngine (int slotIndex, int type);
    // Preparation call: the 32 track slots, then the master chain (shared echo and SPACE,
    // master slots, master EQ, bus state), all at `rate`.
    void prepareInsertsAndMaster (double rate);
    // Audio thread, after the last voice range: returns, master inserts, EQ and bus on
    // the main channels, then the master meters and the analyser feed.
    void runMasterChain (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    // Audio thread, after the master chain: the SAMPLE IN take (only tries sampleInLock)
    // and input monitoring.
    void runSampleIn (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    // Audio thread: the master settings as they stand for this block.
    quav::MasterBlockSettings gatherMasterSettings() const noexcept;
    // A GlobalParam row's value for this block.
    float blockGlobalParam (int row) const noexcept;

    // SAMPLE IN, beside recordState and recordThresholdDb: the panel arms and stops a take
    // through these atomics; write position and limit belong to the take (sampleInLock).
    std::atomic<bool> recordResample { false }, recordMonitor { false }, recordStopRequest { false };
    std::atomic<int> recordStartMode { quav::recordStartAtOnce }, recordBars { 0 }, recordedLength { 0 };
    int recordWritePos = 0, recordMaxLength = 0;
    quav::SampleInTake recordTake; // under sampleInLock

    // SAMPLE IN operations of the panel (message thread). armSampleIn stores the settings
    // and the take's destination under the sample-in lock and arms a wait; false when no
    // record buffer is prepared yet (nothing is armed). stopSampleIn cancels a wait, or
    // asks the render to end a recording that has just begun; a finished take is never
    // thrown away by it. collectSampleInTake copies a finished take out (frames, rate and
    // destination) and leaves the capture idle; false when no take with frames was ready.
    bool armSampleIn (const quav::SampleInTake& take, int startMode, float thresholdDb, bool monitor);
    void stopSampleIn() noexcept;
    bool collectSampleInTake (juce::AudioBuffer<float>& audio, double& rate, quav::SampleInTake& take);
    // A finished take that could not be filed goes back here (first in line again), so it
    // is never lost; takes a prepare moved out of the record buffer wait here too.
    void keepSampleInTake (juce::AudioBuffer<float>&& audio, double rate, const quav::SampleInTake& take);
    std::vector<quav::KeptTake> keptTakes; // under sampleInLock, oldest first
    std::atomic<int> keptTakeCount { 0 };

    //==============================================================================
    // Sound shaping: filter, EQ, echo and SPACE
    //
    // Each track's filter (stage memories, smoothed cutoff, cutoff LFO phase; its comb lines
    // are its pair in `combLines` with `combWrite`) and each track's EQ belong to the audio
    // thread once prepared. The shared echo and SPACE and the master EQ live in the master
    // chain. Other threads never touch a filter: they ask for a clear, which the render
    // carries out at the start of its next block.

    // Preparation call, while no block is processed: every filter and track EQ takes the
    // rate; filter memories and comb lines zeroed, cutoffs unset, EQs redesigned at their
    // next update; pending clear requests dropped (all is clear).
    void prepareSoundShaping (double rate);
    // Any thread: the track's filter memories and the reachable part of its comb lines are
    // zeroed at the start of the render's next block (switching the filter or its kind,
    // DRIVE switching it on, XY grabs, scene recall, state load, track reset, randomise).
    void requestTrackFilterClear (int track) noexcept;
    // Audio thread, at the start of a block (and after a recall the render makes itself):
    // carries out every pending clear request.
    void applyTrackFilterClears() noexcept;
    // Audio thread, once per control period: the 18 modulated EQ values (TrackParam order
    // from EQ LOW FREQ); redesigns only when a value changed.
    void updateTrackEq (int track, const std::array<float, quav::kEqValues>& values) noexcept;
    // Audio thread: filters the pair through the track EQ; false (pair untouched) when flat.
    bool processTrackEqSample (int track, float& left, float& right) noexcept;

    std::array<quav::TrackFilter, kTracks> trackFilters;
    std::array<quav::EqFilter, kTracks> trackEqs;
    AtomicArray<bool, kTracks> trackFilterClearRequest;

    //==============================================================================
    // Project files and the sound and kit track element (message thread)

    // Writes the state blob to the file with the ".quavproj" extension forced, through a
    // temporary file; false when nothing was written (an existing file stays as it was).
    bool saveProject (const juce::File& file);
    // Applies a ".quavproj" file (extension in any letter case) whose bytes are a state
    // blob with the state's root; false, with the state untouched, for anything else.
    bool loadProject (const juce::File& file);
    // The project the work belongs to, as the panel's project keys keep it. It lives with the
    // work, not with the panel: a view closed and opened again keeps it, and the standalone
    // program saves it beside its state for the next start (project/StandaloneProject.h).
    // Not in the state blob, which stays the same bytes whatever file the work is saved as.
    quav::project::ProjectIdentity project;
    // The track element of a sound or kit: the track's TRACK without its sequence keys,
    // with its sample copied into `folder`'s "Samples" folder; null when there is none.
    std::unique_ptr<juce::XmlElement> createSoundXml (int track, const juce::File& folder);

    //==============================================================================
    // Automation lanes (TRACE) and LFOs
    //
    // Lanes: no lock; bindings, lengths, cells and masks are atomics. Any thread may bind,
    // clear, write and read; the render reads and the learned controllers write on the audio
    // thread. Nothing allocates. Out-of-range tracks, lanes and rows do nothing, return false,
    // 0 or the live value.
    void setTrackLane (int track, int lane, int row, const float* values) noexcept;
    void setGlobalLane (int lane, int row, int lengthSteps, const float* values) noexcept;
    // Row −1 unbinds every bound lane.
    void clearTrackLanes (int track, int row) noexcept;
    void clearGlobalLanes (int row) noexcept;
    bool writeTrackLaneValue (int track, int row, float value, double positionSteps) noexcept;
    bool writeGlobalLaneValue (int row, float value, int lengthSteps, double positionSteps) noexcept;
    // Message thread: writes at the play position estimated from the last block.
    bool recordTrackMove (int track, int row, float value) noexcept;
    bool recordGlobalMove (int row, float value, int lengthSteps) noexcept;
    // The position those two write at (also what lane-following knobs show); −1 while the
    // clock does not advance.
    double estimateRecordPosition() const noexcept;
    float getGlobalLaneValue (int row, double positionSteps) const noexcept;
    int countTrackLanes (int track) const noexcept;
    int countGlobalLanes() const noexcept;
    // The next recorded value of these lanes writes one cell instead of a fill (a released
    // XY pad of the track): the track's 16 lanes and the 16 global lanes.
    void forgetLaneRecordMarks (int track) noexcept;
    // The same for the track's 16 lanes only (a knob let go: the master lanes go on).
    void forgetTrackLaneRecordMarks (int track) noexcept;
    // The clock the record position is estimated with, in milliseconds; tests inject one.
    using MillisecondClock = double (*)();
    MillisecondClock laneClock = &juce::Time::getMillisecondCounterHiRes;

    // LFOs (audio thread). The clock fields per track × 3 + LFO; only lfoDisplay is read
    // by other threads.
    float getLfoWave (int track, int lfo, double phase) const noexcept;
    float getLfoValue (int track, int lfo, int sampleOffset) const noexcept;
    // Audio thread: whether a track's step is on, as a morphing song entry plays it.
    bool morphedStepOn (int track, int step) const noexcept;
    std::array<double, kTrackLfos> lfoIncrement {}, lfoPhase {}, lfoSinceTrigger {};
    std::array<float, kTrackLfos> lfoHeld {};
    quav::FilledAtomicArray<float, kTrackLfos> lfoDisplay { 0.0f };

    //==============================================================================
    // Warp worker, track reset and random rolls

    using WarpRequest = quav::WarpRequest;
    using ResetParts = quav::ResetParts;
    using RandomParts = quav::RandomParts;
    using LfoRandomParts = quav::LfoRandomParts;

    // Any thread: what the track's warp result has to be made from now (frames and the
    // sample's load generation read under the sample lock). Bad tracks give an empty request.
    void getWarpRequest (int track, WarpRequest& out) const;
    // Warp worker (tests call it directly with their own clock and stop flag): one pass over
    // the sixteen tracks at `passTimeMs`. Renders run without any lock; a result is handed
    // over only when the track still holds the sample it was made from.
    void runWarpPass (double passTimeMs, const std::atomic<bool>& stop);
    // The parts of a pass, for one track. Whether the track's request has been stable long
    // enough to handle (stores a changed request as pending); handling it (beats estimate,
    // render or clear, hand-over).
    bool warpTrackIsDue (int track, double passTimeMs);
    void handleWarpTrack (int track, const std::atomic<bool>& stop);
    // Copies the track's sample (of job.request) in chunks, one sample-lock section each.
    quav::WarpCopyResult copyWarpSource (quav::WarpJob& job, const std::atomic<bool>& stop);
    // Renders job.result from job.source; no lock, touches nothing else of the processor.
    static quav::WarpRenderResult renderWarpJob (quav::WarpJob& job, const std::atomic<bool>& stop);
    // Swaps the result in under the sample lock when the track still holds the same sample;
    // rescales the positions of voices that play the old result. The old result is left in
    // job.result, to be freed by the caller outside the lock. False when dropped.
    bool handOverWarpResult (quav::WarpJob& job, const std::atomic<bool>& stop);
    // Empties the track's warp result (voices on it go back to the sample) and records
    // `request` as rendered.
    void clearWarpResult (int track, const WarpRequest& request);

    // Under warpLock: the request each track's result belongs to, the newest different one
    // seen and when it was first seen (ms of the high-resolution counter).
    std::array<WarpRequest, kTracks> renderedWarp {}, pendingWarp {};
    std::array<double, kTracks> pendingWarpSince {};
    // Results handed over and renders dropped because the sample changed under them.
    std::atomic<int> warpHandOverCount { 0 }, warpDroppedCount { 0 };

    // Message thread: puts the chosen parts of a track back to power-on.
    void resetTrack (int track, const ResetParts& parts);
    // Every setting back to default, the pattern too when asked; the sample stays.
    void resetTrackSettings (int track, bool withPattern);
    // The sound reset and the LFO reset on their own (parts of the two above).
    void resetTrackSound (int track);
    void resetTrackLfos (int track);

    // Message thread: rolls the chosen parts of a track, moving each setting towards a
    // random target by `amount` (0..1). Draws only from the caller's generator, so one roll
    // over many tracks is one stream; amount 0 draws nothing.
    void randomiseTrack (int track, const RandomParts& parts, float amount, juce::Random& random);
    void randomiseLfo (int track, int lfo, const LfoRandomParts& parts, float amount, juce::Random& random);
    // Moves a track row from its value towards `target` by `amount` along the row's curve.
    void moveTrackParamTowards (int track, int row, float target, float amount) noexcept;

    //==============================================================================
    // Scenes, song list, SONG REC and XY pads

    using Scene = quav::Scene;
    using SceneTrack = quav::SceneTrack;
    using SceneStep = quav::SceneStep;
    using SongEntry = quav::SongEntry;
    using XyPad = quav::XyPad;
    using XyPadSettings = quav::XyPadSettings;

    // Message thread: the 16 live tracks into slot 0..15, which becomes used.
    void storeScene (int scene);
    // A whole record into slot 0..15 (the editor's paste), marked used.
    void setScene (int slot, const Scene& scene);
    // Any thread, the audio thread included (song entry end, program change): applies a
    // used slot to the live tracks; false, changing nothing, for an empty or bad slot.
    // Allocates nothing; effect engines are made only off the audio thread.
    bool recallScene (int scene) noexcept;
    // A recall the audio thread could not make in its block, −1 none: the slot was being
    // edited, or a whole-state read held the live tracks. The scene plus the recall's
    // kRecall... flags; made when the last LiveTracksHold ends, or else by the render at the
    // start of its next block.
    std::atomic<int> pendingSceneRecall { -1 };
    // How a recall ends beyond the live tracks: the scene is lit with them (the song's next
    // part, a program change), and a program change is announced to the panel.
    static constexpr int kRecallLights = 0x100, kRecallIsProgramChange = 0x200;
    // recallScene with those flags. On the audio thread it is parked while a LiveTracksHold
    // lives, or while the slot is being edited. Allocates nothing.
    bool recallSceneFor (int scene, int flags) noexcept;
    // The recall itself, its caller free to write the live tracks: made, or the slot is
    // unused, or (audio thread) the slot was being edited.
    enum class RecallMade
    {
        made,
        unused,
        busy
    };
    RecallMade makeRecallNow (int scene, int flags) noexcept;
    // Any thread: makes the parked recall, if any (parked again when it still cannot be made).
    void makeParkedSceneRecall() noexcept;

    // Any thread but the audio thread, under the whole-state lock (taken first): while one
    // lives, the live tracks are its holder's to replace, as a whole-state read does with
    // whatever its caller sets beside it (the lit scene). The audio thread's recalls (a
    // program change, the song's next part) and morph steps wait for none: they are parked
    // until the last hold ends, which then makes the parked recall whole. Holds nest.
    class LiveTracksHold
    {
    public:
        explicit LiveTracksHold (QUAVAudioProcessor& processor);
        ~LiveTracksHold();
        LiveTracksHold (const LiveTracksHold&) = delete;
        LiveTracksHold& operator= (const LiveTracksHold&) = delete;

    private:
        QUAVAudioProcessor& owner;
        const juce::ScopedLock wholeState;
    };
    // Under a LiveTracksHold, after an edit in place was read: `lit`, the scene lit before
    // the edit's state was taken, stays lit. When the state read lit another scene, a
    // recall came between the state taken and its read: the tracks read are not `lit`'s,
    // and `lit` is recalled whole when the hold ends (unless a later recall is parked).
    void keepLitSceneOfEdit (int lit) noexcept;
    // The holds alive, and the audio thread's scene writes under way (each side raises its
    // own count before it looks at the other's).
    std::atomic<int> liveTracksHolds { 0 }, liveTracksRecalls { 0 };
    // Message thread: the live tracks' scene-level settings back to a blank scene.
    void clearLiveScene();
    // What a scene holds of the sixteen live tracks, into a record (marked used), and such
    // a record back onto the live tracks as a recall applies it. Any thread; allocates
    // nothing (effect engines are made only off the audio thread).
    void captureLiveTracks (Scene& scene) const noexcept;
    void applyLiveTracks (const Scene& scene) noexcept;

    // Song list (message thread).
    std::vector<SongEntry> getSongEntries() const;
    void setSongEntries (const std::vector<SongEntry>& entries);
    std::vector<SongEntry> getDefaultSongEntries() const;
    bool startSong();

    // SONG REC (message thread). commitSongTake expects songRecordLock held.
    void setSongRecording (bool on);
    void commitSongTake();
    // The take step of the processor's timer, at the high-resolution time `nowMs`.
    void advanceSongTake (double nowMs);

    // XY pads (message thread). The XY text lock is released before the XY pad lock is taken.
    void setXyPadsText (const juce::String& text);
    juce::String getXyPadsText() const;
    // Engages pad 0..16's drive around the point (x, y) and starts the drive clock; false
    // when the pad is out of range, unreadable or off.
    bool startXyDrive (int pad, float x, float y, int selectedTrack);
    // Stops an engaged pad's drive, restoring its targets unless HOLD; returns whether the
    // drive wrote into the lanes.
    bool stopXyDrive (int pad);
    // The caller holds xyPadLock for these four.
    void engageXyPad (XyPad& pad);
    // Rests an engaged pad on what a rewrite of the live tracks since its last look wrote.
    void rebaseXyPad (XyPad& pad);
    void releaseXyPad (XyPad& pad, bool restore);
    void moveXyPad (XyPad& pad, float x, float y);
    // A target's value from a pad coordinate; written into the lanes while REC and PLAY run,
    // unless `mayRecord` is false (a restore must not be recorded).
    void applyXyTarget (int target, int track, float position, bool mayRecord = true);
    float getXyTargetPosition (int target, int track) const noexcept;
    // The pad coordinate of a target's value `value`.
    float xyPositionOf (int target, float value) const noexcept;
    // One drive tick at the high-resolution time `nowMs` (the clock calls it every 16 ms).
    void runXyDriveTick (double nowMs);
    // A target's own value as a pad saves it, and that value put back (never recorded).
    float getXyTargetRaw (int target, int track) const noexcept;
    void putXyTargetRaw (int target, int track, float value);

    // Every rewrite of the live tracks that is no pad's own (a scene recall on any thread, a
    // cleared scene, a whole-state read) raises this, with what it wrote: (count << 5) | (the
    // scene recalled + 1), or 0 there when the live tracks themselves hold what was written.
    // A pad held across a rewrite rests on what the rewrite wrote, not on what it replaced.
    std::atomic<int> liveTracksRewrite { 0 };
    // Any thread, the audio thread included; allocates nothing.
    void markLiveTracksRewrite (int scene) noexcept;
    // What a pad (the drive's or the XY page's touch) rests on: its targets, their own
    // values and pad positions from before it moved them, the rewrite mark those were taken
    // at, and whether its let-go switches the track's filter off.
    struct XyRest
    {
        int& seen;
        const std::array<int, 4>& axisTargets;
        const std::array<int, 4>& cornerTargets;
        std::array<float, 4>& axisRaw;
        std::array<float, 4>& cornerRaw;
        std::array<float, 4>& axisPosition;
        std::array<float, 4>& cornerPosition;
        bool& filterTurnedOn;
    };
    // Message thread: after rewrites of the live tracks since `rest.seen` (which moves on),
    // each target a rewrite wrote rests on the value written (the others are left as they
    // are) and every position follows its value; for a pad moving the track's filter
    // (`movesFilter`) the filter stays on, to go off at let-go when the rewrite left it off.
    // Nothing without a rewrite.
    void rebaseXyRest (int track, const XyRest& rest, bool movesFilter);
    // The value `scene` holds for a track row as a recall writes it; false for a row a recall
    // leaves alone. Any thread.
    bool sceneRowValue (const Scene& scene, int track, int row, float& value) const noexcept;

private:
    void applySceneTrack (int track, const SceneTrack& sceneTrack, bool withInserts) noexcept;
    void applySceneStep (int track, int step, const SceneStep& sceneStep) noexcept;
    void setXyHeld (const XyPad& pad, bool held) noexcept;
    std::array<float, 2> xyDrivePoint (XyPad& pad) const;

private:
    // The stages of renderBlock that stand on their own.
    void locateOutputChannels (const juce::AudioBuffer<float>& buffer) noexcept;
    void captureInput (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void clearSendBuses (int numSamples) noexcept;
    void sortStepEvents() noexcept;
    void renderVoicesBetweenEvents (juce::AudioBuffer<float>& buffer, int numSamples);
    // Meter levels of tracks whose voice stopped fall towards silence (150 ms).
    void fallTrackLevels (int numSamples, double rate) noexcept;

    static BusesProperties makeBusesProperties();
    void setPowerOnState();
    void fillDefaultCcMappings();
    void prepareInputBuffers (double rate, int maximumBlock);
    void prepareSoundEngine (double rate);

    // The track's role text; a juce::String copy is not safe against a concurrent write.
    std::array<juce::String, kTracks> role;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QUAVAudioProcessor)
};

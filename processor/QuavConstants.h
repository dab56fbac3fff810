#pragma once

// Every fixed size of the instrument. All state arrays are sized from here so that
// a change of one count cannot leave a mismatched loop elsewhere.
namespace quav
{
inline constexpr int kNumTracks = 16;
inline constexpr int kNumSteps = 64;
inline constexpr int kDefaultSequenceLength = 16;
inline constexpr int kNumLockSlots = 8;
inline constexpr int kNumLanes = 16;
inline constexpr int kLaneCells = 256;
inline constexpr int kNumPoolSlots = 64;
inline constexpr int kNumScenes = 16;
inline constexpr int kNumSongEntries = 64;
inline constexpr int kNumArcs = 15;
inline constexpr int kLfosPerTrack = 3;
inline constexpr int kLfoDesignPoints = 16;
inline constexpr int kLfoDestinations = 4;
inline constexpr int kPlayQueueSlots = 64;
inline constexpr int kMaxStepEventsPerBlock = 256;
inline constexpr int kMaxMidiOutPending = 512;
inline constexpr int kNumTrackParams = 63;
inline constexpr int kNumGlobalParams = 39;
inline constexpr int kTrackFxValues = 8;
inline constexpr int kEqValues = 18;
inline constexpr int kInsertSlots = 2;
inline constexpr int kMasterFxValues = 6;
inline constexpr int kMasterModules = 4;
inline constexpr int kTrackModules = 3;
inline constexpr int kMaxSlices = 32;
inline constexpr int kNumXyPads = 17; // sixteen tracks and the master pad
inline constexpr int kMidiChannels = 16;
inline constexpr int kMidiNumbers = 128;
inline constexpr int kLearnTableSize = kMidiChannels * kMidiNumbers;
inline constexpr int kHostParamsPerTrack = 16;
inline constexpr int kHostParamsMaster = 16;
inline constexpr int kNumHostParams = kNumTracks * kHostParamsPerTrack + kHostParamsMaster;
inline constexpr int kHostTableRows = kNumTracks + 1;
inline constexpr int kHostTableCols = 64;
inline constexpr int kAnalyserRingSize = 4096;
inline constexpr int kCombDelayFrames = 96000;
inline constexpr int kMaxSongTakeEvents = 128;
inline constexpr int kMaxTails = 4;

inline constexpr int kMinBlockCapacity = 8192;
inline constexpr int kMidiOutBufferBytes = 8192;
inline constexpr double kFallbackSampleRate = 44100.0;
inline constexpr double kRecordSeconds = 90.0;
inline constexpr int kTimerIntervalMs = 33;
inline constexpr int kWarpStopTimeoutMs = 4000;

inline constexpr unsigned int kRenderRandomSeed = 0x51554156u;

// The analyser's write index counts up and wraps to 0 below 2^31 (a multiple of the ring
// size), so readers' positions stay in step and the count never overflows.
inline constexpr int nextAnalyserIndex (int index) noexcept { return index >= 0x7FFFFFFF || index < 0 ? 0 : index + 1; }

inline constexpr int stepIndex (int track, int step) noexcept { return track * kNumSteps + step; }
inline constexpr bool validTrack (int t) noexcept { return t >= 0 && t < kNumTracks; }
inline constexpr bool validStep (int s) noexcept { return s >= 0 && s < kNumSteps; }
} // namespace quav

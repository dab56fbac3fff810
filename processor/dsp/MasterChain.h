#pragma once

#include "processor/dsp/EchoEngine.h"
#include "processor/dsp/EqDesigner.h"
#include "processor/dsp/InsertFx.h"
#include "processor/QuavConstants.h"
#include "processor/dsp/SpaceEngine.h"

#include <array>
#include <atomic>
#include <vector>

namespace quav
{
// The four master module switches, in `masterModuleOn` order.
enum MasterModule : int
{
    mmEcho,
    mmSpace,
    mmEq,
    mmBus
};

// GLUE, TAPE, TILT and MASTER VOLUME as they stand for the block (clamped by the bus).
struct MasterBusSettings
{
    float glue = 0.0f;
    float tape = 0.0f;
    float tilt = 0.5f;
    float volume = 1.0f;
};

// Everything the chain reads for one block, gathered once by the render.
struct MasterBlockSettings
{
    EchoParams echo;
    SpaceParams space;
    std::array<bool, kMasterModules> moduleOn { true, true, true, true };
    std::array<bool, kInsertSlots> fxOn { true, true };
    std::array<int, kInsertSlots> fxType { 0, 0 };
    std::array<float, kMasterFxValues> fx { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f }; // A, B, MIX per slot
    double samplesPerBeat = 22050.0;
    EqParams eq;
    MasterBusSettings bus;
};

// The module fades the chain moves: one per master switch, 0..1, and the step per sample
// that makes a switch take 20 ms. The processor owns them beside the track fades.
struct MasterFades
{
    std::array<float, kMasterModules>& level;
    float step;
};

// What runs on "Main" after the voices: the shared ECHO and SPACE returns, the two master
// insert slots, the master EQ and the master bus (GLUE, TAPE, TILT, the bus fade, the
// volume and a soft clip that keeps every sample below 1.0).
//
// Threading: `prepare` allocates and runs while no block is processed; `process` runs on
// the audio thread and never allocates, locks or blocks. The master slots' engines are
// created through `insert (slot).ensureEngine` off the audio thread.
class MasterChain
{
public:
    MasterChain();

    // A rate of 0 or below means 44100. Sizes the return scratch for `blockCapacity`
    // frames, prepares the shared engines, master slots and master EQ, and resets the bus:
    // compressor envelope and tilt memories 0, smoothed volume 1.
    void prepare (double rate, int blockCapacity);

    // Runs the chain over `numSamples` frames of "Main". `right` null means a mono bus:
    // its one channel stands for both sides, and the returns add left + right into it.
    // Each send is two arrays holding `sendLength` valid frames (null arrays are silence);
    // frames beyond them feed the engines silence.
    void process (float* left, float* right, int numSamples, const float* const echoSend[2],
                  const float* const spaceSend[2], int sendLength, const MasterBlockSettings& settings,
                  MasterFades fades) noexcept;

    // The master slot 0 or 1 (any other index gives slot 0).
    InsertFx& insert (int slot) noexcept;

    EchoEngine& sharedEcho() noexcept { return echo; }
    SpaceEngine& sharedSpace() noexcept { return space; }
    const EqFilter& masterEq() const noexcept { return eq; }
    float smoothedVolume() const noexcept { return volume; }
    double getSampleRate() const noexcept { return rate; }

private:
    void processChunk (float* left, float* right, int numSamples, const float* const echoSend[2],
                       const float* const spaceSend[2], const MasterBlockSettings& settings,
                       MasterFades fades) noexcept;
    void addReturn (float* left, float* right, int numSamples, float& fade, bool on, float step) noexcept;
    void runInserts (float* left, float* right, int numSamples, const MasterBlockSettings& settings) noexcept;
    void runEq (float* left, float* right, int numSamples, const EqParams& params, float& fade, bool on,
                float step) noexcept;
    void runBus (float* left, float* right, int numSamples, const MasterBusSettings& bus, float& fade, bool on,
                 float step) noexcept;

    // A section rests while its input is silent and everything it still holds has decayed
    // below −120 dBFS; `quietFor` counts the frames of silent input and silent output
    // behind it, and a section rests once that covers its longest memory.
    enum Section : size_t
    {
        secEcho,
        secSpace,
        secInsert1,
        secInsert2,
        secEq,
        secCount
    };
    bool resting (Section section) const noexcept { return quietFor[section] >= restAfter[section]; }
    // After a run of n frames: input silent and output peak below the floor, or not.
    void noteQuiet (Section section, bool quietRun, int n) noexcept;

    std::array<int, secCount> quietFor {};
    std::array<int, secCount> restAfter {};

    double rate = kFallbackSampleRate;
    EchoEngine echo;
    SpaceEngine space;
    std::array<InsertFx, kInsertSlots> inserts;
    std::array<bool, kInsertSlots> previousOn { true, true };
    EqFilter eq;
    std::vector<float> returnLeft, returnRight, monoRight;
    float compressorEnvelope = 0.0f;
    std::array<float, 2> tiltMemory {};
    float volume = 1.0f;
};

//==============================================================================
// Meters and the analyser feed (audio thread writes, editor reads).

// The largest magnitude of n samples.
float blockPeak (const float* data, int numSamples) noexcept;

// Raises a peak the editor takes by exchange with 0; never lowers it.
void raisePeak (std::atomic<float>& peak, float value) noexcept;

// Writes (L + R) / 2 per sample (L alone when right is null) into a ring of `ringSize`
// cells (a power of two) at `write`, publishing each cell by a release store of the index,
// which wraps to 0 at 2^31.
void feedAnalyser (std::atomic<float>* ring, int ringSize, std::atomic<int>& write, const float* left,
                   const float* right, int numSamples) noexcept;
} // namespace quav

#pragma once

#include "processor/dsp/FastMath.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace quav
{
class EchoEngine;
class SpaceEngine;
struct SpaceParams;

// The insert effect types; 0 is "OFF" and is never processed.
enum InsertType : int
{
    itOff,
    itDrive,
    itFold,
    itLofi,
    itChorus,
    itPhaser,
    itFlanger,
    itRing,
    itStutter,
    itResonator,
    itTapeStop,
    itFreqShift,
    itEcho,
    itSpace,
    itFilter,
    itDjFilter,
    itCount
};

// What the editor shows for a type, and whether the type's output is level compensated.
struct InsertTypeInfo
{
    const char* name;
    const char* knobA;
    const char* knobB;
    bool levelCompensated;
};

extern const InsertTypeInfo insertTypeInfo[itCount];

// The row for a type; anything outside 1..15 reads as "OFF".
const InsertTypeInfo& getInsertTypeInfo (int type) noexcept;

//==============================================================================
// The thread that renders marks itself for the duration of a block, so code shared with
// the message and host threads can refuse work that would allocate. A thread is an audio
// thread only while a ScopedAudioThread lives on it: the export's own processor loads its
// state on the export thread before it starts rendering there.
class ScopedAudioThread
{
public:
    ScopedAudioThread() noexcept;
    ~ScopedAudioThread() noexcept;
    ScopedAudioThread (const ScopedAudioThread&) = delete;
    ScopedAudioThread& operator= (const ScopedAudioThread&) = delete;

private:
    bool previous;
};

bool onAudioThread() noexcept;

//==============================================================================
// One insert slot: every effect's state at once, so a type change on the audio thread
// needs no allocation. Only ECHO and SPACE run engines of their own, created on demand off
// the audio thread and published through an atomic pointer.
class InsertFx
{
public:
    InsertFx();
    ~InsertFx();
    InsertFx (const InsertFx&) = delete;
    InsertFx& operator= (const InsertFx&) = delete;

    // Preparation call (no block is being processed): sizes the lines for the rate (0 or
    // below means 44100), re-prepares existing engines and resets the slot.
    void prepare (double rate);

    // Audio thread: clears every effect's memory, and that of published engines.
    void reset() noexcept;

    // Audio thread: replaces the pair by the processed pair. Type 0 or an unknown type,
    // a MIX of 0 or less (NaN too) or an unprepared slot leave pair and state untouched;
    // ECHO and SPACE pass the pair through until their engine is published.
    void process (float& left, float& right, int type, float a, float b, float mix,
                  double samplesPerBeat) noexcept;

    // Audio thread: `process` on each pair of `count` samples in turn, with the type's
    // choice made once for all of them.
    void processBlock (float* left, float* right, int count, int type, float a, float b, float mix,
                       double samplesPerBeat) noexcept;

    // Any thread but a marked audio thread: makes sure the engine that `type` needs
    // exists (ECHO and SPACE; other types need none). Calls for one slot are serialised;
    // an existing engine is never replaced or freed. Returns false only when refused on
    // the audio thread. Allocation failures propagate and publish nothing.
    bool ensureEngine (int type);

    bool hasEchoEngine() const noexcept { return publishedEcho.load() != nullptr; }
    bool hasSpaceEngine() const noexcept { return publishedSpace.load() != nullptr; }
    // What the audio thread sees; null until published.
    const EchoEngine* getEchoEngine() const noexcept { return publishedEcho.load(); }
    const SpaceEngine* getSpaceEngine() const noexcept { return publishedSpace.load(); }

    // Audio thread (the voice setup): the SPACE type's predelay and shelves of a track
    // slot; master slots keep 0.
    void setSpaceValues (float preMs, float lowDb, float highDb) noexcept;

    // Audio thread: the longest silence after which the slot's effect of `type` can still
    // sound on its own, in samples: the current delay of ECHO, 0 for every other type.
    double silentGapSamples (int type) const noexcept;

    double getSampleRate() const noexcept { return sampleRate; }
    bool isPrepared() const noexcept { return ! shortLineL.empty(); }

private:
    using Pair = std::array<float, 2>;

    void forgetCachesOnTypeChange (int type) noexcept;
    // The per-pair steps of `process` around the wet pair: the wet pair must be finite,
    // the short lines move on, the level is compensated and the pair mixed.
    void finishPair (float& left, float& right, const Pair& x, Pair& w, bool compensated, float mix) noexcept;
    template <typename Wet>
    void runPairs (float* left, float* right, int count, int type, float mix, Wet&& wet) noexcept;
    bool runEngineBlock (float* left, float* right, int count, int type, float a, float b, float mix,
                         double samplesPerBeat) noexcept;
    void drive (const Pair& x, Pair& w, float a, float b) noexcept;
    void fold (const Pair& x, Pair& w, float a, float b) noexcept;
    void lofi (const Pair& x, Pair& w, float a, float b) noexcept;
    void chorus (const Pair& x, Pair& w, float a, float b) noexcept;
    void phaser (const Pair& x, Pair& w, float a, float b) noexcept;
    Pair phaserCoefficients (double phase) const noexcept;
    double phaserPhaseStep (float a) noexcept;
    void phaserStages (const Pair& x, Pair& w, float b, const Pair& coef, double phaseStep) noexcept;
    void flanger (const Pair& x, Pair& w, float a, float b) noexcept;
    void ring (const Pair& x, Pair& w, float a, float b) noexcept;
    void stutter (const Pair& x, Pair& w, float a, float b, double samplesPerBeat) noexcept;
    void resonator (const Pair& x, Pair& w, float a, float b) noexcept;
    void updateResonatorDelays (float a) noexcept;
    void tapeStop (const Pair& x, Pair& w, float a, float b) noexcept;
    void freqShift (const Pair& x, Pair& w, float a, float b) noexcept;
    SpaceParams insertSpaceParams (float a, float b) noexcept;
    void shapeSpaceReturn (Pair& r) noexcept;
    void filter (const Pair& x, Pair& w, double cutoff, float dampingTarget, float inputDrive, bool highPass,
                 bool saturate) noexcept;
    void compensateLevel (const Pair& x, Pair& w) noexcept;
    void resetEngines() noexcept;
    void prepareEngines (double rate);

    float readShort (const std::vector<float>& line, double delay) const noexcept;

    float spacePreMs = 0.0f, spaceLowDb = 0.0f, spaceHighDb = 0.0f;
    double sampleRate = 44100.0;

    float powerIn = 0.0f, powerOut = 0.0f;
    float autoGain = 1.0f;
    float autoGainCoef = 0.0f;
    double modPhase = 0.0, ringPhase = 0.0;
    Pair driveTone {}, foldPrev {}, foldDc {}, lofiHeld {};
    int lofiCountdown = 0;
    std::vector<float> shortLineL, shortLineR;
    int shortWrite = 0;
    Pair flangerFeedback {};
    std::array<Pair, 6> phaserStage {};
    Pair phaserFeedback {};
    // PHASER's coefficients over the current span: the first pair's and the step per pair,
    // and those at its far end with the sweep phase they were worked out at (−1: none), which
    // the next span starts from when the sweep has arrived there.
    static constexpr int kPhaserSpan = 8;
    struct PhaserSpan
    {
        Pair first {}, slope {};
        int done = kPhaserSpan; // pairs of the span already run; a full span starts a new one
        Pair end {};
        double endPhase = -1.0;
    } phaserSpan;
    std::vector<float> longLineL, longLineR;
    int stutterCount = 0, stutterLength = 0, stutterTotal = 0;
    int tapeWrite = 0;
    double tapeRead = 0.0;
    double tapeSpeed = 1.0;
    Pair svfIc1 {}, svfIc2 {};
    float logCutoff = -1.0f;
    float damping = 2.0f;
    Pair shelfLow {}, shelfHigh {};
    float shelfLowCoef = 0.0f, shelfHighCoef = 0.0f;
    Pair resonatorDamp {};
    // The loop lengths for the PITCH they were worked out for (−1: none yet; they depend
    // only on A and the rate, so a reset keeps them).
    static constexpr float kResonatorDampCoef = 0.55f;
    float resonatorPitch = -1.0f;
    std::array<double, 2> resonatorDelay {};
    // Per channel: two paths of four sections, each with two previous inputs and outputs.
    static constexpr int kShifterSections = 4;
    static constexpr int kShifterValuesPerChannel = 2 * kShifterSections * 4;
    std::array<float, 2 * kShifterValuesPerChannel> shifterState {};
    Pair shifterDelayed {}, shifterFeedback {};
    double shiftPhase = 0.0;

    // Per-sample results of libm calls on values that mostly repeat: the modulation rate
    // (a power of A), the FILTER types' cutoff (a power of A), its logarithm and the
    // tangent of the glided cutoff, and the SPACE type's decay and level (of B).
    LastResult rateOfA, cutoffOfA, logOfCutoff, tanOfGlide, spaceDecayOfB, spaceLevelOfDecay;
    int cachedForType = -1;

    // Rate-only coefficients, computed in prepare.
    float driveToneCoef = 0.0f;
    float cutoffGlideCoef = 0.0f;

    // Engines: owned here for the slot's life, published once fully prepared. The lock
    // serialises creation and preparation; the audio thread never takes it.
    std::mutex engineLock;
    std::unique_ptr<EchoEngine> echoEngine;
    std::unique_ptr<SpaceEngine> spaceEngine;
    std::atomic<EchoEngine*> publishedEcho { nullptr };
    std::atomic<SpaceEngine*> publishedSpace { nullptr };
};
} // namespace quav

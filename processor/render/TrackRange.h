#pragma once

#include "processor/PluginProcessor.h"
#include "processor/TrackHearing.h"
#include "processor/render/VoiceParameters.h"

namespace quav
{
// The QUAV window (or slice region) of a track as frames, with its direction and loop mode.
struct Window
{
    double first = 0.0;
    double last = 0.0;
    bool backwards = false;
    bool looping = false;
};

// Renders one track over one range of a block for renderVoices, which holds the sample
// lock. Everything the loop reads from atomics is read once per control period; what the
// editor changes is picked up within 8 samples.
class TrackRange
{
public:
    TrackRange (QUAVAudioProcessor& processor, int trackIndex, juce::AudioBuffer<float>& output, bool anySolo)
        : p (processor)
        , track (trackIndex)
        , t (static_cast<size_t> (trackIndex))
        , ts (processor.trackSamples[t])
        , v (ts.voice)
        , out (output)
        , rate (std::max (processor.sampleRate.load (std::memory_order_relaxed), 1.0))
        , audible (isTrackHeard (processor.mute[t].load(), processor.solo[t].load(), anySolo))
    {
    }

    void render (int start, int end);

private:
    // What the sample at the window's end does: plays on, is skipped, or ends the range.
    enum class WindowEdge
    {
        playOn,
        skipSample,
        endRange
    };

    // Once per range (VoiceRangeSetup.cpp).
    bool prepare (int start) noexcept;
    void pickPlayedAudio (int start) noexcept;
    void updateInsertTypes() noexcept;
    bool insertsStillRing() const noexcept;
    void publishPlayhead() noexcept;

    // Once per control period or per event (VoiceRangeSetup.cpp).
    void readControls (int i) noexcept;
    void computeWindow() noexcept;
    bool ratchetRepeat() noexcept;
    void makeLoopOverlap (double at) noexcept;
    void startGrain() noexcept;

    // Once per sample of the voice (VoiceRender.cpp).
    bool gatherPeriod (int from, int to) noexcept;
    // The period's first samples while the voice plays plainly (PlainVoiceRun.cpp):
    // returns the first sample left to the per-sample path.
    bool playsPlainly() const noexcept;
    int runPlainly (int from, int to) noexcept;
    template <bool grains, bool tails> int runPlainlyWith (int from, int to) noexcept;
    WindowEdge reachWindowEdge() noexcept;
    void addToPeriod (int i, float left, float right, float filterEnvelope, bool voiced) noexcept;
    void voiceSample (int i) noexcept;
    float stepGate() noexcept;
    void glideVolumeAndPan() noexcept;
    void stepGrainClock() noexcept;
    float edgeSmoothing() const noexcept;
    float stepAccent() noexcept;
    void voiceChannels (float common, float tailLeft, float tailRight, float& left, float& right) noexcept;
    void sumTails (float env, float& tailL, float& tailR) noexcept;
    void sumGrains (bool mono, float& left, float& right) noexcept;
    template <bool mono>
    void sumGrainsOf (float& left, float& right) noexcept;
    void startGrainTurns() noexcept;
    float grainWindowAt (int g) noexcept;
    void publishGrains (int i) noexcept;
    void showGrains() noexcept;
    void gatherGrains (int from, int count, bool mono, float* left, float* right) noexcept;
    template <bool mono>
    void runGrains (int first, int end, float* left, float* right) noexcept;
    void clearGrains() noexcept;
    void movePlayPosition() noexcept;

    // Once per period, over the samples the voice gathered (PeriodOutputs.cpp).
    void finishPeriod() noexcept;
    void filterPeriod() noexcept;
    void insertPeriod() noexcept;
    // What the outputs of one period carry from sample to sample: the EQ, echo and SPACE
    // fades, the level meter and the count of quiet insert-tail samples.
    struct PeriodState
    {
        float eqFade, echoFade, spaceFade, level;
        int quiet;
    };
    void writeOutputs (PeriodState& state, int i, float left, float right, bool testSends) noexcept;
    void followLevel (PeriodState& state, float left, float right) noexcept;
    bool writePeriodAtOnce (PeriodState& state) noexcept;
    bool eqFlat = true;

    QUAVAudioProcessor& p;
    const int track;
    const size_t t;
    TrackSample& ts;
    TrackVoice& v;
    juce::AudioBuffer<float>& out;
    const double rate;
    const bool audible;

    const juce::AudioBuffer<float>* played = nullptr;
    std::array<const float*, 2> source { nullptr, nullptr };
    int n = 0;
    int live = liveOff;
    float scrub = -1.0f;
    bool insertTail = false;
    std::array<int, kInsertSlots> effectiveType {};
    double samplesPerBeat = 1.0;
    VoiceParams params;
    TrackFilterControls filterControls;
    Window w;
    bool grainsOn = false, filterOn = false, smoothOn = false, eqOn = false, echoOn = false, spaceOn = false;
    bool trackReverse = false, trackLoop = false, analysed = false;
    float smoothFrames = 1.0f;
    // The grain mix (clamped) and the square root of the density that scales the grains' sum.
    float grainMixNow = 0.0f, grainRoot = 1.0f;
    // One-pole coefficients: volume and pan glide (1.5 ms), level meter rise (1 ms) and fall (150 ms).
    float glideCoef = 0.0f, levelRiseCoef = 0.0f, levelFallCoef = 1.0f;
    // The slots whose grains sound (one bit each, lowest slot first), so that an idle slot
    // costs nothing; and those that ended on the sample just rendered, which still show their
    // last window value.
    unsigned liveGrains = 0, endedGrains = 0;
    // The sounding grains whose window angle is still to be worked out: new ones, and at a
    // range's start every one.
    unsigned freshGrains = 0;
    // Each grain's window angle: its cosine now and one step before, and twice the cosine of
    // the step, from which the next sample's cosine follows.
    struct GrainTurn
    {
        double cos = 1.0, before = 1.0, twiceCosStep = 2.0;
    };
    std::array<GrainTurn, kGrainsPerTrack> grainTurns {};

    // The samples of one control period that the voice rendered (`voiced`) or that only the
    // inserts' tails fill, with the block sample each lands on and its filter envelope.
    // Samples the voice skipped are not in it.
    struct Period
    {
        std::array<float, kControlPeriod> left {}, right {}, filterEnvelope {};
        std::array<int, kControlPeriod> at {};
        std::array<bool, kControlPeriod> voiced {};
        int count = 0;
    } period;

    // Where the track's samples go, looked up once per range (the main bus is stereo).
    struct Outputs
    {
        float* mainLeft = nullptr;
        float* mainRight = nullptr;
        float* trackLeft = nullptr;
        float* trackRight = nullptr;
        float *echoLeft = nullptr, *echoRight = nullptr, *spaceLeft = nullptr, *spaceRight = nullptr;
    } outs;
    void locateOutputs() noexcept;
    float peakSeen = 0.0f;
};

// Inline: both voice paths call it on every sample.
inline void TrackRange::addToPeriod (int i, float left, float right, float filterEnvelope, bool voiced) noexcept
{
    const auto k = static_cast<size_t> (period.count++);
    period.at[k] = i;
    period.left[k] = left;
    period.right[k] = right;
    period.filterEnvelope[k] = filterEnvelope;
    period.voiced[k] = voiced;
}
} // namespace quav

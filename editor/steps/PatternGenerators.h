#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

class QUAVAudioProcessor;

// The GEN page's two pattern tools, apart from the controls that drive them: an evenly
// spread rhythm with evenly spread accents, and a random variation of a track's steps. Both
// write the processor's step atomics of steps 1..length only and never touch slices, chords,
// gates, velocities, conditions or locks. Message thread only.
namespace quav::gen
{
// Which of `length` steps are hit when `pulses` hits are spread evenly and turned by
// `rotate` steps (any integer; taken modulo the length). Pulses are clamped to 0..length.
std::vector<bool> euclidHits (int length, int pulses, int rotate);

struct EuclidResult
{
    int pulses = 0;                 // after the clamp
    int accents = 0;                // after the clamp to the number of hits
    int accentRotation = 0;         // the rotation as applied (0 when no step is hit)
    juce::Array<int> accentedSteps; // 1-based, ascending
};

// Writes the rhythm into steps 0..length-1 of `track` (length clamped to 1..64) and the
// accents spread over its hits.
EuclidResult applyEuclid (QUAVAudioProcessor& p, int track, int length, int pulses, int rotate, int accents,
                          int accentRotate);

// The step properties MUTATE may change, in the order of their random draws.
enum MutateTick
{
    mutateRhythm,
    mutateAccent,
    mutatePitch,
    mutateProbability,
    mutateMicro,
    mutateRatchet,
    kNumMutateTicks
};

// How many steps really changed, per property (a clamped change that leaves the value as it
// was is not counted).
struct MutateCounts
{
    int rhythm = 0, accent = 0, pitch = 0, probability = 0, micro = 0, ratchet = 0;
};

// Varies steps 1..length of `track`: each ticked property of each step changes with the
// chance min(amount / 100, 1) x 0.75, drawn from `random`. Steps that end up off lose their
// accent.
MutateCounts mutate (QUAVAudioProcessor& p, int track, int length, double amountPercent,
                     const std::array<bool, kNumMutateTicks>& ticks, juce::Random& random);

// MUTATE's generator: one per thread, seeded at random on its first use and never again, so
// successive presses continue one random sequence.
juce::Random& mutateRandom();
// Gives the calling thread's generator a fixed seed, so a test can know the draws.
void seedMutateRandom (juce::int64 seed);
} // namespace quav::gen

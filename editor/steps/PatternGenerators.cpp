/*
 * Fills a track with evenly spread hits and accents, or varies its steps by chance, writing
 * straight into the processor's atomics. One integer test, evenlyPicked, spreads both the hits
 * over the steps and the accents over the hits. Neither applyEuclid nor mutate takes a hold on the
 * live tracks; the editor's key handlers hold them around the call. The random generator is passed
 * in, so a fixed seed can repeat a run.
 */
#include "editor/steps/PatternGenerators.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

namespace quav::gen
{
namespace
{
// In C++ the remainder keeps the dividend's sign, so -1 % 16 is -1; adding the modulus and
// reducing again gives 15. The modulus must be above 0.
int positiveModulo (int value, int modulus)
{
    return ((value % modulus) + modulus) % modulus;
}

// Whether position j of n is picked when k of n are spread evenly, turned by `rotate`.
bool evenlyPicked (int j, int n, int k, int rotate)
{
    // With n 8, k 3 and no turn the remainders run 0, 3, 6, 1, 4, 7, 2, 5, so positions 0, 3 and 6
    // are picked; a turn of 1 moves them to 1, 4 and 7. A k of 0 picks nothing.
    const auto shifted = (juce::int64)positiveModulo (j - positiveModulo (rotate, n), n);
    return shifted * k % n < k;
}

template <typename Value> bool storeIfDifferent (std::atomic<Value>& field, Value value)
{
    if (field.load() == value)
        return false;
    field.store (value);
    return true;
}
} // namespace

std::vector<bool> euclidHits (int length, int pulses, int rotate)
{
    // At least one step even for length 0, so evenlyPicked never divides by zero.
    const int n = std::clamp (length, 1, kNumSteps);
    const int k = std::clamp (pulses, 0, n);
    std::vector<bool> hits ((size_t)n, false);
    if (k < 1)
        return hits;
    for (int i = 0; i < n; ++i)
        hits[(size_t)i] = evenlyPicked (i, n, k, rotate);
    return hits;
}

EuclidResult applyEuclid (QUAVAudioProcessor& p, int track, int length, int pulses, int rotate, int accents,
                          int accentRotate)
{
    EuclidResult result;
    if (! validTrack (track))
        return result;
    const auto hits = euclidHits (length, pulses, rotate);
    const int n = (int)hits.size();
    result.pulses = std::clamp (pulses, 0, n);

    std::vector<int> onSteps;
    for (int i = 0; i < n; ++i)
    {
        const auto s = (size_t)stepIndex (track, i);
        p.pattern[s].store (hits[(size_t)i]);
        // Cleared in the same pass, so a rhythm without hits leaves no old accent behind at the
        // early return below.
        p.accents[s].store (false);
        if (hits[(size_t)i])
            onSteps.push_back (i);
    }

    const int m = (int)onSteps.size();
    result.accents = std::clamp (accents, 0, m);
    if (m < 1)
        return result;
    result.accentRotation = positiveModulo (accentRotate, m);
    // The turn counts hits, not steps: with hits on steps 0, 4, 8 and 12, two accents and a turn
    // of 1, the second and fourth hits are picked and listed as 5 and 13.
    for (int j = 0; j < m; ++j)
        if (evenlyPicked (j, m, result.accents, accentRotate))
        {
            p.accents[(size_t)stepIndex (track, onSteps[(size_t)j])].store (true);
            result.accentedSteps.add (onSteps[(size_t)j] + 1);
        }
    return result;
}

MutateCounts mutate (QUAVAudioProcessor& p, int track, int length, double amountPercent,
                     const std::array<bool, kNumMutateTicks>& ticks, juce::Random& random)
{
    MutateCounts counts;
    if (! validTrack (track))
        return counts;
    const int n = std::clamp (length, 1, kNumSteps);
    // std::clamp would let NaN through, so a non-finite amount becomes 0 and changes no property.
    const double amount = std::isfinite (amountPercent) ? amountPercent : 0.0;
    const float chance = (float)(std::clamp (amount / 100.0, 0.0, 1.0) * 0.75);
    const auto hit = [&random, chance] { return random.nextFloat() < chance; };

    for (int i = 0; i < n; ++i)
    {
        const auto s = (size_t)stepIndex (track, i);
        // The tick is tested before the draw, so an unticked property uses up no random number; a
        // new or moved draw changes what a fixed seed produces.
        if (ticks[mutateRhythm] && hit())
        {
            p.pattern[s].store (! p.pattern[s].load());
            ++counts.rhythm;
        }
        // Read after the flip: a step just switched on can vary further in the same run.
        if (p.pattern[s].load())
        {
            if (ticks[mutateAccent] && hit())
            {
                p.accents[s].store (! p.accents[s].load());
                ++counts.accent;
            }
            if (ticks[mutatePitch] && hit())
            {
                static constexpr float offsets[] = { -2.0f, -1.0f, 1.0f, 2.0f };
                const float offset = offsets[random.nextInt (4)];
                counts.pitch +=
                    storeIfDifferent (p.pitchLocks[s], std::clamp (p.pitchLocks[s].load() + offset, -24.0f, 24.0f));
            }
            if (ticks[mutateProbability] && hit())
            {
                const float offset = random.nextBool() ? 0.1f : -0.1f;
                counts.probability +=
                    storeIfDifferent (p.probabilities[s], std::clamp (p.probabilities[s].load() + offset, 0.05f, 1.0f));
            }
            if (ticks[mutateMicro] && hit())
            {
                const float offset = random.nextBool() ? 0.05f : -0.05f;
                counts.micro +=
                    storeIfDifferent (p.microtiming[s], std::clamp (p.microtiming[s].load() + offset, -0.2f, 0.2f));
            }
            if (ticks[mutateRatchet] && hit())
            {
                const int base = std::clamp (p.ratchets[s].load(), 1, 4);
                const int next = std::clamp (base + (random.nextBool() ? 1 : -1), 1, 4);
                counts.ratchet += storeIfDifferent (p.ratchets[s], next);
            }
        }
        // Also clears an accent left on a step that was already off; counts.accent does not
        // include it.
        if (! p.pattern[s].load())
            p.accents[s].store (false);
    }
    return counts;
}

namespace
{
// Reports whether the generator was seeded before this call and marks it seeded at once, so a
// caller that gets false must seed it.
juce::Random& threadRandom (bool& seeded)
{
    thread_local juce::Random random;
    thread_local bool wasSeeded = false;
    seeded = wasSeeded;
    wasSeeded = true;
    return random;
}
} // namespace

juce::Random& mutateRandom()
{
    bool seeded = false;
    auto& random = threadRandom (seeded);
    if (! seeded)
        random.setSeedRandomly();
    return random;
}

void seedMutateRandom (juce::int64 seed)
{
    bool seeded = false;
    threadRandom (seeded).setSeed (seed);
}
} // namespace quav::gen

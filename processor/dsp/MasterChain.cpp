#include "processor/dsp/MasterChain.h"

#include <algorithm>
#include <cmath>

namespace quav
{
namespace
{
// Moves a module fade one step toward its switch.
inline float stepFade (float fade, bool on, float step) noexcept
{
    return on ? std::min (fade + step, 1.0f) : std::max (fade - step, 0.0f);
}

// The same for n steps at once (a resting section still moves its fade).
inline float stepFade (float fade, bool on, float step, int n) noexcept
{
    const float move = step * static_cast<float> (n);
    return on ? std::min (fade + move, 1.0f) : std::max (fade - move, 0.0f);
}

// −120 dBFS: below it a section's input counts as silence and its memory as decayed.
constexpr float kSilenceFloor = 1.0e-6f;
// The longest memory of an echo or SPACE (its lines, a few seconds) and of an insert slot
// (its ECHO or SPACE engine, or a STUTTER or TAPE STOP buffer), and of the EQ's filters.
constexpr double kEngineMemorySeconds = 4.5;
constexpr double kEqMemorySeconds = 0.5;

bool isSilent (const float* data, int n) noexcept
{
    if (data == nullptr)
        return true;
    float peak = 0.0f;
    for (int i = 0; i < n; ++i)
        peak = std::max (peak, std::abs (data[i]));
    return peak < kSilenceFloor;
}

bool isSilentPair (const float* const pair[2], int n) noexcept
{
    return isSilent (pair[0], n) && isSilent (pair[1], n);
}
} // namespace

void MasterChain::noteQuiet (Section section, bool quietRun, int n) noexcept
{
    auto& count = quietFor[section];
    count = quietRun ? std::min (count + n, restAfter[section]) : 0;
}

MasterChain::MasterChain() = default;

void MasterChain::prepare (double givenRate, int blockCapacity)
{
    rate = givenRate > 0.0 ? givenRate : kFallbackSampleRate;
    const auto frames = static_cast<size_t> (std::max (blockCapacity, 1));
    returnLeft.assign (frames, 0.0f);
    returnRight.assign (frames, 0.0f);
    monoRight.assign (frames, 0.0f);

    prepareEchoEngine (echo, rate);
    prepareSpaceEngine (space, rate);
    for (auto& slot : inserts)
        slot.prepare (rate);
    prepareEqFilter (eq, rate);

    compressorEnvelope = 0.0f;
    tiltMemory = {};
    volume = 1.0f;

    // Everything starts empty, so every section starts at rest.
    const auto engineFrames = static_cast<int> (kEngineMemorySeconds * rate);
    restAfter = { engineFrames, engineFrames, engineFrames, engineFrames, static_cast<int> (kEqMemorySeconds * rate) };
    quietFor = restAfter;
}

InsertFx& MasterChain::insert (int slot) noexcept
{
    return inserts[slot == 1 ? 1u : 0u];
}

void MasterChain::process (float* left, float* right, int numSamples, const float* const echoSend[2],
                           const float* const spaceSend[2], int sendLength, const MasterBlockSettings& settings,
                           MasterFades fades) noexcept
{
    if (left == nullptr || numSamples <= 0 || returnLeft.empty())
        return;

    // A host may send more than it announced: run the chain in pieces the scratch holds,
    // cut where the valid send frames end.
    const int capacity = static_cast<int> (returnLeft.size());
    const float* const silence[2] = { nullptr, nullptr };
    for (int offset = 0; offset < numSamples;)
    {
        int n = std::min (capacity, numSamples - offset);
        const bool sendsValid = offset < sendLength;
        if (sendsValid)
            n = std::min (n, sendLength - offset);
        const float* const* echoIn = sendsValid ? echoSend : silence;
        const float* const* spaceIn = sendsValid ? spaceSend : silence;
        const float* echoPart[2] = { echoIn[0] != nullptr ? echoIn[0] + offset : nullptr,
                                     echoIn[1] != nullptr ? echoIn[1] + offset : nullptr };
        const float* spacePart[2] = { spaceIn[0] != nullptr ? spaceIn[0] + offset : nullptr,
                                      spaceIn[1] != nullptr ? spaceIn[1] + offset : nullptr };
        processChunk (left + offset, right != nullptr ? right + offset : nullptr, n, echoPart, spacePart, settings,
                      fades);
        offset += n;
    }
}

void MasterChain::processChunk (float* left, float* right, int n, const float* const echoSend[2],
                                const float* const spaceSend[2], const MasterBlockSettings& settings,
                                MasterFades fades) noexcept
{
    // A mono bus runs as a pair whose right side starts as a copy and is dropped at the end.
    const bool mono = right == nullptr;
    float* r = right;
    if (mono)
    {
        std::copy (left, left + n, monoRight.begin());
        r = monoRight.data();
    }

    // The shared engines run every block, switched on or not, so switching a return back
    // on brings back a living tail. An engine at rest is skipped until its send carries
    // sound again; it then starts on that very frame, emptied, as a freshly prepared one.
    const bool echoIdle = isSilentPair (echoSend, n);
    if (echoIdle && resting (secEcho))
    {
        fades.level[mmEcho] = stepFade (fades.level[mmEcho], settings.moduleOn[mmEcho], fades.step, n);
    }
    else
    {
        std::fill (returnLeft.begin(), returnLeft.begin() + n, 0.0f);
        std::fill (returnRight.begin(), returnRight.begin() + n, 0.0f);
        processSharedEcho (echo, echoSend[0], echoSend[1], returnLeft.data(), returnRight.data(), n, settings.echo);
        addReturn (left, r, n, fades.level[mmEcho], settings.moduleOn[mmEcho], fades.step);
        // At level 0 the lines cannot be heard, so whether they have decayed is unknown.
        noteQuiet (secEcho,
                   echoIdle && settings.echo.level > 0.0f && isSilent (returnLeft.data(), n) &&
                       isSilent (returnRight.data(), n),
                   n);
        if (resting (secEcho))
            echo.clearMemory();
    }

    const bool spaceIdle = isSilentPair (spaceSend, n);
    if (spaceIdle && resting (secSpace))
    {
        fades.level[mmSpace] = stepFade (fades.level[mmSpace], settings.moduleOn[mmSpace], fades.step, n);
    }
    else
    {
        std::fill (returnLeft.begin(), returnLeft.begin() + n, 0.0f);
        std::fill (returnRight.begin(), returnRight.begin() + n, 0.0f);
        processSharedSpace (space, spaceSend[0], spaceSend[1], returnLeft.data(), returnRight.data(), n,
                            settings.space);
        addReturn (left, r, n, fades.level[mmSpace], settings.moduleOn[mmSpace], fades.step);
        noteQuiet (secSpace,
                   spaceIdle && settings.space.level > 0.0f && isSilent (returnLeft.data(), n) &&
                       isSilent (returnRight.data(), n),
                   n);
        if (resting (secSpace))
            space.clearMemory();
    }

    if (mono)
        std::copy (left, left + n, monoRight.begin()); // the returns summed into the one side

    runInserts (left, r, n, settings);
    runEq (left, r, n, settings.eq, fades.level[mmEq], settings.moduleOn[mmEq], fades.step);
    runBus (left, r, n, settings.bus, fades.level[mmBus], settings.moduleOn[mmBus], fades.step);
}

void MasterChain::addReturn (float* left, float* right, int n, float& fade, bool on, float step) noexcept
{
    const bool mono = right == monoRight.data();
    for (int i = 0; i < n; ++i)
    {
        fade = stepFade (fade, on, step);
        const auto k = static_cast<size_t> (i);
        if (mono)
        {
            left[i] += (returnLeft[k] + returnRight[k]) * fade;
        }
        else
        {
            left[i] += returnLeft[k] * fade;
            right[i] += returnRight[k] * fade;
        }
    }
}

void MasterChain::runInserts (float* left, float* right, int n, const MasterBlockSettings& settings) noexcept
{
    for (size_t slot = 0; slot < inserts.size(); ++slot)
    {
        if (! settings.fxOn[slot])
        {
            previousOn[slot] = false;
            continue;
        }
        // A slot switched on again starts clean, so an old tail does not come back.
        if (! previousOn[slot])
            inserts[slot].reset();
        previousOn[slot] = true;

        const int type = settings.fxType[slot];
        const auto section = static_cast<Section> (secInsert1 + slot);
        if (type <= itOff)
        {
            quietFor[section] = 0;
            continue;
        }
        const bool idle = isSilent (left, n) && isSilent (right, n);
        if (idle && resting (section))
            continue;
        const float a = settings.fx[slot * 3];
        const float b = settings.fx[slot * 3 + 1];
        const float mix = settings.fx[slot * 3 + 2];
        inserts[slot].processBlock (left, right, n, type, a, b, mix, settings.samplesPerBeat);
        noteQuiet (section, idle && isSilent (left, n) && isSilent (right, n), n);
        if (resting (section))
            inserts[slot].reset();
    }
}

void MasterChain::runEq (float* left, float* right, int n, const EqParams& params, float& fade, bool on,
                         float step) noexcept
{
    updateEqSections (eq, params);
    const bool idle = isSilent (left, n) && isSilent (right, n);
    if (eq.flat || (idle && resting (secEq)))
    {
        fade = stepFade (fade, on, step, n);
        return;
    }
    for (int i = 0; i < n; ++i)
    {
        fade = stepFade (fade, on, step);
        if (eq.flat)
            continue;
        float l = left[i], r = right[i];
        processEqSample (eq, l, r);
        left[i] += (l - left[i]) * fade;
        right[i] += (r - right[i]) * fade;
    }
    noteQuiet (secEq, idle && isSilent (left, n) && isSilent (right, n), n);
}
} // namespace quav

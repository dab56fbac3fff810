#include "processor/dsp/InsertFx.h"

#include "processor/dsp/EchoEngine.h"
#include "processor/dsp/SpaceEngine.h"

#include <algorithm>
#include <cmath>

// The two insert types that run engines of their own (ECHO, SPACE), and the creation of
// those engines off the audio thread.
namespace quav
{
namespace
{
constexpr double kEchoBeats[9] = { 1.0 / 4.0, 1.0 / 3.0, 1.0 / 2.0, 2.0 / 3.0, 3.0 / 4.0, 1.0, 3.0 / 2.0, 2.0, 4.0 };
constexpr float kShelfLimitDb = 15.0f;
constexpr float kMaxInsertPredelayMs = 250.0f;
} // namespace

InsertFx::InsertFx() = default;

InsertFx::~InsertFx() = default;

bool InsertFx::ensureEngine (int type)
{
    if (type != itEcho && type != itSpace)
        return true;
    if (onAudioThread())
        return false;

    // Serialises creators of this slot; the audio thread only ever loads the pointers.
    const std::lock_guard<std::mutex> lock (engineLock);
    if (type == itEcho && echoEngine == nullptr)
    {
        auto engine = std::make_unique<EchoEngine>();
        engine->prepare (sampleRate);
        echoEngine = std::move (engine);
        publishedEcho.store (echoEngine.get());
    }
    else if (type == itSpace && spaceEngine == nullptr)
    {
        auto engine = std::make_unique<SpaceEngine>();
        engine->prepare (sampleRate);
        spaceEngine = std::move (engine);
        publishedSpace.store (spaceEngine.get());
    }
    return true;
}

void InsertFx::prepareEngines (double rate)
{
    const std::lock_guard<std::mutex> lock (engineLock);
    sampleRate = rate;
    if (echoEngine != nullptr)
        echoEngine->prepare (rate);
    if (spaceEngine != nullptr)
        spaceEngine->prepare (rate);
}

void InsertFx::resetEngines() noexcept
{
    if (auto* engine = publishedEcho.load())
        engine->clearMemory();
    if (auto* engine = publishedSpace.load())
        engine->clearMemory();
}

double InsertFx::silentGapSamples (int type) const noexcept
{
    if (type != itEcho)
        return 0.0;
    const auto* engine = publishedEcho.load();
    return engine != nullptr ? engine->currentDelay() : 0.0;
}

namespace
{
EchoParams insertEchoParams (float a, float b, double samplesPerBeat) noexcept
{
    EchoParams params;
    const auto division = static_cast<size_t> (std::clamp (static_cast<int> (std::round (8.0f * a)), 0, 8));
    params.delaySamples = (samplesPerBeat >= 1.0 ? samplesPerBeat : 1.0) * kEchoBeats[division];
    params.feedback = b;
    params.toneHz = 6000.0f;
    params.wow = 0.15f;
    params.pingPong = true;
    params.level = 1.0f;
    params.kind = ekTape;
    return params;
}

// The engines' calls of one pair at a time made at once for a run of pairs: an engine call
// works out its settings first, which costs more than a sample of its network.
constexpr int kEngineRun = 16;
} // namespace

bool InsertFx::echo (const Pair& x, Pair& w, float a, float b, double samplesPerBeat) noexcept
{
    auto* engine = publishedEcho.load();
    if (engine == nullptr)
        return false;

    float outL = 0.0f, outR = 0.0f;
    engine->process (&x[0], &x[1], &outL, &outR, 1, insertEchoParams (a, b, samplesPerBeat));
    w = { x[0] + outL, x[1] + outR };
    return true;
}

SpaceParams InsertFx::insertSpaceParams (float a, float b) noexcept
{
    SpaceParams params;
    params.size = a;
    params.decaySeconds = static_cast<float> (
        spaceDecayOfB (b, [] (double v) { return 0.3f * std::pow (66.7f, static_cast<float> (v)); }));
    params.damping = 0.4f;
    params.predelayMs = std::clamp (spacePreMs, 0.0f, kMaxInsertPredelayMs);
    params.freeze = false;
    params.level = static_cast<float> (spaceLevelOfDecay (
        params.decaySeconds, [] (double v) { return 1.0f / std::sqrt (1.0f + 0.25f * static_cast<float> (v)); }));
    params.kind = skHall;
    return params;
}

void InsertFx::shapeSpaceReturn (Pair& r) noexcept
{
    if (spaceLowDb == 0.0f && spaceHighDb == 0.0f)
        return;
    const float gl = std::pow (10.0f, std::clamp (spaceLowDb, -kShelfLimitDb, kShelfLimitDb) / 20.0f) - 1.0f;
    const float gh = std::pow (10.0f, std::clamp (spaceHighDb, -kShelfLimitDb, kShelfLimitDb) / 20.0f) - 1.0f;
    for (size_t c = 0; c < 2; ++c)
    {
        shelfLow[c] += (r[c] - shelfLow[c]) * shelfLowCoef;
        shelfHigh[c] += (r[c] - shelfHigh[c]) * shelfHighCoef;
        r[c] = r[c] + gl * shelfLow[c] + gh * (r[c] - shelfHigh[c]);
    }
}

bool InsertFx::space (const Pair& x, Pair& w, float a, float b) noexcept
{
    auto* engine = publishedSpace.load();
    if (engine == nullptr)
        return false;

    Pair r {};
    engine->process (&x[0], &x[1], &r[0], &r[1], 1, insertSpaceParams (a, b));
    shapeSpaceReturn (r);
    w = { x[0] + r[0], x[1] + r[1] };
    return true;
}

bool InsertFx::runEngineBlock (float* left, float* right, int count, int type, float a, float b, float mix,
                               double samplesPerBeat) noexcept
{
    auto* echoNow = type == itEcho ? publishedEcho.load() : nullptr;
    auto* spaceNow = type == itSpace ? publishedSpace.load() : nullptr;
    if (echoNow == nullptr && spaceNow == nullptr)
        return false; // the pairs pass through until the engine is published

    const bool compensated = insertTypeInfo[type].levelCompensated;
    for (int from = 0; from < count; from += kEngineRun)
    {
        const int run = std::min (kEngineRun, count - from);
        std::array<float, kEngineRun> inL {}, inR {}, outL {}, outR {};
        for (int i = 0; i < run; ++i)
        {
            inL[static_cast<size_t> (i)] = std::isfinite (left[from + i]) ? left[from + i] : 0.0f;
            inR[static_cast<size_t> (i)] = std::isfinite (right[from + i]) ? right[from + i] : 0.0f;
        }
        if (echoNow != nullptr)
            echoNow->process (inL.data(), inR.data(), outL.data(), outR.data(), run,
                              insertEchoParams (a, b, samplesPerBeat));
        else
            spaceNow->process (inL.data(), inR.data(), outL.data(), outR.data(), run, insertSpaceParams (a, b));
        for (int i = 0; i < run; ++i)
        {
            const auto k = static_cast<size_t> (i);
            const Pair x { inL[k], inR[k] };
            Pair r { outL[k], outR[k] };
            if (spaceNow != nullptr)
                shapeSpaceReturn (r);
            Pair w { x[0] + r[0], x[1] + r[1] };
            finishPair (left[from + i], right[from + i], x, w, compensated, mix);
        }
    }
    return true;
}
} // namespace quav

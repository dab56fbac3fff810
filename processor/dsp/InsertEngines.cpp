#include "processor/dsp/InsertFx.h"

#include "processor/dsp/EchoEngine.h"
#include "processor/dsp/SpaceEngine.h"

#include <algorithm>
#include <cmath>

// The engines of the two insert types that run them (ECHO, SPACE): their creation off the
// audio thread, preparation and reset.
namespace quav
{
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
} // namespace quav

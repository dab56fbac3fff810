// Guards against a host's parameter values missing from the plug-in's saved state when no
// block has run since they were set (a host that sets a plug-in up before starting its
// engine, or whose engine is stopped), and against values the host set before a restore
// coming back after it.

#include "HostValuesInState.h"

#include "HostChecks.h"
#include "support/MessageLoopWait.h"

#include <cmath>

using hostcheck::check;
using hostcheck::section;

namespace
{
constexpr int kOwnParameters = 272;
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// A host value comes back through the row's own unit and a float on the way.
constexpr float kTolerance = 0.002f;

enum class Engine
{
    neverPrepared,
    preparedIdle,
    processing
};

struct EngineCase
{
    Engine engine;
    const char* name;
};

constexpr EngineCase kCases[] = {
    { Engine::neverPrepared, "never prepared" },
    { Engine::preparedIdle, "prepared, no block processed" },
    { Engine::processing, "processing blocks in between" },
};

// Two sets of positions, each parameter's two far enough apart that a mix-up shows.
float firstValue (int i)
{
    const double golden = 0.6180339887498949;
    return static_cast<float> (0.15 + 0.7 * (i * golden - std::floor (i * golden)));
}

float secondValue (int i)
{
    const float a = firstValue (i);
    return a < 0.5f ? a + 0.35f : a - 0.35f;
}

void processBlocks (juce::AudioPluginInstance& plugin, int numBlocks)
{
    const int channels = juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels());
    juce::AudioBuffer<float> buffer (channels, kBlock);
    juce::MidiBuffer midi;
    for (int b = 0; b < numBlocks; ++b)
    {
        buffer.clear();
        midi.clear();
        plugin.processBlock (buffer, midi);
    }
}

void setAll (juce::AudioPluginInstance& plugin, float (*valueOf) (int))
{
    auto& parameters = plugin.getParameters();
    for (int i = 0; i < kOwnParameters; ++i)
        parameters[i]->setValueNotifyingHost (valueOf (i));
}

// How many own parameters the host reads away from the first set, and the first of them.
int countAwayFromFirst (juce::AudioPluginInstance& plugin, juce::String& firstAway)
{
    auto& parameters = plugin.getParameters();
    int away = 0;
    for (int i = 0; i < kOwnParameters; ++i)
        if (std::abs (parameters[i]->getValue() - firstValue (i)) > kTolerance)
        {
            if (away++ == 0)
                firstAway = parameters[i]->getName (64) + " reads " + juce::String (parameters[i]->getValue())
                            + " for " + juce::String (firstValue (i));
        }
    return away;
}

juce::MemoryBlock ownState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock wrapped;
    plugin.getStateInformation (wrapped);
    return hostcheck::unwrapState (wrapped).own;
}

void checkCase (juce::AudioPluginFormat& format, const juce::PluginDescription& description, const EngineCase& c)
{
    section (juce::String ("host values in the saved state: ") + c.name);
    juce::String error;
    auto plugin = format.createInstanceFromDescription (description, kRate, kBlock, error);
    if (! check (plugin != nullptr, "plug-in instance created") || ! check (plugin->getParameters().size() >= kOwnParameters, "272 own parameters")
        || ! check (plugin->getParameters()[kOwnParameters - 1]->getName (64) == "Master Volume",
                    "parameter 272 is \"Master Volume\""))
        return;

    if (c.engine != Engine::neverPrepared)
        plugin->prepareToPlay (kRate, kBlock);
    const auto betweenSteps = [&] {
        if (c.engine == Engine::processing)
            processBlocks (*plugin, 4);
    };

    setAll (*plugin, firstValue);
    betweenSteps();
    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);
    betweenSteps();
    setAll (*plugin, secondValue);
    betweenSteps();
    plugin->setStateInformation (saved.getData(), static_cast<int> (saved.getSize()));

    juce::String firstAway;
    const int away = countAwayFromFirst (*plugin, firstAway);
    check (away == 0, "all 272 values set before the save come back with the restore ("
                          + juce::String (away) + " do not" + (away > 0 ? ": " + firstAway : juce::String()) + ")");

    // Values the host parked before the restore do not come back: not at once in a save,
    // not at the next blocks, not from the plug-in's own push to the host.
    const auto restored = hostcheck::unwrapState (saved).own;
    check (ownState (*plugin) == restored, "a save at once after the restore gives back the restored state");

    if (c.engine == Engine::neverPrepared)
        plugin->prepareToPlay (kRate, kBlock);
    processBlocks (*plugin, 4);
    // The plug-in's push to the host comes through the message loop: posted, or at a timer's
    // tick. Both have had their turn once a later timer has fired and a later post has run.
    check (quav::test::runTimersDueWithin (150) && quav::test::runPostedMessages(),
           "the message loop ran past the plug-in's push");
    const int awayLater = countAwayFromFirst (*plugin, firstAway);
    check (awayLater == 0, "after blocks and the plug-in's push, the host still reads the restored values ("
                               + juce::String (awayLater) + " do not" + (awayLater > 0 ? ": " + firstAway : juce::String()) + ")");
    check (ownState (*plugin) == restored, "and the state saved then is still the restored one");
    plugin->releaseResources();
}
} // namespace

void checkHostValuesInState (juce::AudioPluginFormat& format, const juce::PluginDescription& description)
{
    for (const auto& c : kCases)
        checkCase (format, description, c);
}

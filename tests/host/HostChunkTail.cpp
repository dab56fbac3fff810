// Guards against a host chunk whose framework tail ends the host: the VST3 wrapper reads the
// tail (the private block with the bypass flag, its 64-bit size, "JUCEPrivateData") before
// the instrument sees the chunk, and as the framework ships it trusts the size (a size past
// the chunk reads outside it and hands the instrument more bytes than there are) and parses
// the block with a recursive, unbounded reader (a deep block overflows the stack, a huge
// count loops for minutes or asks for gigabytes). Each chunk is loaded into the bundle in a
// process of its own, started afresh from this executable, so that a crash or a hang fails
// its own case and the run goes on. The wrapper's own tail must still restore bypass, and
// set it back off from a state saved with it off.

#include "HostChunkTail.h"

#include "HostChecks.h"

#include "shells/PluginChunkTail.h"
#include "support/ChildProcess.h"
#include "support/ChunkTails.h"
#include "support/MessageLoopWait.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

using hostcheck::check;
using hostcheck::section;

namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr unsigned kCaseSeconds = 900;
#else
// Loading the bundle and one chunk takes well under a second; the framework's own reader
// is still looping over a huge property count after a minute.
constexpr unsigned kCaseSeconds = 60;
#endif
constexpr float kTolerance = 0.002f;
// A chunk of a megabyte at most, its base64 text and the state read from it.
constexpr juce::int64 kMostGrowth = juce::int64 { 1 } << 30;
// The instrument's own parameter the cases mark their states with.
constexpr int kMarkParameter = 0;
constexpr float kSavedMark = 0.3f;
constexpr float kLaterMark = 0.8f;

const char* const kOwnTailCase = "the framework's own tail restores bypass";
const char* const kJunkCase = "a 53-byte chunk of junk with a size past it";

std::vector<std::string> caseNames()
{
    std::vector<std::string> names { kOwnTailCase, kJunkCase };
    for (const auto& hostile : quav::test::hostileTails())
        names.emplace_back (hostile.name);
    return names;
}

std::unique_ptr<juce::AudioPluginInstance> makeInstance (juce::AudioPluginFormat& format,
                                                         const juce::PluginDescription& description)
{
    juce::String error;
    auto plugin = format.createInstanceFromDescription (description, kRate, kBlock, error);
    check (plugin != nullptr, "plug-in instance created" + (error.isEmpty() ? juce::String() : ": " + error));
    return plugin;
}

float markOf (juce::AudioPluginInstance& plugin)
{
    return plugin.getParameters()[kMarkParameter]->getValue();
}

bool bypassOf (juce::AudioPluginInstance& plugin)
{
    auto* bypass = plugin.getBypassParameter();
    return bypass != nullptr && bypass->getValue() >= 0.5f;
}

// The instrument's own state at the front of the chunk inside the host's saved state.
juce::MemoryBlock ownStateOf (const juce::MemoryBlock& chunk)
{
    const auto tail = quav::readPluginChunkTail (chunk.getData(), chunk.getSize());
    return { chunk.getData(), tail.processorBytes };
}

juce::MemoryBlock chunkOf (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock wrapped;
    plugin.getStateInformation (wrapped);
    return hostcheck::unwrapState (wrapped).own;
}

// The host's saved state of `plugin` with `chunk` in place of the plug-in's own.
juce::MemoryBlock wrappedWith (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& chunk)
{
    juce::MemoryBlock wrapped;
    plugin.getStateInformation (wrapped);
    auto [wrapper, component, own] = hostcheck::unwrapState (wrapped);
    if (component == nullptr)
        return {};
    component->deleteAllChildElements();
    component->addTextElement (chunk.toBase64Encoding());
    juce::MemoryBlock rewrapped;
    juce::AudioProcessor::copyXmlToBinary (*wrapper, rewrapped);
    return rewrapped;
}

// The peak size of this process's address space (VmPeak): an allocation the size of a
// count read from the block shows there even where the system hands out memory lazily.
juce::int64 addressSpacePeak()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    const auto line = status.fromFirstOccurrenceOf ("VmPeak:", false, false).upToFirstOccurrenceOf ("\n", false, false);
    return line.trim().getLargeIntValue() * 1024;
}

bool processesABlock (juce::AudioPluginInstance& plugin)
{
    plugin.prepareToPlay (kRate, kBlock);
    juce::AudioBuffer<float> buffer (juce::jmax (plugin.getTotalNumInputChannels(), plugin.getTotalNumOutputChannels()),
                                     kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    plugin.releaseResources();
    return true;
}

void ownTailCase (juce::AudioPluginFormat& format, const juce::PluginDescription& description)
{
    auto saving = makeInstance (format, description);
    if (saving == nullptr ||
        ! check (saving->getBypassParameter() != nullptr, "the host sees the wrapper's bypass parameter"))
        return;
    // Two saves: bypass on with one mark, then bypass off with another.
    saving->getParameters()[kMarkParameter]->setValueNotifyingHost (kSavedMark);
    saving->getBypassParameter()->setValueNotifyingHost (1.0f);
    juce::MemoryBlock savedOn;
    saving->getStateInformation (savedOn);
    saving->getParameters()[kMarkParameter]->setValueNotifyingHost (kLaterMark);
    saving->getBypassParameter()->setValueNotifyingHost (0.0f);
    juce::MemoryBlock savedOff;
    saving->getStateInformation (savedOff);

    const auto chunkOn = hostcheck::unwrapState (savedOn).own;
    const auto tailOn = quav::readPluginChunkTail (chunkOn.getData(), chunkOn.getSize());
    check (tailOn.hasBypass && tailOn.bypass, "the saved chunk ends with the wrapper's tail, bypass on");
    const auto chunkOff = hostcheck::unwrapState (savedOff).own;
    const auto tailOff = quav::readPluginChunkTail (chunkOff.getData(), chunkOff.getSize());
    check (tailOff.hasBypass && ! tailOff.bypass, "the second chunk ends with the wrapper's tail, bypass off");

    auto restoring = makeInstance (format, description);
    if (restoring == nullptr)
        return;
    check (! bypassOf (*restoring), "a new instance starts with bypass off");
    const auto restore = [&restoring] (const juce::MemoryBlock& saved)
    { restoring->setStateInformation (saved.getData(), static_cast<int> (saved.getSize())); };
    const auto cameBack = [&restoring] (float mark, const juce::MemoryBlock& chunk)
    {
        check (std::abs (markOf (*restoring) - mark) < kTolerance,
               "the instrument's parameter came back (" + juce::String (markOf (*restoring)) + ")");
        check (ownStateOf (chunkOf (*restoring)) == ownStateOf (chunk),
               "the instrument's own state came back byte for byte");
    };
    restore (savedOn);
    check (bypassOf (*restoring), "after the restore, bypass is on");
    cameBack (kSavedMark, chunkOn);
    // The same instance, bypassed, takes the state saved with bypass off: the flag is set
    // back off, not only ever switched on.
    restore (savedOff);
    check (! bypassOf (*restoring), "after restoring the state saved with bypass off, bypass is off again");
    cameBack (kLaterMark, chunkOff);
}

// `front` (the instrument's state or junk) then the hostile tail; the instrument must have
// loaded `front` when it is a state and kept what it had otherwise, and bypass stays off.
void hostileCase (juce::AudioPluginFormat& format, const juce::PluginDescription& description, const std::string& name)
{
    auto plugin = makeInstance (format, description);
    if (plugin == nullptr)
        return;
    plugin->getParameters()[kMarkParameter]->setValueNotifyingHost (kSavedMark);
    const auto state = ownStateOf (chunkOf (*plugin));
    plugin->getParameters()[kMarkParameter]->setValueNotifyingHost (kLaterMark);
    const auto before = ownStateOf (chunkOf (*plugin));

    const bool junk = name == kJunkCase;
    juce::MemoryBlock chunk;
    if (junk)
    {
        // The size sends the wrapper's read 2 GB past the chunk and would hand the
        // instrument 0x7fffff00 bytes.
        const juce::MemoryBlock front (22, true);
        chunk = quav::test::withChunkTail (front, {}, std::uint64_t { 22 } - 0x7fffff00u);
        check (chunk.getSize() == 53, "the chunk is 53 bytes");
    }
    else
    {
        for (const auto& hostile : quav::test::hostileTails())
            if (name == hostile.name)
                chunk = quav::test::withHostileTail (state, hostile);
    }
    if (! check (! chunk.isEmpty(), "the case's chunk is made (" + juce::String (chunk.getSize()) + " bytes)"))
        return;

    const auto wrapped = wrappedWith (*plugin, chunk);
    const auto peakBefore = addressSpacePeak();
    plugin->setStateInformation (wrapped.getData(), static_cast<int> (wrapped.getSize()));
    const auto grown = addressSpacePeak() - peakBefore;
    check (grown < kMostGrowth, "the load asked for no gigabytes (the address space grew by " +
                                    juce::String (grown / (1024 * 1024)) + " MB)");

    const float expected = junk ? kLaterMark : kSavedMark;
    check (
        std::abs (markOf (*plugin) - expected) < kTolerance,
        juce::String (junk ? "the instrument kept its state" : "the instrument loaded the state in front of the tail") +
            " (" + juce::String (markOf (*plugin)) + ")");
    check (! bypassOf (*plugin), "bypass stays off");
    check (ownStateOf (chunkOf (*plugin)) == (junk ? before : state),
           junk ? "the instrument's state is the one it had, byte for byte"
                : "the instrument's state is the one in front of the tail, byte for byte");
    check (processesABlock (*plugin), "the plug-in still processes");
}

std::string describe (int status)
{
    if (status == 0)
        return "held";
    if (status == -SIGALRM)
        return "still loading after " + std::to_string (kCaseSeconds) + " s";
    if (status < 0)
        return "host ended by signal " + std::to_string (-status) + " (" + ::strsignal (-status) + ")";
    return "exit " + std::to_string (status);
}
} // namespace

void checkChunkTails (const juce::File& bundle)
{
    for (const auto& name : caseNames())
    {
        section ("a host chunk: " + juce::String (name));
        const auto bundlePath = bundle.getFullPathName().toStdString();
        const int status = quav::test::inChild (
            [&]
            {
                const char* args[] = { "quav_host_test", kChunkCaseOption, name.c_str(), bundlePath.c_str(), nullptr };
                ::execv ("/proc/self/exe", const_cast<char* const*> (args));
                ::_exit (127);
            });
        check (status == 0, "the host loads it and goes on: " + juce::String (describe (status)));
    }
}

int runChunkCase (const std::string& name, const juce::File& bundle)
{
    ::alarm (kCaseSeconds);
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> types;
    format.findAllTypesForFile (types, bundle.getFullPathName());
    if (! check (types.size() == 1, "bundle holds one plug-in"))
        return 1;

    const auto names = caseNames();
    if (! check (std::find (names.begin(), names.end(), name) != names.end(), "a known case: " + juce::String (name)))
        return 1;
    if (name == kOwnTailCase)
        ownTailCase (format, *types[0]);
    else
        hostileCase (format, *types[0], name);

    quav::test::runPostedMessages();
    return hostcheck::failed == 0 ? 0 : 1;
}

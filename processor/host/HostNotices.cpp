#include "processor/host/HostNotices.h"

#include "processor/PluginProcessor.h"

#include <map>
#include <mutex>

namespace quav::host
{
namespace
{
struct Counts
{
    unsigned edits = 0;
    unsigned told = 0;
};

// Processors are made and destroyed on several threads (the export's copy on its own).
std::mutex countsLock;
std::map<const QUAVAudioProcessor*, Counts>& countsOfProcessors()
{
    static std::map<const QUAVAudioProcessor*, Counts> counts;
    return counts;
}
} // namespace

void noteMusicianEdit (QUAVAudioProcessor& processor)
{
    const std::lock_guard<std::mutex> lock (countsLock);
    ++countsOfProcessors()[&processor].edits;
}

void tellHostOfStateChange (QUAVAudioProcessor& processor)
{
    {
        const std::lock_guard<std::mutex> lock (countsLock);
        auto& counts = countsOfProcessors();
        const auto found = counts.find (&processor);
        if (found == counts.end() || found->second.edits == found->second.told)
            return;
        found->second.told = found->second.edits;
    }
    // Outside the lock: the host may call back into the plug-in.
    processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
}

void forgetStateChanges (const QUAVAudioProcessor& processor)
{
    const std::lock_guard<std::mutex> lock (countsLock);
    countsOfProcessors().erase (&processor);
}

bool hostListensHere() noexcept
{
    // The framework's message thread is a juce::Thread; the host's never is, nor the
    // standalone program's main thread.
    return juce::Thread::getCurrentThread() == nullptr;
}
} // namespace quav::host

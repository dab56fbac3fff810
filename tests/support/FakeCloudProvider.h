#pragma once

#include "platform/CloudFiles.h"

#include <mutex>
#include <set>
#include <vector>

// A cloud that pretends: chosen paths are placeholders until the test delivers them, and
// every pin is recorded as the argument list of the system tool, with a running state the
// test can end. Install it with platform::ScopedCloudProvider.
namespace quav::test
{
class FakeCloudProvider final : public platform::CloudProvider
{
public:
    struct Run
    {
        juce::StringArray arguments;
        bool running = true;
    };

    // Any thread.
    bool isPlaceholder (const juce::String& path) override;

    // Drops finished runs (keeping the order of the others), then records a running one.
    void pin (const juce::File& file) override;

    void markPlaceholder (const juce::String& path);
    // The file has arrived: no longer a placeholder.
    void deliver (const juce::String& path);
    // Every run started so far ends.
    void finishRuns();
    std::vector<Run> runs() const;

private:
    mutable std::mutex mutex;
    std::set<juce::String> placeholders;
    std::vector<Run> started;
};
} // namespace quav::test

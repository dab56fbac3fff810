/*
 * Plays a cloud provider from memory: one mutex guards a set of placeholder paths and a list of
 * pins, so the test can change the answers while other threads ask. Paths must match exactly.
 * Pinning launches nothing and leaves the path a placeholder until the test delivers it.
 */
#include "FakeCloudProvider.h"

#include <algorithm>

namespace quav::test
{
bool FakeCloudProvider::isPlaceholder (const juce::String& path)
{
    const std::lock_guard<std::mutex> guard (mutex);
    return placeholders.count (path) != 0;
}

void FakeCloudProvider::pin (const juce::File& file)
{
    const std::lock_guard<std::mutex> guard (mutex);
    started.erase (std::remove_if (started.begin(), started.end(), [] (const Run& r) { return ! r.running; }),
                   started.end());
    started.push_back ({ platform::cloudPinArguments (file), true });
}

void FakeCloudProvider::markPlaceholder (const juce::String& path)
{
    const std::lock_guard<std::mutex> guard (mutex);
    placeholders.insert (path);
}

void FakeCloudProvider::deliver (const juce::String& path)
{
    const std::lock_guard<std::mutex> guard (mutex);
    placeholders.erase (path);
}

void FakeCloudProvider::finishRuns()
{
    const std::lock_guard<std::mutex> guard (mutex);
    for (auto& run : started)
        run.running = false;
}

std::vector<FakeCloudProvider::Run> FakeCloudProvider::runs() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    // Returned as a copy, so it stays readable after the lock ends.
    return started;
}
} // namespace quav::test

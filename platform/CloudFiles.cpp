#include "CloudFiles.h"

#include <algorithm>
#include <mutex>
#include <vector>

#if JUCE_WINDOWS
#include <windows.h>
#endif

namespace quav::platform
{
namespace
{
#if JUCE_WINDOWS
// Recall on data access, recall on open and offline: the content is not on the disk.
constexpr DWORD kPlaceholderMask = 0x00441000;

class SystemCloudProvider final : public CloudProvider
{
public:
    bool isPlaceholder (const juce::String& path) override
    {
        const auto attributes = GetFileAttributesW (path.toWideCharPointer());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & kPlaceholderMask) != 0;
    }

    void pin (const juce::File& file) override
    {
        // Finished runs are dropped here; a running one is kept alive until it ends.
        runs.erase (std::remove_if (runs.begin(), runs.end(), [] (const auto& p) { return ! p->isRunning(); }),
                    runs.end());
        auto process = std::make_unique<juce::ChildProcess>();
        if (process->start (cloudPinArguments (file), 0))
            runs.push_back (std::move (process));
    }

private:
    std::vector<std::unique_ptr<juce::ChildProcess>> runs;
};
#else
// This system has no placeholders of its own: every file on the disk is readable.
class SystemCloudProvider final : public CloudProvider
{
public:
    bool isPlaceholder (const juce::String&) override { return false; }
    void pin (const juce::File&) override {}
};
#endif

struct ProviderSlot
{
    std::mutex mutex;
    std::shared_ptr<CloudProvider> system = std::make_shared<SystemCloudProvider>();
    std::shared_ptr<CloudProvider> current = system;
};

ProviderSlot& slot()
{
    static ProviderSlot instance;
    return instance;
}

std::shared_ptr<CloudProvider> currentProvider()
{
    auto& s = slot();
    const std::lock_guard<std::mutex> guard (s.mutex);
    return s.current;
}
} // namespace

juce::StringArray cloudPinArguments (const juce::File& file)
{
    return { "attrib.exe", "+P", "-U", file.getFullPathName() };
}

bool isCloudPlaceholder (const juce::String& path)
{
    return currentProvider()->isPlaceholder (path);
}

void pinCloudFile (const juce::File& file)
{
    currentProvider()->pin (file);
}

std::shared_ptr<CloudProvider> setCloudProvider (std::shared_ptr<CloudProvider> provider)
{
    auto& s = slot();
    const std::lock_guard<std::mutex> guard (s.mutex);
    auto previous = s.current;
    s.current = provider != nullptr ? std::move (provider) : s.system;
    return previous;
}
} // namespace quav::platform

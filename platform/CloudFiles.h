#pragma once

#include <juce_core/juce_core.h>

#include <memory>

// Files of a cloud-synchronised folder may be placeholders: listed with their size, but
// with no audio on the disk until something opens them, and opening one stalls the caller
// while the system fetches it. The instrument never reads a placeholder in passing; where
// the user wants the sound, it asks the system to pin the file (download it and keep it on
// the device) and waits for it to arrive.
//
// The answers come from a replaceable provider. The default one knows the operating
// system's cloud files where it has them; on Linux nothing is a placeholder and pinning
// starts nothing. Tests install a provider that pretends.
namespace quav::platform
{
class CloudProvider
{
public:
    virtual ~CloudProvider() = default;

    // True when the path names a placeholder whose content is not on the disk. A missing
    // file is not a placeholder. Any thread; reads the file's attributes only.
    virtual bool isPlaceholder (const juce::String& path) = 0;

    // Asks the system to download the file and keep it on the device; returns at once,
    // reports nothing. Message thread.
    virtual void pin (const juce::File& file) = 0;
};

// The argument list of the system tool that pins a file: "attrib.exe", "+P" (pinned),
// "-U" (not unpinned) and the full path as one argument, whatever it contains.
juce::StringArray cloudPinArguments (const juce::File& file);

// The current provider's answer. Any thread.
bool isCloudPlaceholder (const juce::String& path);

// Pins a placeholder through the current provider. Callers test isCloudPlaceholder first
// and never pin an ordinary file. Message thread; never blocks.
void pinCloudFile (const juce::File& file);

// Installs a provider (null restores the system's own) and returns the one it replaces.
// Calls already running keep the provider they started with.
std::shared_ptr<CloudProvider> setCloudProvider (std::shared_ptr<CloudProvider> provider);

// Installs a provider for the life of this object and puts the previous one back after.
class ScopedCloudProvider
{
public:
    explicit ScopedCloudProvider (std::shared_ptr<CloudProvider> provider)
        : previous (setCloudProvider (std::move (provider)))
    {
    }
    ~ScopedCloudProvider() { setCloudProvider (previous); }
    ScopedCloudProvider (const ScopedCloudProvider&) = delete;
    ScopedCloudProvider& operator= (const ScopedCloudProvider&) = delete;

private:
    std::shared_ptr<CloudProvider> previous;
};
} // namespace quav::platform

#include "SettingsFiles.h"

#include "platform/PlatformFiles.h"
#include "state/Folders.h"

namespace quav
{
juce::File settingsFolder()
{
#if !(JUCE_LINUX || JUCE_BSD)
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("TRELK");
#else
    // A relative XDG_CONFIG_HOME is invalid by the XDG rules and would turn into a folder
    // below whatever the working directory happens to be; it is ignored like an empty one.
    const auto configured = platform::readEnvironmentVariable ("XDG_CONFIG_HOME");
    const auto base = configured.isNotEmpty() && juce::File::isAbsolutePath (configured)
                          ? juce::File (configured)
                          : juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".config");
    return base.getChildFile ("TRELK");
#endif
}

juce::File settingsFileWithMigration (const juce::String& suffix)
{
    const auto folder = settingsFolder();
    const auto current = folder.getChildFile ("QUAV " + suffix);
    migrateOldLocation (folder.getChildFile ("QUAV 2 " + suffix), current);
    return current;
}
} // namespace quav

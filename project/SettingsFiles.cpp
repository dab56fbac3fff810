#include "SettingsFiles.h"

#include "platform/PlatformFiles.h"
#include "project/SafeFileWriter.h"
#include "state/Folders.h"
#include "state/OwnXmlFiles.h"
#include "state/SafeXml.h"

namespace quav
{
namespace
{
constexpr const char* kEmptySettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES/>\n";

// What the framework's settings reader takes: a PROPERTIES document. A value it later
// parses as XML of its own (the standalone window's audio setup) must pass the gate too.
bool isSettingsDocument (const juce::XmlElement& root)
{
    if (! root.hasTagName ("PROPERTIES"))
        return false;
    for (const auto* value : root.getChildIterator())
    {
        const auto text = value->getStringAttribute ("val");
        if (text.trimStart().startsWithChar ('<') && ! state::isSafeXmlText (text))
            return false;
    }
    return true;
}
} // namespace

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

bool gateSettingsFile (const juce::File& file, const juce::String& what)
{
    const auto read = state::readOwnXmlFile (file, platform::kSettingsFileCap, what, isSettingsDocument);
    // An empty file in the refused one's place keeps an older generation's copy from being
    // brought over (and refused) again at every opening.
    if (read.movedAside)
        files::replaceFileText (file, kEmptySettings);
    return ! read.blocked;
}

juce::PropertiesFile::Options standaloneSettingsOptions()
{
    juce::PropertiesFile::Options options;
    options.applicationName = "QUAV";
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
#if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
#else
    options.folderName = "";
#endif
    return options;
}

juce::File standaloneSettingsFile()
{
    return standaloneSettingsOptions().getDefaultFile();
}
} // namespace quav

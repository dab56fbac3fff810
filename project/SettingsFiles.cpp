#include "SettingsFiles.h"

#include "platform/PlatformFiles.h"
#include "platform/RefusedFiles.h"
#include "project/SafeFileWriter.h"
#include "state/Folders.h"
#include "state/OwnXmlFiles.h"
#include "state/SafeXml.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <mutex>
#include <unordered_set>
#include <utility>
#include <vector>

namespace quav
{
namespace
{
constexpr const char* kEmptySettings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES/>\n";

// The keys whose values the framework reads back as XML of their own: the standalone
// window's audio setup (getXmlValue). Its other values, and every value QUAV keeps (names
// the musician typed, such as a template called "<3 DUB"), are plain texts to the reader
// and never parsed, whatever characters they start with.
const char* const kValuesReadAsXml[] = { "audioSetup" };

// What the framework's settings reader takes: a PROPERTIES document.
bool isSettingsDocument (const juce::XmlElement& root)
{
    return root.hasTagName ("PROPERTIES");
}

// The framework's own reader copies a value whole at every entity or run of text it adds
// to it, so a value dense with entities costs it time growing with the square of its
// length (a million "&lt;" take it tens of seconds, at every start). The bytes it may copy
// for one file: a fraction of a second, far above what any settings QUAV writes cost.
constexpr std::uint64_t kMaxFrameworkValueWork = 1ull << 32;

constexpr const char* kTooDenseWords = "TOO MANY ENTITIES TO READ IN TIME";

struct RefusedValue
{
    juce::XmlElement* value; // nullptr: the document element's own attributes
    const char* why;
};

// A value the framework reads back as XML of its own (getXmlValue runs its parser, which
// bounds no nesting, over the text) is judged by the reader of outside text, which reads it
// as that parser does but bounds its nesting as it reads, and is handed over as that
// reader's tree: the framework then parses what its own writer wrote, not the file's text.
// False when refused.
bool takeXmlValue (juce::XmlElement& value)
{
    const auto name = value.getStringAttribute ("name");
    const bool readAsXml = std::any_of (std::begin (kValuesReadAsXml), std::end (kValuesReadAsXml),
                                        [&name] (const char* key) { return name == key; });
    if (! readAsXml || ! value.hasAttribute ("val"))
        return true;
    const auto text = value.getStringAttribute ("val");
    if (! text.trimStart().startsWithChar ('<'))
        return true; // the framework's parser finds no element there
    auto tree = state::parseSafeXml (text);
    if (tree == nullptr)
        return false;
    value.removeAttribute ("val");
    value.deleteAllChildElements();
    value.addChildElement (tree.release());
    return true;
}

// The values the framework would parse as XML and that the gate of outside texts refuses;
// then, while the framework's reading of the rest would still take too long, the densest
// of the others.
std::vector<RefusedValue> refusedValues (juce::XmlElement& root, const state::XmlValueWork& work)
{
    std::vector<RefusedValue> refused;
    std::vector<std::pair<std::uint64_t, juce::XmlElement*>> costly;
    std::uint64_t total = work.ofDocumentElement;
    if (work.ofDocumentElement > 0)
        costly.emplace_back (work.ofDocumentElement, nullptr);
    for (auto* value : root.getChildIterator())
    {
        if (! takeXmlValue (*value))
        {
            refused.push_back ({ value, state::kNotReadableXmlWords });
            continue;
        }
        const auto found = work.ofChildren.find (value);
        if (found == work.ofChildren.end() || found->second == 0)
            continue;
        total += found->second;
        costly.emplace_back (found->second, value);
    }
    std::sort (costly.begin(), costly.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });
    for (const auto& [cost, value] : costly)
    {
        if (total <= kMaxFrameworkValueWork)
            break;
        total -= cost;
        refused.push_back ({ value, kTooDenseWords });
    }
    return refused;
}

// Takes the children in `leftOut` out of `root` and deletes them, in one pass over the list:
// taking a child from the head of the list is one step, where taking one from elsewhere walks
// the list up to it, which a file of many thousand values would pay once per value.
void deleteChildren (juce::XmlElement& root, const std::unordered_set<const juce::XmlElement*>& leftOut)
{
    std::vector<juce::XmlElement*> kept;
    while (auto* child = root.getFirstChildElement())
    {
        root.removeChildElement (child, false);
        if (leftOut.count (child) != 0)
            delete child;
        else
            kept.push_back (child);
    }
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        root.prependChildElement (*it);
}

// A refused value is left out, not the file: the file as it was is kept aside (it is never
// written over), and the same settings less those values take its place. False when it
// could not be moved: then it must be neither read nor written.
bool leaveOutRefusedValues (const juce::File& file, const juce::String& what, juce::XmlElement& root,
                            const state::XmlValueWork& work)
{
    const auto refused = refusedValues (root, work);
    if (refused.empty())
        return true;
    // Each name and reason once, however many values carry it.
    juce::StringArray names, reasons;
    std::unordered_set<juce::String> named;
    const auto nameOnce = [&names, &named] (const juce::String& n)
    {
        if (named.insert (n).second)
            names.add (n);
    };
    std::unordered_set<const juce::XmlElement*> leftOut;
    for (const auto& [value, why] : refused)
    {
        reasons.addIfNotAlreadyThere (why);
        if (value == nullptr)
        {
            nameOnce (root.getTagName().toUpperCase());
            root.removeAllAttributes();
            continue;
        }
        const auto valueName = value->getStringAttribute ("name");
        nameOnce ((valueName.isNotEmpty() ? valueName : value->getTagName()).toUpperCase());
        leftOut.insert (value);
    }
    deleteChildren (root, leftOut);
    const auto verdict = "READ WITHOUT " + names.joinIntoString (", ");
    if (platform::setRefusedFileAside (file, what, reasons.joinIntoString (", "), verdict) == juce::File())
        return false;
    files::replaceFileText (file, root.toString());
    return true;
}
} // namespace

juce::File settingsFolder()
{
#if ! (JUCE_LINUX || JUCE_BSD)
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

namespace
{
// What the gate read and judged: whether the file may be used, and the document (less the
// values left out) whose values it holds; none for a missing or refused file.
struct GatedSettings
{
    bool usable = false;
    std::unique_ptr<juce::XmlElement> root;
};

GatedSettings readGatedSettings (const juce::File& file, const juce::String& what)
{
    auto read = state::readOwnXmlFile (file, platform::kSettingsFileCap, what, isSettingsDocument);
    // An empty file in the refused one's place keeps an older generation's copy from being
    // brought over (and refused) again at every opening.
    if (read.movedAside)
    {
        files::replaceFileText (file, kEmptySettings);
        return { true, nullptr };
    }
    if (! read.mayBeWritten())
        return {};
    if (read.root != nullptr && ! leaveOutRefusedValues (file, what, *read.root, read.valueWork))
        return {};
    return { true, std::move (read.root) };
}
} // namespace

bool gateSettingsFile (const juce::File& file, const juce::String& what)
{
    return readGatedSettings (file, what).usable;
}

namespace
{
std::mutex& handOverHookLock()
{
    static std::mutex lock;
    return lock;
}

std::function<void (const juce::File&)>& handOverHook()
{
    static std::function<void (const juce::File&)> hook;
    return hook;
}
} // namespace

std::unique_ptr<GatedSettingsFile>
openSettingsFile (const juce::File& file, const juce::PropertiesFile::Options& options, const juce::String& what)
{
    if (file == juce::File())
        return std::make_unique<GatedSettingsFile> (file, options, nullptr);
    if (platform::wasNotReadNow (file))
        return nullptr;
    const auto gated = readGatedSettings (file, what);
    if (! gated.usable || platform::wasNotReadNow (file))
        return nullptr;
    std::function<void (const juce::File&)> betweenReadAndHandOver;
    {
        const std::lock_guard<std::mutex> guard (handOverHookLock());
        betweenReadAndHandOver = handOverHook();
    }
    if (betweenReadAndHandOver != nullptr)
        betweenReadAndHandOver (file);
    // The values the gate judged, not a second read of whatever lies at the path by now.
    return std::make_unique<GatedSettingsFile> (file, options, gated.root.get());
}

void setSettingsHandOverHook (std::function<void (const juce::File&)> betweenReadAndHandOver)
{
    const std::lock_guard<std::mutex> guard (handOverHookLock());
    handOverHook() = std::move (betweenReadAndHandOver);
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

std::unique_ptr<GatedSettingsFile> openStandaloneSettings()
{
    return openSettingsFile (standaloneSettingsFile(), standaloneSettingsOptions(), "STANDALONE SETTINGS");
}
} // namespace quav

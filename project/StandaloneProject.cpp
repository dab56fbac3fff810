#include "project/StandaloneProject.h"

#include "processor/PluginProcessor.h"
#include "project/StateOrigins.h"
#include "state/Folders.h"

namespace quav::project
{
namespace
{
// The framework's window keeps the state blob under this key, in Base64.
const char* const kStateKey = "filterState";
const char* const kFileKey = "projectFile";
const char* const kFolderKey = "projectFolder";
const char* const kNameKey = "projectName";
const char* const kStateFingerprintKey = "projectState";
const char* const kLastStateFileKey = "lastStateFile";
// A file name's longest on the file systems the program runs on.
constexpr int kLongestName = 255;

juce::String fingerprintOf (const juce::String& savedState)
{
    return juce::String::toHexString (savedState.hashCode64());
}

// The settings file is the user's to edit: a path that is not absolute names no place (and
// a relative one would be taken from wherever the program was started), nor does one past
// the bound of stored paths (as a file it would cost the square of its length), and a name
// with a separator would take SAVE AS's offer into another folder.
juce::String absolutePath (const juce::String& path)
{
    return quav::storedAbsoluteFile (path) != juce::File() ? path : juce::String();
}

juce::String plainName (const juce::String& name)
{
    return name.containsAnyOf ("/\\") || name == "." || name == ".." || name.length() > kLongestName ? juce::String()
                                                                                                     : name;
}

// The project stored beside the state, as far as it can be used, and the line that says
// what of it could not.
struct StoredProject
{
    ProjectIdentity project;
    juce::String leftOut;
};

juce::String leftOutLine (const juce::String& what)
{
    return "PROJECT  |  " + what + "  |  THE WORK CAME BACK WITHOUT IT (SAVE ASKS WHERE)";
}

StoredProject readStoredProject (const juce::PropertySet& settings)
{
    const auto saved = settings.getValue (kStateKey);
    if (saved.isEmpty() || settings.getValue (kStateFingerprintKey) != fingerprintOf (saved))
        return {};
    const auto storedFile = settings.getValue (kFileKey), storedFolder = settings.getValue (kFolderKey);
    StoredProject stored {
        { absolutePath (storedFile), absolutePath (storedFolder), plainName (settings.getValue (kNameKey)) }, {}
    };
    auto& project = stored.project;
    if (const juce::File file (project.path); project.path.isNotEmpty() && ! file.existsAsFile())
    {
        stored.leftOut = leftOutLine (file.exists() ? juce::String ("ITS STORED FILE IS NO PROJECT FILE")
                                                    : file.getFileName() + " NOT FOUND");
        project.path = {};
    }
    else if (storedFile.isNotEmpty() && project.path.isEmpty())
    {
        stored.leftOut = leftOutLine ("ITS STORED FILE PATH NAMES NO PLACE");
    }
    if (project.path.isNotEmpty())
    {
        // The file names the project where the stored name or folder is refused, as a load
        // of that file would have named it.
        const juce::File file (project.path);
        if (project.name.isEmpty())
            project.name = file.getFileNameWithoutExtension();
        if (project.folder.isEmpty())
            project.folder = file.getParentDirectory().getFullPathName();
    }
    else if (stored.leftOut.isEmpty() && storedFolder.isNotEmpty() && project.folder.isEmpty())
    {
        stored.leftOut = leftOutLine ("ITS STORED FOLDER NAMES NO PLACE");
    }
    return stored;
}
} // namespace

void saveStandaloneState (juce::PropertySet& settings, QUAVAudioProcessor& processor)
{
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto saved = state.toBase64Encoding();
    settings.setValue (kStateKey, saved);
    settings.setValue (kFileKey, processor.project.path);
    settings.setValue (kFolderKey, processor.project.folder);
    settings.setValue (kNameKey, processor.project.name);
    settings.setValue (kStateFingerprintKey, fingerprintOf (saved));
}

ProjectIdentity standaloneProjectOf (const juce::PropertySet& settings)
{
    return readStoredProject (settings).project;
}

juce::String standaloneProjectLeftOut (const juce::PropertySet& settings)
{
    return readStoredProject (settings).leftOut;
}

void restoreStandaloneProject (const juce::PropertySet& settings, QUAVAudioProcessor& processor)
{
    // The state the window restored is the program's own, not one loaded from outside: the
    // project comes back with it, and the panel names it when SAVE will write it, or says
    // what of it was not used.
    const auto stored = readStoredProject (settings);
    reopenProjectOfHeldState (processor, stored.project, stored.leftOut);
}

void nameLoadedStatesFrom (const juce::PropertySet& settings, QUAVAudioProcessor& processor)
{
    // The window notes the file of "Load a saved state..." (and "Save current state...")
    // under "lastStateFile" just before it hands the state over.
    nameOutsideStatesWith (processor, [&settings] { return lastStateFileOf (settings).getFileNameWithoutExtension(); });
}

juce::File lastStateFileOf (const juce::PropertySet& settings)
{
    return quav::storedAbsoluteFile (settings.getValue (kLastStateFileKey));
}
} // namespace quav::project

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
    const auto saved = settings.getValue (kStateKey);
    if (saved.isEmpty() || settings.getValue (kStateFingerprintKey) != fingerprintOf (saved))
        return {};
    ProjectIdentity project { absolutePath (settings.getValue (kFileKey)),
                              absolutePath (settings.getValue (kFolderKey)), plainName (settings.getValue (kNameKey)) };
    if (project.path.isNotEmpty() && ! juce::File (project.path).existsAsFile())
        project.path = {};
    return project;
}

void restoreStandaloneProject (const juce::PropertySet& settings, QUAVAudioProcessor& processor)
{
    // The state the window restored is the program's own, not one loaded from outside: the
    // project comes back with it, and the panel names it when SAVE will write it.
    reopenProjectOfHeldState (processor, standaloneProjectOf (settings));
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

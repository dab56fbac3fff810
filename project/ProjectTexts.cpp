/*
 * Turns paths, counts, write failures and file names into the start folder and short texts of the
 * project keys. The functions share no state, and only dialogStartFolder looks at the disk.
 */
#include "project/ProjectTexts.h"

#include <cstring>

namespace quav::project
{
juce::File dialogStartFolder (const juce::String& currentProjectPath, const juce::String& lastProjectFolder)
{
    // An empty path, as before the first save, is not absolute and falls through to the next
    // choice. The project file itself may be gone; only its folder must exist.
    if (juce::File::isAbsolutePath (currentProjectPath))
        if (const auto parent = juce::File (currentProjectPath).getParentDirectory(); parent.isDirectory())
            return parent;
    if (juce::File::isAbsolutePath (lastProjectFolder) && juce::File (lastProjectFolder).isDirectory())
        return juce::File (lastProjectFolder);
    return juce::File::getSpecialLocation (juce::File::userDocumentsDirectory);
}

juce::String saveAsDefaultName (const juce::String& projectName)
{
    return projectName.isNotEmpty() ? projectName + ".quavproj" : juce::String (kUntitledProject);
}

juce::String missingSamplesText (int count)
{
    // A negative count reads as none. The separator is part of the text, so an empty result adds
    // nothing to a line it is appended to.
    if (count <= 0)
        return {};
    return "  |  " + juce::String (count) + (count == 1 ? " SAMPLE MISSING" : " SAMPLES MISSING");
}

juce::String stillMissingText (int count)
{
    return count > 0 ? "  |  " + juce::String (count) + " STILL MISSING" : juce::String();
}

juce::String saveFailedText (files::WriteFailure failure)
{
    const char* reason = "COULD NOT WRITE THE FILE";
    switch (failure)
    {
        case files::WriteFailure::folderMissing: reason = "FOLDER MISSING"; break;
        case files::WriteFailure::notWritable: reason = "FOLDER NOT WRITABLE"; break;
        case files::WriteFailure::diskFull: reason = "DISK FULL"; break;
        case files::WriteFailure::isFolder: reason = "A FOLDER HAS THAT NAME"; break;
        case files::WriteFailure::linkLoop: reason = "LINK LOOP"; break;
        // Both keep the general reason set above the switch.
        case files::WriteFailure::none:
        case files::WriteFailure::other: break;
    }
    return juce::String ("PROJECT SAVE FAILED  |  ") + reason;
}

juce::String autosaveStamp (const juce::File& file)
{
    const auto name = file.getFileNameWithoutExtension();
    // The prefix is 14 characters long, so "QUAV Autosave 0930" gives index 0 and returns "0930".
    const int at = name.indexOf (kAutosavePrefix);
    return at < 0 ? juce::String() : name.substring (at + (int)std::strlen (kAutosavePrefix));
}
} // namespace quav::project

#include "browser/FolderAudioFiles.h"

#include "browser/BrowserListing.h"

#include <algorithm>

namespace quav::browser
{
juce::Array<juce::File> folderAudioFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false))
        if (hasAudioExtension (file))
            files.add (file);
    std::stable_sort (files.begin(), files.end(),
                      [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}
} // namespace quav::browser

#include "browser/FolderAudioFiles.h"

#include "browser/BrowserListing.h"
#include "processor/samples/AudioDecoding.h"

#include <algorithm>

namespace quav::browser
{
juce::Array<juce::File> folderAudioFiles (const juce::File& folder)
{
    juce::Array<juce::File> files;
    if (! folder.isDirectory())
        return files;
    for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false))
        // A FIFO or a link to a device named like a sample would block or never end
        // whoever opens it next.
        if (hasAudioExtension (file) && isPlausibleAudioFile (file))
            files.add (file);
    std::stable_sort (files.begin(), files.end(),
                      [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareIgnoreCase (b.getFullPathName()) < 0; });
    return files;
}
} // namespace quav::browser

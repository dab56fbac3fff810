#include "browser/BrowserListing.h"

#include <algorithm>
#include <numeric>

namespace quav::browser
{
namespace
{
bool extensionIn (const juce::File& file, const juce::StringArray& extensions)
{
    const auto extension = file.getFileExtension().trimCharactersAtStart (".");
    return extension.isNotEmpty() && extensions.contains (extension, true);
}

const juce::StringArray& audioExtensions()
{
    static const juce::StringArray list = juce::StringArray::fromTokens (kAudioExtensions, ";", "");
    return list;
}

bool nameOrder (const BrowserRow& a, const BrowserRow& b)
{
    const int byName = a.file.getFileName().compareNatural (b.file.getFileName());
    if (byName != 0)
        return byName < 0;
    return a.file.getFullPathName() < b.file.getFullPathName();
}
} // namespace

bool hasAudioExtension (const juce::File& file)
{
    return extensionIn (file, audioExtensions());
}

bool modeListsFile (int mode, const juce::File& file)
{
    if (mode == modeSamples)
        return hasAudioExtension (file);
    if (mode == modeSounds)
        return extensionIn (file, { kSoundExtension });
    return extensionIn (file, { kKitExtension });
}

bool matchesSearch (const juce::String& name, const juce::String& search)
{
    return search.isEmpty() || name.containsIgnoreCase (search);
}

void sortRowsByName (std::vector<BrowserRow>& rows)
{
    std::sort (rows.begin(), rows.end(), nameOrder);
}

int typeSortKey (SampleType type)
{
    return type == SampleType::none ? 1000 : static_cast<int> (type);
}

void sortRowsByType (std::vector<BrowserRow>& rows, const std::function<int (const juce::File&)>& keyOf)
{
    std::vector<int> keys;
    keys.reserve (rows.size());
    for (const auto& row : rows)
        keys.push_back (keyOf (row.file));

    std::vector<size_t> order (rows.size());
    std::iota (order.begin(), order.end(), size_t { 0 });
    std::stable_sort (order.begin(), order.end(), [&keys] (size_t a, size_t b) { return keys[a] < keys[b]; });

    std::vector<BrowserRow> sorted;
    sorted.reserve (rows.size());
    for (const auto index : order)
        sorted.push_back (std::move (rows[index]));
    rows = std::move (sorted);
}

std::vector<BrowserRow> listFolderRows (const juce::File& folder, int mode, const juce::String& search,
                                        const std::function<int (const juce::File&)>& typeKey)
{
    std::vector<BrowserRow> folders, files;
    const int what = juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", what))
    {
        const auto file = entry.getFile();
        if (! matchesSearch (file.getFileName(), search))
            continue;
        if (entry.isDirectory())
        {
            if (mode != modeSamples && file.getFileName() == kHiddenSamplesFolder)
                continue;
            folders.push_back ({ file, true, 0 });
        }
        else if (modeListsFile (mode, file))
        {
            files.push_back ({ file, false, 0 });
        }
    }

    sortRowsByName (folders);
    sortRowsByName (files);
    if (typeKey)
        sortRowsByType (files, typeKey);

    folders.insert (folders.end(), std::make_move_iterator (files.begin()), std::make_move_iterator (files.end()));
    return folders;
}

std::vector<BrowserRow> listTypedRows (const juce::File& folder, const juce::String& search, int cap,
                                       const std::function<bool (const juce::File&)>& accept)
{
    std::vector<BrowserRow> rows;
    int examined = 0;
    const int what = juce::File::findFiles | juce::File::ignoreHiddenFiles;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", what, juce::File::FollowSymlinks::noCycles))
    {
        const auto file = entry.getFile();
        if (! hasAudioExtension (file) || ! matchesSearch (file.getFileName(), search))
            continue;
        if (++examined > cap)
            break;
        if (accept (file))
            rows.push_back ({ file, false, 0 });
    }
    sortRowsByName (rows);
    return rows;
}

juce::String fileSizeText (juce::int64 bytes)
{
    constexpr juce::int64 kMegabyte = 1048576;
    if (bytes <= kMegabyte)
        return juce::String (std::max<juce::int64> (bytes / 1024, 1)) + " KB";
    return juce::String (static_cast<double> (bytes) / static_cast<double> (kMegabyte), 1) + " MB";
}

juce::String shortenHomePath (const juce::String& path)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    // A home at the root would turn every separator into "~".
    if (home.length() <= 1)
        return path;
    return path.replace (home, "~");
}

bool hasParentFolder (const juce::File& folder)
{
    return folder.getFullPathName().isNotEmpty() && folder.getParentDirectory() != folder;
}
} // namespace quav::browser

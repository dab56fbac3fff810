#include "browser/SortIntoTypes.h"

#include "browser/SoundFeatures.h"
#include "platform/PlatformFiles.h"
#include "state/FileCompare.h"

namespace quav::browser
{
namespace
{
constexpr const char* kSortExtensions = "wav;wave;aif;aiff;flac;mp3;ogg";
constexpr int kMaxNumberedCopies = 999;

// The n-th name of a copy row: the source's own name first, then "name (2).ext" and on.
juce::File numberedCopy (const juce::File& dir, const juce::File& source, int n)
{
    if (n <= 1)
        return dir.getChildFile (source.getFileName());
    return dir.getChildFile (source.getFileNameWithoutExtension() + " (" + juce::String (n) + ")" +
                             source.getFileExtension());
}

juce::String typeFolderName (SampleType type)
{
    return type == SampleType::none ? juce::String ("OTHER") : juce::String (sampleTypeName (type));
}
} // namespace

bool isSameOrInside (const juce::File& file, const juce::File& folder)
{
    const auto path = file.getFullPathName(), base = folder.getFullPathName();
    if (base.isEmpty())
        return false;
    if (path.equalsIgnoreCase (base))
        return true;
    const auto withSeparator =
        base.endsWithChar (juce::File::getSeparatorChar()) ? base : base + juce::File::getSeparatorString();
    return path.startsWithIgnoreCase (withSeparator);
}

juce::StringArray collectSortFiles (const juce::File& folder, const juce::File& sortedFolder, int cap)
{
    juce::StringArray found;
    if (! folder.isDirectory())
        return found;
    for (const auto& entry :
         juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFiles | juce::File::ignoreHiddenFiles,
                                        juce::File::FollowSymlinks::noCycles))
    {
        if (found.size() >= cap)
            break;
        const auto file = entry.getFile();
        if (file.hasFileExtension (kSortExtensions) && ! isSameOrInside (file, sortedFolder))
            found.add (file.getFullPathName());
    }
    return found;
}

juce::String sortQuestion (int count, const juce::File& folder, const juce::File& sortedFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    auto shown = sortedFolder.getFullPathName();
    if (home.isNotEmpty())
        shown = shown.replace (home, "~");
    return juce::String (count) + " samples in " + folder.getFileName() + " (and its subfolders) are COPIED into\n" +
           shown +
           "\nin a folder per type: KICK, SNARE, HAT, BASS, PAD, VOX, LOOP ...\n\nYour folders stay exactly as they "
           "are.";
}

SortCopy copyIntoTypeFolder (const juce::File& source, const juce::File& sortedFolder, SampleType type)
{
    const auto folder = sortedFolder.getChildFile (typeFolderName (type));
    if (! folder.createDirectory())
        return SortCopy::failed;

    // Two different samples can share a name and a size: only equal bytes make a file
    // already there the same sample.
    juce::File target;
    for (int n = 1; n <= kMaxNumberedCopies; ++n)
    {
        const auto candidate = numberedCopy (folder, source, n);
        if (! candidate.exists())
        {
            target = candidate;
            break;
        }
        if (platform::isRegularFile (candidate) && files::sameBytes (candidate, source))
            return SortCopy::alreadyThere;
    }
    if (target == juce::File())
        target = folder.getNonexistentChildFile (source.getFileNameWithoutExtension(), source.getFileExtension());
    return source.copyFileTo (target) ? SortCopy::copied : SortCopy::failed;
}

SampleType typeForSorting (SampleLibrary& library, const juce::File& file, const StopCheck& shouldStop)
{
    const auto path = file.getFullPathName();
    const auto info = library.getType (path);
    if (! info.listening)
        return info.type;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    SoundFeatures features;
    const auto heard =
        analyseFile (formats, file, features, shouldStop) ? classifyByFeatures (features) : SampleType::none;
    if (shouldStop && shouldStop())
        return heard;
    return library.storeSoundType (path, heard);
}

SortCounts sortFilesIntoTypes (const juce::StringArray& files, const juce::File& sortedFolder,
                               const std::function<SampleType (const juce::File&)>& typeOf, const StopCheck& shouldStop,
                               const std::function<void (double, const juce::String&)>& progress, bool& stopped)
{
    SortCounts counts;
    stopped = false;
    const int total = files.size();
    for (int i = 0; i < total; ++i)
    {
        if (shouldStop && shouldStop())
        {
            stopped = true;
            return counts;
        }
        const juce::File file (files[i]);
        if (progress)
            progress (static_cast<double> (i) / total, "Listening + copying  " + juce::String (i + 1) + " / " +
                                                           juce::String (total) + "   " + file.getFileName());
        if (files[i].isEmpty() || ! juce::File::isAbsolutePath (files[i]) || ! file.existsAsFile())
            continue;
        const auto type = typeOf (file);
        if (shouldStop && shouldStop())
        {
            // Listening was cut short: the type may be wrong, so this file waits too.
            stopped = true;
            return counts;
        }
        const auto outcome = copyIntoTypeFolder (file, sortedFolder, type);
        if (outcome == SortCopy::copied)
            ++counts.copied;
        else if (outcome == SortCopy::alreadyThere)
            ++counts.alreadyThere;
    }
    return counts;
}

juce::String sortStatusText (const SortCounts& counts, bool stopped)
{
    juce::String text = juce::String (counts.copied) + " COPIED INTO SORTED BY TYPE";
    if (counts.alreadyThere >= 1)
        text << "  |  " << counts.alreadyThere << " WERE THERE";
    if (stopped)
        text << "  |  STOPPED";
    return text;
}
} // namespace quav::browser

/*
 * Copies audio files into one subfolder per sample type and leaves the sources where they are. The
 * walk gathers paths, the main loop asks a callback for each file's type, and the copy step then
 * looks for an identical file or a free name before writing. Data goes to a partial file first and
 * gets its final name only when complete. The stop check is handed down to the chunk loops, and
 * whoever gets a negative answer from below must ask it again to tell a stop from a real result.
 * The functions keep no state of their own between calls.
 */
#include "browser/SortIntoTypes.h"

#include "browser/SoundFeatures.h"
#include "processor/samples/AudioDecoding.h"

#if ! JUCE_WINDOWS
#include <unistd.h>
#endif
#include <cerrno>
#include <cstring>

namespace quav::browser
{
namespace
{
constexpr const char* kSortExtensions = "wav;wave;aif;aiff;flac;mp3;ogg";
constexpr int kMaxNumberedCopies = 999;
// Bytes read between two checks for a stop.
constexpr int kCopyChunkBytes = 1 << 20;

// An empty check means the work cannot be stopped.
bool stopAsked (const StopCheck& shouldStop)
{
    return shouldStop && shouldStop();
}

// Equal content, read a chunk at a time with a stop check in between. Both must be plain
// files of a plausible size; a stop counts as "not equal".
bool sameContent (const juce::File& a, const juce::File& b, const StopCheck& shouldStop)
{
    // Sizes are compared before any content is read, so most different files cost no reading at
    // all.
    if (! isPlausibleAudioFile (a) || ! isPlausibleAudioFile (b) || a.getSize() != b.getSize())
        return false;
    juce::FileInputStream sa (a), sb (b);
    if (sa.failedToOpen() || sb.failedToOpen())
        return false;
    juce::HeapBlock<char> ba (kCopyChunkBytes), bb (kCopyChunkBytes);
    for (;;)
    {
        if (stopAsked (shouldStop))
            return false;
        const int na = sa.read (ba.get(), kCopyChunkBytes);
        const int nb = sb.read (bb.get(), kCopyChunkBytes);
        // Chunks of different length also end the comparison, and memcmp runs only when there are
        // bytes to compare.
        if (na != nb || (na > 0 && std::memcmp (ba.get(), bb.get(), static_cast<size_t> (na)) != 0))
            return false;
        // Reached only when both reads gave the same result, so both files ended together. Two
        // equal files of 2.5 MiB take three full rounds and a fourth that reads 0 from each.
        if (na <= 0)
            return true;
    }
}

// Gives `from` the name `to` unless something is there already. A hard link fails when the
// name is taken, so no copy ever replaces one; file systems without links fall back to a
// rename after a check.
bool renameWithoutReplacing (const juce::File& from, const juce::File& to)
{
#if ! JUCE_WINDOWS
    // After the link both names lead to the same data, so deleting `from` leaves `to` intact.
    if (::link (from.getFullPathName().toRawUTF8(), to.getFullPathName().toRawUTF8()) == 0)
        return from.deleteFile();
    // A taken name is final; any other error, such as a file system without links, goes on to the
    // rename.
    if (errno == EEXIST)
        return false;
#endif
    // moveFileTo would replace a file already there, hence the question before it.
    return ! to.exists() && from.moveFileTo (to);
}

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
    // Files without a type are sorted too, into a folder of their own.
    return type == SampleType::none ? juce::String ("OTHER") : juce::String (sampleTypeName (type));
}
} // namespace

// Compares path text only, ignoring case; links are not resolved.
bool isSameOrInside (const juce::File& file, const juce::File& folder)
{
    const auto path = file.getFullPathName(), base = folder.getFullPathName();
    // An empty base would become a lone separator below, which starts every absolute path on Unix.
    if (base.isEmpty())
        return false;
    if (path.equalsIgnoreCase (base))
        return true;
    // The separator keeps siblings apart: "/a/Sorted2/x.wav" starts with "/a/Sorted" but not with
    // "/a/Sorted/". A root that already ends in one must not get a second.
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
        // Asked before adding, so the list never exceeds the cap, and a cap of 0 gives an empty
        // list.
        if (found.size() >= cap)
            break;
        const auto file = entry.getFile();
        // The sorted folder may lie inside the folder being walked; without this test, copies from
        // an earlier run would be sorted again.
        if (file.hasFileExtension (kSortExtensions) && ! isSameOrInside (file, sortedFolder))
            found.add (file.getFullPathName());
    }
    return found;
}

// Applies the same plausibility test as the copying, so files the sort would skip as implausible
// are not counted.
int countSortable (const juce::StringArray& files)
{
    int count = 0;
    for (const auto& path : files)
        if (juce::File::isAbsolutePath (path) && isPlausibleAudioFile (juce::File (path)))
            ++count;
    return count;
}

juce::String sortQuestion (int count, const juce::File& folder, const juce::File& sortedFolder)
{
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName();
    auto shown = sortedFolder.getFullPathName();
    // Shortens the path for display only: "/home/user/Music" is shown as "~/Music".
    if (home.isNotEmpty())
        shown = shown.replace (home, "~");
    const bool one = count == 1;
    return juce::String (count) + (one ? " sample in " : " samples in ") + folder.getFileName() +
           " (and its subfolders) " + (one ? "is" : "are") + " COPIED into\n" + shown +
           "\nin a folder per type: KICK, SNARE, HAT, BASS, PAD, VOX, LOOP ...\n\nYour folders stay exactly as they "
           "are.";
}

SortCopy copyWholeFile (const juce::File& source, const juce::File& target, const StopCheck& shouldStop)
{
    if (! isPlausibleAudioFile (source) || target.exists())
        return SortCopy::failed;
    // Placed beside the target so that link and rename stay on one file system. "kick.wav" is
    // written as ".kick.wav.partial"; if that name is taken, another is chosen rather than
    // overwriting it.
    const auto partial =
        target.getParentDirectory().getNonexistentChildFile ("." + target.getFileName(), ".partial", false);

    // Starts as failed, so each break that sets nothing else, such as a read or write error,
    // counts as a failure.
    auto outcome = SortCopy::failed;
    {
        juce::FileInputStream in (source);
        juce::FileOutputStream out (partial);
        if (in.failedToOpen() || out.failedToOpen())
            return SortCopy::failed;
        juce::HeapBlock<char> buffer (kCopyChunkBytes);
        juce::int64 total = 0;
        for (;;)
        {
            if (stopAsked (shouldStop))
            {
                outcome = SortCopy::stopped;
                break;
            }
            const int n = in.read (buffer.get(), kCopyChunkBytes);
            if (n < 0)
                break;
            if (n == 0)
            {
                // Buffered bytes may meet a full disk only when flushed, so the status is read
                // afterwards.
                out.flush();
                // The source's size is asked again at the end: a read that ended early, or a
                // source whose size changed, must not pass as a whole copy.
                if (out.getStatus().wasOk() && total == source.getSize())
                    outcome = SortCopy::copied;
                break;
            }
            total += n;
            // A file that grows while it is copied is no sample to keep.
            if (total > kMaxAudioFileBytes || ! out.write (buffer.get(), static_cast<size_t> (n)))
                break;
        }
    } // both files are closed here, before the rename or the clean-up

    if (outcome == SortCopy::copied && renameWithoutReplacing (partial, target))
        return SortCopy::copied;
    // Also reached when the copy was complete but the rename did not succeed, for instance because
    // the name was taken meanwhile.
    partial.deleteFile();
    return outcome == SortCopy::stopped ? SortCopy::stopped : SortCopy::failed;
}

SortCopy copyIntoTypeFolder (const juce::File& source, const juce::File& sortedFolder, SampleType type,
                             const StopCheck& shouldStop)
{
    if (! isPlausibleAudioFile (source))
        return SortCopy::failed;
    const auto folder = sortedFolder.getChildFile (typeFolderName (type));
    if (! folder.createDirectory())
        return SortCopy::failed;

    // Two different samples can share a name and a size: only equal bytes make a file
    // already there the same sample.
    juce::File target;
    // If "kick.wav" exists with other bytes, "kick (2).wav" is tried next; the first free name
    // becomes the target. An identical file met on the way ends the search, so sorting the same
    // folder twice adds no duplicates.
    for (int n = 1; n <= kMaxNumberedCopies; ++n)
    {
        const auto candidate = numberedCopy (folder, source, n);
        if (! candidate.exists())
        {
            target = candidate;
            break;
        }
        if (sameContent (candidate, source, shouldStop))
            return SortCopy::alreadyThere;
        // A stop makes the comparison say "not equal", so it has to be asked here before the next
        // number is tried.
        if (stopAsked (shouldStop))
            return SortCopy::stopped;
    }
    // Still unset only when all 999 names hold other content; JUCE then picks an unused name.
    if (target == juce::File())
        target = folder.getNonexistentChildFile (source.getFileNameWithoutExtension(), source.getFileExtension());
    return copyWholeFile (source, target, shouldStop);
}

SampleType typeForSorting (SampleLibrary& library, const juce::File& file, const StopCheck& shouldStop)
{
    const auto path = file.getFullPathName();
    const auto info = library.getType (path);
    // Only an entry marked as listening is analysed here; otherwise the library's answer is used
    // without opening the file.
    if (! info.listening)
        return info.type;

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    SoundFeatures features;
    // A file that cannot be analysed gets no type, and without a stop that result is stored as
    // well.
    const auto heard =
        analyseFile (formats, file, features, shouldStop) ? classifyByFeatures (features) : SampleType::none;
    // A stopped analysis may have ended early, so its result goes back to the caller but is not
    // stored in the library.
    if (shouldStop && shouldStop())
        return heard;
    return library.storeSoundType (path, heard);
}

// Handles the files in list order and returns the counts so far when stopped. The counts need not
// add up to the number of files, since missing files and failed copies appear in none of them.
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
        // Reported before the work on a file, so four files give 0, 0.25, 0.5 and 0.75, and 1 is
        // not reached here.
        if (progress)
            progress (static_cast<double> (i) / total, "Listening + copying  " + juce::String (i + 1) + " / " +
                                                           juce::String (total) + "   " + file.getFileName());
        // Paths that are empty, relative or gone since the walk are passed over without counting
        // as skipped.
        if (files[i].isEmpty() || ! juce::File::isAbsolutePath (files[i]) || ! file.existsAsFile())
            continue;
        // Asked again here: what was a file at the walk may be a FIFO by now.
        if (! isPlausibleAudioFile (file))
        {
            ++counts.skipped;
            continue;
        }
        const auto type = typeOf (file);
        if (shouldStop && shouldStop())
        {
            // Listening was cut short: the type may be wrong, so this file waits too.
            stopped = true;
            return counts;
        }
        const auto outcome = copyIntoTypeFolder (file, sortedFolder, type, shouldStop);
        if (outcome == SortCopy::stopped)
        {
            // The unfinished copy is gone: a stop leaves only whole copies.
            stopped = true;
            return counts;
        }
        if (outcome == SortCopy::copied)
            ++counts.copied;
        else if (outcome == SortCopy::alreadyThere)
            ++counts.alreadyThere;
    }
    return counts;
}

// Parts with a zero count are left out: 3 copied, 1 already there and a stop give "3 COPIED INTO
// SORTED BY TYPE  |  1 WAS THERE  |  STOPPED".
juce::String sortStatusText (const SortCounts& counts, bool stopped)
{
    juce::String text = juce::String (counts.copied) + " COPIED INTO SORTED BY TYPE";
    if (counts.alreadyThere >= 1)
        text << "  |  " << counts.alreadyThere << (counts.alreadyThere == 1 ? " WAS THERE" : " WERE THERE");
    if (counts.skipped >= 1)
        text << "  |  " << counts.skipped << " SKIPPED (NOT PLAIN FILES)";
    if (stopped)
        text << "  |  STOPPED";
    return text;
}
} // namespace quav::browser

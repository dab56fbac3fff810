/*
 * Picks likely folders for a lost sample, walks them level by level for files of the wanted name,
 * and starts such work on a detached thread. The search copies the request's track, path and
 * window into its result, so the receiver can check that the track still misses the same file. It
 * keeps no state between runs; what callers share is the replaceable thread starter, guarded by
 * one mutex.
 */
#include "project/MissingSampleSearch.h"

#include "platform/PlatformFiles.h"

#include <deque>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace quav::missing
{
namespace
{
std::mutex& starterMutex()
{
    static std::mutex m;
    return m;
}

ThreadStarter& starterOverride()
{
    static ThreadStarter starter;
    return starter;
}

void addFolder (juce::Array<juce::File>& folders, const juce::File& folder)
{
    // juce::File equality: on Linux two names that differ in letter case are two folders.
    if (folder != juce::File() && folder.isDirectory() && ! folders.contains (folder))
        folders.add (folder);
}

struct QueueEntry
{
    juce::File folder;
    int depth = 0;
};
} // namespace

juce::Array<juce::File> startFoldersFor (const juce::File& missingFile)
{
    juce::Array<juce::File> folders;
    const auto folder = missingFile.getParentDirectory();
    addFolder (folders, folder);
    // For a sample in ~/kit this parent is the home folder, which is taken out again below. One
    // removal is enough because addFolder keeps a folder once.
    addFolder (folders, folder.getParentDirectory());
    addFolder (folders, juce::File::getSpecialLocation (juce::File::userMusicDirectory));
    addFolder (folders, juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
    addFolder (folders, juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("Downloads"));
    addFolder (folders, juce::File::getSpecialLocation (juce::File::userDesktopDirectory));
    // The home folder itself would make the search a search of everything.
    folders.removeFirstMatchingValue (juce::File::getSpecialLocation (juce::File::userHomeDirectory));
    return folders;
}

SearchResult searchMissingSamples (const SearchRequest& request, const std::function<double()>& nowMs)
{
    SearchResult result;
    result.wantedName = request.wantedName;
    result.missingPath = request.missingPath;
    result.track = request.track;
    result.windowStart = request.windowStart;
    result.windowEnd = request.windowEnd;

    // First in, first out: the start folders are listed, in their given order, before any
    // subfolder found in them.
    std::deque<QueueEntry> queue;
    for (const auto& folder : request.startFolders)
        queue.push_back ({ folder, 0 });
    const double started = nowMs();
    const auto timeUp = [&] { return nowMs() - started >= kTimeLimitMs; };
    int foldersListed = 0, entriesSeen = 0;

    while (! queue.empty())
    {
        const auto entry = queue.front();
        queue.pop_front();
        if (timeUp())
        {
            result.timeLimitHit = true;
            return result;
        }
        // With kFolderLimit at 2499 the 2500th folder is still listed, and the next one taken from
        // the queue ends the search. If the queue runs empty first, no limit is reported.
        if (foldersListed > kFolderLimit || entriesSeen > kEntryLimit)
        {
            result.countLimitHit = true;
            return result;
        }
        if (! entry.folder.isDirectory())
            continue;

        ++foldersListed;
        // Hidden entries count too: without ignoreHiddenFiles they are listed.
        for (const auto& item :
             juce::RangedDirectoryIterator (entry.folder, false, "*", juce::File::findFilesAndDirectories))
        {
            ++entriesSeen;
            // The clock is read for each entry too, since one huge folder could outlast the limit.
            if (timeUp())
            {
                result.timeLimitHit = true;
                return result;
            }
            // The 50,000th entry ends the search unexamined. A single match found earlier stays in
            // the result and is still used.
            if (entriesSeen > kEntryLimit)
            {
                result.countLimitHit = true;
                return result;
            }
            const auto& file = item.getFile();
            if (item.isDirectory())
            {
                // A folder at depth 4 queues its subfolders at 5; those are listed, but go no
                // deeper.
                if (entry.depth <= kDeepestQueuedDepth)
                    queue.push_back ({ file, entry.depth + 1 });
            }
            // Only an ordinary file can be the sample: a FIFO or device of that name would
            // block the load that follows, and must not turn one match into two.
            else if (file.getFileName().equalsIgnoreCase (request.wantedName) && ! result.matches.contains (file) &&
                     platform::isRegularFile (file))
            {
                // Start folders can overlap, as a folder and its parent do, so one file can be met
                // twice; the contains test stops it counting as a second match.
                result.matches.add (file);
                if (result.matches.size() >= kMatchesThatEnd)
                    return result;
            }
        }
    }
    return result;
}

bool startDetached (std::function<void()> job)
{
    {
        // The lock is held while a replacement starter runs, so that starter must not call
        // startDetached or setThreadStarter on the same thread: the mutex is not recursive.
        const std::lock_guard<std::mutex> lock (starterMutex());
        if (starterOverride())
            return starterOverride() (std::move (job));
    }
    try
    {
        std::thread (
            [job = std::move (job)]
            {
                // Nothing may leave a thread body: the process would end with it.
                try
                {
                    job();
                }
                catch (const std::exception&)
                {
                }
            })
            .detach();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}

void setThreadStarter (ThreadStarter starter)
{
    const std::lock_guard<std::mutex> lock (starterMutex());
    starterOverride() = std::move (starter);
}
} // namespace quav::missing

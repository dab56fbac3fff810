#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The bounded search for a missing sample by its file name: breadth first through a few
// start folders, at most 4000 ms, 2500 listed folders and 50,000 seen entries, folders down
// to depth 5, ending at once on a second match. It reads only the file system, so it can
// run on a worker thread of its own.
namespace quav::missing
{
inline constexpr double kTimeLimitMs = 4000.0;
inline constexpr int kDeepestQueuedDepth = 4;
inline constexpr int kFolderLimit = 2499;
inline constexpr int kEntryLimit = 49999;
inline constexpr int kMatchesThatEnd = 2;

struct SearchRequest
{
    juce::Array<juce::File> startFolders;
    juce::String wantedName;  // file name with extension
    juce::String missingPath; // the track's missing-sample path when the search began
    int track = 0;
    float windowStart = 0.0f, windowEnd = 1.0f;
};

struct SearchResult
{
    juce::Array<juce::File> matches;
    juce::String wantedName;
    juce::String missingPath;
    int track = 0;
    float windowStart = 0.0f, windowEnd = 1.0f;
    bool timeLimitHit = false, countLimitHit = false;
};

// The start folders for a missing path, each an existing folder listed once: the file's
// folder, its parent, then Music, Documents, ~/Downloads and Desktop. The home folder itself
// is never one.
juce::Array<juce::File> startFoldersFor (const juce::File& missingFile);

// Runs the search; `nowMs` is the clock the limits are measured with.
SearchResult searchMissingSamples (const SearchRequest& request, const std::function<double()>& nowMs);

// Starts `job` on a new detached thread; false when no thread could be started.
using ThreadStarter = std::function<bool (std::function<void()> job)>;
bool startDetached (std::function<void()> job);
// Tests put a starter of their own in place (an empty one restores the real threads).
void setThreadStarter (ThreadStarter starter);
} // namespace quav::missing

#pragma once

#include "browser/SampleLibrary.h"
#include "browser/SampleTypes.h"

#include <juce_core/juce_core.h>

#include <functional>

// Copying a folder's samples into a folder per type under "Sorted" in the user library
// (KICK, SNARE, ... and OTHER for untyped files). The user's own folders are only read.
// The steps a sort job runs, free of windows so that they can run anywhere; the job's
// thread calls them, the browser collects and asks on the message thread.
namespace quav::browser
{
inline constexpr int kMaxSortFiles = 20000;
inline constexpr const char* kSortedFolderName = "Sorted";

using StopCheck = std::function<bool()>;

// True when `file` is `folder` or lies anywhere below it, letter case ignored.
bool isSameOrInside (const juce::File& file, const juce::File& folder);

// Everything named like a sample below `folder` (hidden files and folders left out, links
// to folders followed as subfolders, link cycles not, nothing below `sortedFolder`), at
// most `cap`: the walk ends at the cap. FIFOs, devices and links to them are listed too, so
// that the sort can say how many it skipped; nothing here opens a file.
juce::StringArray collectSortFiles (const juce::File& folder, const juce::File& sortedFolder, int cap);

// How many of `files` a sort would copy now: the regular files of a plausible size (FIFOs,
// devices, links to them and oversized files are skipped). Reads only attributes.
int countSortable (const juce::StringArray& files);

// The question asked before sorting, for `count` samples that will be sorted.
juce::String sortQuestion (int count, const juce::File& folder, const juce::File& sortedFolder);

enum class SortCopy
{
    copied,
    alreadyThere,
    failed,
    stopped
};

// Copies one file into its type's folder. A file whose bytes equal the target of its name
// or one of that target's numbered copies ("name (2).wav", ...) is already there; otherwise
// it is copied under the first free name of that row. `shouldStop` is asked between chunks
// of every read, so a stop never waits for a whole large file.
SortCopy copyIntoTypeFolder (const juce::File& source, const juce::File& sortedFolder, SampleType type,
                             const StopCheck& shouldStop = {});

// Copies `source` to `target` in chunks, asking `shouldStop` between them, through a
// hidden temporary name in the target's folder that takes the target's name only when the
// copy is whole; a target that appeared meanwhile is never replaced. Only a regular file
// of a plausible size is read. A stopped or failed copy leaves nothing behind.
SortCopy copyWholeFile (const juce::File& source, const juce::File& target, const StopCheck& shouldStop);

// The type a sort files a sample under: what the library says, or, for a file still
// waiting to be listened to, what listening now finds (stored in the library). Any thread.
SampleType typeForSorting (SampleLibrary& library, const juce::File& file, const StopCheck& shouldStop);

struct SortCounts
{
    int copied = 0;
    int alreadyThere = 0;
    // Named like samples but not regular files of a plausible size (FIFOs, devices, links
    // to them): never opened.
    int skipped = 0;
};

// Sorts every file in order, reporting progress before each; ends early, between two
// files or two chunks of a copy, when `shouldStop` fires (`stopped` tells). Paths that are
// not there are passed over; ones that are there but not plain files are counted skipped.
SortCounts sortFilesIntoTypes (const juce::StringArray& files, const juce::File& sortedFolder,
                               const std::function<SampleType (const juce::File&)>& typeOf, const StopCheck& shouldStop,
                               const std::function<void (double, const juce::String&)>& progress, bool& stopped);

// "n COPIED INTO SORTED BY TYPE", then "  |  n WAS THERE" (or WERE), "  |  n SKIPPED (NOT PLAIN
// FILES)" and "  |  STOPPED" as they apply.
juce::String sortStatusText (const SortCounts& counts, bool stopped);
} // namespace quav::browser

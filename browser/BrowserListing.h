#pragma once

#include "browser/SampleTypes.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <vector>

// What the browser's file list holds and how it is gathered from the disk: the rows of a
// folder or of a whole tree, the search, the two sort orders and the texts about files.
// Pure functions over the file system; any thread, though the browser calls them on the
// message thread.
namespace quav::browser
{
// The five things the browser can show, stored as their int value.
enum BrowserMode : int
{
    modeSamples = 0,
    modeSounds = 1,
    modeKits = 2,
    modePool = 3,
    modeMap = 4
};

inline constexpr int kNumModes = 5;

// A typed view examines at most this many audio files per rebuild: a whole drive chosen by
// mistake must not freeze the panel.
inline constexpr int kTypedViewCap = 5000;

inline constexpr const char* kAudioExtensions = "wav;wave;aif;aiff;flac;mp3;ogg";
inline constexpr const char* kSoundExtension = "quavsound";
inline constexpr const char* kKitExtension = "quavkit";
// Where saving a sound or a kit copies its samples: not a place to browse sounds or kits.
inline constexpr const char* kHiddenSamplesFolder = "Samples";

// One list row: a folder, a file, or (slot 1..64) a pool slot whose file is empty when the
// slot is.
struct BrowserRow
{
    juce::File file;
    bool isFolder = false;
    int poolSlot = 0;

    bool operator== (const BrowserRow&) const = default;
};

bool hasAudioExtension (const juce::File& file);

// True when the mode lists files of this kind (audio, sounds, or kits in KITS and MAP).
bool modeListsFile (int mode, const juce::File& file);

// An empty search matches everything; otherwise the name contains it, case ignored.
bool matchesSearch (const juce::String& name, const juce::String& search);

// Natural order of file names ("kick 2" < "Kick 3" < "kick 10"), case ignored; equal names
// keep a fixed order by full path.
void sortRowsByName (std::vector<BrowserRow>& rows);

// The sort key of a type: its number, and 1000 for none so untyped files go last.
int typeSortKey (SampleType type);

// Stable sort by each row's key. Every key is asked for once before sorting, so a key that
// changes meanwhile (a type found by listening) cannot break the sort's ordering.
void sortRowsByType (std::vector<BrowserRow>& rows, const std::function<int (const juce::File&)>& keyOf);

// The direct entries of a folder for a mode other than POOL: its subfolders (not the
// hidden "Samples" outside SAMPLES), then the files of the mode, each group by name; hidden
// entries are left out. `typeKey`, when given, re-sorts the files by type.
std::vector<BrowserRow> listFolderRows (const juce::File& folder, int mode, const juce::String& search,
                                        const std::function<int (const juce::File&)>& typeKey = {});

// The audio files anywhere below a folder that match the search and that `accept` takes,
// sorted by name. Examines at most `cap` matching audio files; symbolic links are followed
// only where they do not lead back into the walk, so a link loop ends.
std::vector<BrowserRow> listTypedRows (const juce::File& folder, const juce::String& search, int cap,
                                       const std::function<bool (const juce::File&)>& accept);

// "1 KB" up to 1048576 bytes (whole KB, at least 1), then MB with one decimal.
juce::String fileSizeText (juce::int64 bytes);

// A path as the summary line shows it: the home folder's path becomes "~".
juce::String shortenHomePath (const juce::String& path);

// UP is possible while the folder has a parent other than itself.
bool hasParentFolder (const juce::File& folder);
} // namespace quav::browser

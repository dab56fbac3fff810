#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Every file the instrument reads whole from a user's disk goes through here. The framework's
// whole-file reads size their buffer from the file first, so a 64 GB sparse file named like a
// project throws out of the allocation, and a FIFO named like one blocks the caller for
// good. These reads open only an ordinary file (checked on the opened handle, so a file
// swapped for a FIFO after a look cannot slip through), refuse one above the cap of its
// kind before reading a byte, and read in chunks that can be stopped. Any thread but the
// audio thread.
namespace quav::platform
{
// A cap names its size in the words the refusal shows the user.
struct ReadCap
{
    juce::int64 bytes;
    const char* words;
};

// Each far above the largest real file of its kind: a busy project's state is a few
// megabytes, a kit a few hundred kilobytes.
inline constexpr ReadCap kProjectFileCap { 64ll << 20, "64 MB" };
inline constexpr ReadCap kSoundKitFileCap { 16ll << 20, "16 MB" };
inline constexpr ReadCap kSettingsFileCap { 16ll << 20, "16 MB" };
// For files that list every sample of a large collection. (The sample library's database is
// read as a stream instead: its own writer passes any cap on the whole file.)
inline constexpr ReadCap kLibraryFileCap { 128ll << 20, "128 MB" };
inline constexpr ReadCap kImageFileCap { 128ll << 20, "128 MB" };

enum class ReadRefusal
{
    none,
    missing,  // no such file
    notAFile, // a folder, FIFO, socket or device
    tooLarge, // above the cap
    // Could not be read now: no file descriptor or memory left, an I/O error, no
    // permission, or the file changed size while it was read. Says nothing about what the
    // file holds, so it is no reason to move the file out of the way.
    unreadable,
    stopped // the caller asked to stop
};

// "FILE OVER 64 MB", "NOT A PLAIN FILE", "FILE MISSING", "FILE UNREADABLE", "STOPPED";
// empty for none. Status lines append it after "  |  ".
juce::String refusalWords (ReadRefusal refusal, const ReadCap& cap);

// "  |  " and the words for a file refused for what it is (not a plain file, over its cap),
// for the end of a status line whose own words already say the file could not be read;
// empty for every other outcome, which those words cover.
juce::String refusalSuffix (ReadRefusal refusal, const ReadCap& cap);

// Looks at the file without opening it: what a read with this cap would refuse on sight.
ReadRefusal checkWholeFileRead (const juce::File& file, const ReadCap& cap);

// Reads the whole file into `out` (replacing its content). `shouldStop`, when given, is
// asked between chunks of 1 MB. On a refusal `out` is left empty.
ReadRefusal readWholeFile (const juce::File& file, const ReadCap& cap, juce::MemoryBlock& out,
                           const std::function<bool()>& shouldStop = {});

// The same read, decoded as text the way juce::File::loadFileAsString does (a byte-order
// mark is honoured, otherwise UTF-8), except that UTF-16 is read as the characters it holds
// (decodeUtf16WithMark).
ReadRefusal readWholeText (const juce::File& file, const ReadCap& cap, juce::String& out,
                           const std::function<bool()>& shouldStop = {});
} // namespace quav::platform

#pragma once

#include <juce_core/juce_core.h>

// The few operating-system calls the state and file code needs beyond what juce::File
// offers. Each keeps the behaviour the instrument relies on on every platform.
namespace quav::platform
{
// The value of an environment variable, empty when it is unset. Any thread.
juce::String readEnvironmentVariable (const char* name);

// True only for an ordinary file. juce::File::existsAsFile also accepts FIFOs, sockets and
// devices, and opening one of those as a sample would block the loader or read forever.
// Any thread.
bool isRegularFile (const juce::File& file);

// What a path names once links are followed, for telling the user why it is not read.
enum class FileKind
{
    missing,
    regular,
    folder,
    pipe,   // a FIFO: opening it waits for a writer
    device, // a character or block device: reading it may never end
    other   // a socket or anything else
};

// Any thread; reads only the attributes.
FileKind fileKind (const juce::File& file);

// A file's size in bytes and last modification time in milliseconds since 1970-01-01 UTC,
// as far as the file system tells them; both are 0 when the file cannot be read (missing,
// not an absolute path). Two files with equal stamps are taken to hold the same audio.
struct FileStamp
{
    juce::int64 size = 0;
    juce::int64 modified = 0;

    bool operator== (const FileStamp&) const = default;
};

// Any thread; reads only the file's attributes, never its content.
FileStamp fileStamp (const juce::String& path);
} // namespace quav::platform

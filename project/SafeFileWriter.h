#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// Replaces a file's contents so that the old file survives every failure: the bytes go to
// a temporary file beside the target, every write, the flush to disk and the close are
// checked, and only then is the temporary file renamed over the target. On any failure the
// temporary file is removed and the target is left exactly as it was. A target that is a
// symbolic link is written where the link points, so the link stays a link. Projects,
// autosaves, sounds and kits are all written here. Any thread; nothing is shared between
// calls.
namespace quav::files
{
// The stages a write passes, in order; a fault hook can make any of them fail.
enum class WriteStage
{
    open,
    write,
    flush,
    rename
};

// The temporary file's name for a target: hidden, marked as QUAV's own with a process id
// and 16 random hex digits, and ending in ".partial", so neither the autosave list
// ("QUAV Autosave *.quavproj") nor a project dialog ever takes a leftover, and no other
// program's temporary file is ever taken for one of ours.
juce::String temporaryNameFor (const juce::File& target);

// True for a name temporaryNameFor makes (checked field by field).
bool isTemporaryName (const juce::String& fileName);

// The file a write to `target` replaces: the end of its chain of symbolic links (a dangling
// link gives the path it names), or `target` itself when it is no link. An empty File when
// the chain cannot be followed to its end (a loop, or more links than the system follows).
juce::File writtenFileFor (const juce::File& target);

// Deletes the temporary files in `folder` that a write killed halfway left behind: only
// regular files with the full name temporaryNameFor makes, and only when no writer holds
// the lock every write keeps on its temporary file until it is renamed. A lock works
// across process-id namespaces (containers, sandboxed hosts), where a process id says
// nothing. Returns how many went. Every write does this first.
int removeStaleTemporaryFiles (const juce::File& folder);

// Why a write failed, in the terms a musician can act on.
enum class WriteFailure
{
    none,
    folderMissing, // the folder to write in does not exist (or a file has its name)
    notWritable,   // no permission, or a read-only disk
    diskFull,      // no space left, a quota or a file size limit
    isFolder,      // the target names a folder
    linkLoop,      // the target is a symbolic link whose chain never ends in a file
    other
};

// The failure an errno of open, write, fsync, close or rename stands for.
WriteFailure failureFromErrno (int error);

// Writes as replaceFileContents does and says why it failed.
WriteFailure writeFileContents (const juce::File& target, const void* data, size_t size);
WriteFailure writeFileContents (const juce::File& target, const juce::MemoryBlock& bytes);

bool replaceFileContents (const juce::File& target, const void* data, size_t size);
bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& bytes);
// The text as UTF-8, no byte order mark.
bool replaceFileText (const juce::File& target, const juce::String& text);

// Tests make a stage fail by returning true for it; an empty hook removes it. The hook is
// called on the writing thread, once per stage (once per chunk for `write`).
void setWriteFaultHook (std::function<bool (WriteStage)> hook);
} // namespace quav::files

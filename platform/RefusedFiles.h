#pragma once

#include <juce_core/juce_core.h>

// Files QUAV refused to read at start (over their cap, not a plain file, unsafe or not
// well-formed) are never written over by the defaults it then saves: they are moved out of
// the way first, beside themselves, and the user is told once where they went. Any thread
// but the audio thread.
namespace quav::platform
{
// Renames `file` in its own folder to "<name>.refused-<YYYY-MM-DD-HHMMSS>" (a number is added
// when that name is taken; nothing is ever replaced). Works for whatever lies there (a
// FIFO or a folder too) and never reads, copies or deletes it. Returns the new place, or
// an empty File when nothing could be moved (the caller must then leave the place alone).
juce::File moveRefusedFileAside (const juce::File& file, juce::Time now = juce::Time::getCurrentTime());

// Moves the file aside and notes the status line "<what>  |  <NAME> <verdict>  |  <why>  |
// KEPT AS <NEW NAME>" (or "...  |  NOTHING WILL BE SAVED" when it could not be moved).
// Returns what moveRefusedFileAside returned.
juce::File setRefusedFileAside (const juce::File& file, const juce::String& what, const juce::String& why,
                                const juce::String& verdict = "NOT READ");

// A file that could not be read for a reason of the moment (no file descriptor or memory
// left, an I/O error) says nothing about what it holds: it stays where it is, untouched.
// Notes "<what>  |  <NAME> NOT READ  |  <why>  |  LEFT AS IT IS, DEFAULTS FOR NOW" once per
// file and run.
void noteFileNotReadNow (const juce::File& file, const juce::String& what, const juce::String& why);

// True when a read of `file` failed for a reason of the moment in this run.
bool wasNotReadNow (const juce::File& file);

// True when `file` was refused in this run and could not be moved aside: what lies there
// must not be replaced by anything QUAV writes.
bool isRefusedInPlace (const juce::File& file);

// The status lines noted since the last call, oldest first; each is handed out once, to
// the first panel that asks (a panel asks when it opens and on each refresh).
juce::StringArray takeRefusedFileNotes();
} // namespace quav::platform

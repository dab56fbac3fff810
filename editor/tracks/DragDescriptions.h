#pragma once

#include <juce_core/juce_core.h>

// The texts that internal drags carry, one item per line: "quavfile:" and a full path, or
// "quavslice:" and a slice number counted from 0. File lines are what lets a drag leave
// the window as operating-system files. Pure functions; any thread.
namespace quav::drag
{
inline constexpr const char* kFilePrefix = "quavfile:";
inline constexpr const char* kSlicePrefix = "quavslice:";

// The paths of every "quavfile:" line (prefix matched exactly, letter case included), in
// line order; the rest of the line is taken unchanged, so an empty path can appear.
juce::StringArray parseFileDragDescription (const juce::var& description);

// The slice number of a description that begins with "quavslice:": the leading decimal
// digits after the first ':' (0 when none follow, capped at the int range); -1 for any
// other description.
int parseSliceDragDescription (const juce::var& description);

// ".wav", ".wave", ".aif", ".aiff", ".flac" or ".mp3", in any letter case.
bool isAudioFileName (const juce::String& path);
} // namespace quav::drag

#pragma once

#include <juce_core/juce_core.h>

// Names shown for sample paths. They work on the text alone, so a stored path from another
// machine (Windows separators included) still gives its file name without a file-system
// look-up.
namespace quav
{
// The last component of a path, split at '/' or '\'.
juce::String fileNameOfPath (const juce::String& path);

// The last component without its extension (a leading dot is not an extension).
juce::String fileStemOfPath (const juce::String& path);

// A sample whose file has gone while its track still plays it from memory is shown with
// this mark before its name (pad, pad menu, track strip, waveform title); where there is
// room the words follow.
inline constexpr const char* kGoneFileMark = "?";
inline constexpr const char* kGoneFileWords = "FILE MISSING, PLAYS FROM MEMORY";
juce::String markGoneFile (const juce::String& shownName, bool fileGone);
// A sample a load did not find (the track plays nothing until LOCATE or FIND re-links it)
// carries the same mark; these words follow where there is room.
inline constexpr const char* kMissingSampleHead = "SAMPLE MISSING";
inline constexpr const char* kMissingSampleWords = "SAMPLE MISSING, LOCATE OR FIND RE-LINKS IT";

// The name shown for the sample of a kit's or sound's TRACK element: its "sample" attribute
// (that exact name) reduced to the file name without folder and extension, or "EMPTY".
juce::String getTrackElementSampleName (const juce::XmlElement& element);
} // namespace quav

#pragma once

#include <juce_core/juce_core.h>

// The audio files directly inside a folder (not its subfolders, hidden files left out, only
// regular files of a plausible size),
// sorted by full path with letter case ignored: the order in which a dropped folder fills
// kit pads and pool slots. Empty for anything that is not a folder. Message thread.
namespace quav::browser
{
juce::Array<juce::File> folderAudioFiles (const juce::File& folder);
} // namespace quav::browser

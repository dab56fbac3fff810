#pragma once

#include <juce_graphics/juce_graphics.h>

// The copy of a photo that a user skin keeps in the skins folder (the panel shows it behind
// the controls), and the names a new skin starts with. Message thread (plain file work).
namespace quav::photoskin
{
inline constexpr int kMaxCopyWidth = 1600;
inline constexpr float kCopyQuality = 0.88f;

// The photo as it is copied: scaled to 1600 pixels wide (height rounded, high-quality
// resampling) when wider, else unchanged.
juce::Image imageForCopy (const juce::Image& photo);

// The first file of skin.jpg, skin2.jpg, skin3.jpg ... that does not exist in the folder.
juce::File freeCopyFile (const juce::File& folder);

// Writes the copy into the folder (created when missing) as JPEG and returns its file name;
// empty when the folder, the file or the JPEG data could not be written, in which case no
// partly written file is left behind.
juce::String writePhotoCopy (const juce::Image& photo, const juce::File& folder);

// The name field's first text: the chosen file's name without extension, upper case, at
// most 18 characters.
juce::String suggestedSkinName (const juce::File& photo);

// What the user typed, trimmed; "MY SKIN" when nothing is left.
juce::String finalSkinName (const juce::String& typed);
} // namespace quav::photoskin

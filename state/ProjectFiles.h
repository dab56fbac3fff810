#pragma once

#include <juce_core/juce_core.h>

// Project files: a ".quavproj" file is the state blob, byte for byte. Saving and loading
// are QUAVAudioProcessor::saveProject and loadProject; these are the checks they share.
namespace quav::state
{
inline constexpr const char* kProjectExtension = ".quavproj";

// True for ".quavproj" in any mix of letter case.
bool hasProjectExtension (const juce::File& file);

// The file with the project extension: kept when it already has it, else gained or
// swapped for the one it had.
juce::File withProjectExtension (const juce::File& file);

// True when the bytes are a complete state blob whose text passes the XML gate and whose
// root the state reader takes (isStateRoot).
bool isStateBlob (const juce::MemoryBlock& bytes);

// Why loadProject refuses the file for what it is (over its cap, not a plain file), as
// "  |  FILE OVER 64 MB" for the end of a status line; empty otherwise (a missing file or
// content that is no project is what the line itself already says).
juce::String projectFileProblem (const juce::File& file);
} // namespace quav::state

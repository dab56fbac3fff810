#pragma once

#include "project/SafeFileWriter.h"

#include <juce_core/juce_core.h>

// The small rules of the project keys: where their dialogs start, what save as offers,
// how a load reports missing samples and what an autosave's name shows. Pure; any thread.
namespace quav::project
{
inline constexpr const char* kUntitledProject = "Untitled.quavproj";
inline constexpr const char* kAutosavePrefix = "QUAV Autosave ";

// The current project's folder when it exists, else the last project folder when it
// exists, else Documents.
juce::File dialogStartFolder (const juce::String& currentProjectPath, const juce::String& lastProjectFolder);

// projectName + ".quavproj", or "Untitled.quavproj" with no name.
juce::String saveAsDefaultName (const juce::String& projectName);

// "" for none, "  |  1 SAMPLE MISSING", "  |  3 SAMPLES MISSING".
juce::String missingSamplesText (int count);

// "  |  2 STILL MISSING" when count > 0, else "".
juce::String stillMissingText (int count);

// "PROJECT SAVE FAILED  |  " and the reason, such as "FOLDER MISSING" or "DISK FULL".
juce::String saveFailedText (files::WriteFailure failure);

// The part of the file's name (no extension) after the first "QUAV Autosave ", or "".
juce::String autosaveStamp (const juce::File& file);
} // namespace quav::project

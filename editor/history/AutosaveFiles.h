#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The autosave files: "QUAV Autosave <local time>.quavproj" in the "QUAV Autosave" folder of
// the settings place, each the state blob exactly as a saved project holds it, the ten
// newest kept. Message thread.
namespace quav::autosave
{
inline constexpr int kKeptFiles = 10;
inline constexpr const char* kFilePattern = "QUAV Autosave *.quavproj";

// The folder (an older generation's folder is copied over first); not created here.
juce::File folder();

// "QUAV Autosave 2026-03-03 14-05-09.quavproj" for that local time.
juce::String fileNameFor (const juce::Time& time);

// A file in `dir` named for `time` that does not exist yet: a second autosave within the
// same second (another panel, another instance) gets " 2", " 3" ... before the extension,
// so it still matches the pattern and never overwrites the first.
juce::File freshFileFor (const juce::File& dir, const juce::Time& time);

// Newest first by last modification time; a file whose time cannot be read counts as
// oldest. Each file's time is read once.
void sortAutosavesNewestFirst (juce::Array<juce::File>& files);

// Writes `state` into a fresh file in `dir` (made with its parents when missing) through the
// safe writer; only once the new file reads back as this state blob, deletes all but the
// new file and the `kKeptFiles` - 1 newest other autosaves (a file that does not read back
// is removed instead). Files that do not match the pattern are never touched. False when
// nothing usable was written.
bool writeAndPrune (const juce::File& dir, const juce::MemoryBlock& state, const juce::Time& time);

// The standalone program saves its own state with each autosave; the shell installs this.
// Nothing is installed in the plug-in.
void setStandaloneStateSaver (std::function<void()> saver);
void saveStandaloneState();
} // namespace quav::autosave

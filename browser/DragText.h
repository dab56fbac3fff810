#pragma once

#include "editor/tracks/DragDescriptions.h"

#include <juce_core/juce_core.h>

// Writing the texts that file and folder drags carry, and reading their folder lines (the
// file lines are read by parseFileDragDescription). A path is written as it stands, so a
// name holding a line break would split into lines of its own and could smuggle in items
// that were never dragged: such paths are left out and counted, and the source says so.
// Pure functions; any thread.
namespace quav::drag
{
inline constexpr const char* kFolderPrefix = "quavfolder:";

// True when the path holds a carriage return or a line feed.
bool hasLineBreak (const juce::String& path);

// The lines of one drag, built in the order of the dragged items.
class DragTextWriter
{
public:
    void addFile (const juce::String& path) { add (kFilePrefix, path); }
    void addFolder (const juce::String& path) { add (kFolderPrefix, path); }

    // The lines joined by "\n" (none after the last), or a void var when there are none,
    // in which case no drag starts.
    juce::var description() const;
    int numLines() const { return lines.size(); }
    // Paths left out for their line breaks.
    int numLeftOut() const { return leftOut; }

private:
    void add (const char* prefix, const juce::String& path);

    juce::StringArray lines;
    int leftOut = 0;
};

// "  |  n NAMES WITH LINE BREAKS LEFT OUT", or the empty text when n is 0.
juce::String leftOutNote (int count);

// The folders of every "quavfolder:" line (prefix matched exactly), in line order.
juce::StringArray parseFolderDragDescription (const juce::var& description);
} // namespace quav::drag

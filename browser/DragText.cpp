/*
 * Turns dragged paths into one prefixed line each and reads the folder lines back; refusing line
 * breaks on writing is what lets the reader treat each line as a whole path.
 */
#include "browser/DragText.h"

namespace quav::drag
{
bool hasLineBreak (const juce::String& path)
{
    return path.containsChar ('\n') || path.containsChar ('\r');
}

void DragTextWriter::add (const char* prefix, const juce::String& path)
{
    if (hasLineBreak (path))
    {
        ++leftOut;
        return;
    }
    lines.add (juce::String (prefix) + path);
}

juce::var DragTextWriter::description() const
{
    if (lines.isEmpty())
        return {};
    return lines.joinIntoString ("\n");
}

juce::String leftOutNote (int count)
{
    if (count <= 0)
        return {};
    return "  |  " + juce::String (count) + " NAMES WITH LINE BREAKS LEFT OUT";
}

juce::StringArray parseFolderDragDescription (const juce::var& description)
{
    juce::StringArray lines, folders;
    // A void description gives empty text, hence no lines and no folders. From "quavfolder:/a/b"
    // the loop keeps "/a/b".
    lines.addLines (description.toString());
    for (const auto& line : lines)
        if (line.startsWith (kFolderPrefix))
            folders.add (line.substring (juce::String (kFolderPrefix).length()));
    return folders;
}
} // namespace quav::drag

#include "editor/tracks/DragDescriptions.h"

#include <limits>

namespace quav::drag
{
juce::StringArray parseFileDragDescription (const juce::var& description)
{
    juce::StringArray lines, paths;
    lines.addLines (description.toString());
    for (const auto& line : lines)
        if (line.startsWith (kFilePrefix))
            paths.add (line.substring (juce::String (kFilePrefix).length()));
    return paths;
}

int parseSliceDragDescription (const juce::var& description)
{
    const auto text = description.toString();
    if (! text.startsWith (kSlicePrefix))
        return -1;
    // Digits only, so a hostile description can neither go negative nor overflow.
    constexpr auto limit = (juce::int64)std::numeric_limits<int>::max();
    juce::int64 value = 0;
    // The digits are read from a string of their own that lives through the loop.
    const auto digits = text.fromFirstOccurrenceOf (":", false, false);
    for (auto p = digits.getCharPointer(); juce::CharacterFunctions::isDigit (*p); ++p)
        value = std::min (limit, value * 10 + (juce::int64) (*p - '0'));
    return (int)value;
}

bool isAudioFileName (const juce::String& path)
{
    const auto extension = juce::File::createFileWithoutCheckingPath (path).getFileExtension().toLowerCase();
    for (const char* wanted : { ".wav", ".wave", ".aif", ".aiff", ".flac", ".mp3" })
        if (extension == wanted)
            return true;
    return false;
}
} // namespace quav::drag

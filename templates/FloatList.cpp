#include "templates/SongTemplate.h"

#include <algorithm>

// The byte-string side of the templates: their texts are plain bytes in static tables, read
// as Latin-1 so that no byte can make a text the framework refuses.

namespace quav
{
juce::String latin1Text (std::string_view bytes)
{
    juce::String text;
    text.preallocateBytes (bytes.size() * 2);
    for (const char c : bytes)
        text += juce::String::charToString (static_cast<juce::juce_wchar> (static_cast<unsigned char> (c)));
    return text;
}

juce::String latin1Text (const char* bytes)
{
    return bytes == nullptr ? juce::String() : latin1Text (std::string_view (bytes));
}

std::vector<float> parseFloatList (std::string_view text)
{
    std::vector<float> values;
    size_t start = 0;
    while (start <= text.size())
    {
        const size_t blank = std::min (text.find (' ', start), text.size());
        if (blank > start)
            values.push_back (static_cast<float> (latin1Text (text.substr (start, blank - start)).getDoubleValue()));
        start = blank + 1;
    }
    return values;
}
} // namespace quav

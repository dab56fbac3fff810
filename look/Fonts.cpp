#include "Fonts.h"

#include <utility>
#include <vector>

namespace quav
{
juce::Font panelFont (float height, bool bold)
{
    // A font made once per height and weight: copies share its data, so comparing two of
    // them (as the text layout and glyph caches do for every text drawn) is a pointer
    // comparison, and the typeface is looked up once. Painting happens on one thread; each
    // thread keeps its own fonts all the same.
    thread_local std::vector<std::pair<std::pair<float, bool>, juce::Font>> made;
    for (const auto& [key, font] : made)
        if (key.first == height && key.second == bold)
            return font;
    if (made.size() >= 64)
        made.clear();
    made.push_back ({ { height, bold }, juce::Font (height, bold ? juce::Font::bold : juce::Font::plain) });
    return made.back().second;
}

juce::String utf8Text (const char* utf8)
{
    return juce::String::fromUTF8 (utf8);
}

juce::String utf8Text (const char8_t* utf8)
{
    return juce::String::fromUTF8 (reinterpret_cast<const char*> (utf8));
}
} // namespace quav

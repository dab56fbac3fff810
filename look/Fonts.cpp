#include "Fonts.h"

namespace quav
{
juce::Font panelFont (float height, bool bold)
{
    return juce::Font (height, bold ? juce::Font::bold : juce::Font::plain);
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

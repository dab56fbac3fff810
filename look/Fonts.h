#pragma once

#include <juce_graphics/juce_graphics.h>

// The panel's one font source. Texts with characters outside ASCII are written as UTF-8
// literals and turned into strings with utf8Text: a plain char* literal would be read as
// ASCII and assert.
namespace quav
{
// The look-and-feel's default typeface at the given height in panel pixels.
juce::Font panelFont (float height, bool bold = false);

// A UTF-8 literal as a juce::String (u8"..." or a plain literal holding UTF-8 bytes).
juce::String utf8Text (const char* utf8);
juce::String utf8Text (const char8_t* utf8);
} // namespace quav

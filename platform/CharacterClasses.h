#pragma once

#include <juce_core/juce_core.h>

// Unicode character classes that do not depend on the process locale. A host or another
// plug-in may switch the locale at any time, and the same file name must split into the
// same words whatever it is; so the classes come from a fixed "C.UTF-8" locale.
// Any thread.
namespace quav::platform
{
// Alphabetic in the fixed locale.
bool isLetterChar (juce::juce_wchar c);
// A decimal digit 0-9.
bool isDigitChar (juce::juce_wchar c);
bool isUpperChar (juce::juce_wchar c);
bool isLowerChar (juce::juce_wchar c);
// The small letter of a capital in the fixed locale; anything else as it is.
juce::juce_wchar toLowerChar (juce::juce_wchar c);
// Every character of the text through toLowerChar.
juce::String toLowerText (const juce::String& text);
} // namespace quav::platform

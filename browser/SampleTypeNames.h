#pragma once

#include "browser/SampleTypes.h"

// Typing a sample by the words of a name: a file's name without its extension, or a
// folder's name. Instant and free of file access, so most files of a well-named library
// get a type without being listened to. Pure functions; any thread, several at once.
namespace quav
{
// The words of a name, lower-cased, in order. Letters and digits form words; anything else
// ends one. A word also ends where a digit meets a letter (either way) and where a capital
// follows a small letter: "TR808Kick" gives tr, 808, kick; "KICKdrum" stays kickdrum.
// Character classes and lower-casing do not depend on the process locale.
juce::StringArray splitNameIntoWords (const juce::String& name);

// The type the keyword table gives the name, or none. Rules are tried in a fixed order and
// the first that matches wins: a rule matches when one of its part keywords occurs anywhere
// in the words joined without separators, or one of its word keywords equals a whole word.
SampleType classifyByName (const juce::String& name);
} // namespace quav

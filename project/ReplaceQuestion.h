#pragma once

#include "project/FileDialogs.h"

#include <juce_core/juce_core.h>

#include <functional>

// The question before a save replaces a file. A save dialog warns about the file its name box
// names, the desktop's dialog and the framework's alike; a save that then gives the name the
// extension of its kind ("beat" or "beat.v2" becomes "beat.quavproj") writes another file,
// which no one was asked about. Every save of a chosen name that may add or swap an
// extension writes through here, whichever dialog chose the name. Message thread.
namespace quav::project
{
// True when `written` is not the `chosen` file the dialog warned about, and a file by that
// name exists. A folder in its place is no file to replace: the write fails and says so.
bool replacesUnaskedFile (const juce::File& chosen, const juce::File& written);

// The house's replace question: "REPLACE FILE", "<name> already exists. Replace it?",
// REPLACE (result 1, Return) or CANCEL (result 0, Escape).
QuestionBox replaceFileQuestion (const juce::File& file);

// Runs `write` at once when the save replaces no file unasked; otherwise puts the replace
// question to `ask` and runs `write` only when the answer is REPLACE. A cancel writes nothing.
void writeAfterAsking (const juce::File& chosen, const juce::File& written, const QuestionHook& ask,
                       std::function<void()> write);
} // namespace quav::project

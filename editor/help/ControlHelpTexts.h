#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <span>

class QUAVAudioProcessorEditor;

// The help texts of the panel's controls and the names of the knobs that are not bound to a
// track parameter, as one table. applyTooltips walks it once, when the editor is built.
namespace quav
{
struct HelpEntry
{
    // The control number `index` (0 .. count - 1) of the entry.
    juce::Component& (*control) (QUAVAudioProcessorEditor&, size_t index);
    size_t count;
    const char* name; // nullptr: the entry names nothing
    const char* text;
    const char* afterTrack; // non-null: the text is text + track number (index + 1) + afterTrack
};

std::span<const HelpEntry> controlHelpEntries();

// The help text of control `index` of an entry.
juce::String helpTextOf (const HelpEntry&, size_t index);
} // namespace quav

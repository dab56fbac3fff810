#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Name boxes (an alert with a text field for a name and its keys): the text field takes the
// keyboard as the box opens. Message thread.
namespace quav::project
{
// Makes an alert's text field the first of its children to take the keyboard, so that it
// has it as the alert opens, with its text selected: what is typed then replaces the text
// offered. The alert's keys ask to come first, and the keyboard went to one of them, where
// typing reached nothing (Return and Escape still worked). Call once the keys are added.
void typingGoesToField (juce::AlertWindow& alert, const juce::String& fieldName);
} // namespace quav::project

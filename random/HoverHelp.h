#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

// The texts and colours of the INFO box that do not need the editor: the knob explanations,
// the head rule for buttons, and a colour lifted off a background it would vanish into.
namespace quav::hoverhelp
{
inline constexpr int kKnobRows = 34;

struct KnobInfo
{
    const char* caption;
    const char* explanation;
};

extern const std::array<KnobInfo, kKnobRows> knobInfoTable;

// The explanation of a track parameter knob by its row name; rows not in the table fall
// back by group (EQ and FX), others have none.
juce::String getKnobInfoRow (const juce::String& caption, const juce::String& group);

// `colour` unchanged when its perceived brightness is at least `minimum` away from the
// background's, else with its brightness moved away from the background.
juce::Colour ensureContrast (juce::Colour background, bool dark, juce::Colour colour, float minimum);

// A button's title and value from its caption and tooltip: a short head before the
// tooltip's colon names the control and the caption becomes the value. title is in and out.
void applyHeadRule (juce::String& title, juce::String& value, const juce::String& tooltip);

// The gestures of the kinds of control, one per line.
extern const char* const kTrackKnobHints;
extern const char* const kKnobHints;
extern const char* const kStepKeyHints;
extern const char* const kSwitchHints;
extern const char* const kIdeaCardHints;
} // namespace quav::hoverhelp

#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// Named setups of one track's two insert effects: both types, their A, B and MIX values and
// the three SPACE settings. Fourteen are built in; the user's own are lines of the
// "fxUserTemplates" UI setting. Sends and send switches are no part of a template. Pure,
// any thread.
namespace quav::fx
{
struct FxTemplate
{
    juce::String name;
    int insert1 = 0, insert2 = 0;                                       // effect types 0..15
    std::array<float, 6> values { 0.5f, 0.5f, 1.0f, 0.5f, 0.5f, 1.0f }; // FX1 A, B, MIX, FX2 A, B, MIX
    float spacePre = 10.0f, spaceLow = 0.0f, spaceHigh = 0.0f;          // ms, dB, dB
};

inline constexpr int kFxTemplateNameLimit = 32;
inline constexpr int kSpaceType = 13;
// A knob value within this of the template's still matches; the SPACE settings take the
// wider one, being in milliseconds and decibels.
inline constexpr float kValueTolerance = 0.006f;
inline constexpr float kSpaceTolerance = 0.06f;

// The fourteen built-in templates in menu order, made anew on every call.
std::vector<FxTemplate> makeFactoryFxTemplates();

// The user's lines, one template each: "name|type1,type2|six values|pre,low,high". A line
// without exactly four fields, with an empty name, or whose fields do not split into 2, 6
// and 3 parts is skipped. Types are clamped to 0..15 and values to 0..1; a value that is
// not a number ("nan", "x") reads as 0, an infinity clamps like any value out of range.
std::vector<FxTemplate> parseFxUserTemplates (const juce::String& text);
// The lines of the list joined by "\n": values with three decimals, SPACE settings with two.
juce::String formatFxUserTemplates (const std::vector<FxTemplate>& list);

// A typed name made safe to store: trimmed, without "|" or line breaks, at most 32
// characters, "MY FX" when nothing is left.
juce::String sanitiseFxTemplateName (const juce::String& typed);

// Whether the track's setup (given as a template) equals the template: same types, the
// values of each slot holding an effect within 0.006, and the SPACE settings within 0.06
// when either slot holds SPACE.
bool fxTemplateMatchesSetup (const FxTemplate& t, const FxTemplate& setup) noexcept;

// The first of the user's templates, then the built-in ones, that matches; empty when none
// does. The built-in list is made only when no user template matched.
juce::String matchingFxTemplateName (const std::vector<FxTemplate>& mine, const FxTemplate& setup);
} // namespace quav::fx

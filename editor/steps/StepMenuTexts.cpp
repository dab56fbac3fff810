/*
 * Turns step values into menu and status texts, and menu ids back into values. The ForId functions
 * subtract the base id of their range and look the rest up in the table the menu was built from,
 * so the order of a table is part of the meaning of its ids. Texts for conditions go through one
 * clamped lookup. No function here keeps state, so they can be called in any order.
 */
#include "editor/steps/StepMenuTexts.h"

#include <cmath>

namespace quav::stepmenu
{
namespace
{
struct ConditionText
{
    const char* name;
    const char* description;
};

// The row number is the condition's value, so rows must keep their places. A row too few would
// still compile and leave null pointers in the last entry.
constexpr std::array<ConditionText, kNumConditions> kConditions { {
    { "NONE", "EVERY PASS" },
    { "1:2", "PASS 1 OF EVERY 2" },
    { "2:2", "PASS 2 OF EVERY 2" },
    { "1:3", "PASS 1 OF EVERY 3" },
    { "2:3", "PASS 2 OF EVERY 3" },
    { "3:3", "PASS 3 OF EVERY 3" },
    { "1:4", "PASS 1 OF EVERY 4" },
    { "2:4", "PASS 2 OF EVERY 4" },
    { "3:4", "PASS 3 OF EVERY 4" },
    { "4:4", "PASS 4 OF EVERY 4" },
    { "FILL", "ONLY WHILE FILL IS HELD" },
    { "NOT FILL", "ONLY WHEN FILL IS NOT HELD" },
    { "PRE", "WHEN THE LAST CONDITION ON THIS TRACK PLAYED" },
    { "NOT PRE", "WHEN THE LAST CONDITION ON THIS TRACK DID NOT PLAY" },
    { "FIRST", "ONLY THE FIRST PASS AFTER PLAY" },
    { "NOT FIRST", "EVERY PASS BUT THE FIRST" },
} };

const ConditionText& conditionText (int condition) noexcept
{
    // Clamping keeps the index inside the table: -3 gives NONE and 20 gives NOT FIRST.
    return kConditions[(size_t)juce::jlimit (0, kNumConditions - 1, condition)];
}

juce::String stepWords (int step)
{
    return "STEP " + juce::String (step + 1) + "  |  ";
}

bool isWhole (float value) noexcept
{
    return value == std::floor (value);
}

// A number with a fixed count of decimals; none means rounded to a whole number.
juce::String fixed (float value, int decimals)
{
    return decimals > 0 ? juce::String (value, decimals) : juce::String (juce::roundToInt (value));
}
} // namespace

float holdForId (int id) noexcept
{
    const int index = id - idHoldFirst;
    // The first choice is a valid hold of 0, so a caller has to test for a negative result, not
    // for zero. Id 141 gives 0.5, while 151 is past the eleven choices and gives -1.
    return index >= 0 && index < (int)kHoldChoices.size() ? kHoldChoices[(size_t)index] : -1.0f;
}

int velocityForId (int id) noexcept
{
    const int index = id - idVelocityFirst;
    // Here too 0 is a real answer, meaning full level: id 160 gives 0, 162 gives 112 and 170 gives
    // -1.
    return index >= 0 && index < (int)kVelocityChoices.size() ? kVelocityChoices[(size_t)index] : -1;
}

int conditionForId (int id) noexcept
{
    const int condition = id - idConditionFirst;
    return condition >= 0 && condition < kNumConditions ? condition : -1;
}

juce::String conditionName (int condition)
{
    return conditionText (condition).name;
}

juce::String conditionDescription (int condition)
{
    return conditionText (condition).description;
}

juce::String holdItemText (int index)
{
    const float hold = kHoldChoices[(size_t)juce::jlimit (0, (int)kHoldChoices.size() - 1, index)];
    if (hold <= 0.0f)
        return "AS BEFORE  (no hold)";
    if (hold == 1.0f)
        return "1 STEP";
    // One decimal is enough because 0.5 is the only choice that is not whole.
    return fixed (hold, isWhole (hold) ? 0 : 1) + " STEPS";
}

juce::String velocityItemText (int index)
{
    const int velocity = kVelocityChoices[(size_t)juce::jlimit (0, (int)kVelocityChoices.size() - 1, index)];
    return velocity < 1 ? juce::String ("FULL  (not set - as before)") : juce::String (velocity);
}

juce::String conditionItemText (int condition)
{
    return condition == 0 ? juce::String ("NONE  (every pass)") : conditionName (condition);
}

juce::String holdTitle (float hold)
{
    // Written as a negated comparison so that a NaN, which fails every comparison, also reads
    // NONE.
    if (! (hold > 0.0f))
        return "HOLD   |   NONE";
    // Two decimals, since a step's own hold need not be one of the choices: 1.5 reads 1.50 STEPS
    // and 2 reads 2 STEPS.
    return "HOLD   |   " + fixed (hold, isWhole (hold) ? 0 : 2) + " STEPS";
}

juce::String velocityTitle (int velocity)
{
    return velocity < 1 ? juce::String ("VELOCITY   |   FULL") : "VELOCITY   |   " + juce::String (velocity);
}

juce::String conditionTitle (int condition)
{
    return condition <= 0 ? juce::String ("CONDITION   |   NONE") : "CONDITION   |   " + conditionName (condition);
}

juce::String holdStatus (int step, float hold)
{
    if (! (hold > 0.0f))
        return stepWords (step) + "HOLD NONE  |  AS BEFORE";
    return stepWords (step) + "HOLD " + fixed (hold, hold < 1.0f ? 1 : 0) +
           " STEPS  |  A LOOP TRACK LETS GO AFTER IT, MIDI OUT HOLDS THE NOTE";
}

juce::String velocityStatus (int step, int velocity)
{
    if (velocity < 1)
        return stepWords (step) + "VELOCITY FULL  |  AS BEFORE";
    // The level is the share of 127, so velocity 100 gives 78.7 and reads 79%. The 100.0 keeps the
    // division out of whole numbers.
    const int level = juce::roundToInt (velocity * 100.0 / 127.0);
    return stepWords (step) + "VELOCITY " + juce::String (velocity) + "  |  LEVEL " + juce::String (level) +
           "%, MIDI OUT SENDS " + juce::String (velocity);
}

juce::String conditionStatus (int step, int condition)
{
    return stepWords (step) + "CONDITION " + conditionName (condition) + "  |  PLAYS " +
           conditionDescription (condition);
}
} // namespace quav::stepmenu

#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The step menu's fixed tables and the texts its choices report: the hold and velocity
// values offered, the sixteen play conditions with their names and descriptions, and the
// status lines. Plain functions, so the texts can be checked without a panel.
namespace quav::stepmenu
{
// Menu item ids. Ids 1..7 reset one property, 80 is the EMPTY STEP note.
enum ItemId : int
{
    idTrig = 1,
    idPitch = 2,
    idSlice = 3,
    idProbability = 4,
    idMicro = 5,
    idRatchet = 6,
    idAccent = 7,
    idEmpty = 80,
    idClearStep = 90,
    idClearLocks = 95,
    idCopyStep = 100,
    idPasteStep = 101,
    idCopyPage = 110,
    idPastePage = 111,
    idCopyPattern = 120,
    idPastePattern = 121,
    idHoldFirst = 140,
    idVelocityFirst = 160,
    idConditionFirst = 180
};

// Hold choices in steps, from id 140 on; 0 keeps the step as before.
inline constexpr std::array<float, 11> kHoldChoices { 0.0f, 0.5f, 1.0f,  2.0f,  3.0f, 4.0f,
                                                      6.0f, 8.0f, 12.0f, 16.0f, 32.0f };
// Velocity choices from id 160 on; 0 means the step plays at full level as before.
inline constexpr std::array<int, 10> kVelocityChoices { 0, 127, 112, 100, 88, 76, 64, 48, 32, 16 };
inline constexpr int kNumConditions = 16;

// The hold of a HOLD item id, or -1 when the id is not one.
float holdForId (int id) noexcept;
// The velocity of a VELOCITY item id, or -1 when the id is not one.
int velocityForId (int id) noexcept;
// The condition of a CONDITION item id, or -1 when the id is not one.
int conditionForId (int id) noexcept;

// "NONE", "1:2" ... "NOT FIRST"; a condition outside 0..15 is named as the nearest one.
juce::String conditionName (int condition);
// What the condition plays on: "EVERY PASS", "PASS 1 OF EVERY 2" ...
juce::String conditionDescription (int condition);

// Item texts of the sub-menus: "AS BEFORE  (no hold)", "0.5 STEPS", "1 STEP", "2 STEPS" ...
juce::String holdItemText (int index);
juce::String velocityItemText (int index);
juce::String conditionItemText (int condition);

// Sub-menu titles: "HOLD   |   1.50 STEPS" or "HOLD   |   NONE", "VELOCITY   |   100" or
// "VELOCITY   |   FULL", "CONDITION   |   1:2" or "CONDITION   |   NONE".
juce::String holdTitle (float hold);
juce::String velocityTitle (int velocity);
juce::String conditionTitle (int condition);

// Status lines of the sub-menu choices on step 0..63.
juce::String holdStatus (int step, float hold);
juce::String velocityStatus (int step, int velocity);
juce::String conditionStatus (int step, int condition);
} // namespace quav::stepmenu

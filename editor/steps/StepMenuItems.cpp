/*
 * Builds a pop-up menu from a snapshot of one step. makeStepMenu calls the helpers in the order
 * their items appear, and each appends to the same menu from the facts it is given, without
 * changing them. A property with nothing to reset still gets its item, disabled, so the inspector
 * keeps its layout from step to step. The sub-menu ids are a base plus a table index, which the
 * ForId functions of StepMenuTexts turn back into values.
 */
#include "editor/steps/StepMenuItems.h"

#include "editor/steps/StepFieldAccess.h"
#include "editor/steps/StepMenuTexts.h"

#include <cmath>

namespace quav::stepmenu
{
namespace
{
constexpr int kStepsPerPage = 16;
const juce::String kBar ("   |   ");

// A whole number with "+" before it when it is positive (a negative one has its sign).
juce::String signedWhole (int value)
{
    return (value > 0 ? "+" : "") + juce::String (value);
}

int percent (float fraction)
{
    return juce::roundToInt (fraction * 100.0f);
}

void addInspectItems (juce::PopupMenu& menu, const StepRecord& r)
{
    if (r.on)
        menu.addItem (idTrig, "TRIG" + kBar + "ON");
    else
        menu.addItem (idTrig, "TRIG" + kBar + "EMPTY", false);

    // The tolerance makes float residue near zero count as no pitch. The label rounds, so 6.6
    // reads +7 ST, while 0.3 reads 0 ST and can still be removed.
    if (std::abs (r.pitch) > 0.01f)
        menu.addItem (idPitch, "REMOVE PITCH" + kBar + signedWhole (juce::roundToInt (r.pitch)) + " ST");
    else
        menu.addItem (idPitch, "PITCH" + kBar + "EMPTY", false);

    // Slices count from 0 and a negative value means none, but the label counts from 1: slice 0
    // reads S1.
    if (r.slice >= 0)
        menu.addItem (idSlice, "REMOVE SLICE" + kBar + "S" + juce::String (r.slice + 1));
    else
        menu.addItem (idSlice, "SLICE" + kBar + "EMPTY", false);
    menu.addSeparator();

    // Probability is a fraction with 1 as its default, so 0.35 reads 35%. Micro timing below
    // defaults to 0 and keeps its sign, so -0.2 reads -20%.
    if (std::abs (r.probability - 1.0f) > 0.001f)
        menu.addItem (idProbability, "RESET PROBABILITY" + kBar + juce::String (percent (r.probability)) + "%");
    else
        menu.addItem (idProbability, "PROBABILITY" + kBar + "DEFAULT", false);

    if (std::abs (r.microTiming) > 0.001f)
        menu.addItem (idMicro, "RESET MICRO" + kBar + signedWhole (percent (r.microTiming)) + "%");
    else
        menu.addItem (idMicro, "MICRO" + kBar + "DEFAULT", false);

    // Clamped before it is tested and shown: a stored 0 reads x1 and a stored 9 reads x4.
    const int ratchet = juce::jlimit (1, 4, r.ratchet);
    if (ratchet > 1)
        menu.addItem (idRatchet, "RESET RATCHET" + kBar + "x" + juce::String (ratchet));
    else
        menu.addItem (idRatchet, "RATCHET" + kBar + "x1", false);

    // Unlike the items above, this one stays enabled in both states.
    menu.addItem (idAccent, "ACCENT" + kBar + (r.accent ? "ON" : "OFF"));
}

void addSubMenus (juce::PopupMenu& menu, const StepRecord& r)
{
    juce::PopupMenu holds;
    // Item 143 is index 3, a hold of 2 steps. A gate that is not among the choices, such as 1.5,
    // ticks no item, and only the title shows it.
    for (int i = 0; i < (int)kHoldChoices.size(); ++i)
        holds.addItem (idHoldFirst + i, holdItemText (i), true, std::abs (kHoldChoices[(size_t)i] - r.gate) <= 0.001f);
    menu.addSubMenu (holdTitle (r.gate), holds);

    juce::PopupMenu velocities;
    for (int i = 0; i < (int)kVelocityChoices.size(); ++i)
        velocities.addItem (idVelocityFirst + i, velocityItemText (i), true, kVelocityChoices[(size_t)i] == r.velocity);
    menu.addSubMenu (velocityTitle (r.velocity), velocities);

    const int condition = juce::jlimit (0, kNumConditions - 1, r.condition);
    const auto addCondition = [condition] (juce::PopupMenu& m, int c)
    { m.addItem (idConditionFirst + c, conditionItemText (c), true, c == condition); };
    juce::PopupMenu conditions;
    addCondition (conditions, 0);
    conditions.addSectionHeader ("PASSES OF THE PATTERN");
    // The split between 9 and 10 follows the row order of kConditions, so reordering that table
    // would put items under the wrong header.
    for (int c = 1; c <= 9; ++c)
        addCondition (conditions, c);
    conditions.addSectionHeader ("FILL / PREVIOUS / FIRST");
    for (int c = 10; c < kNumConditions; ++c)
        addCondition (conditions, c);
    menu.addSubMenu (conditionTitle (condition), conditions);
}

void addClipboardItems (juce::PopupMenu& menu, const StepFacts& f)
{
    menu.addSeparator();
    menu.addSectionHeader ("COPY / PASTE");
    menu.addItem (idCopyStep, "COPY STEP");
    menu.addItem (idPasteStep, "PASTE STEP", f.stepClipboardFull);

    // The label counts steps from 1: page 2 gives 16 * 2 + 1 = 33 and reads 33-48.
    const int first = kStepsPerPage * juce::jlimit (0, 3, f.stepPage) + 1;
    menu.addSeparator();
    menu.addItem (idCopyPage, "COPY PAGE  |  " + juce::String (first) + "-" + juce::String (first + kStepsPerPage - 1));
    menu.addItem (idPastePage, "PASTE PAGE", f.pageClipboardFull);

    menu.addSeparator();
    menu.addItem (idCopyPattern, "COPY PATTERN  |  64 STEPS");
    menu.addItem (idPastePattern, "PASTE PATTERN  |  64 STEPS", f.patternClipboardFull);
}
} // namespace

juce::PopupMenu makeStepMenu (const StepFacts& f)
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("STEP " + juce::String (f.step + 1) + "  /  INSPECT");
    addInspectItems (menu, f.fields);
    addSubMenus (menu, f.fields);
    addClipboardItems (menu, f);

    const bool holdsSomething = stepHoldsSomething (f.fields);
    menu.addSeparator();
    if (! holdsSomething)
        menu.addItem (idEmpty, "EMPTY STEP", false);
    if (f.lockCount > 0)
        menu.addItem (idClearLocks, "CLEAR LOCKS" + kBar + juce::String (f.lockCount));
    else
        menu.addItem (idClearLocks, "NO LOCKS", false);
    // Locks are counted apart from the fields, so a step with locks alone can be cleared even
    // though the EMPTY STEP note is shown.
    menu.addItem (idClearStep, "CLEAR STEP", holdsSomething || f.lockCount > 0);
    return menu;
}
} // namespace quav::stepmenu

// Guards the step menu's items and the texts its choices report: an item offered that can
// do nothing (a reset of a default, a paste from an empty clipboard, CLEAR STEP of a step
// that holds nothing), a wrong number format (sign, percent, decimals of a hold), the
// wrong item ticked in the HOLD, VELOCITY and CONDITION sub-menus, and status texts that
// misreport the level a velocity plays at.
#include "editor/steps/StepMenuItems.h"
#include "editor/steps/StepMenuTexts.h"

#include <gtest/gtest.h>

#include <map>

using namespace quav;
using namespace quav::stepmenu;

namespace
{
// One line per item of one level of the menu: "#" a section header, "-" a separator,
// ">" a sub-menu, "~" a disabled item, "*" a ticked one, then the text.
juce::StringArray lines (const juce::PopupMenu& menu)
{
    juce::StringArray out;
    // The false keeps the walk on this level, so a sub-menu gives one line and its items give
    // none. The iterator starts before the first item, which is why next() runs ahead of
    // getItem().
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
    {
        const auto& item = it.getItem();
        // The kind of row is settled first, so enabled and ticked marks are written for plain
        // items only. A ticked or disabled sub-menu title would look the same as any other.
        if (item.isSeparator)
            out.add ("-");
        else if (item.isSectionHeader)
            out.add ("#" + item.text);
        else if (item.subMenu != nullptr)
            out.add (">" + item.text);
        else
            out.add (juce::String (item.isEnabled ? "" : "~") + (item.isTicked ? "*" : "") + item.text);
    }
    return out;
}

// Finds a sub-menu by the start of its title, so "HOLD" works whatever setting follows it. The
// pointer belongs to the menu passed in and is valid only while that menu lives; nullptr means no
// title matched.
const juce::PopupMenu* subMenu (const juce::PopupMenu& menu, const juce::String& titleStart)
{
    for (juce::PopupMenu::MenuItemIterator it (menu, false); it.next();)
        if (it.getItem().subMenu != nullptr && it.getItem().text.startsWith (titleStart))
            return it.getItem().subMenu.get();
    return nullptr;
}

// The ids of the ticked items of every level.
std::vector<int> tickedIds (const juce::PopupMenu& menu)
{
    // Ids are gathered in menu order, so the expected lists run hold, velocity, condition. A
    // sub-menu without a ticked item adds nothing.
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().isTicked)
            ids.push_back (it.getItem().itemID);
    return ids;
}

TEST (StepMenuItems, AnEmptyStepOffersNothingToResetPasteOrClear)
{
    // Only the step number is set; the rest are the defaults of StepFacts, which must describe an
    // empty step with empty clipboards.
    StepFacts facts;
    facts.step = 4;
    const auto menu = makeStepMenu (facts);
    // The whole level is compared, so a row that is added, lost or moved fails too. Accent, the
    // three sub-menus and the copy rows stay enabled, since they can be used on an empty step.
    const juce::StringArray expected {
        "#STEP 5  /  INSPECT",
        "~TRIG   |   EMPTY",
        "~PITCH   |   EMPTY",
        "~SLICE   |   EMPTY",
        "-",
        "~PROBABILITY   |   DEFAULT",
        "~MICRO   |   DEFAULT",
        "~RATCHET   |   x1",
        "ACCENT   |   OFF",
        ">HOLD   |   NONE",
        ">VELOCITY   |   FULL",
        ">CONDITION   |   NONE",
        "-",
        "#COPY / PASTE",
        "COPY STEP",
        "~PASTE STEP",
        "-",
        "COPY PAGE  |  1-16",
        "~PASTE PAGE",
        "-",
        "COPY PATTERN  |  64 STEPS",
        "~PASTE PATTERN  |  64 STEPS",
        "-",
        "~EMPTY STEP",
        "~NO LOCKS",
        "~CLEAR STEP",
    };
    EXPECT_EQ (lines (menu), expected);
    // With nothing set, each sub-menu ticks its first item, the one that stands for no setting.
    EXPECT_EQ (tickedIds (menu), (std::vector<int> { idHoldFirst, idVelocityFirst, idConditionFirst }));
}

TEST (StepMenuItems, ABusyStepShowsWhatItHoldsAndOffersEveryReset)
{
    StepFacts facts;
    facts.step = 40;
    // The values are matched to the fields by position, so reordering the struct changes what this
    // step holds. Slice 2 shows as S3, pitch -5.4 as -5 ST, 0.254 as 25%, 0.07 as +7% and
    // condition 12 as PRE.
    facts.fields = { true, 2, -5.4f, 0.254f, 0.07f, 3, true, 0, 1.5f, 100, 12 };
    facts.lockCount = 3;
    // Pages count from 0 and hold 16 steps, so page 2 is offered as 33-48, the page that step
    // index 40 lies on.
    facts.stepPage = 2;
    facts.stepClipboardFull = facts.pageClipboardFull = facts.patternClipboardFull = true;
    const auto menu = makeStepMenu (facts);
    const juce::StringArray expected {
        "#STEP 41  /  INSPECT",
        "TRIG   |   ON",
        "REMOVE PITCH   |   -5 ST",
        "REMOVE SLICE   |   S3",
        "-",
        "RESET PROBABILITY   |   25%",
        "RESET MICRO   |   +7%",
        "RESET RATCHET   |   x3",
        "ACCENT   |   ON",
        ">HOLD   |   1.50 STEPS",
        ">VELOCITY   |   100",
        ">CONDITION   |   PRE",
        "-",
        "#COPY / PASTE",
        "COPY STEP",
        "PASTE STEP",
        "-",
        "COPY PAGE  |  33-48",
        "PASTE PAGE",
        "-",
        "COPY PATTERN  |  64 STEPS",
        "PASTE PATTERN  |  64 STEPS",
        "-",
        "CLEAR LOCKS   |   3",
        "CLEAR STEP",
    };
    EXPECT_EQ (lines (menu), expected);
    // No hold item is 1.5 steps; velocity 100 and condition PRE are ticked.
    EXPECT_EQ (tickedIds (menu), (std::vector<int> { idVelocityFirst + 3, idConditionFirst + 12 }));
}

TEST (StepMenuItems, SettingsThatAreNotContentLeaveTheStepEmptyUnlessItHoldsLocks)
{
    // Accent, hold, velocity and condition do not count as content, so the EMPTY STEP row stays
    // even with all four set. Locks do not remove that row either, but they do enable CLEAR STEP,
    // as there is then something to clear.
    StepFacts facts;
    facts.fields.accent = true;
    facts.fields.gate = 2.0f;
    facts.fields.velocity = 64;
    facts.fields.condition = 1;
    for (const int locks : { 0, 1, 8 })
    {
        facts.lockCount = locks;
        const auto shown = lines (makeStepMenu (facts));
        SCOPED_TRACE (locks);
        EXPECT_TRUE (shown.contains ("~EMPTY STEP"));
        EXPECT_TRUE (shown.contains (locks > 0 ? "CLEAR STEP" : "~CLEAR STEP"));
        EXPECT_TRUE (shown.contains (locks > 0 ? "CLEAR LOCKS   |   " + juce::String (locks) : "~NO LOCKS"));
    }
}

TEST (StepMenuItems, SubMenusTickTheStepsOwnSetting)
{
    struct Case
    {
        const char* label;
        float hold;
        int velocity, condition;
        juce::String holdTitle, velocityTitle, conditionTitle;
        std::vector<int> ticked;
    };
    // An id is the sub-menu's first id plus the place in its table: hold 1 is entry 2, so 142, and
    // velocity 16 is entry 9, so 169. Hold 32.0005 still ticks 32 steps (150), though its title
    // shows decimals because it is not whole. Velocity 50 and hold 64 are not in the tables and
    // tick nothing, while condition 22 is limited to 15 and ticks 195.
    const Case cases[] = {
        { "defaults", 0.0f, 0, 0, "HOLD   |   NONE", "VELOCITY   |   FULL", "CONDITION   |   NONE", { 140, 160, 180 } },
        { "hold 1",
          1.0f,
          127,
          1,
          "HOLD   |   1 STEPS",
          "VELOCITY   |   127",
          "CONDITION   |   1:2",
          { 142, 161, 181 } },
        { "hold 0.5",
          0.5f,
          16,
          15,
          "HOLD   |   0.50 STEPS",
          "VELOCITY   |   16",
          "CONDITION   |   NOT FIRST",
          { 141, 169, 195 } },
        { "hold near 32",
          32.0005f,
          50,
          10,
          "HOLD   |   32.00 STEPS",
          "VELOCITY   |   50",
          "CONDITION   |   FILL",
          { 150, 190 } },
        { "condition above 15",
          64.0f,
          1,
          22,
          "HOLD   |   64 STEPS",
          "VELOCITY   |   1",
          "CONDITION   |   NOT FIRST",
          { 195 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        StepFacts facts;
        facts.fields.gate = c.hold;
        facts.fields.velocity = c.velocity;
        facts.fields.condition = c.condition;
        const auto menu = makeStepMenu (facts);
        EXPECT_NE (subMenu (menu, c.holdTitle), nullptr) << c.holdTitle;
        EXPECT_NE (subMenu (menu, c.velocityTitle), nullptr) << c.velocityTitle;
        EXPECT_NE (subMenu (menu, c.conditionTitle), nullptr) << c.conditionTitle;
        EXPECT_EQ (tickedIds (menu), c.ticked);
    }
}

TEST (StepMenuItems, SubMenuItemsListTheTablesInOrder)
{
    // The three pointers below point into this menu, so it has to stay alive until the end of the
    // test.
    const auto menu = makeStepMenu ({});
    const auto* holds = subMenu (menu, "HOLD");
    const auto* velocities = subMenu (menu, "VELOCITY");
    const auto* conditions = subMenu (menu, "CONDITION");
    // ASSERT leaves the test here if a sub-menu is missing, before the null pointer would be used.
    ASSERT_TRUE (holds != nullptr && velocities != nullptr && conditions != nullptr);
    EXPECT_EQ (lines (*holds),
               (juce::StringArray { "*AS BEFORE  (no hold)", "0.5 STEPS", "1 STEP", "2 STEPS", "3 STEPS", "4 STEPS",
                                    "6 STEPS", "8 STEPS", "12 STEPS", "16 STEPS", "32 STEPS" }));
    // The first row has no leading digits, so getIntValue reads it as 0 in the loop below, which
    // is also the velocity that stands for not set.
    EXPECT_EQ (lines (*velocities), (juce::StringArray { "*FULL  (not set - as before)", "127", "112", "100", "88",
                                                         "76", "64", "48", "32", "16" }));
    // The headers take no condition number: 4:4 is condition 9 and FILL, after the second header,
    // is 10.
    EXPECT_EQ (lines (*conditions),
               (juce::StringArray { "*NONE  (every pass)", "#PASSES OF THE PATTERN", "1:2", "2:2", "1:3", "2:3", "3:3",
                                    "1:4", "2:4", "3:4", "4:4", "#FILL / PREVIOUS / FIRST", "FILL", "NOT FILL", "PRE",
                                    "NOT PRE", "FIRST", "NOT FIRST" }));

    // Ids follow the tables: each sub-menu item's id maps back to the value it shows.
    for (juce::PopupMenu::MenuItemIterator it (*velocities, false); it.next();)
        EXPECT_EQ (it.getItem().text.getIntValue(), velocityForId (it.getItem().itemID)) << it.getItem().text;
    for (juce::PopupMenu::MenuItemIterator it (*conditions, false); it.next();)
    {
        // A header is not a choice and carries no condition, so there is no id to map back.
        if (it.getItem().isSectionHeader)
            continue;
        EXPECT_EQ (it.getItem().text, conditionItemText (conditionForId (it.getItem().itemID)));
    }
}

TEST (StepMenuTexts, StatusLinesReportTheChosenSetting)
{
    // The step index is shown plus one. The level is velocity / 127 as a rounded percentage: 100
    // gives 78.7, shown as 79%, and 16 gives 12.6, shown as 13%. A setting of 0 reports that
    // nothing is set instead of a number.
    const std::pair<juce::String, juce::String> cases[] = {
        { holdStatus (2, 1.0f), "STEP 3  |  HOLD 1 STEPS  |  A LOOP TRACK LETS GO AFTER IT, MIDI OUT HOLDS THE NOTE" },
        { holdStatus (0, 0.5f),
          "STEP 1  |  HOLD 0.5 STEPS  |  A LOOP TRACK LETS GO AFTER IT, MIDI OUT HOLDS THE NOTE" },
        { holdStatus (63, 32.0f),
          "STEP 64  |  HOLD 32 STEPS  |  A LOOP TRACK LETS GO AFTER IT, MIDI OUT HOLDS THE NOTE" },
        { holdStatus (4, 0.0f), "STEP 5  |  HOLD NONE  |  AS BEFORE" },
        { velocityStatus (4, 100), "STEP 5  |  VELOCITY 100  |  LEVEL 79%, MIDI OUT SENDS 100" },
        { velocityStatus (4, 127), "STEP 5  |  VELOCITY 127  |  LEVEL 100%, MIDI OUT SENDS 127" },
        { velocityStatus (4, 16), "STEP 5  |  VELOCITY 16  |  LEVEL 13%, MIDI OUT SENDS 16" },
        { velocityStatus (4, 0), "STEP 5  |  VELOCITY FULL  |  AS BEFORE" },
        { conditionStatus (8, 0), "STEP 9  |  CONDITION NONE  |  PLAYS EVERY PASS" },
        { conditionStatus (8, 1), "STEP 9  |  CONDITION 1:2  |  PLAYS PASS 1 OF EVERY 2" },
        { conditionStatus (8, 13),
          "STEP 9  |  CONDITION NOT PRE  |  PLAYS WHEN THE LAST CONDITION ON THIS TRACK DID NOT PLAY" },
    };
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ (shown, expected);
}

TEST (StepMenuTexts, IdsOutsideTheSubMenusMapToNoValue)
{
    // These ids include the neighbours of each range: 139 and 151 around the holds, 159 and 170
    // around the velocities, 179 and 196 around the conditions. An id of 0 is what a JUCE menu
    // returns when it is closed without a choice.
    for (const int id : { 0, 7, 139, 151, 159, 170, 179, 196 })
    {
        // No value is reported as a negative number because 0 is a real choice in all three
        // sub-menus, the one that removes the setting.
        EXPECT_LT (holdForId (id), 0.0f) << id;
        EXPECT_LT (velocityForId (id), 0) << id;
        EXPECT_LT (conditionForId (id), 0) << id;
    }
    // The last id of each sub-menu must still map to the last entry of its table, which catches a
    // range that ends one too early.
    EXPECT_FLOAT_EQ (holdForId (150), 32.0f);
    EXPECT_EQ (velocityForId (169), 16);
    EXPECT_EQ (conditionForId (195), 15);
}
} // namespace

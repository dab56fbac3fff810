// Guards the XY templates: a stored name that breaks its line (a "|" or a line break), a
// user template that loses to a built-in one with the same setup, a delete that leaves a
// twin behind, a stored line that a reader takes half of, and menu ids of the user's
// templates that name the wrong action once there are many of them.
#include "pages/XyTemplates.h"

#include <gtest/gtest.h>

#include <set>

using namespace quav;
using namespace quav::xy;

namespace
{
juce::StringArray namesOf (const std::vector<XyTemplate>& list)
{
    juce::StringArray names;
    for (const auto& t : list)
        names.add (t.name);
    return names;
}

// Puts the same four ids into the axis and the corner set and inverts no corner, so a test can use
// the template in either mode without spelling out both sets.
XyTemplate templateNamed (const juce::String& name, std::array<int, 4> targets, bool corners = false)
{
    return { name, corners, targets, targets, {} };
}
} // namespace

TEST (XyTemplates, EachPadKindIsOfferedOnlyItsOwnBuiltInTemplates)
{
    const auto all = makeFactoryXyTemplates();
    ASSERT_EQ (all.size(), 15u);
    // The kind follows from the sign of the target ids, negative for a master pad. The joined
    // string pins the order as well as the names, and the double space before "(corners)" is part
    // of the name.
    EXPECT_EQ (namesOf (templatesForPad (all, true)).joinIntoString (", "),
               "FOG ECHO, SPACE WASH, MASTER FX, MASTER COLOUR, MASTER THROWS  (corners), TIDE MASTER  (corners)");
    // 6 master and 9 track templates add up to the 15 built-in ones, so none of them mixes signs
    // and drops out of both menus.
    EXPECT_EQ (templatesForPad (all, false).size(), 9u);
    EXPECT_EQ (templatesForPad (all, false).front().name, "FILTER SWEEP");

    // Mixed signs are neither kind and never offered.
    const std::vector<XyTemplate> mixed { templateNamed ("MIXED", { 5, -2, 6, 7 }) };
    EXPECT_TRUE (templatesForPad (mixed, true).empty());
    EXPECT_TRUE (templatesForPad (mixed, false).empty());
}

TEST (XyTemplates, NamesAreMadeSafeToStore)
{
    // Bars and line breaks are removed, not replaced, and blankness is judged afterwards: " | |  "
    // shrinks to spaces and gets the default name. The last case cuts 40 characters to 32.
    const struct
    {
        const char* typed;
        const char* stored;
    } cases[] = {
        { "", "MY PAD" },
        { "   ", "MY PAD" },
        { " | |  ", "MY PAD" },
        { "\r\n|", "MY PAD" },
        { "  dub|wash\r\n ", "dubwash" },
        { "0123456789012345678901234567890123456789", "01234567890123456789012345678901" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sanitiseXyTemplateName (c.typed), c.stored) << "[" << c.typed << "]";
}

TEST (XyTemplates, UserLinesRoundTripAndBadLinesAreSkipped)
{
    // The three samples cover positive ids, differing axis and corner sets with inverted corners,
    // and negative ids, so swapped sets or a lost sign would show in the text.
    std::vector<XyTemplate> mine { templateNamed ("WOBBLE", { 5, 6, 7, 8 }),
                                   { "BEND", true, { 1, 2, 3, 4 }, { 2, 2, 29, 30 }, { true, false, true, false } },
                                   templateNamed ("WIDE", { -35, -38, -5, -10 }) };
    const auto text = formatXyUserTemplates (mine);
    EXPECT_EQ (
        text,
        "WOBBLE|0|5,6,7,8|5,6,7,8|0000\nBEND|1|1,2,3,4|2,2,29,30|1010\nWIDE|0|-35,-38,-5,-10|-35,-38,-5,-10|0000");
    // Comparing the text again after a parse checks each stored field at once, without a
    // comparison operator for the template type.
    EXPECT_EQ (formatXyUserTemplates (parseXyUserTemplates (text)), text);

    const auto read = parseXyUserTemplates ("A|0|1,2,3|5,6,7,8|0000\n"    // three axis numbers
                                            "|0|1,2,3,4|5,6,7,8|0000\n"   // no name
                                            "B|0|1,2,3,4|5,6,7,8\n"       // four fields
                                            "C|1|1,2,3,4|5,6,7,99|01\r\n" // read, clamped, short flags
                                            "D|x|-50,2,3,4|5,6,7,8|1111|");
    // This has to be an ASSERT, because the lines below index read[0] and an empty result would be
    // read out of bounds.
    ASSERT_EQ (read.size(), 1u);
    EXPECT_EQ (read[0].name, "C");
    EXPECT_TRUE (read[0].mode);
    // 99 lies past the last track id and is pulled down to 62 instead of costing the user the
    // whole line.
    EXPECT_EQ (read[0].cornerTargets, (std::array<int, 4> { 5, 6, 7, 62 }));
    // The flags "01" fill the first two corners, and the two without a digit stay false.
    EXPECT_EQ (read[0].cornerMinus, (std::array<bool, 4> { false, true, false, false }));
}

TEST (XyTemplates, MatchingLooksAtTheModesOwnSetAndPrefersTheUsersTemplates)
{
    XyPadRecord pad;
    pad.axisTargets = { 5, 6, 57, 30 };
    pad.cornerTargets = { 1, 1, 1, 1 }; // the AXES match ignores the corner set
    // With no user templates the search falls through to the built-in ones; the next line offers a
    // user template with the same targets, which has to win.
    EXPECT_EQ (matchingTemplateName ({}, pad), "FILTER SWEEP");
    EXPECT_EQ (matchingTemplateName ({ templateNamed ("MINE", { 5, 6, 57, 30 }) }, pad), "MINE");

    // The axis targets still match FILTER SWEEP here, so the empty result below also shows that
    // corner mode does not consult them.
    pad.mode = true;
    pad.cornerTargets = { 29, 2, 2, 30 };
    EXPECT_EQ (matchingTemplateName ({}, pad), "") << "PITCH BEND needs its Y corner to pull down";
    // The third flag belongs to the third corner target. The four ids are unchanged, so this flag
    // alone decides the match.
    pad.cornerMinus = { false, false, true, false };
    EXPECT_EQ (matchingTemplateName ({}, pad), "PITCH BEND  (corners)");
}

TEST (XyTemplates, DeletingRemovesEveryTemplateOfThatName)
{
    std::vector<XyTemplate> all { templateNamed ("A", { 1, 2, 3, 4 }), templateNamed ("B", { 1, 2, 3, 5 }),
                                  templateNamed ("A", { -1, -2, -3, -4 }), templateNamed ("a", { 1, 2, 3, 6 }) };
    // The name is compared exactly, including case, so "a" survives. Both "A" entries go although
    // one holds track ids and the other master ids, and the rest keep their order.
    removeTemplatesNamed (all, "A");
    EXPECT_EQ (namesOf (all).joinIntoString (","), "B,a");
}

TEST (XyTemplates, MenuIdsNameOneActionEachHoweverManyTemplates)
{
    // The counts start at an empty list, step across 200 and go well beyond it, where fixed id
    // blocks per action could run into each other.
    for (const int users : { 0, 1, 14, 199, 200, 201, 450 })
    {
        const TemplateMenuIds ids { 9, users };
        // The set starts with the save id, so an apply or delete id that equals it fails its
        // insert too. With 450 user templates it ends up holding 1 + 9 + 2 x 450 = 910 ids.
        std::set<int> seen { TemplateMenuIds::saveId };
        for (int i = 0; i < ids.factoryCount; ++i)
        {
            EXPECT_TRUE (seen.insert (ids.factoryId (i)).second);
            EXPECT_EQ (ids.decode (ids.factoryId (i)).action, TemplateMenuIds::Action::applyFactory);
            EXPECT_EQ (ids.decode (ids.factoryId (i)).index, i);
        }
        for (int i = 0; i < users; ++i)
        {
            // ASSERT ends the test at the first clash, since one overlap between the ranges would
            // otherwise be reported hundreds of times.
            ASSERT_TRUE (seen.insert (ids.applyUserId (i)).second) << users << " templates, apply " << i;
            ASSERT_TRUE (seen.insert (ids.deleteUserId (i)).second) << users << " templates, delete " << i;
            EXPECT_EQ (ids.decode (ids.applyUserId (i)).action, TemplateMenuIds::Action::applyUser);
            EXPECT_EQ (ids.decode (ids.applyUserId (i)).index, i);
            EXPECT_EQ (ids.decode (ids.deleteUserId (i)).action, TemplateMenuIds::Action::deleteUser);
            EXPECT_EQ (ids.decode (ids.deleteUserId (i)).index, i);
        }
        EXPECT_EQ (ids.decode (TemplateMenuIds::saveId).action, TemplateMenuIds::Action::save);
        // A JUCE popup menu returns 0 when it is dismissed without a choice, so 0 must not decode
        // to an action.
        EXPECT_EQ (ids.decode (0).action, TemplateMenuIds::Action::none);
        EXPECT_EQ (ids.decode (-1).action, TemplateMenuIds::Action::none);
    }
}

/*
 * Builds, filters, stores and compares named pad setups without touching the editor. User
 * templates travel as text, one line each with "|" between the fields, and parsing and formatting
 * have to agree on that layout. Which target set counts, for the pad kind and for a match, depends
 * on the template's mode. The menu's item ids are decoded here as well, by ranges that depend on
 * how many templates were listed.
 */
#include "pages/XyTemplates.h"

#include "pages/XyPadLines.h"
#include "state/StateEncoding.h"

#include <algorithm>

namespace quav::xy
{
namespace
{
// Has to match the number of fields formatXyUserTemplates writes; otherwise every saved line would
// be skipped on reading.
constexpr int kUserFields = 5;

struct FactoryRow
{
    const char* name;
    bool corners;
    std::array<int, 4> targets;
    std::array<bool, 4> minus;
};

// The same four ids fill both target sets, in slot order (axes X Y Z W, corners W X Y Z).
const FactoryRow kFactory[] = {
    { "FILTER SWEEP", false, { 5, 6, 57, 30 }, {} },
    { "ETCH SQUELCH", false, { 5, 7, 6, 57 }, {} },
    { "SEND THROWS", false, { 29, 30, 25, 28 }, {} },
    { "FOG ECHO", false, { -5, -2, -1, -3 }, {} },
    { "SPACE WASH", false, { -10, -6, -7, -8 }, {} },
    { "SLICE MANGLER", false, { 36, 37, 38, 2 }, {} },
    { "GRAIN CLOUD", false, { 17, 19, 18, 22 }, {} },
    { "TRACK FX", false, { 23, 24, 25, 28 }, {} },
    { "MASTER FX", false, { -33, -34, -35, -38 }, {} },
    { "MASTER COLOUR", false, { -13, -12, -11, -29 }, {} },
    { "PITCH BEND  (corners)", true, { 29, 2, 2, 30 }, { false, false, true, false } },
    { "BREAKDOWN  (corners)", true, { 5, 30, 0, 29 }, { true, false, true, false } },
    { "FX THROWS  (corners)", true, { 25, 28, 29, 30 }, {} },
    { "MASTER THROWS  (corners)", true, { -35, -38, -5, -10 }, {} },
    { "TIDE MASTER  (corners)", true, { -29, -31, -2, -6 }, { false, true, false, false } },
};

// The set that decides the template's kind; the other set may hold targets of either kind without
// any effect on it.
const std::array<int, 4>& modeTargets (const XyTemplate& t) noexcept
{
    return t.mode ? t.cornerTargets : t.axisTargets;
}

// A "|" in a name would add a field and a line break would add a line, and either would make the
// entry unreadable.
juce::String storableName (const juce::String& name)
{
    return name.removeCharacters ("|\r\n");
}
} // namespace

std::vector<XyTemplate> makeFactoryXyTemplates()
{
    std::vector<XyTemplate> list;
    // Rows with empty braces for the polarities get four plus corners.
    for (const auto& row : kFactory)
        list.push_back ({ row.name, row.corners, row.targets, row.targets, row.minus });
    return list;
}

bool isMasterTemplate (const XyTemplate& t) noexcept
{
    const auto& ids = modeTargets (t);
    return std::all_of (ids.begin(), ids.end(), [] (int id) { return id < 0; });
}

bool isTrackTemplate (const XyTemplate& t) noexcept
{
    const auto& ids = modeTargets (t);
    return std::all_of (ids.begin(), ids.end(), [] (int id) { return id >= 0; });
}

// Keeps the order of the list, so a menu position is an index into the returned vector.
std::vector<XyTemplate> templatesForPad (const std::vector<XyTemplate>& list, bool masterPad)
{
    std::vector<XyTemplate> kept;
    for (const auto& t : list)
        if (masterPad ? isMasterTemplate (t) : isTrackTemplate (t))
            kept.push_back (t);
    return kept;
}

std::vector<XyTemplate> parseXyUserTemplates (const juce::String& text)
{
    std::vector<XyTemplate> list;
    for (const auto& line : juce::StringArray::fromLines (text))
    {
        const auto fields = state::splitList (line, '|');
        // One bad line is passed over and the lines after it are still read.
        if (fields.size() != kUserFields || fields[0].isEmpty())
            continue;
        XyTemplate t;
        t.name = fields[0];
        // Anything but "1" reads as AXES.
        t.mode = fields[1] == "1";
        // Both sets must parse, even the one the mode does not use; a half-filled template is
        // dropped here and never reaches the list.
        if (! parseXyTargetQuad (fields[2], t.axisTargets) || ! parseXyTargetQuad (fields[3], t.cornerTargets))
            continue;
        for (size_t k = 0; k < t.cornerMinus.size(); ++k)
            t.cornerMinus[k] = state::flagCharIsOn (fields[4], static_cast<int> (k));
        list.push_back (t);
    }
    return list;
}

juce::String formatXyUserTemplates (const std::vector<XyTemplate>& list)
{
    juce::StringArray lines;
    // The name is stripped here too, so a template that did not come through
    // sanitiseXyTemplateName cannot break the line layout.
    for (const auto& t : list)
        lines.add (storableName (t.name) + "|" + (t.mode ? "1" : "0") + "|" + formatXyTargetQuad (t.axisTargets) + "|" +
                   formatXyTargetQuad (t.cornerTargets) + "|" + state::formatFlagString (t.cornerMinus));
    return lines.joinIntoString ("\n");
}

juce::String sanitiseXyTemplateName (const juce::String& typed)
{
    // Trimmed first and again after the cut, so "  |  " leaves nothing and falls back.
    auto name = storableName (typed.trim()).trim().substring (0, kTemplateNameLimit);
    // The fallback also keeps the line readable later, as the parser skips entries with an empty
    // name.
    return name.isEmpty() ? juce::String ("MY PAD") : name;
}

bool templateMatchesPad (const XyTemplate& t, const XyPadRecord& pad) noexcept
{
    if (t.mode != pad.mode)
        return false;
    // Polarities count only for corners, so an AXES template matches whatever the pad's corner
    // flags are.
    if (! t.mode)
        return t.axisTargets == pad.axisTargets;
    return t.cornerTargets == pad.cornerTargets && t.cornerMinus == pad.cornerMinus;
}

juce::String matchingTemplateName (const std::vector<XyTemplate>& mine, const XyPadRecord& pad)
{
    // The user's list is searched first, so a built-in setup saved under another name shows the
    // user's name.
    for (const auto& t : mine)
        if (templateMatchesPad (t, pad))
            return t.name;
    for (const auto& t : makeFactoryXyTemplates())
        if (templateMatchesPad (t, pad))
            return t.name;
    return {};
}

void removeTemplatesNamed (std::vector<XyTemplate>& list, const juce::String& name)
{
    // The comparison is exact, including upper and lower case, and the remaining templates keep
    // their order.
    list.erase (std::remove_if (list.begin(), list.end(), [&] (const XyTemplate& t) { return t.name == name; }),
                list.end());
}

// With 9 built-in and 2 user templates, 100..108 apply a built-in one, 300 and 301 apply a user
// one, and 302 and 303 delete one: 303 gives index 303 - 300 - 2 = 1.
TemplateMenuIds::Choice TemplateMenuIds::decode (int id) const noexcept
{
    if (id == saveId)
        return { Action::save, -1 };
    // The built-in range is tested first and must end before 300, which allows for up to 200
    // built-in templates.
    if (id >= factoryBase && id < factoryBase + factoryCount)
        return { Action::applyFactory, id - factoryBase };
    if (id >= userBase && id < userBase + userCount)
        return { Action::applyUser, id - userBase };
    if (id >= userBase + userCount && id < userBase + 2 * userCount)
        return { Action::deleteUser, id - userBase - userCount };
    // Ids in the gaps, and 0 from a dismissed menu, give the action none with index -1.
    return {};
}
} // namespace quav::xy

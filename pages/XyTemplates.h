#pragma once

#include "pages/XyRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

// Named XY pad setups: a mode with its targets (and corner polarities). Fifteen are built
// in; the user's own are lines of the "xyUserTemplates" UI setting. No drive, HOLD or ON.
// Pure, any thread.
namespace quav::xy
{
struct XyTemplate
{
    juce::String name;
    bool mode = false; // false AXES, true CORNERS
    std::array<int, 4> axisTargets {};
    std::array<int, 4> cornerTargets {};
    std::array<bool, 4> cornerMinus {};
};

inline constexpr int kTemplateNameLimit = 32;

// The fifteen built-in templates in menu order, made anew on every call.
std::vector<XyTemplate> makeFactoryXyTemplates();

// Master when the targets of its mode are all master rows, track when all are track rows;
// a template with both kinds is neither and is never offered.
bool isMasterTemplate (const XyTemplate& t) noexcept;
bool isTrackTemplate (const XyTemplate& t) noexcept;
std::vector<XyTemplate> templatesForPad (const std::vector<XyTemplate>& list, bool masterPad);

// The user's lines: five "|" fields (name, mode, axis targets, corner targets, flags). A
// line with another field count, an empty name or a target field that is not four numbers
// is skipped.
std::vector<XyTemplate> parseXyUserTemplates (const juce::String& text);
juce::String formatXyUserTemplates (const std::vector<XyTemplate>& list);

// A typed name made safe to store: trimmed, without "|" or line breaks, at most 32
// characters, "MY PAD" when nothing is left.
juce::String sanitiseXyTemplateName (const juce::String& typed);

// Equal when the modes agree and the mode's own targets (and, for CORNERS, polarities) do.
bool templateMatchesPad (const XyTemplate& t, const XyPadRecord& pad) noexcept;

// The first of the user's templates, then the built-in ones, that equals the pad; empty
// when none does.
juce::String matchingTemplateName (const std::vector<XyTemplate>& mine, const XyPadRecord& pad);

// Drops every template of that name.
void removeTemplatesNamed (std::vector<XyTemplate>& list, const juce::String& name);

// The TEMPLATES menu's item ids. The user's templates are applied and deleted through two
// ranges that never overlap, however many templates there are.
struct TemplateMenuIds
{
    int factoryCount = 0, userCount = 0;

    static constexpr int saveId = 1;
    static constexpr int factoryBase = 100;
    static constexpr int userBase = 300;

    int factoryId (int i) const noexcept { return factoryBase + i; }
    int applyUserId (int i) const noexcept { return userBase + i; }
    int deleteUserId (int i) const noexcept { return userBase + userCount + i; }

    enum class Action
    {
        none,
        applyFactory,
        applyUser,
        deleteUser,
        save
    };
    struct Choice
    {
        Action action = Action::none;
        int index = -1;
    };
    Choice decode (int id) const noexcept;
};
} // namespace quav::xy

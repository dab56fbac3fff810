/*
 * Turns one pad's line of text into settings and lists the distinct targets they name. parseXyPad
 * checks pad number, line, field count and both target lists before it reads the flags and the
 * drive. It sets valid last, so an early return leaves it false.
 */
#include "XyPadText.h"

#include <algorithm>

#include "StateEncoding.h"

#include "processor/ParamTables.h"

namespace quav
{
namespace
{
constexpr int kXyFields = 7;
constexpr int kDriveItems = 3;
constexpr float kDriveAmountMin = 0.1f;
constexpr float kDriveAmountMax = 1.0f;
} // namespace

bool parseXyTargetList (const juce::String& text, bool master, std::array<int, 4>& out)
{
    const auto items = state::splitList (text, ',');
    if (items.size() != static_cast<int> (out.size()))
        return false;

    for (size_t i = 0; i < out.size(); ++i)
    {
        // Clamping comes before the sign check, so an id out of range is pulled in, not refused:
        // 80 on a track pad becomes 62 and passes, while -5 there still fails.
        const int id = clampInt (state::readInt (items[static_cast<int> (i)]), kXyTargetMin, kXyTargetMax);
        if (master ? id >= 0 : id < 0)
            return false;
        out[i] = id;
    }
    return true;
}

XyPadSettings parseXyPad (const juce::String& text, int pad)
{
    XyPadSettings s;
    if (pad < 0 || pad >= kNumXyPads)
        return s;

    const auto lines = juce::StringArray::fromLines (text);
    if (pad >= lines.size())
        return s;

    const auto fields = state::splitList (lines[pad], '|');
    if (fields.size() != kXyFields)
        return s;

    const bool master = pad == kMasterXyPad;
    if (! parseXyTargetList (fields[3], master, s.axisTargets))
        return s;
    if (! parseXyTargetList (fields[4], master, s.cornerTargets))
        return s;

    s.cornersMode = fields[0] == "1";
    s.hold = fields[1] == "1";
    // Only an exact "0" turns the pad off, whereas the two flags above need an exact "1"; an empty
    // field leaves the pad on.
    s.on = fields[2] != "0";

    for (size_t k = 0; k < s.cornerInvert.size(); ++k)
        s.cornerInvert[k] = state::flagCharIsOn (fields[5], static_cast<int> (k));

    const auto drive = state::splitList (fields[6], ',');
    // A drive field without three items keeps the defaults, and the line still counts as valid.
    if (drive.size() == kDriveItems)
    {
        s.driveShape = clampInt (state::readInt (drive[0]), 0, kXyDriveChoiceMax);
        s.driveRate = clampInt (state::readInt (drive[1]), 0, kXyDriveChoiceMax);
        const float fallback = XyPadSettings {}.driveAmount;
        s.driveAmount = clampOr (state::readFloat (drive[2]), kDriveAmountMin, kDriveAmountMax, fallback);
    }

    s.valid = true;
    return s;
}

std::vector<int> getXyPadTargets (const XyPadSettings& settings)
{
    const auto& ids = settings.cornersMode ? settings.cornerTargets : settings.axisTargets;
    std::vector<int> targets (ids.begin(), ids.end());
    // unique drops only equal neighbours, hence the sort: 5, 2, 5, 2 becomes 2, 2, 5, 5 and then
    // 2, 5.
    std::sort (targets.begin(), targets.end());
    targets.erase (std::unique (targets.begin(), targets.end()), targets.end());
    return targets;
}
} // namespace quav

/*
 * Converts the XY pads' records and the drive defaults to text and back. Writing joins fields in a
 * fixed order; reading splits them again, clamps the numbers and checks that each target suits its
 * pad. Reading reports no error for damaged text: a part with the wrong number of fields is
 * skipped, and what the record held before stays.
 */
#include "pages/XyPadLines.h"

#include "processor/ParamTables.h"
#include "state/StateEncoding.h"

#include <algorithm>

namespace quav::xy
{
namespace
{
constexpr int kLineFields = 7;
constexpr int kDriveFields = 3;
constexpr int kTargetMin = -39, kTargetMax = 62;
constexpr int kDriveChoiceMax = 5;
// The size slider in XyPage.cpp has the same 0.1 to 1.0 range; the two need to change together.
constexpr float kDriveSizeMin = 0.1f, kDriveSizeMax = 1.0f;

// MASTER FX1 A, MASTER FX1 B, SPACE LEVEL, ECHO LEVEL and ECHO FEEDBACK, SPACE SIZE,
// MASTER FX1 MIX, MASTER FX2 MIX, each stored as ~GlobalParam.
constexpr std::array<int, 4> kMasterAxisTargets { -33, -34, -10, -5 };
constexpr std::array<int, 4> kMasterCornerTargets { -2, -6, -35, -38 };

// The sign of an id tells its kind: a master row n is stored as ~n, which is negative even for row
// 0 (~0 is -1, ~32 is -33), and track rows start at 0.
bool fitsPad (int id, int pad) noexcept
{
    return pad == kXyMasterPad ? id < 0 : id >= 0;
}

// Slots whose id is of the wrong kind for the pad go back to the pad's default for that slot,
// so a track pad never moves a master row and the master pad never a track row.
void keepKind (std::array<int, 4>& ids, const std::array<int, 4>& defaults, int pad) noexcept
{
    for (size_t i = 0; i < ids.size(); ++i)
        if (! fitsPad (ids[i], pad))
            ids[i] = defaults[i];
}

void readDriveField (const juce::String& field, XyDriveRecord& drive)
{
    const auto parts = state::splitList (field, ',');
    if (parts.size() != kDriveFields)
        return;
    drive.driveShape = clampInt (state::readInt (parts[0]), 0, kDriveChoiceMax);
    drive.driveRate = clampInt (state::readInt (parts[1]), 0, kDriveChoiceMax);
    // The fallback is the size of a fresh XyDriveRecord, whereas readXyDriveDefaults falls back to
    // the size already in the record.
    drive.driveSize = clampOr (state::readFloat (parts[2]), kDriveSizeMin, kDriveSizeMax, XyDriveRecord {}.driveSize);
}
} // namespace

XyPadRecord makeDefaultXyPad (int pad)
{
    XyPadRecord record;
    if (pad == kXyMasterPad)
    {
        record.axisTargets = kMasterAxisTargets;
        record.cornerTargets = kMasterCornerTargets;
    }
    return record;
}

juce::String formatXyTargetQuad (const std::array<int, 4>& ids)
{
    return state::formatIntList (ids);
}

bool parseXyTargetQuad (const juce::String& text, std::array<int, 4>& ids)
{
    const auto fields = state::splitList (text, ',');
    // The count is checked before anything is written, so the ids are either all replaced or all
    // left alone.
    if (fields.size() != static_cast<int> (ids.size()))
        return false;
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = clampInt (state::readInt (fields[static_cast<int> (i)]), kTargetMin, kTargetMax);
    return true;
}

// The order of the fields must match the indexes used in readXyPadsText. The quads and the drive
// use commas inside, which leaves "|" free as the outer separator; a fresh master pad's axis field
// reads "-33,-34,-10,-5".
juce::String formatXyPadLine (const XyPadRecord& pad, const XyDriveRecord& drive)
{
    juce::StringArray fields;
    fields.add (pad.mode ? "1" : "0");
    fields.add (pad.hold ? "1" : "0");
    fields.add (pad.on ? "1" : "0");
    fields.add (formatXyTargetQuad (pad.axisTargets));
    fields.add (formatXyTargetQuad (pad.cornerTargets));
    fields.add (state::formatFlagString (pad.cornerMinus));
    fields.add (juce::String (drive.driveShape) + "," + juce::String (drive.driveRate) + "," +
                state::formatFixed (drive.driveSize, 2));
    return fields.joinIntoString ("|");
}

juce::String formatXyPadsText (const PadRecords& pads, const DriveRecords& drives)
{
    juce::StringArray lines;
    for (size_t p = 0; p < pads.size(); ++p)
        lines.add (formatXyPadLine (pads[p], drives[p]));
    return lines.joinIntoString ("\n");
}

void readXyPadsText (const juce::String& text, PadRecords& pads, DriveRecords& drives)
{
    // Resetting all pads first means that missing lines and lines with a wrong field count end up
    // as defaults, not as settings from an earlier text. The drives are not reset here.
    for (int p = 0; p < kXyPadCount; ++p)
        pads[(size_t)p] = makeDefaultXyPad (p);

    const auto lines = juce::StringArray::fromLines (text);
    const int count = std::min (lines.size(), kXyPadCount);
    for (int p = 0; p < count; ++p)
    {
        const auto fields = state::splitList (lines[p], '|');
        if (fields.size() != kLineFields)
            continue;
        auto& pad = pads[(size_t)p];
        const auto defaults = makeDefaultXyPad (p);
        pad.mode = fields[0] == "1";
        pad.hold = fields[1] == "1";
        // ON is off only for an exact "0", while CORNERS and HOLD are on only for an exact "1". An
        // empty field therefore means on here and off for those two.
        pad.on = fields[2] != "0";
        // The result can be ignored: a quad that fails to parse leaves the defaults set above.
        // Clamping comes before the check of the kind, so on a track pad "-33,5,70,9" becomes the
        // slot's default, 5, 62 and 9.
        parseXyTargetQuad (fields[3], pad.axisTargets);
        parseXyTargetQuad (fields[4], pad.cornerTargets);
        keepKind (pad.axisTargets, defaults.axisTargets, p);
        keepKind (pad.cornerTargets, defaults.cornerTargets, p);
        for (size_t k = 0; k < pad.cornerMinus.size(); ++k)
            pad.cornerMinus[k] = state::flagCharIsOn (fields[5], static_cast<int> (k));
        readDriveField (fields[6], drives[(size_t)p]);
    }
}

// Empty parts are dropped, so repeated blanks do no harm: "9  1 0.50" reads as shape 5 (clamped),
// rate 1 and size 0.50.
void readXyDriveDefaults (const juce::String& text, XyDriveRecord& drive)
{
    const auto parts = state::splitListDroppingEmpty (text, ' ');
    if (parts.size() != kDriveFields)
        return;
    drive.driveShape = clampInt (state::readInt (parts[0]), 0, kDriveChoiceMax);
    drive.driveRate = clampInt (state::readInt (parts[1]), 0, kDriveChoiceMax);
    drive.driveSize = clampOr (state::readFloat (parts[2]), kDriveSizeMin, kDriveSizeMax, drive.driveSize);
}

juce::String formatXyDriveDefaults (const XyDriveRecord& drive)
{
    return juce::String (drive.driveShape) + " " + juce::String (drive.driveRate) + " " +
           state::formatFixed (drive.driveSize, 2);
}
} // namespace quav::xy

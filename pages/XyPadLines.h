#pragma once

#include "pages/XyRecords.h"

#include <juce_core/juce_core.h>

#include <array>

// The editor's side of the XY pads text: seventeen lines, one per pad, seven "|" fields
// (CORNERS, HOLD, ON, axis targets, corner targets, corner "-" flags, drive
// "shape,rate,size"). The processor keeps the text with the project; these functions turn
// the editor's records into it and back. Pure, any thread.
namespace quav::xy
{
using PadRecords = std::array<XyPadRecord, kXyPadCount>;
using DriveRecords = std::array<XyDriveRecord, kXyPadCount>;

// A fresh pad: track pads 0..15 move track rows, the master pad (16) master rows.
XyPadRecord makeDefaultXyPad (int pad);

// Four ids joined with "," ("-35" keeps its sign).
juce::String formatXyTargetQuad (const std::array<int, 4>& ids);

// Exactly four comma fields, each the leading integer (no number reads 0) clamped to
// -39..62; any other count leaves `ids` as they were and returns false.
bool parseXyTargetQuad (const juce::String& text, std::array<int, 4>& ids);

// One pad's line. The size always has two decimals and a point, whatever the locale.
juce::String formatXyPadLine (const XyPadRecord& pad, const XyDriveRecord& drive);

// All seventeen lines joined with "\n", no newline after the last.
juce::String formatXyPadsText (const PadRecords& pads, const DriveRecords& drives);

// Rebuilds the records from a text: each pad starts from its defaults (its drive keeps its
// shape, rate and size); a line of exactly seven fields sets the settings, with any target
// of the wrong kind for the pad replaced by that slot's default; a drive field of exactly
// three numbers sets the drive. Lines after the seventeenth are ignored.
void readXyPadsText (const juce::String& text, PadRecords& pads, DriveRecords& drives);

// The "xyDrive" UI setting, "shape rate size" separated by blanks; anything unreadable
// keeps the record's value.
void readXyDriveDefaults (const juce::String& text, XyDriveRecord& drive);
juce::String formatXyDriveDefaults (const XyDriveRecord& drive);
} // namespace quav::xy

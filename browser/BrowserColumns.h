#pragma once

#include <juce_core/juce_core.h>

#include <array>

// The widths of the browser's three side columns (places, pool column, right column) and
// the rules that keep them sane for any browser width. Pure functions; any thread.
namespace quav::browser
{
using ColumnWidths = std::array<int, 3>;

inline constexpr ColumnWidths kDefaultColumnWidths { 190, 250, 404 };
inline constexpr ColumnWidths kMinColumnWidths { 120, 170, 300 };
inline constexpr ColumnWidths kMaxColumnWidths { 340, 460, 620 };

// The room the rules try to leave for the file list and its gaps.
inline constexpr int kFileListRoom = 280;

// The pool column stands beside the list only where samples are picked for it.
bool poolColumnShown (int mode);

// Clamps every width to its range, then narrows the side columns (pool column first, when
// shown, then the right column, then the places column, each down to its minimum) until
// the file list has its room or nothing more can give.
void applyWidthRules (ColumnWidths& widths, int browserWidth, bool poolShown);

// The width the file list gets between the columns (it may be below the kept room).
int fileListWidth (const ColumnWidths& widths, int browserWidth, bool poolShown);

// Reads the stored text "places,pool,right". Only a text of exactly three pieces replaces
// the widths (each the piece's leading whole number, 0 when there is none); the values are
// left for the next layout to clamp. Returns whether the widths were replaced.
bool readColumnWidths (const juce::String& text, ColumnWidths& widths);

// The stored text: the three widths joined by "," with no spaces.
juce::String columnWidthsText (const ColumnWidths& widths);
} // namespace quav::browser

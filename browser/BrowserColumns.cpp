/*
 * Turns stored text into the three side column widths, fits them to a browser width and writes
 * them back as text. Reading does not clamp, so applyWidthRules has to run before the numbers are
 * used for layout; it measures the room that is left with listRoom. Index 0 is the places column,
 * 1 the pool column and 2 the right column throughout.
 */
#include "browser/BrowserColumns.h"

#include <algorithm>

namespace quav::browser
{
namespace
{
// Larger numbers only get clamped later; saturating here keeps a stored text of any length
// from overflowing while it is read.
constexpr int kReadLimit = 1000000;

int leadingNumber (const juce::String& piece)
{
    auto text = piece.trimStart();
    bool negative = false;
    if (text.startsWithChar ('-') || text.startsWithChar ('+'))
    {
        negative = text.startsWithChar ('-');
        text = text.substring (1);
    }
    int value = 0;
    for (auto c : text)
    {
        if (c < '0' || c > '9')
            break;
        // Limiting after each digit keeps value * 10 + 9 at 10000009 or less, well inside int.
        value = std::min (value * 10 + static_cast<int> (c - '0'), kReadLimit);
    }
    return negative ? -value : value;
}

int listRoom (const ColumnWidths& w, int browserWidth, bool poolShown)
{
    return browserWidth - w[0] - w[2] - 24 - (poolShown ? w[1] + 8 : 0);
}
} // namespace

bool poolColumnShown (int mode)
{
    return mode == 0 || mode == 2;
}

void applyWidthRules (ColumnWidths& widths, int browserWidth, bool poolShown)
{
    for (size_t i = 0; i < widths.size(); ++i)
        widths[i] = std::clamp (widths[i], kMinColumnWidths[i], kMaxColumnWidths[i]);

    // With 190, 250 and 404 in a browser 900 wide and the pool shown, the room is 24 and the
    // shortfall 256: the pool gives 80, the preview 104, the places 70, and 2 stay missing.
    int shortfall = kFileListRoom - listRoom (widths, browserWidth, poolShown);
    // The pool column gives first, then the preview column, the places last.
    for (const size_t column : { size_t { 1 }, size_t { 2 }, size_t { 0 } })
    {
        if (shortfall <= 0)
            break;
        if (column == 1 && ! poolShown)
            continue;
        const int give = std::min (shortfall, widths[column] - kMinColumnWidths[column]);
        widths[column] -= give;
        shortfall -= give;
    }
}

int fileListWidth (const ColumnWidths& widths, int browserWidth, bool poolShown)
{
    const int t = poolShown ? widths[1] : 0;
    // The gaps come to 44 pixels with the pool column and 36 without, 12 more than listRoom counts
    // in either case.
    const int u = browserWidth - widths[2] - t - 20 + (t == 0 ? 8 : 0);
    return std::max (0, u - widths[0] - 24);
}

bool readColumnWidths (const juce::String& text, ColumnWidths& widths)
{
    juce::StringArray pieces;
    pieces.addTokens (text, ",", "");
    if (pieces.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i)
        widths[static_cast<size_t> (i)] = leadingNumber (pieces[i]);
    return true;
}

juce::String columnWidthsText (const ColumnWidths& widths)
{
    return juce::String (widths[0]) + "," + juce::String (widths[1]) + "," + juce::String (widths[2]);
}
} // namespace quav::browser

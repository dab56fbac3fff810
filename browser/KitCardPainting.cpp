/*
 * Draws the card of the selected kit file pad by pad, each from its cell background up to its
 * texts. Cells come from kitPadBounds, while the pressed and drop pads are plain indexes compared
 * with the loop's. Types and file existence are looked up during painting, so a repaint is enough
 * to show a change in either.
 */
#include "browser/QuavBrowser.h"

#include "browser/KitCardGeometry.h"
#include "browser/SampleTypeColours.h"

// The kit card over the preview area: 16 pads with their number, their sample's type and
// name, the pressed pad lit, the pad under a drop outlined, and missing samples in red.

using namespace quav::browser;

namespace
{
constexpr juce::uint32 kPressed = 0xffe55c2b;
constexpr juce::uint32 kFilled = 0xff2d2c28;
constexpr juce::uint32 kEmptyPad = 0xff1a1917;
constexpr juce::uint32 kDropOutline = 0xffc8db45;
constexpr juce::uint32 kOutline = 0xff3a3935;
constexpr juce::uint32 kNumber = 0xff9e9c94;
constexpr juce::uint32 kName = 0xffe6e4dd;
constexpr juce::uint32 kMissing = 0xffe55c2b;
constexpr juce::uint32 kEmptyText = 0xff57564f;

// Gives the first entry for the pad, or null when the kit has none. The pointer leads into the
// card's vector, so it holds only while that vector is unchanged.
const KitTrackRef* findPad (const std::vector<KitTrackRef>& card, int pad)
{
    for (const auto& ref : card)
        if (ref.pad == pad)
            return &ref;
    return nullptr;
}
} // namespace

void QuavBrowser::paintKitCard (juce::Graphics& g)
{
    if (mode != modeKits || kitCardFile == juce::File() || ! kitCardFile.existsAsFile())
        return;
    for (int i = 0; i < kKitPads; ++i)
    {
        const auto cell = kitPadBounds (getWidth(), columnWidths[2], i);
        const float x = (float)cell.getX(), y = (float)cell.getY(), w = (float)cell.getWidth();
        const auto* ref = findPad (kitCard, i);
        // An entry without a name is drawn as an empty pad, just like a pad with no entry.
        const bool filled = ref != nullptr && ref->name.isNotEmpty();

        // Pressed wins over filled or empty.
        g.setColour (i == pressedKitPad ? skinned (kPressed, 0x8c) : skinned (filled ? kFilled : kEmptyPad));
        g.fillRoundedRectangle (x, y, w, (float)kKitPadHeight, 3.0f);
        const bool dropPad = i == dropKitPad;
        g.setColour (skinned (dropPad ? kDropOutline : kOutline));
        // The half-pixel inset keeps a one-pixel stroke inside the cell: a 50 by 26 cell gets a 49
        // by 25 outline.
        g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), 25.0f, 3.0f, dropPad ? 2.0f : 1.0f);

        // The number and the type share this box, at its left and right; the name's line starts 8
        // pixels lower. The max stops a narrow cell from giving a negative width.
        const juce::Rectangle<int> label (cell.getX() + 4, cell.getY() + 2, std::max (0, cell.getWidth() - 8), 22);
        const juce::Rectangle<int> line (cell.getX() + 4, cell.getY() + 10, std::max (0, cell.getWidth() - 8), 12);
        g.setFont (juce::Font (8.5f, juce::Font::bold));
        g.setColour (skinned (kNumber));
        g.drawText ("T" + juce::String (i + 1), label, juce::Justification::topLeft, false);

        if (! filled)
        {
            g.setFont (juce::Font (9.0f));
            g.setColour (skinned (kEmptyText));
            // A filled pad under a drop keeps its name and shows only the thicker outline.
            g.drawText (dropPad ? "DROP HERE" : "EMPTY", line, juce::Justification::centredLeft, true);
            continue;
        }
        const auto type = static_cast<int> (library->getType (ref->file.getFullPathName()).type);
        if (type != 0)
        {
            // Still uses the bold font set for the pad number.
            g.setColour (juce::Colour (quav::sampleTypeColour (type)).withAlpha ((juce::uint8)0xe6));
            g.drawText (quav::sampleTypeName (quav::sampleTypeFromInt (type)), label, juce::Justification::topRight,
                        false);
        }
        const bool exists = ref->file != juce::File() && ref->file.existsAsFile();
        g.setFont (juce::Font (9.5f));
        g.setColour (skinned (exists ? kName : kMissing));
        // One line only: a long name is squeezed to no less than 0.7 of its width, then cut short.
        g.drawFittedText (ref->name.toUpperCase() + (exists ? "" : " (MISSING)"), line,
                          juce::Justification::centredLeft, 1, 0.7f);
    }
}

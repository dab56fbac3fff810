/*
 * Paints from one copy of the dot list taken at the start of paint(), so an index means the same
 * dot in each layer that is handed the copy. Layers go from back to front: frame and title, dots,
 * direction preview, chips, information box, then trial line and message. The target of a hovered
 * key is worked out once and shared by the preview and the information box. Painting also has a
 * lasting effect: it rebuilds typeChips, the rectangles that mouseDown tests. Texts are measured
 * with the font they are drawn in before their boxes are sized.
 */
#include "browser/SonicMap.h"

#include "browser/SampleTypeColours.h"
#include "browser/SampleTypes.h"
#include "browser/SonicMapNavigation.h"
#include "editor/shell/EditorClock.h"

#include <algorithm>
#include <array>
#include <cmath>

// Drawing the map in one pass: frame, grid and axis words, the title with the listening
// progress, the dots and their marks, where a hovered direction key would go, the type
// chips (remembered for clicks), one dot's information box, the trial line and the message.

using namespace quav::sonic;

namespace
{
constexpr juce::uint32 kBackground = 0xff141412;
constexpr juce::uint32 kFrame = 0xff1d1c1a;
constexpr juce::uint32 kGrid = 0xff3d3c37;
constexpr juce::uint32 kAxis = 0xffb9b5a3;
constexpr juce::uint32 kAccent = 0xffc8db45;
constexpr juce::uint32 kWarm = 0xffe55c2b;
constexpr juce::uint32 kRing = 0xffefeee9;
constexpr juce::uint32 kBoxFill = 0xf2101010;
constexpr juce::uint32 kBoxLine = 0xff6a6a66;
constexpr juce::uint32 kBoxText = 0xfff2f1ec;

// In the same order as kDirections below; hoveredKey indexes both.
const char* const kKeyWords[] = { "DARKER", "BRIGHTER", "PUNCHIER", "SOFTER" };
constexpr float kDirections[4][2] = { { -1.0f, 0.0f }, { 1.0f, 0.0f }, { 0.0f, 1.0f }, { 0.0f, -1.0f } };

juce::Font bold (float height)
{
    return juce::Font (height, juce::Font::bold);
}

int textWidth (const juce::Font& font, const juce::String& text)
{
    // Rounded up, so a box sized from this is not a fraction of a pixel too narrow for its text.
    return static_cast<int> (std::ceil (font.getStringWidthFloat (text)));
}

juce::String typeName (int type)
{
    // The clamp keeps an unexpected type number inside the name table.
    return quav::sampleTypeNames[static_cast<size_t> (quav::clampSampleTypeIndex (type))];
}

// The outline sits on the rectangle shifted by half a pixel and one pixel smaller.
juce::Rectangle<float> outlineOf (juce::Rectangle<float> box)
{
    // A line one pixel wide is drawn half to each side of its path. For a box from 10 to 110 the
    // path runs from 10.5 to 109.5, so the line covers whole pixels and stays inside the box.
    return { box.getX() + 0.5f, box.getY() + 0.5f, box.getWidth() - 1.0f, box.getHeight() - 1.0f };
}

// Every file named like a sound that has no dot, with why: "  |  2 SKIPPED (NOT PLAIN
// FILES)", or with both reasons "  |  5 SKIPPED (4 UNREADABLE OR SILENT, 1 NOT A PLAIN
// FILE)". Empty when every file found a place.
juce::String skippedText (int notPlain, int notMapped)
{
    // A negative count is treated as 0, so it can neither show nor cancel out the other count.
    notPlain = std::max (notPlain, 0);
    notMapped = std::max (notMapped, 0);
    if (notPlain + notMapped == 0)
        return {};
    juce::String text;
    text << "  |  " << (notPlain + notMapped) << " SKIPPED (";
    if (notPlain == 0)
        text << "UNREADABLE OR SILENT";
    else if (notMapped == 0)
        text << "NOT PLAIN FILES";
    else
        text << notMapped << " UNREADABLE OR SILENT, " << notPlain
             << (notPlain == 1 ? " NOT A PLAIN FILE" : " NOT PLAIN FILES");
    return text << ")";
}

juce::String lengthText (float seconds)
{
    // Two decimals below 10 seconds and one from there on, such as 3.46 s and 12.3 s.
    return juce::String (seconds, seconds < 10.0f ? 2 : 1) + " s";
}
} // namespace

void QuavSonicMap::paint (juce::Graphics& g)
{
    paintFrame (g);
    // Taken once and passed on. Fetching the dots anew for each layer could mix two states of the
    // list if it changed in between.
    const auto list = copyDots();
    paintTitle (g, static_cast<int> (list.size()));
    const MapGeometry geo (getWidth(), getHeight());

    if (list.empty())
    {
        g.setColour (skin (kAxis));
        g.setFont (juce::Font (13.0f));
        const bool folder = mapFolder.isDirectory();
        const juce::String text = ! folder
                                      ? "Pick a folder on the left - QUAV maps every sound in it (and its subfolders)."
                                  : analysisDone ? "No sounds in this folder."
                                                 : "Listening to the sounds...";
        g.drawFittedText (text, geo.frame().toNearestInt(), juce::Justification::centred, 2);
        // Without this the chips of the previous folder would still answer clicks although they
        // are no longer drawn. The trial line and the message are not drawn on an empty map
        // either.
        typeChips.clear();
        return;
    }

    paintDots (g, list);
    // The four walking keys are 0 to 3; with another value no direction is previewed and the
    // target is -1.
    const int target = hoveredKey >= 0 && hoveredKey < 4
                           ? findNeighbourInDirection (kDirections[hoveredKey][0], kDirections[hoveredKey][1])
                           : -1;
    paintDirectionPreview (g, list, target);
    paintTypeChips (g, list);
    paintInfoBox (g, list, target);
    paintTrialAndMessage (g);
}

void QuavSonicMap::paintFrame (juce::Graphics& g)
{
    const MapGeometry geo (getWidth(), getHeight());
    g.fillAll (skin (kBackground));
    g.setColour (skin (kFrame));
    g.fillRect (geo.frame());

    const float fw = geo.frameWidth(), fh = geo.frameHeight();
    g.setColour (skin (kGrid).withAlpha (static_cast<juce::uint8> (0x99)));
    // Three lines each way cut the frame into quarters: at a map width of 600 the frame is 540
    // wide and the upright lines stand at 165, 300 and 435. A side of zero length gets no lines
    // across it.
    for (int k = 1; k <= 3; ++k)
    {
        if (fh > 0.0f)
            g.fillRect (static_cast<int> (30.0f + fw * k / 4.0f), 26, 1, static_cast<int> (fh));
        if (fw > 0.0f)
            g.fillRect (30, static_cast<int> (26.0f + fh * k / 4.0f), static_cast<int> (fw), 1);
    }

    const int midY = static_cast<int> (26.0f + fh / 2.0f);
    const int right = static_cast<int> (geo.frameRight());
    g.setColour (skin (kAxis));
    g.setFont (bold (10.0f));
    g.drawText ("DARK", 0, midY - 8, 30, 16, juce::Justification::centred);
    // The right margin is 30 px, narrower than the word: its box starts 6 px inside the
    // frame (within the plot's own 8 px inset) and ends 1 px short of the map's edge, and
    // the word is set a little narrower if it still needs to be.
    g.drawFittedText ("BRIGHT", right - 6, midY - 8, std::max (0, getWidth() - 1 - (right - 6)), 16,
                      juce::Justification::centred, 1, 0.8f);
    g.drawText ("PUNCHY", geo.punchyWordBox(), juce::Justification::centred);
    g.drawText ("SOFT", geo.softWordBox(), juce::Justification::centred);
}

juce::String QuavSonicMap::titleText (int numDots) const
{
    // The full wording, with the surf hint and the uncut folder name; fittedTitleText starts from
    // the same text and shortens it.
    return titleText (numDots, mapFolder.getFileName().toUpperCase(), true);
}

juce::String QuavSonicMap::titleText (int numDots, const juce::String& folderName, bool withHint) const
{
    juce::String title = "SONIC MAP  |  " + folderName;
    // While listening, the larger of the two counters stands as the total, so the progress cannot
    // read as more files done than there are.
    if (analysisDone)
        title << "  |  " << numDots << " SOUNDS";
    else
        title << "  |  LISTENING " << filesDone.load() << " / " << std::max (filesTotal.load(), filesDone.load());
    title << skippedText (filesSkipped.load(), filesNotMapped.load());
    title << (withHint ? "  |  PRESS + DRAG TO SURF  ->  T" : "  |  ->  T") << (targetTrack() + 1);
    return title;
}

juce::String QuavSonicMap::fittedTitleText (int numDots) const
{
    // The target track at the end is what a musician needs most: when the title is too long
    // for the room left of PUNCHY, the surf hint goes first, then the folder name is
    // shortened; only when even that is not enough does the end get cut.
    const auto font = bold (11.0f);
    // At a map width of 600 the word PUNCHY starts at 260, which leaves 246 pixels for the title.
    const int room = MapGeometry (getWidth(), getHeight()).titleBox().getWidth();
    const auto folder = mapFolder.getFileName().toUpperCase();
    auto text = titleText (numDots, folder, true);
    // The test uses the same bold 11 font that paintTitle sets; the two must change together, or a
    // title that passes here could still be cut there.
    if (textWidth (font, text) <= room)
        return text;
    text = titleText (numDots, folder, false);
    // Drops one character per round and measures the whole title again. Trimming the end turns
    // "DRUM KITS" cut after five characters into "DRUM..." without a gap. At keep = 0 only the
    // dots remain, and an empty folder name skips the loop.
    for (int keep = folder.length() - 1; keep >= 0 && textWidth (font, text) > room; --keep)
        text = titleText (numDots, folder.substring (0, keep).trimEnd() + "...", false);
    return text;
}

void QuavSonicMap::paintTitle (juce::Graphics& g, int numDots)
{
    g.setColour (skin (kAccent));
    g.setFont (bold (11.0f));
    g.drawText (fittedTitleText (numDots), MapGeometry (getWidth(), getHeight()).titleBox(),
                juce::Justification::centredLeft, true);
}

void QuavSonicMap::paintDots (juce::Graphics& g, const std::vector<MapDot>& list)
{
    const MapGeometry geo (getWidth(), getHeight());
    // One reading of the clock serves the whole list.
    const double now = quav::editorNowMs();
    for (size_t i = 0; i < list.size(); ++i)
    {
        const auto& dot = list[i];
        const int index = static_cast<int> (i);
        // A dot without a type is coloured by its brightness rank, from warm at the dark edge to
        // the accent colour at the bright one.
        const auto colour = dot.type != 0 ? juce::Colour (quav::sampleTypeColour (dot.type))
                                          : skin (kWarm).interpolatedWith (skin (kAccent), dot.x);
        const bool tried = std::find (triedDots.begin(), triedDots.end(), index) != triedDots.end();
        // The order of the tests matters: a dot hidden by the type filter fades to about 8 % even
        // when it is the current one. After that the current dot is opaque, a tried one half
        // transparent and the rest at 85 %.
        const int alpha = onlyType != 0 && dot.type != onlyType ? 0x14
                          : index == currentDot                 ? 0xff
                          : tried                               ? 0x80
                                                                : 0xd9;
        const auto centre = geo.centreOf (dot);
        const float r = dotRadius (dot.duration);
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (alpha)));
        g.fillEllipse (centre.x - r, centre.y - r, 2.0f * r, 2.0f * r);

        if (index == flashDot && now < flashUntilMs)
        {
            // f falls from 1 to 0 over the flash, while the ring grows from 4 to 14 pixels outside
            // the dot and fades. Halfway it is 9 pixels out with an alpha of 128. The clamp holds
            // the alpha in a byte even if f strays outside 0 to 1.
            const double f = (flashUntilMs - now) / kFlashMs;
            const auto a = static_cast<juce::uint8> (std::clamp (static_cast<int> (std::lround (f * 255.0)), 0, 255));
            const float rr = r + 4.0f + static_cast<float> (1.0 - f) * 10.0f;
            g.setColour (skin (kAccent).withAlpha (a));
            g.drawEllipse (centre.x - rr, centre.y - rr, 2.0f * rr, 2.0f * rr, 2.5f);
        }
        // The ring is 3 pixels outside the dot, strong for the current dot and thin for a hovered
        // one. A dot that is both gets the strong one.
        if (index == currentDot || index == hoveredDot)
        {
            const bool current = index == currentDot;
            const float rr = r + 3.0f;
            g.setColour (current ? skin (kRing) : skin (kRing).withAlpha (static_cast<juce::uint8> (0x99)));
            g.drawEllipse (centre.x - rr, centre.y - rr, 2.0f * rr, 2.0f * rr, current ? 2.0f : 1.0f);
        }
    }
}

void QuavSonicMap::paintDirectionPreview (juce::Graphics& g, const std::vector<MapDot>& list, int target)
{
    // Covers the usual -1, and also an index that does not fit this copy of the list, since the
    // target was looked up separately.
    if (! validDot (list, target))
        return;
    const MapGeometry geo (getWidth(), getHeight());
    const auto to = geo.centreOf (list[static_cast<size_t> (target)]);
    if (validDot (list, currentDot))
    {
        const auto from = geo.centreOf (list[static_cast<size_t> (currentDot)]);
        // Two centres in practically the same place leave no line worth dashing; the ring below
        // still marks the target.
        if (from.getDistanceFrom (to) >= 0.1f)
        {
            const float dashes[] = { 5.0f, 4.0f };
            g.setColour (skin (kAccent).withAlpha (static_cast<juce::uint8> (0xcc)));
            g.drawDashedLine (juce::Line<float> (from, to), dashes, 2, 1.5f);
        }
    }
    g.setColour (skin (kAccent));
    // A radius of 11 clears the largest dot, 7 pixels, and the ring 3 pixels around it.
    g.drawEllipse (to.x - 11.0f, to.y - 11.0f, 22.0f, 22.0f, 2.5f);
}

void QuavSonicMap::paintTypeChips (juce::Graphics& g, const std::vector<MapDot>& list)
{
    // Slot 0 stays empty: dots with no known type get no chip, and a number outside the table is
    // not counted.
    std::array<int, quav::kNumSampleTypes> counts {};
    for (const auto& dot : list)
        if (dot.type > 0 && dot.type < quav::kNumSampleTypes)
            ++counts[static_cast<size_t> (dot.type)];
    // Rebuilt with each paint, so that clicks follow the chips as they now stand.
    typeChips.clear();
    const auto font = bold (9.0f);
    g.setFont (font);
    const int W = getWidth();
    const int leftLimit = MapGeometry (W, getHeight()).chipsLeftLimit();
    int cx = W - 10;
    // Chips are placed from the right edge inwards, starting with the highest type, so they read
    // in rising order from left to right.
    for (int type = quav::kNumSampleTypes - 1; type >= 1; --type)
    {
        const int count = counts[static_cast<size_t> (type)];
        if (count == 0)
            continue;
        const auto text = typeName (type) + " " + juce::String (count);
        const int width = textWidth (font, text) + 12;
        cx -= width;
        // The first chip that would cross the limit ends the row, even if a narrower one after it
        // would fit. At a map width of 600 the limit is 344. A chip left out is not stored either
        // and cannot be clicked.
        if (cx < leftLimit)
            break;
        const juce::Colour colour (quav::sampleTypeColour (type));
        // With a filter on, the chosen chip is nearly solid and the others are dimmed below their
        // usual tint.
        const int alpha = type == onlyType ? 0xe6 : onlyType != 0 ? 0x1a : 0x38;
        g.setColour (colour.withAlpha (static_cast<juce::uint8> (alpha)));
        g.fillRoundedRectangle (juce::Rectangle<int> (cx, 5, width, 16).toFloat(), 3.0f);
        g.setColour (type == onlyType ? juce::Colours::black : colour);
        g.drawText (text, cx, 5, width, 16, juce::Justification::centred);
        // Must be the same rectangle as the one filled above, because mouseDown tests this copy.
        typeChips.push_back ({ type, cx, 5, width, 16 });
        cx -= 4;
    }
}

void QuavSonicMap::paintInfoBox (juce::Graphics& g, const std::vector<MapDot>& list, int target)
{
    // The preview of a hovered key comes first, then the dot under the pointer, then the current
    // one.
    const int q = validDot (list, target) ? target : validDot (list, hoveredDot) ? hoveredDot : currentDot;
    if (! validDot (list, q))
        return;
    const auto& dot = list[static_cast<size_t> (q)];
    juce::String text;
    // q has passed validDot, so being equal to target means a real target, and that exists only
    // while hoveredKey is 0 to 3; the index into kKeyWords is therefore in range.
    if (q == target)
        text << kKeyWords[hoveredKey] << ":  ";
    if (dot.type != 0)
        text << typeName (dot.type) << "  ";
    text << juce::File (dot.path).getFileNameWithoutExtension().toUpperCase() << "  " << lengthText (dot.duration);

    const auto font = bold (11.0f);
    const int boxWidth = textWidth (font, text) + 14, boxHeight = 18;
    const MapGeometry geo (getWidth(), getHeight());
    const auto centre = geo.centreOf (dot);
    const int cx = static_cast<int> (centre.x), cy = static_cast<int> (centre.y);
    // The box goes 10 pixels to the right of the dot's centre, or the same distance to the left
    // when it would end beyond the frame.
    const int x = geo.frameRight() < static_cast<float> (cx + boxWidth + 10) ? cx - boxWidth - 10 : cx + 10;
    // Above the dot unless that would reach over the frame's top edge at 26: with the centre at 60
    // the box starts at 36, with the centre at 40 it moves below and starts at 48.
    const int y = cy - 24 < 26 ? cy + 8 : cy - 24;
    const juce::Rectangle<float> box (static_cast<float> (x), static_cast<float> (y), static_cast<float> (boxWidth),
                                      static_cast<float> (boxHeight));
    g.setColour (juce::Colour (kBoxFill));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (juce::Colour (kBoxLine));
    g.drawRoundedRectangle (outlineOf (box), 3.0f, 1.0f);
    g.setColour (juce::Colour (kBoxText));
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred);
}

void QuavSonicMap::paintTrialAndMessage (juce::Graphics& g)
{
    const MapGeometry geo (getWidth(), getHeight());
    // Independent of the message below, so both can be on screen together.
    if (trialActive)
    {
        g.setColour (skin (kWarm));
        g.setFont (bold (10.0f));
        g.drawFittedText ("TRYING ON T" + juce::String (trialTrack + 1) +
                              "  |  LET GO / KEEP = KEEP  |  ESC / BACK = UNDO",
                          geo.trialLineBox(), juce::Justification::centredRight, 1, 0.7f);
    }
    // An expired message is simply no longer drawn; the text itself is left in place.
    if (mapMessage.isEmpty() || quav::editorNowMs() >= mapMessageUntilMs)
        return;
    const auto font = bold (11.0f);
    const float boxWidth = static_cast<float> (textWidth (font, mapMessage) + 20);
    // Sits in the frame's lower right corner. 30 pixels up with a height of 22 leaves the same 8
    // pixel margin below as on the right, and a longer text grows to the left.
    const juce::Rectangle<float> box (geo.frameRight() - boxWidth - 8.0f, geo.frameBottom() - 30.0f, boxWidth, 22.0f);
    g.setColour (juce::Colour (kBoxFill));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (kAccent));
    g.drawRoundedRectangle (outlineOf (box), 4.0f, 1.2f);
    g.setFont (font);
    g.drawText (mapMessage, box, juce::Justification::centred);
}

/*
 * Works out captions, beat roles, colours and pan text from plain arguments, with no access to the
 * editor or processor. Colour choice runs in two stages: columnOf picks a column from the step and
 * the playing step, then coloursOf uses that column as a row index into one of two tables.
 */
#include "editor/steps/StepKeyRules.h"

#include <cfenv>
#include <cmath>

namespace quav::stepkeys
{
namespace
{
constexpr int kStepsPerBar = 16;
constexpr int kStepsPerBeat = 4;

// Rows in Column order.
constexpr std::array<KeyColours, 4> kSkinnedColours { {
    { 0xff5d7a2f, 0xffd9ff43, 0xffeeede9, 0xff242320 },
    { 0xff504f49, 0xffe55c2b, 0xffeeede9, 0xff242320 },
    { 0xff3e3d38, 0xffe55c2b, 0xffeeede9, 0xff242320 },
    { 0xff2e2d29, 0xffe55c2b, 0xffeeede9, 0xff242320 },
} };
// Same row order as the skinned table, because coloursOf indexes both by the enum's value;
// reordering Column means reordering both.
constexpr std::array<KeyColours, 4> kFixedColours { {
    { 0xff6d8f39, 0xffd9ff43, 0xfff1efe6, 0xff20211f },
    { 0xff85877f, 0xffe55c2b, 0xfff1efe6, 0xff20211f },
    { 0xffaaa99f, 0xffe55c2b, 0xff20211f, 0xff20211f },
    { 0xffd1cfc5, 0xffe55c2b, 0xff20211f, 0xff20211f },
} };

constexpr int kSkinOriginal = 1;
constexpr int kSkinNostalgia = 9;

// Whole percent of an amount, halves to even whatever rounding mode the thread was left in.
long wholePercent (double amount)
{
    // lrint follows the thread's rounding mode, so the mode is set for the one call and then put
    // back. 0.125 gives 12 and 0.375 gives 38.
    const auto previous = std::fegetround();
    std::fesetround (FE_TONEAREST);
    const auto n = std::lrint (amount * 100.0);
    std::fesetround (previous);
    return n;
}
} // namespace

// Steps count from 0: step 16 gives 2, step 20 gives 1, step 21 gives 0.
int beatRole (int step) noexcept
{
    if (step % kStepsPerBar == 0)
        return 2;
    return step % kStepsPerBeat == 0 ? 1 : 0;
}

juce::String caption (int step, int slice, float pitch)
{
    auto text = juce::String (step + 1);
    if (slice >= 0)
        text << " S" << (slice + 1);
    // Converting NaN or infinity to int is undefined, so such a pitch counts as 0. A pitch of 0.4
    // also rounds to 0 and adds nothing; -2.5 becomes " -3".
    const auto p = std::isfinite (pitch) ? (int)std::round (pitch) : 0;
    if (p > 0)
        text << " +" << p;
    else if (p < 0)
        text << " -" << -p;
    return text;
}

juce::String ratchetCaption (int step, int slice, float pitch, int count)
{
    auto text = caption (step, slice, pitch);
    if (count > 1)
        text << " x" << count;
    return text;
}

// With playingStep at -1 no step matches, and the keys fall back to their beat columns.
Column columnOf (int step, int playingStep) noexcept
{
    if (step == playingStep)
        return Column::playing;
    switch (beatRole (step))
    {
        case 2: return Column::barStart;
        case 1: return Column::beat;
        default: return Column::other;
    }
}

bool skinUsesFixedStepColours (int skin) noexcept
{
    return skin == kSkinOriginal || skin == kSkinNostalgia;
}

const KeyColours& coloursOf (Column column, bool fixedSkin) noexcept
{
    const auto& table = fixedSkin ? kFixedColours : kSkinnedColours;
    return table[(size_t)column];
}

int playingPage (int playingStep) noexcept
{
    // The test is needed because integer division truncates towards zero: -1 / 16 is 0, which
    // would mark the first page as playing while stopped.
    return playingStep >= 0 ? playingStep / kStepsPerBar : -1;
}

juce::String panText (double pan)
{
    if (! std::isfinite (pan) || std::abs (pan) < 0.01)
        return "PAN C";
    const auto amount = wholePercent (std::abs (pan));
    return juce::String (pan < 0.0 ? "PAN L" : "PAN R") + juce::String ((juce::int64)amount);
}
} // namespace quav::stepkeys

/*
 * Turns the properties stored on a key button into marks over its cap. drawStepKey paints the cap
 * first, since that call returns the top and height of the face the marks are placed against, then
 * passes the face to one helper for each group of marks. The helpers keep no state and paint over
 * one another, so their order decides what stays visible. A property that is absent falls back to
 * a default that draws no mark.
 */
#include "look/QuavHardwareLookAndFeel.h"

#include "look/Fonts.h"
#include "look/LockGroups.h"

// What a step holds, painted on its key cap so the pattern reads at a glance: beats and
// bars, lock kinds and their count, the veil past the pattern length, the step open in the
// lock view, and the ratchet, micro-timing and probability marks. The editor describes each
// step through properties on its key; this file only reads them.

namespace
{
constexpr int kSkinNostalgia = 9;
constexpr juce::uint32 kBarStart = 0xffe55c2b;
constexpr juce::uint32 kBeat = 0xffc8db45;
constexpr juce::uint32 kPlate = 0xff0d0e10;
// The top byte is the opacity: 0xc7 lets about a fifth of the cap show through, 0x8c in the veil
// nearly half.
constexpr juce::uint32 kBadge = 0xc70d0e10;
constexpr juce::uint32 kVeil = 0x8c0d0e10;
constexpr juce::uint32 kStrike = 0xb2e55c2b;
constexpr juce::uint32 kLime = 0xffc8db45;
constexpr juce::uint32 kGrooveBase = 0xff242320;
constexpr juce::uint32 kEarly = 0xffc8db45;
constexpr juce::uint32 kLate = 0xffe55c2b;

// Property names made once: an Identifier made from text looks the text up in a shared pool.
const juce::Identifier kBeatRoleId ("quavBeatRole");
const juce::Identifier kIsStepId ("quavIsStep");
const juce::Identifier kLockCountId ("quavLockCount");
const juce::Identifier kLockMaskId ("quavLockMask");
const juce::Identifier kLockViewId ("quavLockView");
const juce::Identifier kMicroId ("quavMicro");
const juce::Identifier kOutsideLengthId ("quavOutsideLength");
const juce::Identifier kProbabilityId ("quavProbability");
const juce::Identifier kRatchetId ("quavRatchet");
const juce::Identifier kShowGrooveDNAId ("quavShowGrooveDNA");

// The cap face in the button's own pixels. The left edge is not stored: it is taken as x = 0.5,
// with width one less than the button's.
struct Face
{
    float top, height, width;
};

void drawLocks (juce::Graphics& g, const juce::NamedValueSet& props, Face f, juce::Colour firstFallback)
{
    const int count = props.getWithDefault (kLockCountId, 0);
    if (count < 1)
        return;
    // The count is printed as given and the mask alone picks the segments, so the two may differ:
    // a count of 3 with an empty mask gives the badge, a bare plate and an outline in the fallback
    // colour.
    const int mask = props.getWithDefault (kLockMaskId, 0);
    juce::Colour colours[quav::kNumLockGroups];
    int n = 0;
    // Colours are packed in bit order, so colours[0] belongs to the lowest set bit. Bits from
    // kNumLockGroups up are ignored, which also keeps n within the array.
    for (int bit = 0; bit < quav::kNumLockGroups; ++bit)
        if ((mask >> bit) & 1)
            colours[n++] = juce::Colour (quav::lockGroupColour (bit));

    const float w = f.width, t = f.top;
    g.setColour (juce::Colour (kPlate));
    g.fillRect (2.0f, t + 1.5f, std::max (w - 3.0f, 0.0f), 8.0f);
    // Every segment but the last leaves one pixel of the plate before its neighbour.
    const float sw = (w - 6.0f) / (float)std::max (n, 1);
    // With a width of 40 and two groups sw is 17: the first segment runs from 3.5 to 19.5, the
    // second from 20.5 to 37.5.
    for (int i = 0; i < n; ++i)
    {
        g.setColour (colours[i]);
        g.fillRect (3.5f + (float)i * sw, t + 3.0f, i == n - 1 ? sw : sw - 1.0f, 5.0f);
    }
    g.setColour (n > 0 ? colours[0] : firstFallback);
    g.drawRect (juce::Rectangle<float> (1.5f, t + 1.0f, std::max (w - 2.0f, 0.0f), std::max (f.height - 2.0f, 0.0f)),
                1.5f);

    const juce::Rectangle<float> badge (w - 14.5f, t + 10.0f, 12.0f, 11.0f);
    g.setColour (juce::Colour (kBadge));
    g.fillRoundedRectangle (badge, 2.0f);
    g.setColour (juce::Colours::white);
    g.setFont (quav::panelFont (10.0f, true));
    g.drawText (juce::String (count), badge, juce::Justification::centred, false);
}

void drawOutside (juce::Graphics& g, Face f)
{
    g.setColour (juce::Colour (kVeil));
    g.fillRect (0.5f, f.top, f.width, f.height);
    g.setColour (juce::Colour (kStrike));
    g.drawLine (6.5f, f.top + f.height - 6.0f, f.width - 5.5f, f.top + 6.0f, 1.0f);
}

void drawLockView (juce::Graphics& g, Face f, juce::Colour lime)
{
    g.setColour (juce::Colour (kPlate));
    // drawRect draws inwards, so the 4 pixel dark frame still shows on both sides of the 2.5 pixel
    // lime one set a pixel further in. The lime frame lies exactly over the outline drawLocks made
    // and hides it.
    g.drawRect (juce::Rectangle<float> (0.5f, f.top, f.width, f.height), 4.0f);
    g.setColour (lime);
    g.drawRect (
        juce::Rectangle<float> (1.5f, f.top + 1.0f, std::max (f.width - 2.0f, 0.0f), std::max (f.height - 2.0f, 0.0f)),
        2.5f);
    const juce::Rectangle<float> plate (3.5f, f.top + f.height - 13.0f, 30.0f, 10.0f);
    g.setColour (juce::Colour (kPlate));
    g.fillRect (plate);
    g.setColour (lime);
    g.setFont (quav::panelFont (9.0f, true));
    g.drawText ("LOCK", plate, juce::Justification::centred, false);
}

void drawGrooveMarks (juce::Graphics& g, const QuavHardwareLookAndFeel& lf, const juce::NamedValueSet& props, Face f)
{
    const auto base = lf.skinColour (juce::Colour (kGrooveBase), false);
    const auto early = lf.skinColour (juce::Colour (kEarly), false);
    const auto late = lf.skinColour (juce::Colour (kLate), false);
    // Values are clamped before use: a ratchet of 9 draws as 4, and a timing of 0.5 as 0.2.
    const int r = juce::jlimit (1, 4, (int)props.getWithDefault (kRatchetId, 1));
    const double p = juce::jlimit (0.0, 1.0, (double)props.getWithDefault (kProbabilityId, 1.0));
    const double m = juce::jlimit (-0.2, 0.2, (double)props.getWithDefault (kMicroId, 0.0));
    const float w = f.width, t = f.top, fh = f.height;

    // The cast picks the 0 to 255 overload of withAlpha; the other one takes a float from 0 to 1.
    g.setColour (base.withAlpha ((juce::uint8)0x94));
    // A ratchet of r needs r - 1 dividers: 4 on a width of 40 puts them at 10, 20 and 30, and 1
    // draws none.
    for (int i = 1; i < r; ++i)
        g.fillRect ((float)i * w / (float)r, t + 7.0f, 1.0f, fh - 14.0f);

    if (std::abs (m) > 0.001)
    {
        g.setColour (m < 0.0 ? early : late);
        // Full timing moves the mark 0.3 of the width from the middle, early to the left. At width
        // 40 a value of 0.1 moves it 6 pixels, from a centre of 20.5 to 26.5.
        g.fillRect (0.5f + w / 2.0f + 0.3f * w * (float)(m / 0.2) - 1.5f, t + fh / 2.0f - 5.0f, 3.0f, 10.0f);
    }
    if (p < 0.999)
    {
        const float y = t + fh - 5.0f;
        g.setColour (base.withAlpha ((juce::uint8)0x38));
        g.fillRect (4.5f, y, w - 8.0f, 2.0f);
        g.setColour (early.withAlpha ((juce::uint8)0xeb));
        // The bar fills the track in proportion, 8 of 32 pixels for 0.25 at width 40. The 1.5
        // pixel floor keeps a probability of 0 visible.
        g.fillRect (4.5f, y, std::max ((float)p * (w - 8.0f), 1.5f), 2.0f);
    }
}
} // namespace

void QuavHardwareLookAndFeel::drawStepKey (juce::Graphics& g, juce::Button& button, juce::Colour keyColour,
                                           bool highlighted, bool down)
{
    const auto cap = quav::look::drawKeyCap (g, *this, keyColour, (float)button.getWidth(), (float)button.getHeight(),
                                             highlighted, down, skinIndex == kSkinNostalgia);
    const Face face { cap.top, cap.height, (float)std::max (button.getWidth() - 1, 0) };
    const auto& props = button.getProperties();

    // This comes before the step test, so a key that is not a step can carry a beat bar too. On a
    // step with locks, the lock plate then covers most of the bar.
    const int beat = props.getWithDefault (kBeatRoleId, 0);
    if (beat == 2 || beat == 1)
    {
        g.setColour (skinColour (juce::Colour (beat == 2 ? kBarStart : kBeat), false));
        g.fillRect (0.5f, face.top, face.width, beat == 2 ? 4.0f : 3.0f);
    }
    if (! (bool)props.getWithDefault (kIsStepId, false))
        return;

    const auto lime = skinColour (juce::Colour (kLime), false);
    // The order matters: the veil dims the lock strip and badge, while the lock view frame and the
    // groove marks come after it and keep their full strength.
    drawLocks (g, props, face, lime);
    if ((bool)props.getWithDefault (kOutsideLengthId, false))
        drawOutside (g, face);
    if ((bool)props.getWithDefault (kLockViewId, false))
        drawLockView (g, face, lime);
    if ((bool)props.getWithDefault (kShowGrooveDNAId, false))
        drawGrooveMarks (g, *this, props, face);
}

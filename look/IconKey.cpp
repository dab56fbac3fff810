/*
 * Handles the mouse and drawing of an icon button. Left presses go on to juce::Button, which keeps
 * the down and toggle states that paintButton then turns into colours.
 */
#include "look/IconKey.h"

namespace quav::sampler::ui
{
namespace
{
constexpr float kIconSide = 14.0f;
constexpr float kDot = 2.4f;
// Measured from the icon square's top left corner, in the same pixels as kIconSide.
constexpr float kDotCentres[5][2] = {
    { 3.92f, 3.92f }, { 10.08f, 3.92f }, { 7.0f, 7.0f }, { 3.92f, 10.08f }, { 10.08f, 10.08f }
};
} // namespace

void IconKey::mouseDown (const juce::MouseEvent& e)
{
    // The base class never sees the right button, so its press state and click callbacks stay
    // untouched; mouseUp needs the same test.
    if (! e.mods.isRightButtonDown())
        juce::Button::mouseDown (e);
}

void IconKey::mouseUp (const juce::MouseEvent& e)
{
    if (! e.mods.isRightButtonDown())
        juce::Button::mouseUp (e);
}

void IconKey::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    const auto colourOf = [this] (juce::uint32 design)
    { return colourFunction ? colourFunction (design) : juce::Colour (design); };
    const auto idle = colourOf (kIdle), hover = colourOf (kHover), on = colourOf (kOn);

    juce::Colour icon;
    // Disabled outranks on for the icon's colour, yet the pill below still shows for a disabled
    // key that is on.
    if (! isEnabled())
        icon = idle.withAlpha ((juce::uint8)0x59);
    else if (getToggleState())
        icon = on;
    else
        icon = highlighted ? hover : idle;

    const float w = (float)getWidth(), h = (float)getHeight();
    if (down || getToggleState())
    {
        g.setColour (on.withAlpha ((juce::uint8)0x33));
        g.fillRoundedRectangle (1.0f, 1.0f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f), h / 2.0f);
    }

    // Centres the icon: a 40 by 24 key gives left 13 and top 5.
    const float left = (w - kIconSide) / 2.0f, top = (h - kIconSide) / 2.0f;
    g.setColour (icon);
    g.drawRoundedRectangle (left, top, kIconSide, kIconSide, 2.5f, 1.3f);
    for (const auto& centre : kDotCentres)
        g.fillEllipse (left + centre[0] - kDot / 2.0f, top + centre[1] - kDot / 2.0f, kDot, kDot);
}
} // namespace quav::sampler::ui

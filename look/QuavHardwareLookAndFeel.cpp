#include "QuavHardwareLookAndFeel.h"

#include "look/SkinColour.h"

namespace
{
constexpr int kSkinOriginal = 1;
constexpr int kSkinNostalgia = 9;
constexpr juce::uint32 kDisabledValue = 0xff77756b;
constexpr juce::uint32 kLightSkinValue = 0xff292a27; // not skinned: the light skins' own dark
constexpr juce::uint32 kValue = 0xffe55c2b;
} // namespace

juce::Colour QuavHardwareLookAndFeel::skinColour (juce::Colour design, bool onPanel) const
{
    return quav::skinColourFor (skinIndex, design, onPanel);
}

std::function<juce::Colour (juce::uint32)> QuavHardwareLookAndFeel::colourLookup (bool onPanel) const
{
    return [this, onPanel] (juce::uint32 design) { return skinColour (juce::Colour (design), onPanel); };
}

juce::Colour QuavHardwareLookAndFeel::valueColour (const juce::Component& control) const
{
    if (quav::look::isDisabledInTree (control))
        return skinColour (juce::Colour (kDisabledValue), false);
    if (skinIndex == kSkinOriginal || skinIndex == kSkinNostalgia)
        return juce::Colour (kLightSkinValue);
    return skinColour (juce::Colour (kValue), false);
}

namespace quav::look
{
juce::String getComponentRole (const juce::Component& c)
{
    // Made once: an identifier made from text looks the text up in the string pool.
    static const juce::Identifier roleId ("quavRole");
    const auto* role = c.getProperties().getVarPointer (roleId);
    return role == nullptr ? juce::String() : role->toString();
}

bool isDisabledInTree (const juce::Component& c)
{
    // isEnabled already asks every parent.
    return ! c.isEnabled();
}

float keyDepth (float height) noexcept
{
    return juce::jlimit (1.5f, 4.0f, 0.12f * height);
}
} // namespace quav::look

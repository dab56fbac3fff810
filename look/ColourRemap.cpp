/*
 * Works in two steps: a stored colour is traced back to its design colour, then that design colour
 * is sent through the new skin's lookup. The maps must therefore come from the skin the components
 * are coloured for now, and the lookup from the skin being switched to. The walk goes down the
 * component tree, and what it records on a component lets the next switch skip the reverse maps.
 */
#include "look/ColourRemap.h"

namespace quav::look
{
const std::array<juce::uint32, 38> kDesignPalette {
    0xff131211, 0xff151513, 0xff1a1917, 0xff21201e, 0xff242320, 0xff242421, 0xff272724, 0xff282825,
    0xff292825, 0xff2a2926, 0xff2d2c28, 0xff2e2d29, 0xff2e2e2a, 0xff383733, 0xff3d3c37, 0xff3e3d38,
    0xff45443f, 0xff484641, 0xff504f49, 0xff52514a, 0xff57564f, 0xff5d7a2f, 0xff77756b, 0xff9e9c94,
    0xffb2ad9a, 0xffb9b5a3, 0xffc8db45, 0xffd9ff43, 0xffdcd9d0, 0xffe55c2b, 0xffe6e4dd, 0xffeeede9,
    0xffef5b2a, 0xffef6c35, 0xffefeee9, 0xfff0efec, 0xfff3ff9a, 0xfff6f5f2,
};

namespace
{
constexpr std::array<int, 18> kRemappedIds {
    juce::TextButton::buttonColourId,       juce::TextButton::buttonOnColourId,
    juce::TextButton::textColourOffId,      juce::TextButton::textColourOnId,
    juce::Slider::backgroundColourId,       juce::Slider::trackColourId,
    juce::Slider::thumbColourId,            juce::Slider::textBoxTextColourId,
    juce::Slider::textBoxBackgroundColourId, juce::Slider::textBoxOutlineColourId,
    juce::Slider::rotarySliderFillColourId, juce::Slider::rotarySliderOutlineColourId,
    juce::Label::textColourId,              juce::Label::backgroundColourId,
    juce::Label::outlineColourId,
    juce::ToggleButton::textColourId,       juce::ToggleButton::tickColourId,
    juce::ToggleButton::tickDisabledColourId,
};

juce::uint32 opaque (juce::Colour c)
{
    // Map keys are stored without transparency, so a half-transparent colour still finds its
    // design colour; the caller puts the alpha back afterwards.
    return c.withAlpha ((juce::uint8)0xff).getARGB();
}

void remapOneColour (juce::Component& component, int id, bool onPanel, const ReverseColourMaps& maps,
                     const SkinLookup& lookup)
{
    // The caller has checked isColourSpecified, so this is the component's own colour and not a
    // look-and-feel default.
    const auto current = component.findColour (id);
    auto& props = component.getProperties();
    const juce::Identifier canonicalKey ("quavCanonical" + juce::String (id));
    const juce::Identifier appliedKey ("quavApplied" + juce::String (id));

    juce::uint32 design = 0;
    const auto* canonical = props.getVarPointer (canonicalKey);
    const auto applied = (juce::uint32)(int)props.getWithDefault (appliedKey, 0);
    // The record counts only while the component still shows exactly what was last applied, alpha
    // included. If other code has set a colour since, the two differ and the design colour is
    // looked up afresh.
    if (canonical != nullptr && applied == current.getARGB())
    {
        design = (juce::uint32)(int)*canonical;
    }
    else
    {
        const auto& map = onPanel ? maps.panel : maps.control;
        const auto found = map.find (opaque (current));
        if (found == map.end())
            return;
        design = found->second;
    }

    const auto next = lookup (juce::Colour (design), onPanel).withAlpha (current.getAlpha());
    component.setColour (id, next);
    // A var holds a signed int, so 0xff colours are stored as negative numbers; the casts on
    // reading restore the same 32 bits.
    props.set (canonicalKey, (int)design);
    props.set (appliedKey, (int)next.getARGB());
}
} // namespace

bool colourSitsOnPanel (const juce::Component& component, int colourId)
{
    if (dynamic_cast<const juce::Label*> (&component) != nullptr)
        return colourId == juce::Label::textColourId;
    if (dynamic_cast<const juce::ToggleButton*> (&component) != nullptr)
        return colourId == juce::ToggleButton::textColourId || colourId == juce::ToggleButton::tickDisabledColourId;
    return false;
}

ReverseColourMaps makeReverseColourMaps (const SkinLookup& lookup)
{
    ReverseColourMaps maps;
    for (const auto design : kDesignPalette)
    {
        // emplace keeps the entry already there, so when two design colours give the same skinned
        // colour, the one earlier in the palette wins.
        maps.panel.emplace (opaque (lookup (juce::Colour (design), true)), design);
        maps.control.emplace (opaque (lookup (juce::Colour (design), false)), design);
    }
    return maps;
}

void remapComponentColours (juce::Component& component, const ReverseColourMaps& maps, const SkinLookup& lookup)
{
    const bool isLabel = dynamic_cast<juce::Label*> (&component) != nullptr;
    const bool isValueBox = isLabel && dynamic_cast<juce::Slider*> (component.getParentComponent()) != nullptr;
    if (!isValueBox)
        for (const int id : kRemappedIds)
            if (component.isColourSpecified (id))
                remapOneColour (component, id, colourSitsOnPanel (component, id), maps, lookup);

    // Runs for a skipped value box too, so its children are still visited.
    for (auto* child : component.getChildren())
        remapComponentColours (*child, maps, lookup);
}

bool remapLookAndFeelColour (juce::LookAndFeel& lf, int colourId, const ReverseColourMaps& maps,
                             const SkinLookup& lookup)
{
    // A colour the look-and-feel has not set is treated as opaque black, and is then replaced if
    // the control map has a key for black.
    const auto current = lf.isColourSpecified (colourId) ? lf.findColour (colourId) : juce::Colours::black;
    const auto found = maps.control.find (opaque (current));
    if (found == maps.control.end())
        return false;
    lf.setColour (colourId, lookup (juce::Colour (found->second), false).withAlpha (current.getAlpha()));
    return true;
}
} // namespace quav::look

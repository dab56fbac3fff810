#pragma once

#include "look/QuavHardwareLookAndFeel.h"

// The panel painter's colour set, resolved through the skin at the start of each paint, and
// the skin facts the painting depends on.
namespace quav::painting
{
struct PanelPalette
{
    juce::Colour background, panel, text, muted, accent, lime, deep, ink;
};

inline PanelPalette resolvePalette (const QuavHardwareLookAndFeel& lf)
{
    const auto onPanel = [&lf] (juce::uint32 design) { return lf.skinColour (juce::Colour (design), true); };
    PanelPalette p{onPanel (0xff1a1917), onPanel (0xff242421), onPanel (0xffefeee9), onPanel (0xffb9b5a3),
                   onPanel (0xffe55c2b), onPanel (0xffc8db45), onPanel (0xff131211), onPanel (0xffdcd9d0)};
    // The waveform ink must stand out from the sample box it is drawn on.
    if (std::abs (p.ink.getPerceivedBrightness() - p.deep.getPerceivedBrightness()) < 0.35f)
        p.ink = p.deep.contrasting (0.72f).withAlpha (p.ink.getAlpha());
    return p;
}

inline constexpr int kSkinOriginal = 1;
inline constexpr int kSkinNostalgia = 9;

// ORIGINAL and NOSTALGIA: light panels with opaque frames and no corner brackets.
inline bool isLightSkin (int skin)
{
    return skin == kSkinOriginal || skin == kSkinNostalgia;
}
} // namespace quav::painting

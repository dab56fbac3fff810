// Guards which ink the back panel takes under a skin: a light panel drawn with light ink
// (or a dark one with dark ink) is unreadable, and a panel exactly at the line between them
// must count as dark.
#include "panels/BackPanelInk.h"
#include "panels/QuavBackPanel.h"
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

using namespace quav::backpanel;

TEST (BackPanelInk, BrightnessLineCountsAsDark)
{
    EXPECT_FALSE (isLightPanel (0.45));
    EXPECT_TRUE (isLightPanel (0.4500001));
    EXPECT_FALSE (isLightPanel (0.4499999));

    // The weights add up to one, so a grey's brightness is its own level.
    EXPECT_NEAR (perceivedBrightness (juce::Colour (0xff808080)), 128.0 / 255.0, 1.0e-12);
    EXPECT_NEAR (perceivedBrightness (juce::Colour (0xff00ff00)), std::sqrt (0.691), 1.0e-12);
    EXPECT_NEAR (perceivedBrightness (juce::Colour (0xff0000ff)), std::sqrt (0.068), 1.0e-12);
}

TEST (BackPanelInk, PanelTakesInkByItsSkinsBrightness)
{
    QUAVAudioProcessor p;
    QuavBackPanel panel (p);
    struct Case
    {
        juce::uint32 panelColour;
        bool light;
    };
    // Greys 114 and 115 lie either side of the line (0.447 and 0.451); pure green is light by
    // its weight alone, pure blue of the same level is dark.
    const Case cases[] = {
        { 0xff1b1b19, false }, { 0xff727272, false }, { 0xff737373, true },
        { 0xffe8e4d8, true },  { 0xff00ff00, true },  { 0xff0000ff, false },
    };
    for (const auto& c : cases)
    {
        panel.applySkinColours (juce::Colour (c.panelColour));
        EXPECT_EQ (panel.inkColour, juce::Colour (c.light ? 0xff1a1917 : 0xffefeee9)) << juce::String::toHexString ((int)c.panelColour);
        EXPECT_EQ (panel.dimColour, juce::Colour (c.light ? 0xff4f4d47 : 0xffaeaca4));
        EXPECT_EQ (panel.lockColour, juce::Colour (c.light ? 0xff2f7ea0 : 0xff6fc3df));
        EXPECT_EQ (panel.accentColour, juce::Colour (0xffe55c2b));
        EXPECT_EQ (panel.panelColour, juce::Colour (c.panelColour));
    }
}

// Guards the value boxes' readability: a skin whose value text fades into its box, a
// readable text replaced needlessly, the darker fixed text chosen where the light one reads
// better (or the other way round), and bars or step styles taking the knob box colours.
#include "look/QuavHardwareLookAndFeel.h"
#include "look/Skins.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quav::test;

namespace
{
constexpr juce::uint32 kLight = 0xfff2f1ec, kDark = 0xff141412;

TEST (TextBoxContrast, ContrastRatioOfKnownPairs)
{
    EXPECT_NEAR (quav::look::contrastRatio (juce::Colours::white, juce::Colours::black), 21.0, 1e-9);
    EXPECT_NEAR (quav::look::contrastRatio (juce::Colours::black, juce::Colours::white), 21.0, 1e-9);
    EXPECT_NEAR (quav::look::contrastRatio (juce::Colour (0xff777777), juce::Colour (0xff777777)), 1.0, 1e-9);
    // 0x76 grey on white: the usual threshold example, just above 4.5.
    EXPECT_NEAR (quav::look::contrastRatio (juce::Colour (0xff767676), juce::Colours::white), 4.54, 0.01);
}

TEST (TextBoxContrast, UnreadableTextBecomesTheFixedColourThatReadsBetter)
{
    struct Case
    {
        juce::uint32 text, background, expected;
    };
    const Case cases[] = {
        { 0xffe6e4dd, 0xff151513, 0xffe6e4dd }, // the design pair reads: kept
        { 0xff767676, 0xffffffff, 0xff767676 }, // 4.54: kept
        { 0xff777777, 0xffffffff, kDark },      // 4.48 on white: the dark text
        { 0xff333333, 0xff222222, kLight },     // dark on dark: the light text
        { 0xff7a7a7a, 0xff808080, kDark },      // mid grey box: the dark text contrasts more
        { 0xff6a6a6a, 0xff707070, kLight },     // a slightly darker box: the light text wins
        { 0xffd0d0d0, 0xffe0e0e0, kDark },
    };
    for (const auto& c : cases)
        EXPECT_EQ (hex (quav::look::readableTextColour (juce::Colour (c.text), juce::Colour (c.background))),
                   hex (juce::Colour (c.expected)))
            << hex (juce::Colour (c.text)) << " on " << hex (juce::Colour (c.background));
}

TEST (TextBoxContrast, EverySkinGivesKnobBoxesReadableText)
{
    for (int skin = 0; skin < quav::kBuiltInSkinCount; ++skin)
    {
        QuavHardwareLookAndFeel lf;
        lf.skinIndex = skin;
        juce::Slider knob (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::TextBoxBelow);
        std::unique_ptr<juce::Label> box (lf.createSliderTextBox (knob));
        const auto background = box->findColour (juce::Label::backgroundColourId);
        const auto text = box->findColour (juce::Label::textColourId);
        const auto skinned = lf.skinColour (juce::Colour (0xffe6e4dd), false);

        EXPECT_EQ (hex (background), hex (lf.skinColour (juce::Colour (0xff151513), true))) << "skin " << skin;
        EXPECT_EQ (hex (box->findColour (juce::Label::textWhenEditingColourId)), hex (text)) << "skin " << skin;
        EXPECT_EQ (hex (box->findColour (juce::Label::outlineColourId)), hex (background.brighter (0.25f)))
            << "skin " << skin;
        if (quav::look::contrastRatio (skinned, background) >= 4.5)
            EXPECT_EQ (hex (text), hex (skinned)) << "skin " << skin << ": a readable text was replaced";
        else
            EXPECT_TRUE (text == juce::Colour (kLight) || text == juce::Colour (kDark))
                << "skin " << skin << ": " << hex (text);
        EXPECT_GE (quav::look::contrastRatio (text, background),
                   std::min (4.5, std::max (quav::look::contrastRatio (juce::Colour (kLight), background),
                                            quav::look::contrastRatio (juce::Colour (kDark), background))))
            << "skin " << skin;
    }
}

TEST (TextBoxContrast, BarsKeepTheBaseBox)
{
    QuavHardwareLookAndFeel lf;
    lf.skinIndex = 9;
    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::TextBoxRight);
    std::unique_ptr<juce::Label> box (lf.createSliderTextBox (bar));
    EXPECT_NE (hex (box->findColour (juce::Label::backgroundColourId)),
               hex (lf.skinColour (juce::Colour (0xff151513), true)));
}
} // namespace

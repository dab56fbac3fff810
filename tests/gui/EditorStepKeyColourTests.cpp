// Guards the step keys while a pattern plays: more or fewer than sixteen keys on screen, a
// playing step that is not lit in its own colours (on screen, not only in the colour
// slots), bar starts that look like beats, a stopped transport that still lights a key, and
// the fixed colours of ORIGINAL and NOSTALGIA following the skin lookup.
#include "look/Skins.h"
#include "tests/gui/EditorHarness.h"

#include "editor/steps/StepKeyRules.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PlayingPattern;

namespace
{
juce::Colour pixelOfKey (const juce::Image& image, QUAVAudioProcessorEditor& e, int step)
{
    // Inside the key's face, left of its centred caption.
    const auto bounds = e.stepKeys[(size_t)step].getBounds();
    return image.getPixelAt (bounds.getX() + 5, bounds.getCentreY());
}

juce::Colour skinned (QUAVAudioProcessorEditor& e, juce::uint32 design)
{
    return e.lookAndFeel.skinColour (juce::Colour (design), false);
}
} // namespace

TEST (EditorStepKeyColours, PlayingKeyIsLitOnScreenAmongSixteenKeys)
{
    QUAVAudioProcessor p;
    PlayingPattern playing (p);
    // The bar start and the first beat stay off, so their off colours show.
    p.pattern[(size_t)stepIndex (0, 0)].store (false);
    p.pattern[(size_t)stepIndex (0, 4)].store (false);
    EditorHarness h (p);
    auto& e = h.editor();
    // The look as built: a new panel opens in NOSTALGIA, these pixels are DARK's.
    e.applySkin (quav::skinDark);

    int visible = 0;
    for (auto& key : e.stepKeys)
        visible += key.isShowing() ? 1 : 0;
    EXPECT_EQ (visible, 16);

    // Wait for a playing step between two plain steps.
    quav::test::runMessagesUntil (
        [&]
        {
            h.tick();
            return e.playingStep == 6 || e.playingStep == 10;
        });
    const int lit = e.playingStep;
    ASSERT_TRUE (lit == 6 || lit == 10) << "the pattern never reached step 7 or 11";
    const auto image = h.windowImage(); // taken before the next tick can move the light

    auto& key = e.stepKeys[(size_t)lit];
    EXPECT_TRUE (key.getToggleState());
    EXPECT_EQ (key.findColour (juce::TextButton::buttonOnColourId), skinned (e, 0xffd9ff43));
    EXPECT_EQ (key.findColour (juce::TextButton::buttonColourId), skinned (e, 0xff5d7a2f));
    EXPECT_EQ (e.stepKeys[(size_t)lit + 1].findColour (juce::TextButton::buttonColourId), skinned (e, 0xff2e2d29));

    const auto litPixel = pixelOfKey (image, e, lit);
    EXPECT_NE (litPixel, pixelOfKey (image, e, lit - 1));
    EXPECT_NE (litPixel, pixelOfKey (image, e, lit + 1));
    EXPECT_NE (pixelOfKey (image, e, 0), pixelOfKey (image, e, 4)) << "a bar start looks unlike a beat";
    EXPECT_NE (pixelOfKey (image, e, 4), pixelOfKey (image, e, 5)) << "a beat looks unlike a plain step";
}

TEST (EditorStepKeyColours, StoppedTransportLightsNoKeyAndFixedSkinsKeepTheirColours)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.tick (2);
    ASSERT_EQ (e.playingStep, -1);
    for (int s = 0; s < kNumSteps; ++s)
        EXPECT_NE (e.stepKeys[(size_t)s].findColour (juce::TextButton::buttonOnColourId), skinned (e, 0xffd9ff43))
            << "step " << s + 1;

    // Skins 1 and 9 draw the keys in their own fixed colours, whatever the lookup gives.
    for (int skin : { 1, 9 })
    {
        e.lookAndFeel.skinIndex = skin;
        e.refreshStepKeys();
        EXPECT_EQ (e.stepKeys[0].findColour (juce::TextButton::buttonColourId), juce::Colour (0xff85877fu));
        EXPECT_EQ (e.stepKeys[4].findColour (juce::TextButton::buttonColourId), juce::Colour (0xffaaa99fu));
        EXPECT_EQ (e.stepKeys[5].findColour (juce::TextButton::textColourOffId), juce::Colour (0xff20211fu));
    }
    e.lookAndFeel.skinIndex = 2;
    e.refreshStepKeys();
    EXPECT_EQ (e.stepKeys[5].findColour (juce::TextButton::buttonColourId), skinned (e, 0xff2e2d29));
    e.lookAndFeel.skinIndex = 0;
}

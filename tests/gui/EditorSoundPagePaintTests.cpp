// Guards what the sound pages put on screen in a real window: the FILTER page's kind key
// of the track's filter not drawn lit (or another key drawn lit), the GRAIN key's light, and
// knobs whose drawing does not follow their value or that still draw on a page that hides
// them. Pixels are read from the window's painted image at points taken from the controls'
// bounds.
#include "tests/PaintProbes.h"
#include "look/Skins.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::channelDistance;
using quav::test::EditorHarness;

namespace
{
juce::Image paintWindow (EditorHarness& h)
{
    h.editor().invalidatePanelCaches();
    h.editor().repaint();
    h.pump (20);
    return h.windowImage();
}

// A point on a key's face left of its caption, halfway down.
juce::Colour faceOf (const juce::Image& image, const juce::Component& key)
{
    return image.getPixelAt (key.getX() + 5, key.getY() + key.getHeight() / 2);
}

// How many pixels of the knob's dial (its bounds above the value box) differ between two
// paintings.
int dialPixelsChanged (const juce::Image& a, const juce::Image& b, const juce::Slider& knob)
{
    const auto dial = knob.getBounds().withTrimmedBottom (knob.getTextBoxHeight());
    int changed = 0;
    for (int y = dial.getY(); y < dial.getBottom(); ++y)
        for (int x = dial.getX(); x < dial.getRight(); ++x)
            changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return changed;
}

// Paints the knob at its two ends and counts the dial pixels that moved.
int dialResponse (EditorHarness& h, juce::Slider& knob)
{
    knob.setValue (knob.getMinimum(), juce::dontSendNotification);
    const auto low = paintWindow (h);
    knob.setValue (knob.getMaximum(), juce::dontSendNotification);
    const auto high = paintWindow (h);
    return dialPixelsChanged (low, high, knob);
}

TEST (EditorSoundPagePaint, FilterPageDrawsTheTracksKindLitAndItsKnobsByValue)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto lit = e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    const auto dark = e.lookAndFeel.skinColour (juce::Colour (0xff2d2c28), false);

    for (int kind : { 0, 5 })
    {
        p.filterKind[0].store (kind);
        e.refreshSamplePage();
        h.click (e.pageTab (pageFilter));
        const auto image = paintWindow (h);
        for (int k = 0; k < 7; ++k)
        {
            const auto face = faceOf (image, e.filterKindKeys[(size_t)k]);
            const bool shouldBeLit = k == kind;
            EXPECT_LT (channelDistance (face, shouldBeLit ? lit : dark), 60) << "kind " << kind << ", key " << k;
            EXPECT_GT (channelDistance (face, shouldBeLit ? dark : lit), 100) << "kind " << kind << ", key " << k;
        }
    }
    EXPECT_GT (dialResponse (h, e.cutoffSlider), 20);
    EXPECT_GT (dialResponse (h, e.filterDecaySlider), 20);

    // On another page the same knob draws nothing.
    h.click (e.pageTab (pageSample));
    EXPECT_EQ (dialResponse (h, e.cutoffSlider), 0);
}

TEST (EditorSoundPagePaint, TexturePageDrawsTheGrainKeyLightAndItsKnobs)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The look as built: a new panel opens in NOSTALGIA, these pixels are DARK's.
    e.applySkin (quav::skinDark);
    h.click (e.pageTab (pageTexture));
    const auto keyOff = faceOf (paintWindow (h), e.grainButton);
    h.click (e.grainButton);
    ASSERT_TRUE (p.grainOn[0].load());
    const auto keyOn = faceOf (paintWindow (h), e.grainButton);
    EXPECT_GT (channelDistance (keyOn, keyOff), 60);

    for (auto* knob : { &e.grainSizeSlider, &e.grainMixSlider, &e.grainStereoSlider })
        EXPECT_GT (dialResponse (h, *knob), 20) << knob->getTextFromValue (knob->getValue());
}
} // namespace

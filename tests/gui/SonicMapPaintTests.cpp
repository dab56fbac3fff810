// Guards the sonic map's drawing: chips that must run right to left and stop at the middle
// (only drawn chips can be clicked), the repaint rule that keeps a still map still, the
// picture itself: a KICK dot in its type colour with the current dot's ring around it, and
// a header whose title ("... -> T2") and chips ran over the PUNCHY axis word.
#include "tests/gui/SonicMapHarness.h"

#include "browser/SampleTypeColours.h"
#include "browser/SonicMapGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

using quav::test::SonicMapHarness;

namespace
{
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}
} // namespace

TEST (SonicMapPaint, ChipsRunRightToLeftAndStopAtTheMiddle)
{
    SonicMapHarness h (360, 200);
    auto& m = h.map();
    std::vector<QuavSonicMap::MapDot> dots;
    for (int type = 1; type <= 10; ++type)
        dots.push_back (h.dot (type / 10.0f, 0.5f, "t" + juce::String (type) + ".wav", 0.3f, type));
    h.setDots (dots);
    m.createComponentSnapshot (m.getLocalBounds());

    ASSERT_FALSE (m.typeChips.empty());
    EXPECT_LT (m.typeChips.size(), 10u) << "ten chips cannot fit into half of 360 pixels";
    EXPECT_EQ (m.typeChips.front().type, 10);
    EXPECT_EQ (m.typeChips.front().x + m.typeChips.front().width, 360 - 10);
    for (size_t i = 0; i < m.typeChips.size(); ++i)
    {
        const auto& chip = m.typeChips[i];
        EXPECT_GE (chip.x, 180);
        EXPECT_EQ (chip.y, 5);
        EXPECT_EQ (chip.height, 16);
        if (i > 0)
        {
            EXPECT_EQ (chip.type, m.typeChips[i - 1].type - 1);
            EXPECT_EQ (chip.x + chip.width + 4, m.typeChips[i - 1].x);
        }
    }

    h.setDots ({});
    m.createComponentSnapshot (m.getLocalBounds());
    EXPECT_TRUE (m.typeChips.empty()) << "a map without dots has no chips to click";
}

TEST (SonicMapPaint, TheTitleAndTheChipsKeepClearOfThePunchyWord)
{
    SonicMapHarness h (900, 400);
    auto& m = h.map();
    h.targetTrack = 1;
    std::vector<QuavSonicMap::MapDot> dots;
    for (int type = 1; type <= 10; ++type)
        dots.push_back (h.dot (type / 10.0f, 0.5f, "t" + juce::String (type) + ".wav", 0.3f, type));
    h.setDots (dots);
    m.mapFolder = h.tempHome.home.getChildFile ("Drum Samples Downloaded From Everywhere Over The Years");
    const auto image = m.createComponentSnapshot (m.getLocalBounds(), true, 1.0f);

    const quav::sonic::MapGeometry geometry (900, 400);
    const auto word = geometry.punchyWordBox();
    EXPECT_FALSE (geometry.titleBox().intersects (word));
    const auto title = m.fittedTitleText (10);
    EXPECT_TRUE (title.endsWith ("->  T2")) << "the target track stays in the title: " << title;
    EXPECT_TRUE (title.contains ("DRUM SAMPLES")) << title;
    EXPECT_LE (juce::Font (11.0f, juce::Font::bold).getStringWidthFloat (title), (float)geometry.titleBox().getWidth());
    ASSERT_FALSE (m.typeChips.empty());
    for (const auto& chip : m.typeChips)
        EXPECT_FALSE (juce::Rectangle<int> (chip.x, chip.y, chip.width, chip.height).intersects (word))
            << "chip of type " << chip.type;

    // In the word's box: the word's own ink, and none of the title's accent colour.
    int wordInk = 0, titleInk = 0;
    for (int y = word.getY(); y < word.getBottom(); ++y)
        for (int x = word.getX(); x < word.getRight(); ++x)
        {
            const auto pixel = image.getPixelAt (x, y);
            wordInk += channelDistance (pixel, juce::Colour (0xffb9b5a3)) <= 40 ? 1 : 0;
            titleInk += channelDistance (pixel, juce::Colour (0xffc8db45)) <= 40 ? 1 : 0;
        }
    EXPECT_GT (wordInk, 10);
    EXPECT_EQ (titleInk, 0);

    // A short folder name leaves the whole title as it is.
    m.mapFolder = h.tempHome.home.getChildFile ("Drums");
    EXPECT_EQ (m.fittedTitleText (10), "SONIC MAP  |  DRUMS  |  10 SOUNDS  |  PRESS + DRAG TO SURF  ->  T2");
}

TEST (SonicMapPaint, RepaintsOnlyWhileSomethingMoves)
{
    SonicMapHarness h;
    auto& m = h.map();
    h.setDots ({ h.dot (0.5f, 0.5f, "a.wav") });
    EXPECT_FALSE (m.needsRepaint());

    m.flashUntilMs = h.now + 1.0;
    EXPECT_TRUE (m.needsRepaint()) << "a ring is fading";
    m.flashUntilMs = 0.0;

    m.setMessage ("HELLO");
    h.now += 3050.0;
    EXPECT_TRUE (m.needsRepaint()) << "up to 100 ms after the message ends";
    h.now += 60.0;
    EXPECT_FALSE (m.needsRepaint());

    m.analysisDone = false;
    EXPECT_TRUE (m.needsRepaint()) << "listening";
}

TEST (SonicMapPaint, ASmallMapPaintsWithoutFaultAndKeepsItsKeysInside)
{
    SonicMapHarness h (100, 80);
    auto& m = h.map();
    h.setDots ({ h.dot (0.0f, 0.0f, "a.wav", 0.0f, 1), h.dot (1.0f, 1.0f, "b.wav", 9.0f, 2) });
    m.currentDot = 0;
    m.hoveredKey = 1;
    m.setMessage ("A MESSAGE LONGER THAN THE WHOLE FRAME IS WIDE");
    const auto image = m.createComponentSnapshot (m.getLocalBounds());
    EXPECT_EQ (image.getWidth(), 100);
    EXPECT_EQ (m.darkerKey.getBounds(), juce::Rectangle<int> (8, 48, 84, 26)) << "only the width the strip has left";
    EXPECT_EQ (m.backKey.getWidth(), 0);
}

// The map drawn in the DARK colours, probed where a KICK dot and the current dot's ring sit.
TEST (SonicMapPaint, ScreenshotShowsTheKickColourAndTheCurrentRing)
{
    SonicMapHarness h (600, 400);
    auto& m = h.map();
    h.setDots ({ h.dot (0.25f, 0.5f, "kick.wav", 8.0f, static_cast<int> (quav::SampleType::kick)),
                 h.dot (0.75f, 0.5f, "pad.wav", 8.0f, 0) });
    m.currentDot = 1;
    h.pump (30);
    const auto image = m.createComponentSnapshot (m.getLocalBounds(), true, 1.0f);

    const quav::sonic::MapGeometry geometry (600, 400);
    const auto kick = geometry.centreOf (m.copyDots()[0]).roundToInt();
    const juce::Colour kickColour (quav::sampleTypeColour (static_cast<int> (quav::SampleType::kick)));
    // Not current and not tried: drawn at alpha 0xd9 over the frame.
    const auto expected = juce::Colour (0xff1d1c1a).overlaidWith (kickColour.withAlpha ((juce::uint8)0xd9));
    EXPECT_LE (channelDistance (image.getPixelAt (kick.x, kick.y), expected), 3);

    const auto current = geometry.centreOf (m.copyDots()[1]);
    const float ringRadius = quav::sonic::dotRadius (8.0f) + 3.0f;
    const auto onRing = juce::Point<float> (current.x + ringRadius, current.y).roundToInt();
    EXPECT_LE (channelDistance (image.getPixelAt (onRing.x, onRing.y), juce::Colour (0xffefeee9)), 40);
    const auto outside = juce::Point<float> (current.x + ringRadius + 5.0f, current.y).roundToInt();
    EXPECT_GT (channelDistance (image.getPixelAt (outside.x, outside.y), juce::Colour (0xffefeee9)), 100);

    // Written out for a look by eye when the test fails.
    if (::testing::Test::HasFailure())
        juce::PNGImageFormat().writeImageToStream (image, *juce::File::getSpecialLocation (juce::File::tempDirectory)
                                                               .getChildFile ("sonic-map.png")
                                                               .createOutputStream());
}

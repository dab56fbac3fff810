// Guards the panel's scale: a host scale that is not a positive finite number (NaN, 0,
// negative) must not shrink the panel to nothing, the user's zoom is clamped, and the
// applied scale is one transform, so the logical size stays 1400 x 900 and the window
// follows the scaled size.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <limits>

using quav::test::EditorHarness;

TEST (EditorScale, HostScaleTimesZoomIsOneTransformOfTheFixedPanel)
{
    struct Case
    {
        float host, zoom, applied;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {1.5f, 1.25f, 1.875f},                                                              // the host's scale and the user's zoom multiply
        {nan, 1.0f, 1.0f},                                                                  // a NaN host scale counts as 1
        {0.0f, 1.0f, 1.0f},                                                                 // so do 0 and negative ones
        {-1.0f, 1.0f, 1.0f},   {inf, 1.25f, 1.25f}, {2.0f, 1.0f, 2.0f}, {1.0f, 3.0f, 2.0f}, // the zoom is clamped to 0.5..2
        {1.0f, 0.2f, 0.5f},    {nan, 1.5f, 1.5f},
    };

    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.host) + " x " + juce::String (c.zoom));
        e.setUiScale (c.zoom);
        e.setScaleFactor (c.host);
        h.pump (5);

        EXPECT_FLOAT_EQ (e.appliedScale(), c.applied);
        EXPECT_FLOAT_EQ (e.getTransform().mat00, c.applied);
        EXPECT_FLOAT_EQ (e.getTransform().mat11, c.applied);
        EXPECT_EQ (e.getWidth(), 1400);
        EXPECT_EQ (e.getHeight(), 900);
        EXPECT_EQ (e.getParentComponent()->getWidth(), juce::roundToInt (1400.0f * c.applied)) << "the window does not follow the scale";
        EXPECT_EQ (e.titleLabel.getBounds(), juce::Rectangle<int> (24, 13, 320, 38)) << "a scale must not move children";
    }
}

TEST (EditorScale, PaintedAtTwiceTheSizeTheFaceStaysSharpAndInPlace)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.lookAndFeel.skinIndex = 9;
    e.setScaleFactor (2.0f);
    h.pump (5);

    // The snapshot at the window's own size: every panel pixel is four image pixels.
    const auto image = e.getParentComponent()->createComponentSnapshot ({0, 0, 2800, 1800}, true, 1.0f);
    ASSERT_EQ (image.getWidth(), 2800);
    EXPECT_EQ (image.getPixelAt (1400, 4).getARGB(), 0xff1d1e1bu) << "top strip";
    EXPECT_EQ (image.getPixelAt (1400, 9).getARGB(), 0xff1d1e1bu) << "top strip, last image row";
    EXPECT_EQ (image.getPixelAt (1400, 10).getARGB(), 0xffe7e5dcu) << "the face right below the strip";
    EXPECT_EQ (image.getPixelAt (1400, 164).getARGB(), 0xff1d1e1bu) << "instrument box frame at y 82";
}

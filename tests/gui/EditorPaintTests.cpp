// Guards the painted face: colours that skip the skin lookup, a grain overlay or corner
// brackets on the light NOSTALGIA face, translucent frames where they must be opaque, and a
// cached face that is not redrawn when the skin changes. Pixels are read from the window's
// painted image at named rectangles.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
constexpr int kDark = 0;
constexpr int kNostalgia = 9;

// Every pixel of `area` that is not exactly `argb`, as text (at most a few listed).
std::string mismatches (const juce::Image& image, juce::Rectangle<int> area, juce::uint32 argb)
{
    std::string out;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getARGB() != argb && ++count <= 3)
                out += " (" + std::to_string (x) + "," + std::to_string (y) + ")=" + image.getPixelAt (x, y).toString().toStdString();
    return count == 0 ? std::string() : std::to_string (count) + " pixels differ:" + out;
}

juce::Colour meanColour (const juce::Image& image, juce::Rectangle<int> area)
{
    double r = 0, g = 0, b = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            r += c.getRed();
            g += c.getGreen();
            b += c.getBlue();
        }
    const double n = area.getWidth() * area.getHeight();
    return juce::Colour ((juce::uint8) (r / n + 0.5), (juce::uint8) (g / n + 0.5), (juce::uint8) (b / n + 0.5));
}

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue())});
}

juce::Image paintedWithSkin (EditorHarness& h, int skin)
{
    h.editor().lookAndFeel.skinIndex = skin;
    h.editor().repaint();
    h.pump (10);
    return h.windowImage();
}
} // namespace

TEST (EditorPaint, NostalgiaFaceIsFlatWithOpaqueFramesAndNoCornerMarks)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    const auto image = paintedWithSkin (h, kNostalgia);

    EXPECT_EQ (mismatches (image, {0, 0, 1400, 5}, 0xff1d1e1b), "") << "top strip";
    // The CPU box where neither text nor bar is drawn: its left margin and bottom rows.
    EXPECT_EQ (mismatches (image, {572, 21, 4, 22}, 0xff111210), "") << "CPU box";
    EXPECT_EQ (mismatches (image, {572, 41, 92, 2}, 0xff111210), "") << "CPU box";
    // The instrument box: an opaque frame and its fill right inside the corner.
    EXPECT_EQ (mismatches (image, {18, 82, 1364, 1}, 0xff1d1e1b), "") << "top edge of the instrument box";
    EXPECT_EQ (mismatches (image, {18, 82, 1, 122}, 0xff1d1e1b), "") << "left edge of the instrument box";
    EXPECT_EQ (mismatches (image, {19, 83, 9, 9}, 0xffd1cfc5), "") << "a corner mark inside the instrument box";
    EXPECT_EQ (mismatches (image, {1372, 194, 9, 9}, 0xffd1cfc5), "") << "a corner mark inside the instrument box";
    // The face left of the boxes: one flat colour, so no grain and no vignette.
    EXPECT_EQ (mismatches (image, {0, 5, 18, 895}, 0xffe7e5dc), "") << "face";
}

TEST (EditorPaint, DarkFaceKeepsItsColoursUnderTheGrain)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    const auto image = paintedWithSkin (h, kDark);

    // The grain adds up to 21/255 of white or black per pixel and the vignette darkens
    // towards the edges; means over an area stay close to the design colour.
    EXPECT_LE (channelDistance (meanColour (image, {600, 0, 200, 5}), juce::Colour (0xffe55c2b)), 40) << "top strip";
    EXPECT_LE (channelDistance (meanColour (image, {572, 21, 4, 22}), juce::Colour (0xff151513)), 12) << "CPU box";
    EXPECT_LE (channelDistance (meanColour (image, {600, 82, 200, 1}), juce::Colour (0xff4a4946)), 20) << "translucent frame";
    EXPECT_LE (channelDistance (meanColour (image, {18, 82, 10, 2}), juce::Colour (0xffe55c2b)), 80) << "corner mark";
    EXPECT_GT (channelDistance (meanColour (image, {20, 90, 4, 4}), juce::Colour (0xffe55c2b)), 100) << "next to the mark";
}

TEST (EditorPaint, ASkinSwitchRedrawsTheCachedFace)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    const auto dark = paintedWithSkin (h, kDark);
    const auto light = paintedWithSkin (h, kNostalgia);
    const auto darkAgain = paintedWithSkin (h, kDark);

    EXPECT_NE (dark.getPixelAt (700, 2), light.getPixelAt (700, 2));
    EXPECT_EQ (dark.getPixelAt (700, 2), darkAgain.getPixelAt (700, 2));
    EXPECT_EQ (dark.getPixelAt (9, 400), darkAgain.getPixelAt (9, 400)) << "the grain comes from a fixed seed";
}

TEST (EditorPaint, CpuMeterAndTrackStripShowTheLiveValues)
{
    QUAVAudioProcessor p;
    p.sequenceLength[0].store (32);
    EditorHarness h (p);
    auto& e = h.editor();
    e.lookAndFeel.skinIndex = kNostalgia;

    e.loadMeter = {1.3f, 0.5f}; // beyond full load: a full red bar
    auto image = paintedWithSkin (h, kNostalgia);
    EXPECT_EQ (image.getPixelAt (576 + 83, 37), e.lookAndFeel.skinColour (juce::Colour (0xffe0582a), false));

    e.loadMeter = {-0.2f, 0.0f}; // a negative load draws no bar
    image = paintedWithSkin (h, kNostalgia);
    EXPECT_NE (image.getPixelAt (600, 37), e.lookAndFeel.skinColour (juce::Colour (0xffe0582a), false));
    EXPECT_NE (image.getPixelAt (600, 37), e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false));

    // The strip of the selected track: its own background, not the page box behind it.
    EXPECT_EQ (image.getPixelAt (24, 421), e.lookAndFeel.skinColour (juce::Colour (0xff262626), false));
}

TEST (EditorPaint, SkinnedColoursRecordTheirDesignColour)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.lookAndFeel.skinIndex = kNostalgia;
    e.setSkinnedColour (e.statusLabel, juce::Label::textColourId, 0xffb2ad9a);
    e.setSkinnedColour (e.applyButton, juce::TextButton::buttonColourId, 0xff2d2c28);

    // Label text is panel colour, a key's face is control colour.
    const auto text = e.lookAndFeel.skinColour (juce::Colour (0xffb2ad9a), true);
    const auto face = e.lookAndFeel.skinColour (juce::Colour (0xff2d2c28), false);
    EXPECT_EQ (e.statusLabel.findColour (juce::Label::textColourId), text);
    EXPECT_EQ (e.applyButton.findColour (juce::TextButton::buttonColourId), face);
    const auto& labelProps = e.statusLabel.getProperties();
    EXPECT_EQ ((juce::uint32) (int)labelProps["quavCanonical" + juce::String (juce::Label::textColourId)], 0xffb2ad9au);
    EXPECT_EQ ((juce::uint32) (int)labelProps["quavApplied" + juce::String (juce::Label::textColourId)], text.getARGB());
    const auto& keyProps = e.applyButton.getProperties();
    EXPECT_EQ ((juce::uint32) (int)keyProps["quavApplied" + juce::String (juce::TextButton::buttonColourId)], face.getARGB());
}

// Writes the painted panel as a PNG: to $QUAV_SCREENSHOT when set (tests/screenshot.sh),
// otherwise to a temporary file, and reads it back.
TEST (EditorScreenshot, WindowImageSavesAsAPanelSizedPng)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    const auto image = paintedWithSkin (h, kNostalgia);

    juce::TemporaryFile temp (".png");
    const auto requested = juce::SystemStats::getEnvironmentVariable ("QUAV_SCREENSHOT", {});
    const juce::File target = requested.isNotEmpty() ? juce::File (requested) : temp.getFile();
    target.deleteFile();
    {
        juce::FileOutputStream out (target);
        ASSERT_TRUE (out.openedOk());
        juce::PNGImageFormat png;
        ASSERT_TRUE (png.writeImageToStream (image, out));
    }
    const auto back = juce::ImageFileFormat::loadFrom (target);
    ASSERT_TRUE (back.isValid());
    EXPECT_EQ (back.getBounds(), juce::Rectangle<int> (0, 0, 1400, 900));
    EXPECT_EQ (back.getPixelAt (700, 2).getARGB(), 0xff1d1e1bu);
}

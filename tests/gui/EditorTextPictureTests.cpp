// Guards the panel's text drawn from cached pictures: the whole editor painted with its
// captions, labels, key captions and panel texts copied from pictures must look as it does
// with every text drawn by the renderer, on every page and skin, cold and warm. A caption
// laid out in another box, drawn in another colour or font, or left cut by its picture's
// edge shows here.
#include "tests/gui/EditorHarness.h"

#include "look/TextPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using quav::test::EditorHarness;

namespace
{
juce::Image painted (QUAVAudioProcessorEditor& e)
{
    juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), true);
    juce::Graphics g (image);
    e.paintEntireComponent (g, true);
    return image;
}

int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// Where two glyphs' blended edges share a pixel, or a glyph's sub-pixel place rounds
// differently at another origin, a level can round a step or two apart; a caption in another
// place, colour or font differs by far more.
constexpr int kRounding = 2;

// The pixels that differ by more than rounding between two images of the same size, as
// text (a few listed).
std::string differences (const juce::Image& a, const juce::Image& b)
{
    std::string out;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (distance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > kRounding && ++count <= 3)
                out += " (" + std::to_string (x) + "," + std::to_string (y) + ") " +
                       a.getPixelAt (x, y).toString().toStdString() + "/" +
                       b.getPixelAt (x, y).toString().toStdString();
    return count == 0 ? std::string() : std::to_string (count) + " pixels differ:" + out;
}

struct PicturesOff
{
    PicturesOff() { quav::look::setTextPicturesEnabled (false); }
    ~PicturesOff() { quav::look::setTextPicturesEnabled (true); }
};
} // namespace

TEST (EditorTextPictures, ThePanelWithTextPicturesLooksAsWithTextDrawnDirectly)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (2);
    for (const int skin : { 0, 9 })
        for (const int page : { (int)quav::pageSample, (int)quav::pageMod, (int)quav::pageGen, (int)quav::pageFx,
                                (int)quav::pageEq, (int)quav::pageMaster })
        {
            SCOPED_TRACE ("skin " + std::to_string (skin) + ", page " + std::to_string (page));
            e.lookAndFeel.skinIndex = skin;
            e.clickPageTab (page);
            e.invalidatePanelCaches();
            juce::Image direct;
            {
                const PicturesOff off;
                direct = painted (e);
            }
            quav::look::clearTextPictures();
            e.invalidatePanelCaches();
            EXPECT_EQ (differences (painted (e), direct), "") << "pictures made in this paint";
            EXPECT_GT (quav::look::cachedTextPictures(), 50u) << "the panel's text did not go through the pictures";
            EXPECT_EQ (differences (painted (e), direct), "") << "pictures copied";
        }
}

// Guards the panel's text drawn from cached pictures: the whole editor painted with its
// captions, labels, key captions and panel texts copied from pictures must look as it does
// with every text drawn by the renderer, on every page and skin, cold and warm. A caption
// laid out in another box, drawn in another colour or font, or left cut by its picture's
// edge shows here.
#include "tests/gui/EditorHarness.h"

#include "look/TextPictures.h"

#include <gtest/gtest.h>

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

// The pixels that differ between two images of the same size, as text (a few listed).
std::string differences (const juce::Image& a, const juce::Image& b)
{
    std::string out;
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y) && ++count <= 3)
                out += " (" + std::to_string (x) + "," + std::to_string (y) + ") " +
                       a.getPixelAt (x, y).toString().toStdString() + "/" + b.getPixelAt (x, y).toString().toStdString();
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
            EXPECT_EQ (differences (painted (e), direct), "") << "pictures copied";
        }
}

// Guards the live pictures of the sample on a painted panel: an envelope that ignores the
// sample gain, QUAV window handles in the wrong place, grains the render reports that are
// not drawn, and slice pads that do not wrap into a second row or flash. Pixels are read
// from the painted window at positions worked out from the layout.
#include "editor/waveform/WaveformView.h"
#include "tests/gui/EditorHarness.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::TempFolder;

namespace
{
int brightness (juce::Colour c)
{
    return (c.getRed() + c.getGreen() + c.getBlue()) / 3;
}

// Orange even where the panel's vignette darkens it.
bool orange (juce::Colour c)
{
    return c.getRed() > 90 && c.getRed() - c.getBlue() > 50 && c.getRed() > c.getGreen() + 30;
}

bool lime (juce::Colour c)
{
    return c.getGreen() > 130 && c.getGreen() > c.getBlue() + 60;
}

// A loud tone on track 1: a steady envelope across the whole sample.
void loadTone (QUAVAudioProcessor& p, const TempFolder& folder)
{
    const auto file = folder.file ("tone.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 44100, quav::test::sine (220.0, 44100.0, 0.8f)));
    ASSERT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
}

juce::Image paintedPage (EditorHarness& h, int page)
{
    h.click (h.editor().pageTab (page)); // the tab, so the page's controls show as they would
    return h.windowImage();
}
} // namespace

TEST (EditorSamplePictures, TheEnvelopeFollowsTheSampleGainAndTheWindowHandlesItsEdges)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadTone (p, folder);
    p.setQuavWindow (0, 0.25f, 0.75f);
    EditorHarness h (p);
    auto& e = h.editor();
    const auto w = painting::viewOf (e.waveformMarks.area);
    const int x = juce::roundToInt (w.at (0.5f)), y = juce::roundToInt (w.cy - 0.4f * w.amp);

    const auto loud = h.windowImage();
    p.sampleGainDb[0].store (-100.0f);
    e.repaint();
    const auto silent = h.windowImage();
    EXPECT_GT (brightness (loud.getPixelAt (x, y)) - brightness (silent.getPixelAt (x, y)), 40)
        << "the envelope does not fall flat at -100 dB";

    const int handleY = e.waveformMarks.area.getY() + 20;
    EXPECT_TRUE (orange (loud.getPixelAt (juce::roundToInt (w.at (0.25f)), handleY)))
        << "no IN handle at the window start";
    EXPECT_TRUE (lime (loud.getPixelAt (juce::roundToInt (w.at (0.75f)), handleY)))
        << "no OUT handle at the window end";
    EXPECT_LT (brightness (loud.getPixelAt (juce::roundToInt (w.at (0.1f)), y)),
               brightness (loud.getPixelAt (x, y)) - 40)
        << "the sample outside the window is not shaded";
}

TEST (EditorSamplePictures, GrainsTheRenderReportsAreDrawnOnTheTexturePage)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadTone (p, folder);
    EditorHarness h (p);
    const int gx = 28 + 540, gy = 599; // position 0.5 of the cloud band, its middle line
    const auto before = paintedPage (h, pageTexture);
    EXPECT_FALSE (orange (before.getPixelAt (gx, gy)));

    p.grainDisplayPos[3].store (0.5f);
    p.grainDisplayWindow[3].store (1.0f);
    const auto after = paintedPage (h, pageTexture);
    EXPECT_TRUE (orange (after.getPixelAt (gx, gy))) << "a sounding grain is not drawn (grain off draws it too)";

    const auto elsewhere = paintedPage (h, pageSample);
    EXPECT_FALSE (orange (elsewhere.getPixelAt (gx, gy))) << "the cloud shows on another page";
}

TEST (EditorSamplePictures, SeventeenSlicesWrapIntoASecondRowAndFlash)
{
    TempFolder folder;
    QUAVAudioProcessor p;
    loadTone (p, folder);
    p.setSliceMode (0, sliceFree); // eight even slices to start from
    for (int k = 0; k < 8; ++k)
        p.addFreeSlice (0, 0.0625f + 0.125f * (float)k);
    p.addFreeSlice (0, 0.03f);
    ASSERT_EQ (p.getSliceStarts (0).size(), 17u);
    EditorHarness h (p);
    auto& e = h.editor();
    e.sliceFlash.fill (1.0f);

    const auto image = paintedPage (h, pageSlicer);
    const int pw = (1084 - 4 * 16) / 16, ph = (84 - 4 * 2) / 2; // 63 x 38
    const auto padCorner = [&] (int col, int row)
    { return image.getPixelAt (28 + col * (pw + 4) + pw - 5, 552 + row * (ph + 4) + ph - 3); };
    EXPECT_TRUE (orange (padCorner (0, 0))) << "first pad";
    EXPECT_TRUE (orange (padCorner (15, 0))) << "last pad of the first row";
    EXPECT_TRUE (orange (padCorner (0, 1))) << "the seventeenth pad starts the second row";
    EXPECT_FALSE (orange (padCorner (1, 1))) << "a pad beyond the seventeenth";
}

// Guards the cached layers of a full repaint: a warm paint that differs from a cold one
// (a cache kept after the skin, the panel size or the pixel scale changed), and a partial
// repaint that differs from the same pixels of a full one (a live part painted only in the
// grained pass or only in the plain one, pixels a painter draws past its live area lost, the
// face missing under a clip). Images are painted from the editor straight into images.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
constexpr int kDark = 0;
constexpr int kNostalgia = 9;

// Paints the whole editor into an image of scale x its size, through the clip when given.
juce::Image painted (QUAVAudioProcessorEditor& e, float scale = 1.0f, juce::Rectangle<int> clip = {})
{
    juce::Image image (juce::Image::RGB, juce::roundToInt ((float)e.getWidth() * scale),
                       juce::roundToInt ((float)e.getHeight() * scale), false);
    image.clear (image.getBounds(), juce::Colours::magenta);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    if (! clip.isEmpty())
        g.reduceClipRegion (clip);
    e.paintEntireComponent (g, true);
    return image;
}

int distance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

juce::Image paintedCold (QUAVAudioProcessorEditor& e, float scale = 1.0f)
{
    e.invalidatePanelCaches();
    return painted (e, scale);
}

// Pixels of `area` whose channels differ by more than `tolerance` between two images, as
// text (a few listed).
std::string differences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area, int tolerance = 0)
{
    if (a.getBounds() != b.getBounds())
        return "sizes differ";
    area = area.getIntersection (a.getBounds());
    std::string out;
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (distance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > tolerance && ++count <= 3)
                out += " (" + std::to_string (x) + "," + std::to_string (y) + ") " +
                       a.getPixelAt (x, y).toString().toStdString() + "/" +
                       b.getPixelAt (x, y).toString().toStdString();
    return count == 0 ? std::string() : std::to_string (count) + " pixels differ:" + out;
}

// The selected track as the pictures show it: a stereo sample with an overview, a pattern,
// grains at both ends of the band and slices.
void loadPictures (QUAVAudioProcessor& p, EditorHarness& h)
{
    constexpr int frames = 4 * 48000;
    juce::AudioBuffer<float> audio (2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, std::sin (0.01f * (float)i) * std::exp (-0.0001f * (float)(i % 24000)));
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& sample = p.trackSamples[0];
        sample.audio = std::move (audio);
        sample.sampleRate = 48000.0;
        sample.sampleGeneration = quav::nextSampleGeneration();
        ++sample.audioGeneration;
    }
    for (int s = 0; s < quav::kNumSteps; s += 3)
        p.pattern[(size_t)quav::stepIndex (0, s)].store (true);
    for (int j = 0; j < quav::kGrainsPerTrack; ++j)
    {
        p.grainDisplayPos[(size_t)j].store (j == 0 ? 0.0f : 0.1f * (float)j);
        p.grainDisplayWindow[(size_t)j].store (0.8f);
    }
    p.grainOn[0].store (true);
    p.grainMix[0].store (0.7f);
    p.setEvenSliceCount (0, 8);
    h.editor().selectTrack (0);
    h.editor().refreshWaveformOverview();
}
} // namespace

TEST (EditorPaintLayers, WarmRepaintsMatchTheFirstPaintOnEveryPage)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    loadPictures (p, h);
    for (const int skin : { kDark, kNostalgia })
        for (const int page : { (int)quav::pageSample, (int)quav::pageTexture, (int)quav::pageSlicer, (int)quav::pageEq,
                                (int)quav::pageMaster })
        {
            SCOPED_TRACE ("skin " + std::to_string (skin) + ", page " + std::to_string (page));
            e.lookAndFeel.skinIndex = skin;
            e.clickPageTab (page);
            const auto cold = paintedCold (e);
            EXPECT_EQ (differences (painted (e), cold, cold.getBounds()), "");
        }
}

TEST (EditorPaintLayers, PartialRepaintsMatchTheFullRepaint)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    loadPictures (p, h);
    e.lookAndFeel.skinIndex = kDark;
    // Clips straddling the edges of the live parts: the CPU meter, the pattern map, the
    // track strip, the page pictures (the grain cloud draws past its band's left edge) and
    // the sample box; and one inside a live part alone.
    const juce::Rectangle<int> clips[] = { { 560, 10, 30, 40 }, { 8, 236, 30, 30 },     { 1370, 380, 20, 80 },
                                           { 14, 548, 40, 40 }, { 1100, 530, 30, 120 }, { 600, 640, 100, 30 },
                                           { 400, 300, 80, 40 } };
    for (const int page : { (int)quav::pageTexture, (int)quav::pageSlicer, (int)quav::pageEq, (int)quav::pageMaster })
    {
        e.clickPageTab (page);
        const auto full = painted (e);
        for (const auto& clip : clips)
        {
            SCOPED_TRACE ("page " + std::to_string (page) + ", clip " + clip.toString().toStdString());
            // The clip's own edge pixels are left out and a level of rounding is allowed:
            // where a clip cuts an anti-aliased shape, the rasteriser covers the pixels
            // along the cut a little differently. A part or face left out differs by far more.
            EXPECT_EQ (differences (painted (e, 1.0f, clip), full, clip.reduced (1), 2), "");
        }
    }
}

TEST (EditorPaintLayers, SkinSizeAndScaleChangesRebuildTheCachedFace)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.lookAndFeel.skinIndex = kDark;
    const auto dark = painted (e);

    // Another skin with grain: the face and the grain's vignette take its colours.
    e.lookAndFeel.skinIndex = 3;
    const auto switched = painted (e);
    EXPECT_NE (differences (switched, dark, dark.getBounds()), "");
    EXPECT_EQ (differences (switched, paintedCold (e), dark.getBounds()), "");

    // A narrower panel: the face, its boxes and the grain are made for the new width.
    const auto width = e.getWidth();
    e.setSize (width - 120, e.getHeight());
    ASSERT_EQ (e.getWidth(), width - 120);
    const auto narrow = painted (e);
    EXPECT_EQ (differences (narrow, paintedCold (e), narrow.getBounds()), "");
    e.setSize (width, e.getHeight());

    // Twice the pixels: the face is cached at the physical size.
    painted (e);
    const auto doubled = painted (e, 2.0f);
    EXPECT_EQ (differences (doubled, paintedCold (e, 2.0f), doubled.getBounds()), "");
}

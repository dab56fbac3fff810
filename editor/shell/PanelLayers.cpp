#include "editor/PluginEditor.h"

#include "look/Skins.h"

#include <cstring>

// A full repaint of the panel: the cached face, the parts painted over it, and the grain
// laid over the live parts as if it were drawn over the whole panel last. The live parts
// are painted into a scratch copy of the face, the grain is laid over them there by
// GrainLayer (far cheaper than drawing a translucent picture over them) and the result is
// copied onto the panel; the rest of the panel gets the face and its parts straight away.

namespace
{
// Copies the pixels of `area` from one image to another of the same size and format.
void copyPixels (const juce::Image& from, juce::Image& to, juce::Rectangle<int> area)
{
    area = area.getIntersection (from.getBounds()).getIntersection (to.getBounds());
    if (area.isEmpty() || from.getFormat() != to.getFormat())
        return;
    const juce::Image::BitmapData source (from, area.getX(), area.getY(), area.getWidth(), area.getHeight());
    juce::Image::BitmapData target (to, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                                    juce::Image::BitmapData::writeOnly);
    const auto rowBytes = (size_t)area.getWidth() * (size_t)source.pixelStride;
    for (int y = 0; y < area.getHeight(); ++y)
        std::memcpy (target.getLinePointer (y), source.getLinePointer (y), rowBytes);
}
} // namespace

juce::AffineTransform QUAVAudioProcessorEditor::panelToCache() const
{
    return juce::AffineTransform::scale ((float)backgroundCache.getWidth() / (float)std::max (1, getWidth()),
                                         (float)backgroundCache.getHeight() / (float)std::max (1, getHeight()));
}

// The live parts (painted over the face every time) that the clip touches, when the skin
// lays grain over them. They do not overlap, and each holds all its painter draws (the
// page pictures and the EQ graph draw a little past their bands), so no painter has to
// run in both passes.
juce::RectangleList<int> QUAVAudioProcessorEditor::grainedAreas (const juce::Graphics& g) const
{
    juce::RectangleList<int> areas;
    if (! panelGrain.isValid() || ! panelScratch.isValid())
        return areas;
    const int w = getWidth();
    const bool master = currentPage == quav::pageMaster;
    const bool pagePicture = currentPage == quav::pageTexture || currentPage == quav::pageSlicer;
    const juce::Rectangle<int> eqGraph = master                        ? juce::Rectangle<int> (20, 470, w - 40, 166)
                                         : currentPage == quav::pageEq ? juce::Rectangle<int> (28, 540, 1080, 92).expanded (4)
                                                                       : juce::Rectangle<int>();
    for (const auto live : { juce::Rectangle<int> (572, 21, 92, 22), juce::Rectangle<int> (22, 420, w - 44, 22),
                             juce::Rectangle<int> (19, 244, w - 38, 146), juce::Rectangle<int> (19, 653, w - 38, 136),
                             pagePicture ? juce::Rectangle<int> (28, 552, 1080, 80).expanded (4) : juce::Rectangle<int>(), eqGraph })
        if (! live.isEmpty() && g.clipRegionIntersects (live))
            areas.addWithoutMerging (live);
    return areas;
}

void QUAVAudioProcessorEditor::paintGrainedParts (juce::Graphics& g, const juce::RectangleList<int>& areas)
{
    const auto toCache = panelToCache();
    const auto clip = g.getClipBounds();
    juce::RectangleList<int> painted;
    for (const auto& area : areas)
    {
        const auto visible = area.getIntersection (clip);
        if (visible.isEmpty())
            continue;
        painted.addWithoutMerging (visible);
        copyPixels (backgroundCache, panelScratch,
                    visible.toFloat().transformedBy (toCache).getSmallestIntegerContainer());
    }
    if (painted.isEmpty())
        return;
    {
        juce::Graphics scratch (panelScratch);
        scratch.addTransform (toCache);
        scratch.reduceClipRegion (painted);
        paintPanelParts (scratch);
    }
    for (const auto& area : painted)
        panelGrain.applyTo (panelScratch, area.toFloat().transformedBy (toCache).getSmallestIntegerContainer());

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (painted);
    g.setOpacity (1.0f);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (panelScratch, toCache.inverted());
}

void QUAVAudioProcessorEditor::paint (juce::Graphics& g)
{
    const float pixelScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    if (! backgroundCache.isValid() || cachedSkin != lookAndFeel.skinIndex || cachedPixelScale != pixelScale ||
        cachedPanelBounds != getLocalBounds())
        rebuildPanelCaches (pixelScale);

    const auto grained = grainedAreas (g);
    const juce::Graphics::ScopedSaveState saved (g);
    if (! grained.isEmpty())
    {
        paintGrainedParts (g, grained);
        for (const auto& area : grained)
            g.excludeClipRegion (area);
    }
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImageTransformed (backgroundCache, panelToCache().inverted());
    paintPanelParts (g);
}

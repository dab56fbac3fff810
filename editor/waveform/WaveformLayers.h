#pragma once

#include "editor/EditorRecords.h"
#include "editor/shell/PanelPalette.h"
#include "editor/waveform/WaveformView.h"

// The waveform's envelope as two cached pictures, made again only when the columns, the
// gain, the area, the colours or the pixel scale change: under the played part (glow, body
// and RMS band) and over it (outline and clip ticks). Stroking a 2048-column envelope costs
// far more than a frame may; blitting it does not. Message thread only.
namespace quav::painting
{
class WaveformLayers
{
public:
    // Makes the pictures for these columns unless they are the ones already made.
    void prepare (const WaveformOverview& overview, const WaveView& view, float gain, const PanelPalette& palette,
                  float pixelScale);

    void drawUnder (juce::Graphics& g) const { draw (g, under); }
    void drawOver (juce::Graphics& g) const { draw (g, over); }
    const juce::Path& envelope() const { return envelopePath; }

    // Forgets the pictures; the next prepare makes them again.
    void clear();

private:
    void draw (juce::Graphics& g, const juce::Image& image) const;

    juce::Image under, over;
    juce::Path envelopePath;
    juce::String key;
    juce::Point<float> origin;
    float scale = 1.0f;
};
} // namespace quav::painting

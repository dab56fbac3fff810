/*
 * Paints one frame from back to front: the band, a glow, the peak columns, the zone where grains
 * start with its centre line, the sounding grains and a caption. Horizontal places are fractions
 * from 0 to 1 that bandX turns into pixels. Each processor value is loaded on its own while
 * painting, so one frame may mix values from slightly different moments. With no track selected,
 * fixed defaults replace the track's values and no grains are drawn.
 */
#include "editor/shell/PanelPalette.h"
#include "editor/PluginEditor.h"

#include "look/Fonts.h"
#include "processor/PluginProcessor.h"

// The TEXTURE page's grain cloud: the selected track's peaks as columns, the zone where
// grains start (GRAIN POS and SPRAY inside the QUAV window) and the grains the render
// reports as sounding now.

using namespace quav::painting;

namespace
{
// kBandMid is kBandTop plus half of kBandHeight (568 + 31 = 599) and must move with them, since
// columns and grains are mirrored around it.
constexpr float kBandX = 28.0f, kBandWidth = 1080.0f, kBandTop = 568.0f, kBandHeight = 62.0f, kBandMid = 599.0f;
constexpr juce::uint32 kLime = 0xffc8db45, kGrain = 0xffe55c2b, kColumns = 0xff9e9c94;

float bandX (float position)
{
    return position < 0.0f ? kBandX : std::min (position, 1.0f) * kBandWidth + kBandX;
}
} // namespace

void QUAVAudioProcessorEditor::paintGrainCloud (juce::Graphics& g)
{
    const int t = selectedTrack;
    const bool hasTrack = trackSelected();
    // Index 0 only keeps the subscript valid without a track; the reads that use it are guarded by
    // hasTrack.
    const auto i = (size_t)(hasTrack ? t : 0);
    const auto control = [this] (juce::uint32 c) { return lookAndFeel.skinColour (juce::Colour (c), false); };
    const int skin = lookAndFeel.skinIndex;

    const juce::Colour band (0xff242522);
    g.setColour (isLightSkin (skin) ? band : lookAndFeel.skinColour (band, true));
    g.fillRect (juce::Rectangle<float> (kBandX, kBandTop, kBandWidth, kBandHeight));

    const bool grainOn = hasTrack && audioProcessor.grainOn[i].load();
    const float grainMix = hasTrack ? audioProcessor.grainMix[i].load() : 0.0f;
    // Zero while grains are off, whatever the stored mix, so the glow disappears and the columns
    // stay at their dimmest.
    const float mix = grainOn ? juce::jlimit (0.0f, 1.0f, grainMix) : 0.0f;
    const auto& peaks = waveformOverview.peaks;
    if (! peaks.empty())
    {
        const float n = (float)peaks.size();
        // Half a pixel is left as a gap between columns: 240 peaks give 4.5 - 0.5 = 4 pixels. The
        // floor of 1 keeps columns visible when there are many peaks.
        const float cw = std::max (1.0f, kBandWidth / n - 0.5f);
        if (mix > 0.05f)
        {
            g.setColour (control (kLime).withAlpha ((juce::uint8)juce::roundToInt (0.1f * mix * 255.0f)));
            for (size_t k = 0; k < peaks.size(); ++k)
            {
                // The added 0.04 gives even a silent column a glow of about one pixel above and
                // below the middle.
                const float hg = (std::min (peaks[k], 1.0f) * 1.25f + 0.04f) * 26.04f;
                g.fillRect (juce::Rectangle<float> ((float)k * kBandWidth / n + kBandX - 1.0f, kBandMid - hg, cw + 2.0f,
                                                    2.0f * hg));
            }
        }
        const auto columns =
            lookAndFeel.skinColour (juce::Colour (kColumns), true).interpolatedWith (juce::Colour (0xfff4f2e8), mix);
        // Opacity runs from 0.3 with no mix to 0.95 at full mix.
        g.setColour (columns.withAlpha ((juce::uint8)juce::roundToInt ((0.65f * mix + 0.3f) * 255.0f)));
        for (size_t k = 0; k < peaks.size(); ++k)
        {
            const float h = std::min (peaks[k], 1.0f) * 26.04f;
            g.fillRect (juce::Rectangle<float> ((float)k * kBandWidth / n + kBandX, kBandMid - h, cw, 2.0f * h));
        }
    }

    const bool live = grainOn && grainMix > 0.0001f;
    const float s = hasTrack ? audioProcessor.getQuavStart (t) : 0.0f;
    const float e = hasTrack ? audioProcessor.getQuavEnd (t) : 1.0f;
    const float r = e - s;
    const float position = hasTrack ? audioProcessor.grainPosition[i].load() : 0.0f;
    const float spray = hasTrack ? audioProcessor.grainSpray[i].load() : 0.0f;
    // The position is relative to the window, and spray is the zone's full width as a share of it.
    // For a window of 0.2 to 0.6, position 0.5 and spray 0.5, the centre is 0.4 and the zone runs
    // from 0.3 to 0.5.
    const float gc = position * r + s, half = r * spray / 2.0f;
    g.setColour (control (kLime).withAlpha ((juce::uint8) (live ? 0x2e : 0x14)));
    // Both edges are clamped before subtracting, so the width fits the band; the minimum of 2
    // keeps the zone visible at zero spray.
    g.fillRect (juce::Rectangle<float> (bandX (gc - half), kBandTop,
                                        std::max (2.0f, bandX (gc + half) - bandX (gc - half)), kBandHeight));
    g.setColour (control (kLime).withAlpha ((juce::uint8) (live ? 0xe6 : 0x59)));
    g.fillRect (juce::Rectangle<float> (gc < 0.0f ? 27.0f : bandX (gc) - 1.0f, kBandTop, 2.0f, kBandHeight));

    for (int j = 0; hasTrack && j < quav::kGrainsPerTrack; ++j)
    {
        // The display arrays hold all tracks in one row, kGrainsPerTrack entries per track.
        const auto k = (size_t)(t * quav::kGrainsPerTrack + j);
        const float pj = audioProcessor.grainDisplayPos[k].load();
        const float aj = audioProcessor.grainDisplayWindow[k].load();
        if (pj < 0.0f || aj <= 0.01f)
            continue;
        // A grain's height follows its window from a quarter of the band upward: 0.2 gives 0.4 *
        // 62 = 24.8 pixels.
        const float gh = (aj * 0.75f + 0.25f) * kBandHeight;
        const float alpha = (mix * 0.55f + 0.45f) * (aj * 0.65f + 0.35f);
        g.setColour (control (kGrain).withMultipliedAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
        g.fillRect (juce::Rectangle<float> (bandX (pj) - 2.0f, kBandMid - gh / 2.0f, 4.0f, gh));
    }

    g.setColour (lookAndFeel.skinColour (juce::Colour (kColumns), true));
    g.setFont (quav::panelFont (10.0f, true));
    g.drawText (live ? "GRAIN CLOUD  |  green = where grains start (POSITION + SPRAY)  |  orange = grains playing"
                     : "GRAIN IS OFF  |  press GRAIN and raise MIX to hear the cloud",
                juce::Rectangle<int> (36, 571, 1064, 56), juce::Justification::topLeft, true);
}

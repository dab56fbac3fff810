/*
 * Draws the mixer's background, columns, meters and captions from the component's members and the
 * processor's mute flags, changing none of them. paint goes through the columns, and paintColumn
 * draws one from back to front: panel, selection ring, header, then either the track's name, meter
 * and captions or, through paintMaster, the two output meters and the level text. The meter and
 * caption places come from the quav::mixer geometry functions.
 */
#include "panels/MixerLayout.h"
#include "panels/MixerMeters.h"
#include "panels/MixerTexts.h"
#include "panels/QuavMixer.h"
#include "processor/PluginProcessor.h"

// The mixer's face: the columns with their names and headers, the meters and the captions.
// The controls paint themselves through the look-and-feel.

namespace
{
constexpr juce::uint32 kFace = 0xff1a1917, kOutline = 0xffe55c2b, kMasterPanel = 0xff2a2926, kTrackPanel = 0xff21201e;
constexpr juce::uint32 kSelectedPanel = 0xff2e2d29, kSelected = 0xffc8db45, kHeader = 0xffb9b5a3, kName = 0xffe6e4dd;
constexpr juce::uint32 kMeterSlot = 0xff151513, kMeterHot = 0xffe55c2b, kMeterBar = 0xffc8db45, kPeakLine = 0xffefeee9;
constexpr juce::uint8 kOutlineAlpha = 0x8c, kNameAlpha = 0xcc, kMutedAlpha = 0x59, kPeakAlpha = 0xcc;

// The selected column's panel: the track panel colour a little toward white (JUCE's
// brighter by 0.1: each channel 255 - (255 - c) / 1.1, truncated).
juce::uint32 selectedPanel()
{
    return juce::Colour (kSelectedPanel).brighter (0.1f).getARGB();
}

void paintMeterBar (juce::Graphics& g, juce::Rectangle<int> area, float meter, float peak, juce::Colour hot,
                    juce::Colour bar, juce::Colour line, juce::Colour slot)
{
    g.setColour (slot);
    g.fillRect (area);
    const int h = area.getHeight();
    // A meter of 0.5 in an area 200 high gives 100 pixels, measured up from the bottom edge; the
    // limit keeps the bar inside its slot.
    const int barHeight = juce::jlimit (0, h, juce::roundToInt (meter * (float)h));
    // The whole bar changes colour, not just the part above the mark. On the scale of meterTarget
    // 0.9 lies at about +0.6 dB.
    g.setColour (meter > quav::mixer::kHotLevel ? hot : bar);
    g.fillRect (area.getX(), area.getBottom() - barHeight, area.getWidth(), barHeight);
    const int peakHeight = juce::jlimit (0, h, juce::roundToInt (peak * (float)h));
    // A peak of 0 draws no line, so a silent meter shows only its slot.
    if (peak > 0.0f)
    {
        g.setColour (line);
        g.fillRect (area.getX(), area.getBottom() - peakHeight, area.getWidth(), 1);
    }
}
} // namespace

void QuavMixer::paint (juce::Graphics& g)
{
    g.fillAll (colour (kFace));
    g.setColour (colour (kOutline).withAlpha (kOutlineAlpha));
    g.drawRect (getLocalBounds(), 1);
    // Without the callback -1 is used, which matches no column.
    const int selected = getSelectedTrack ? getSelectedTrack() : -1;
    for (int i = 0; i < quav::mixer::kColumns; ++i)
        paintColumn (g, i, selected);
}

void QuavMixer::paintColumn (juce::Graphics& g, int i, int selected) const
{
    using namespace quav::mixer;
    const int width = getWidth(), height = getHeight();
    const auto [x, w] = columnAt (i, width);
    const int h = columnHeight (height);
    const bool master = i == kMasterColumn;
    // The master is never shown as selected, even if the callback returns its index.
    const bool isSelected = ! master && i == selected;

    g.setColour (colour (master ? kMasterPanel : (isSelected ? selectedPanel() : kTrackPanel)));
    g.fillRoundedRectangle ((float)x, 6.0f, (float)w, (float)h, 3.0f);
    if (isSelected)
    {
        g.setColour (colour (kSelected));
        // The offset of 0.5 and the sizes less 1 put the middle of the stroke half a pixel inside
        // the panel's edge on all sides.
        g.drawRoundedRectangle ((float)x + 0.5f, 6.5f, (float)std::max (w - 1, 0), (float)std::max (h - 1, 0), 3.0f, 1.2f);
    }

    g.setFont (juce::Font (11.0f, juce::Font::bold));
    g.setColour (colour (master ? kOutline : (isSelected ? kSelected : kHeader)));
    g.drawText (master ? juce::String ("MASTER") : "T" + juce::String (i + 1), x, 6, w, 16, juce::Justification::centred, true);

    if (master)
    {
        paintMaster (g, x, w, h);
        return;
    }

    const auto name = getTrackName ? getTrackName (i) : juce::String();
    g.setFont (juce::Font (9.5f));
    g.setColour (colour (kName).withAlpha (kNameAlpha));
    // Starts right below the header's 16 pixels and takes what is left of the name band, 18 of 34
    // in a full-height column. Header and name together thus fill the band that trackAtPoint
    // accepts as a press.
    g.drawFittedText (name, x + 2, 22, std::max (w - 4, 0), std::max (std::min (h, 34) - 16, 0), juce::Justification::centred, 1,
                      0.7f);

    const auto& s = strips[(size_t)i];
    const bool muted = processor.mute[(size_t)i].load();
    auto bar = colour (kMeterBar), hot = colour (kMeterHot);
    // Muting dims the bar in both its colours; the level itself is still shown, and the slot and
    // the peak line keep their colours.
    if (muted)
    {
        bar = bar.withAlpha (kMutedAlpha);
        hot = hot.withAlpha (kMutedAlpha);
    }
    paintMeterBar (g, trackMeter (i, width, height), s.meter, s.peak, hot, bar, colour (kPeakLine).withAlpha (kPeakAlpha),
                   colour (kMeterSlot));

    const auto places = stripPlaces (i, width, height);
    g.setFont (juce::Font (9.0f));
    g.setColour (colour (kHeader));
    g.drawText ("ECHO", places.echoCaption, juce::Justification::centred, true);
    g.drawText ("SPACE", places.spaceCaption, juce::Justification::centred, true);
}

void QuavMixer::paintMaster (juce::Graphics& g, int x, int w, int h) const
{
    using namespace quav::mixer;
    // The order has to match the side argument of masterMeter, where 0 is the left of the two
    // bars.
    const float meters[] = { masterMeterL, masterMeterR }, peaks[] = { masterPeakL, masterPeakR };
    for (int side = 0; side < 2; ++side)
        paintMeterBar (g, masterMeter (side, getWidth(), getHeight()), meters[side], peaks[side], colour (kMeterHot),
                       colour (kMeterBar), colour (kPeakLine), colour (kMeterSlot));
    g.setFont (juce::Font (9.5f));
    g.setColour (colour (kHeader));
    // Sits 6 pixels into the lowest 126 of the panel: with h at 400 the text starts at 280. In a
    // panel shorter than 126 it starts at 6.
    g.drawText (levelText (masterLevel.getValue()), x, h - std::min (h, 126) + 6, w, std::min (h, 20), juce::Justification::centred,
                true);
}

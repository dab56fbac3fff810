/*
 * Draws the whole panel from its current state on every paint, at fixed vertical positions with
 * widths that follow the panel. Settings and the processor's tempo feed the upper texts, while the
 * pass's progress and the count of started stems feed the bar. The shown result decides the rest:
 * until it is ok, painting ends at the status line.
 */
#include "panels/ExportTexts.h"
#include "panels/QuavExportPanel.h"

// The export panel's picture: captions, the description, the live tempo, the progress bar,
// the status line and, once an export is done, the two drag rows.

namespace
{
constexpr juce::uint32 kBackground = 0xff1d1c1a, kCaption = 0xff9e9c94, kBarTrack = 0xff3e3d38, kGreen = 0xffc8db45,
                       kOrange = 0xffe55c2b, kStatus = 0xffe6e4dd;

// The fill is the ink colour at a low alpha, so box, outline and text share one hue: 0x26 is about
// 15 percent, 0x1f about 12.
struct DragRowLook
{
    juce::Colour ink;
    juce::uint8 fillAlpha;
    float lineWidth, fontHeight;
};

// A row the user drags files from: a tinted, outlined box across the panel with its text.
void drawDragRow (juce::Graphics& g, const DragRowLook& look, int y, int height, int panelWidth, const juce::String& text)
{
    const juce::Rectangle<float> row (20.0f, static_cast<float> (y), static_cast<float> (panelWidth - 40),
                                      static_cast<float> (height));
    g.setColour (look.ink.withAlpha (look.fillAlpha));
    g.fillRoundedRectangle (row, 3.0f);
    g.setColour (look.ink);
    g.drawRoundedRectangle (row, 3.0f, look.lineWidth);
    g.setFont (juce::Font (look.fontHeight, juce::Font::bold));
    // The text sits 10 pixels inside the box on both sides; the width stops at zero on a very
    // narrow panel.
    g.drawText (text, 30, y, std::max (0, panelWidth - 60), height, juce::Justification::centredLeft, true);
}
} // namespace

void QuavExportPanel::paint (juce::Graphics& g)
{
    const int w = getWidth();
    // The dialog's own background is not a skin colour, and neither is this.
    g.fillAll (juce::Colour (kBackground));

    g.setColour (colour (kCaption));
    g.setFont (juce::Font (9.5f, juce::Font::bold));
    g.drawText ("WHAT", 20, 22, 200, 14, juce::Justification::centredLeft, true);
    g.drawText ("FILES", 20, 74, 200, 14, juce::Justification::centredLeft, true);
    g.drawText ("FORMAT  (24-BIT WAV)", 20, 126, 200, 14, juce::Justification::centredLeft, true);

    g.setFont (juce::Font (10.0f));
    g.drawFittedText (quav::exporttexts::description (settings.stems, settings.stemsWithFx), 280, 92, w - 300, 26,
                      juce::Justification::centredLeft, 2);
    g.drawText (quav::exporttexts::bpm (processor.currentBpm.load()), 210, 144, 80, 26,
                juce::Justification::centredLeft, true);

    const float barWidth = static_cast<float> (w - 40);
    g.setColour (colour (kBarTrack));
    g.fillRect (20.0f, 186.0f, barWidth, 8.0f);
    float f = 1.0f;
    // Each render takes an equal share of the bar: with 2 stems started, the current pass half
    // done and 6 renders in total, (0.5 + 2) / 6 fills about 42 percent. The floor of 1 avoids
    // dividing by zero before a total is set.
    if (! shownResult.ok)
    {
        const float p = juce::jlimit (0.0f, 1.0f, progress.load());
        f = (p + static_cast<float> (stemsStarted)) / static_cast<float> (std::max (rendersTotal, 1));
    }
    f = juce::jlimit (0.0f, 1.0f, f);
    // Green needs both the finished flag and an ok result, so a failed or cancelled export stays
    // orange.
    g.setColour (colour (renderDone.load() && shownResult.ok ? kGreen : kOrange));
    g.fillRect (20.0f, 186.0f, std::max (0.0f, barWidth * f), 8.0f);

    g.setColour (colour (kStatus));
    g.setFont (juce::Font (10.0f, juce::Font::bold));
    g.drawText (statusText.isEmpty() ? juce::String (quav::exporttexts::kFolderHint) : statusText, 20, 200, w - 40, 18,
                juce::Justification::centredLeft, true);

    if (! shownResult.ok)
        return;

    drawDragRow (g, { colour (kGreen), 0x26, 1.5f, 12.0f }, 236, 40, w,
                 quav::exporttexts::dragMix (juce::File (shownResult.mixFile).getFileName()));

    // An export of the mix alone has no stems to offer, so the second row is left out.
    if (shownResult.stemFiles.isEmpty())
        return;
    drawDragRow (g, { colour (kOrange), 0x1f, 1.0f, 11.0f }, 282, 30, w,
                 quav::exporttexts::dragAll (shownResult.stemFiles.size()));
}

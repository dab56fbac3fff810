#include "editor/PluginEditor.h"

#include "editor/scenes/SceneStripGeometry.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The playing chip's progress bar moves on every tick while the song plays. Only the bar's
// own strip along the chip's foot is repainted, and only when the bar's end moved or
// moved to another chip (the strip the bar left is repainted once, to clear it).

using namespace quav::scenestrip;

namespace
{
constexpr int kBarTop = 883, kBarHeight = 3;
// The bar's end is drawn smoothed: a quarter pixel more already shows.
constexpr int kSubPixels = 4;

juce::Rectangle<int> barStrip (int slot) noexcept
{
    return { chipBounds (slot).getX(), kBarTop, kChipWidth, kBarHeight };
}
} // namespace

void QUAVAudioProcessorEditor::repaintSongProgress()
{
    const auto& p = audioProcessor;
    int slot = -1, width = -1;
    if (songRunning && p.songPlaying.load() && songKeysAnswer (getHeight()))
    {
        const int entry = p.songCurrentEntry.load();
        const int count = std::clamp (p.songEntryCount.load(), 0, quav::kNumSongEntries);
        const int shownSlot = entry - std::max (songScroll, 0);
        if (entry >= 0 && entry < count && shownSlot >= 0 && shownSlot < chipSlots (getWidth()))
        {
            slot = shownSlot;
            const float progress = p.songProgress.load();
            const float shown = std::clamp (std::isfinite (progress) ? progress : 0.0f, 0.0f, 1.0f);
            width = juce::roundToInt ((float)(kChipWidth * kSubPixels) * shown);
        }
    }
    if (slot == songProgressSlotDrawn && width == songProgressWidthDrawn)
        return;
    if (songProgressSlotDrawn >= 0 && songProgressSlotDrawn != slot)
        repaintPanelArea (barStrip (songProgressSlotDrawn));
    if (slot >= 0)
        repaintPanelArea (barStrip (slot));
    songProgressSlotDrawn = slot;
    songProgressWidthDrawn = width;
}

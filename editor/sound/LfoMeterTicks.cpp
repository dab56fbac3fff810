#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// The refresh step that keeps the MOD page's LFO output meters moving. Only a meter whose
// value moved by a visible amount since it was last drawn is repainted, and only while the
// page shows; other pages cost one comparison.

namespace
{
constexpr float kVisibleStep = 0.5f / 72.0f; // half a pixel of a meter's 72-pixel half
} // namespace

void QUAVAudioProcessorEditor::followLfoMeters()
{
    if (currentPage != quav::pageMod)
        return;
    for (int i = 0; i < quav::kLfosPerTrack; ++i)
    {
        const float o = trackSelected()
                            ? audioProcessor.lfoDisplay[(size_t)(selectedTrack * quav::kLfosPerTrack + i)].load()
                            : 0.0f;
        auto& drawn = lfoMetersDrawn[(size_t)i];
        if (std::abs (o - drawn) < kVisibleStep || (std::isnan (o) && std::isnan (drawn)))
            continue;
        drawn = o;
        repaintPanelArea ({ 290 * i + 27, 587, 144, 12 });
    }
}

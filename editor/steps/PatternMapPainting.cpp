#include "editor/shell/PanelPalette.h"
#include "editor/steps/PatternMapGeometry.h"
#include "editor/PluginEditor.h"

#include "look/Fonts.h"
#include "processor/PluginProcessor.h"

// The 64-step map in the pattern box: one thin cell per step of the selected track, dim
// past its length, accents capped, the playing step lit, a bar where the length ends and a
// frame round the sixteen steps the keys show. Reads the step atomics without a lock.

using namespace quav::painting;
namespace map = quav::patternmap;

namespace
{
constexpr juce::uint32 kStepOn = 0xffef5b2a;
constexpr juce::uint32 kPlaying = 0xffd9ff43;
} // namespace

void QUAVAudioProcessorEditor::paintPatternMap (juce::Graphics& g)
{
    const auto p = resolvePalette (lookAndFeel);
    const int w = getWidth();
    const int t = selectedTrack;
    const bool hasTrack = trackSelected();
    const int length = shownSequenceLength();
    const auto stepOn = lookAndFeel.skinColour (juce::Colour (kStepOn), true);
    const auto playing = lookAndFeel.skinColour (juce::Colour (kPlaying), false);

    g.setColour (p.text.withAlpha ((juce::uint8)0x2e));
    for (int k = 0; k < 4; ++k)
        g.fillRect (map::dividerX (k, w), 246, 2, 142);

    for (int s = 0; s < quav::kNumSteps; ++s)
    {
        const auto i = (size_t)quav::stepIndex (hasTrack ? t : 0, s);
        const bool on = hasTrack && audioProcessor.pattern[i].load();
        const bool inLength = s < length;
        const auto cell = map::cellAt (s, w);
        g.setColour (on ? stepOn.withAlpha ((juce::uint8) (inLength ? 0xeb : 0x46))
                        : p.text.withAlpha ((juce::uint8) (inLength ? 0x1a : 0x0a)));
        g.fillRect (cell.left, 253, cell.width, 34);
        if (s == playingStep)
        {
            g.setColour (playing);
            g.fillRect (cell.left - 1, 249, cell.width + 2, 42);
            g.setColour (playing.withAlpha ((juce::uint8)0x59));
            g.drawRect (cell.left - 3, 247, cell.width + 6, 46, 1);
        }
        if (hasTrack && audioProcessor.accents[i].load())
        {
            g.setColour (p.text);
            g.fillRect (cell.left, 253, cell.width, 3);
        }
    }

    g.setColour (p.accent);
    g.fillRoundedRectangle (map::lengthBarX (length, w) - 1.5f, 250.0f, 3.0f, 40.0f, 1.5f);

    const auto frame = map::focusFrame (stepPage, w);
    g.setColour (p.text.withAlpha ((juce::uint8)0xb8));
    g.drawRect (frame.left, 250, frame.width, 40, 2);

    g.setColour (p.muted);
    g.setFont (quav::panelFont (10.0f, true));
    g.drawText ("STEP", juce::Rectangle<int> (352, 304, 38, 24), juce::Justification::centredLeft, true);
}

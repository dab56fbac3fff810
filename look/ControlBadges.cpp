#include "look/QuavHardwareLookAndFeel.h"

#include "editor/shell/EditorClock.h"

// The small marks on a control: linked to MIDI (top left), waiting for MIDI learn (a ring
// that blinks while the editor repaints it), locked on the current step (top right, in the
// lock group's colour). Fixed colours: they must read the same on every skin.

namespace quav::look
{
namespace
{
constexpr juce::uint32 kBadgeEdge = 0xff0d0e10;
constexpr juce::uint32 kMidiLink = 0xff6fc3df;
constexpr juce::uint32 kLearnRing = 0xffe55c2b;
constexpr double kBlinkMs = 300.0;
// Property names made once: an Identifier made from text looks the text up in a shared pool.
const juce::Identifier kLearnArmedId ("quavLearnArmed");
const juce::Identifier kLockTickId ("quavLockTick");
const juce::Identifier kMidiLinkId ("quavMidiLink");
} // namespace

void drawControlBadges (juce::Graphics& g, const juce::Component& c, juce::Rectangle<float> b)
{
    const auto& props = c.getProperties();
    if (props[kMidiLinkId].toString().isNotEmpty())
    {
        g.setColour (juce::Colour (kBadgeEdge));
        g.fillRect (b.getX() - 1.0f, b.getY() - 1.0f, 8.0f, 8.0f);
        g.setColour (juce::Colour (kMidiLink));
        g.fillRect (b.getX(), b.getY(), 6.0f, 6.0f);
    }
    if ((bool)props.getWithDefault (kLearnArmedId, false) &&
        (static_cast<juce::int64> (editorNowMs() / kBlinkMs) % 2) == 0)
    {
        g.setColour (juce::Colour (kLearnRing));
        g.drawEllipse (b.getX() + 1.0f, b.getY() + 1.0f, std::max (b.getWidth() - 2.0f, 0.0f),
                       std::max (b.getHeight() - 2.0f, 0.0f), 2.0f);
    }
    const auto tick = (juce::uint32) (int)props.getWithDefault (kLockTickId, 0);
    if (tick != 0)
    {
        g.setColour (juce::Colour (kBadgeEdge));
        g.fillRect (b.getRight() - 7.0f, b.getY() - 1.0f, 8.0f, 8.0f);
        g.setColour (juce::Colour (tick));
        g.fillRect (b.getRight() - 6.0f, b.getY(), 6.0f, 6.0f);
    }
}
} // namespace quav::look

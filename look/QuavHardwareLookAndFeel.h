#pragma once

#include "look/KeyCapCache.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The instrument's look-and-feel: knob caps with value arcs, thin faders, pan bars, key
// caps (flat under NOSTALGIA), underlined tabs, pill toggles and the step keys' marks. It
// holds the skin in force; everything coloured asks skinColour for the colour of its design
// colour. The painters keep no state of their own: each paint reads the control, its
// component properties and skinIndex afresh; only finished pictures of key caps are kept,
// keyed on everything their pixels depend on. Message thread only.
class QuavHardwareLookAndFeel : public juce::LookAndFeel_V4
{
public:
    QuavHardwareLookAndFeel() = default;

    // The skin in force (0..13 built-in, 14 and up user skins). Only the editor's skin
    // switch writes it.
    int skinIndex = 0;

    // design: a colour of the DARK skin. onPanel: true for the panel face and text on it,
    // false for controls (keys, knobs, displays, menus).
    juce::Colour skinColour (juce::Colour design, bool onPanel) const;

    // The lookup bound to one surface, for side panels that colour themselves. The function
    // refers to this look-and-feel, which must outlive it.
    std::function<juce::Colour (juce::uint32)> colourLookup (bool onPanel) const;

    // The colour of a knob's value arc and a fader's fill: grey while disabled, a fixed dark
    // on the two light skins (ORIGINAL, NOSTALGIA), else the skinned orange.
    juce::Colour valueColour (const juce::Component& control) const;

    // Sliders (look/SliderPainters.cpp).
    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPosProportional,
                           float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;
    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    // Buttons (look/KeyCapPainter.cpp): tabs, toggles and key caps by the "quavRole" property.
    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour, bool highlighted,
                               bool down) override;
    void drawButtonText (juce::Graphics&, juce::TextButton&, bool highlighted, bool down) override;
    // The default caption font, made once per height (look/Fonts.cpp) instead of per paint.
    juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;

    // Tick boxes: the stock box and tick, the caption in a font small enough to fit beside
    // the box (look/TickBoxPainter.cpp).
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&, bool highlighted, bool down) override;

    // Labels as the stock look draws them, their text from cached pictures (look/LabelPainter.cpp).
    void drawLabel (juce::Graphics&, juce::Label&) override;

    // A key cap in the key colour, then the step marks when the button carries them
    // (look/StepKeyMarks.cpp).
    void drawStepKey (juce::Graphics&, juce::Button&, juce::Colour keyColour, bool highlighted, bool down);

    // Pictures of the raised key caps drawn so far (look/KeyCapPainter.cpp fills it).
    mutable quav::look::KeyCapCache keyCaps;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavHardwareLookAndFeel)
};

namespace quav::look
{
// The control's "quavRole" property as text; empty when absent.
juce::String getComponentRole (const juce::Component&);

// True while the component or any of its parents is disabled.
bool isDisabledInTree (const juce::Component&);

// The MIDI-link square, the blinking learn ring and the lock tick, drawn over a control in
// `bounds` from its properties. The ring reads the millisecond counter: it is on during even
// 300 ms periods, and changes only when the control is repainted.
void drawControlBadges (juce::Graphics&, const juce::Component&, juce::Rectangle<float> bounds);

// The depth of a key cap of the given height: its shadow drop and the corner of its shapes.
float keyDepth (float height) noexcept;

// Where a key cap's face lies after drawKeyCap: its top and its height, in key pixels.
struct KeyFace
{
    float top = 0.5f;
    float height = 0.0f;
};

// One key cap of width x height pixels in `colour`: three-dimensional, or flat (NOSTALGIA's
// style), pressed faces sinking in.
KeyFace drawKeyCap (juce::Graphics&, const QuavHardwareLookAndFeel&, juce::Colour colour, float width, float height,
                    bool highlighted, bool down, bool flat);

// An alpha 0..1 as a byte: 0 at or below 0, 255 at or above 1, else rounded.
inline juce::uint8 alphaByte (double alpha) noexcept
{
    return alpha <= 0.0 ? 0 : (alpha >= 1.0 ? 255 : (juce::uint8)juce::roundToInt (alpha * 255.0));
}

// WCAG contrast of two opaque colours (1 .. 21).
double contrastRatio (juce::Colour a, juce::Colour b) noexcept;

// The text colour for a value box: `text` when it reads on `background` at 4.5:1 or more,
// else whichever of the fixed light and dark text colours contrasts more (light on a tie).
juce::Colour readableTextColour (juce::Colour text, juce::Colour background) noexcept;
} // namespace quav::look

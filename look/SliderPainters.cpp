#include "look/QuavHardwareLookAndFeel.h"

#include "look/Fonts.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>

// Knobs, faders, bars and the value text box. Knobs sit at the top of their area so that a
// caption or value box fits below; a range across zero fills from the middle.

namespace
{
constexpr juce::uint32 kGroove = 0xff4a4943;        // panel scale
// Property names made once: an Identifier made from text looks the text up in a shared pool.
const juce::Identifier kPanId ("quavPan");
constexpr juce::uint32 kThumb = 0xffefeee9;         // panel scale
constexpr juce::uint32 kBoxBackground = 0xff151513; // panel scale
constexpr juce::uint32 kBoxText = 0xffe6e4dd;
constexpr juce::uint32 kCapTop = 0xff242320;
constexpr juce::uint32 kCapBottom = 0xff131211;
constexpr juce::uint32 kRim = 0xff2c2b27;
constexpr juce::uint32 kPointer = 0xffe6e4dd;
constexpr float kBigKnobDiameter = 56.0f;
constexpr float kArcMinimumSpan = 0.01f;

bool rangeSpansZero (const juce::Slider& s)
{
    return s.getMinimum() < 0.0 && s.getMaximum() > 0.0;
}

// A knob's arcs as the outlines Graphics::strokePath fills, kept by everything they are made
// from: stroking an arc costs more than filling it, and a panel's knobs share a few sizes
// and stand still between moves. Filling a kept outline gives strokePath's very pixels.
// Past the bound the outlines left are mostly of values gone, so the cache starts again.
struct ArcKey
{
    std::array<float, 7> values {}; // centre, radius, from, to, thickness, pixel scale

    bool operator== (const ArcKey&) const = default;
};

struct ArcKeyHash
{
    size_t operator() (const ArcKey& k) const noexcept
    {
        std::uint64_t h = 0xcbf29ce484222325ull;
        for (const float v : k.values)
            h = (h ^ std::bit_cast<std::uint32_t> (v)) * 0x100000001b3ull;
        return (size_t)h;
    }
};

constexpr size_t kMaxArcOutlines = 512;

const juce::Path& arcOutline (const ArcKey& key)
{
    static std::unordered_map<ArcKey, juce::Path, ArcKeyHash> outlines;
    if (auto found = outlines.find (key); found != outlines.end())
        return found->second;
    if (outlines.size() >= kMaxArcOutlines)
        outlines.clear();
    const auto& [cx, cy, radius, from, to, thickness, scale] = key.values;
    juce::Path arc, outline;
    arc.addCentredArc (cx, cy, radius, radius, 0.0f, from, to, true);
    juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)
        .createStrokedPath (outline, arc, {}, scale);
    return outlines.emplace (key, std::move (outline)).first->second;
}

void strokeArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    const ArcKey key { { cx, cy, radius, from, to, thickness, g.getInternalContext().getPhysicalPixelScaleFactor() } };
    g.fillPath (arcOutline (key));
}

constexpr juce::uint8 kValueTintAlpha = 0x48;

void drawBar (juce::Graphics& g, float x, float y, float w, float h, float sliderPos, juce::Slider& s)
{
    g.setColour (s.findColour (juce::Slider::backgroundColourId));
    g.fillRect (x, y, w, h);

    const bool bipolar = rangeSpansZero (s);
    const float cx = x + w / 2.0f;
    const float left = bipolar ? std::min (sliderPos, cx) : std::min (sliderPos, x);
    const float width = bipolar ? std::abs (sliderPos - cx) : std::max (sliderPos - x, 0.0f);
    auto track = s.findColour (juce::Slider::trackColourId);
    // A bar that prints its value over itself keeps the value readable: a bright fill (lime
    // under light text) becomes a faint tint with a solid line along its foot.
    const bool printsValue = s.getTextBoxPosition() != juce::Slider::NoTextBox;
    if (printsValue && track.getAlpha() > kValueTintAlpha)
    {
        g.setColour (track.withAlpha (kValueTintAlpha));
        g.fillRect (left, y, width, h);
        g.setColour (track);
        g.fillRect (left, y + h - std::min (3.0f, h / 4.0f), width, std::min (3.0f, h / 4.0f));
    }
    else
    {
        g.setColour (track);
        g.fillRect (left, y, width, h);
    }

    const auto outline = s.findColour (juce::Slider::textBoxOutlineColourId);
    if (bipolar)
    {
        g.setColour (outline.contrasting (0.6f));
        g.fillRect (cx - 0.5f, y, 1.0f, h);
    }
    if (bipolar && s.getProperties().contains (kPanId))
    {
        g.setColour (s.findColour (juce::Slider::backgroundColourId).contrasting (0.55f));
        g.setFont (quav::panelFont (std::min (h, 8.0f), true));
        g.drawText ("L", juce::Rectangle<float> (x + 1.0f, y, 8.0f, h), juce::Justification::centred, false);
        g.drawText ("R", juce::Rectangle<float> (x + w - 9.0f, y, 9.0f, h), juce::Justification::centred, false);
        const float t = sliderPos - 1.0f < x ? x : std::min (sliderPos - 1.0f, x + w - 2.0f);
        g.setColour (s.findColour (juce::Slider::thumbColourId));
        g.fillRect (t, y, 2.0f, h);
    }
    g.setColour (outline);
    g.drawRect (juce::Rectangle<float> (x, y, w, h), 1.0f);
}
} // namespace

void QuavHardwareLookAndFeel::drawRotarySlider (juce::Graphics& g, int x, int y, int width, int height,
                                                float sliderPosProportional, float rotaryStartAngle,
                                                float rotaryEndAngle, juce::Slider& slider)
{
    const float r0 = std::max (0.29f * (float)std::min (width, height), 8.0f);
    const float radius = r0 + 6.0f;
    const bool big = 2.0f * radius > kBigKnobDiameter;
    const float cx = (float)x + 0.5f * (float)width;
    const float cy = (float)y + r0 + 4.0f;

    const float angle = rotaryStartAngle + sliderPosProportional * (rotaryEndAngle - rotaryStartAngle);
    const float origin = rangeSpansZero (slider) ? (rotaryStartAngle + rotaryEndAngle) / 2.0f : rotaryStartAngle;
    const float thickness = big ? 3.0f : 2.0f;
    const float arcRadius = radius - 1.5f;

    g.setColour (skinColour (juce::Colour (kGroove), true));
    strokeArc (g, cx, cy, arcRadius, rotaryStartAngle, rotaryEndAngle, thickness);
    if (std::abs (angle - origin) > kArcMinimumSpan)
    {
        g.setColour (valueColour (slider));
        strokeArc (g, cx, cy, arcRadius, std::min (angle, origin), std::max (angle, origin), thickness);
    }

    const float rc = radius - thickness - 4.0f;
    const float dc = 2.0f * rc;
    const bool hovered = slider.isMouseOverOrDragging (false);
    const auto top = skinColour (juce::Colour (kCapTop), false).brighter (hovered ? 0.18f : 0.1f);
    const auto bottom = skinColour (juce::Colour (kCapBottom), false);
    g.setGradientFill (juce::ColourGradient (top, cx, cy - rc, bottom, cx, cy + rc, false));
    g.fillEllipse (cx - rc, cy - rc, dc, dc);

    g.setColour (skinColour (juce::Colour (kRim), false).brighter (0.15f));
    const float rimSide = std::max (dc - 1.0f, 0.0f);
    g.drawEllipse (cx - rc + 0.5f, cy - rc + 0.5f, rimSide, rimSide, 1.0f);

    const float sinA = std::sin (angle), cosA = std::cos (angle);
    const auto pointer = skinColour (juce::Colour (kPointer), false)
                             .withAlpha ((juce::uint8) (quav::look::isDisabledInTree (slider) ? 0x66 : 0xf2));
    g.setColour (pointer);
    g.drawLine (cx + sinA * 0.35f * rc, cy - cosA * 0.35f * rc, cx + sinA * 0.85f * rc, cy - cosA * 0.85f * rc,
                big ? 2.5f : 1.8f);

    quav::look::drawControlBadges (g, slider, juce::Rectangle<int> (x, y, width, height).toFloat());
}

void QuavHardwareLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                                float minSliderPos, float maxSliderPos, juce::Slider::SliderStyle style,
                                                juce::Slider& slider)
{
    const auto fx = (float)x, fy = (float)y, fw = (float)width, fh = (float)height;
    if (style == juce::Slider::LinearBar || style == juce::Slider::LinearBarVertical)
    {
        drawBar (g, fx, fy, fw, fh, sliderPos, slider);
    }
    else if (style == juce::Slider::LinearHorizontal)
    {
        const float cy = fy + fh / 2.0f;
        g.setColour (skinColour (juce::Colour (kGroove), true));
        g.fillRoundedRectangle (fx, cy - 1.5f, fw, 3.0f, 1.5f);
        // Only the minimum decides: a fader down to a negative value is centred.
        const float ox = slider.getMinimum() < 0.0 ? fx + fw / 2.0f : fx;
        g.setColour (valueColour (slider));
        g.fillRoundedRectangle (std::min (sliderPos, ox), cy - 1.5f, std::abs (sliderPos - ox), 3.0f, 1.5f);
        g.setColour (skinColour (juce::Colour (kThumb), true));
        g.fillEllipse (sliderPos - 4.5f, cy - 4.5f, 9.0f, 9.0f);
    }
    else
    {
        juce::LookAndFeel_V4::drawLinearSlider (g, x, y, width, height, sliderPos, minSliderPos, maxSliderPos, style,
                                                slider);
    }
    quav::look::drawControlBadges (g, slider, juce::Rectangle<float> (fx, fy, fw, fh));
}

juce::Label* QuavHardwareLookAndFeel::createSliderTextBox (juce::Slider& slider)
{
    auto* label = juce::LookAndFeel_V4::createSliderTextBox (slider);
    // Bars print their value on the bar itself; the step and multi-value styles keep the base box.
    using S = juce::Slider;
    const auto style = slider.getSliderStyle();
    const bool boxed = style == S::LinearHorizontal || style == S::LinearVertical || style == S::Rotary ||
                       style == S::RotaryHorizontalDrag || style == S::RotaryVerticalDrag ||
                       style == S::RotaryHorizontalVerticalDrag;
    if (style == S::LinearBar || style == S::LinearBarVertical)
    {
        // The value is printed on the bar: its colour must read on the bar's own background
        // (a light skin's pale bar took the same pale text). Made again on every colour change.
        const auto text = quav::look::readableTextColour (slider.findColour (S::textBoxTextColourId),
                                                          slider.findColour (S::backgroundColourId).withAlpha (1.0f));
        label->setColour (juce::Label::textColourId, text);
        label->setColour (juce::Label::textWhenEditingColourId, text);
    }
    if (! boxed)
        return label;
    const auto background = skinColour (juce::Colour (kBoxBackground), true);
    const auto text = quav::look::readableTextColour (skinColour (juce::Colour (kBoxText), false), background);
    label->setColour (juce::Label::backgroundColourId, background);
    label->setColour (juce::Label::outlineColourId, background.brighter (0.25f));
    label->setColour (juce::Label::textColourId, text);
    label->setColour (juce::Label::textWhenEditingColourId, text);
    return label;
}

namespace quav::look
{
namespace
{
constexpr juce::uint32 kLightText = 0xfff2f1ec;
constexpr juce::uint32 kDarkText = 0xff141412;
constexpr double kReadableContrast = 4.5;

double linearChannel (juce::uint8 value) noexcept
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

double luminance (juce::Colour c) noexcept
{
    return 0.2126 * linearChannel (c.getRed()) + 0.7152 * linearChannel (c.getGreen()) +
           0.0722 * linearChannel (c.getBlue());
}
} // namespace

double contrastRatio (juce::Colour a, juce::Colour b) noexcept
{
    const double la = luminance (a), lb = luminance (b);
    return (std::max (la, lb) + 0.05) / (std::min (la, lb) + 0.05);
}

juce::Colour readableTextColour (juce::Colour text, juce::Colour background) noexcept
{
    if (contrastRatio (text, background) >= kReadableContrast)
        return text;
    const juce::Colour light (kLightText), dark (kDarkText);
    return contrastRatio (dark, background) > contrastRatio (light, background) ? dark : light;
}
} // namespace quav::look

#include "editor/shell/PaintCaches.h"
#include "editor/PluginEditor.h"

#include "look/Fonts.h"
#include "look/TextPictures.h"
#include "processor/PluginProcessor.h"
#include "processor/dsp/EqDesigner.h"

#include <algorithm>
#include <cmath>

// The EQ graph of the EQ and MASTER pages: a logarithmic frequency grid, the live spectrum,
// the EQ's response as the knobs stand (designed here with the sound engine's own designer,
// so the curve shows what the knobs will do before the processor has applied them) and the
// six band dots. The grid is kept as a picture with the face and the curve's shapes while
// the knobs stand still; the spectrum and the dots are drawn on every paint of the area.

namespace
{
constexpr juce::uint32 kGraphBack = 0xff1c1d1b, kGridLine = 0xff3a3b37, kZeroLine = 0xff676865, kGridText = 0xff9e9c94;
constexpr juce::uint32 kSpectrum = 0xffc8db45, kCurve = 0xffe55c2b, kDot = 0xffc8db45;
constexpr double kLowestHz = 20.0, kHighestHz = 20000.0, kMinimumRate = 8000.0;
constexpr float kDbPerScale = 15.0f, kCurveLimitDb = 16.0f, kSpectrumRangeDb = 90.0f;
constexpr int kGridFrequencies[] = { 50, 100, 200, 500, 1000, 2000, 5000, 10000 };

struct GraphArea
{
    float x0, top, w, height;
    juce::Rectangle<int> caption;

    float bottom() const { return top + height; }
    float centre() const { return top + height / 2.0f; }
    float scale() const { return height / 2.0f - 6.0f; } // pixels per 15 dB
    // Frequencies outside the audible span (a knob at 0 with no track) sit at the graph's
    // edges instead of sending the drawing to minus infinity.
    float x (double hertz) const
    {
        const double f = std::clamp (hertz, kLowestHz, kHighestHz);
        return x0 + (float)(std::log (f / kLowestHz) / std::log (kHighestHz / kLowestHz)) * w;
    }
};

const GraphArea kOnEqPage { 28.0f, 540.0f, 1080.0f, 92.0f, { 36, 543, 1064, 86 } };
const GraphArea kOnMasterPage { 600.0f, 558.0f, 508.0f, 76.0f, { 608, 561, 492, 70 } };

struct BandDot
{
    const char* label;
    int frequencyKnob, gainKnob, slopeKnob; // -1: none
};

constexpr BandDot kDots[] = { { "LC", 14, -1, 15 }, { "L", 0, 1, -1 }, { "LM", 2, 3, -1 },
                              { "HM", 4, 5, -1 },   { "H", 6, 7, -1 }, { "HC", 16, -1, 17 } };

// The background, the frequency lines with their captions and the level lines.
void paintGrid (juce::Graphics& g, const GraphArea& a)
{
    const float cy = a.centre(), s = a.scale();
    g.setColour (juce::Colour (kGraphBack));
    g.fillRect (a.x0, a.top, a.w, a.height);
    for (const int f : kGridFrequencies)
    {
        const float x = a.x (f);
        g.setColour (juce::Colour (kGridLine));
        g.fillRect (x, a.top, 1.0f, a.height);
        quav::look::drawText (g, f < 1000 ? juce::String (f) : juce::String (f / 1000) + "k", quav::panelFont (9.5f),
                              juce::Colour (kGridText),
                              juce::Rectangle<int> ((int)x + 3, (int)a.bottom() - 12, 30, 10).toFloat(),
                              juce::Justification::left, false);
    }
    g.setColour (juce::Colour (kGridLine));
    g.fillRect (a.x0, cy + 0.8f * s, a.w, 1.0f);
    g.fillRect (a.x0, cy - 0.8f * s, a.w, 1.0f);
    g.setColour (juce::Colour (kZeroLine));
    g.fillRect (a.x0, cy, a.w, 1.0f);
}

// The response of these knob values as a filled area and two strokes, made again only when
// the values, the rate, the graph or the pixel scale changed.
const quav::painting::EqCurveShapes& curveShapes (quav::painting::EqCurveShapes& shapes, const GraphArea& a,
                                                  const std::array<float, quav::kEqValues>& values, double rate,
                                                  float pixelScale)
{
    const std::array<float, 6> place { a.x0, a.top, a.w, a.height, (float)rate, pixelScale };
    if (shapes.made && shapes.values == values && shapes.place == place)
        return shapes;
    shapes.made = true;
    shapes.values = values;
    shapes.place = place;

    std::array<float, quav::kEqCurvePoints> magnitudes {};
    quav::computeEqCurve (quav::eqParamsFromValues (values), rate, magnitudes);
    const float cy = a.centre(), s = a.scale();
    juce::Path curve;
    auto& fill = shapes.fill;
    fill.clear();
    curve.preallocateSpace (3 * quav::kEqCurvePoints + 3);
    fill.preallocateSpace (3 * quav::kEqCurvePoints + 9);
    fill.startNewSubPath (a.x (kLowestHz), cy);
    for (int l = 0; l < quav::kEqCurvePoints; ++l)
    {
        const float db = 20.0f * std::log10 (std::max (magnitudes[(size_t)l], 1.0e-6f));
        const juce::Point<float> point (a.x (quav::eqCurveFrequency (l)),
                                        cy - juce::jlimit (-kCurveLimitDb, kCurveLimitDb, db) / kDbPerScale * s);
        if (l == 0)
            curve.startNewSubPath (point);
        else
            curve.lineTo (point);
        fill.lineTo (point);
    }
    fill.lineTo (a.x0 + a.w, cy);
    fill.closeSubPath();
    // As Graphics::strokePath makes them, at the context's pixel scale.
    const auto outline = [&] (float width, juce::Path& into)
    {
        into.clear();
        juce::PathStrokeType (width, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
            .createStrokedPath (into, curve, {}, pixelScale);
    };
    outline (5.0f, shapes.wideStroke);
    outline (2.0f, shapes.narrowStroke);
    return shapes;
}
} // namespace

void QUAVAudioProcessorEditor::paintEqGraph (juce::Graphics& g)
{
    const bool onMaster = currentPage == quav::pageMaster;
    const auto& a = onMaster ? kOnMasterPage : kOnEqPage;
    const auto control = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    const float cy = a.centre(), s = a.scale();
    auto& caches = quav::painting::paintCaches();

    // The grid fills the graph and lies still: one picture, made again only with the face.
    const juce::Rectangle<int> graph ((int)a.x0, (int)a.top, (int)a.w, (int)a.height);
    if (! caches.eqGrid.draw (g, backgroundCache, getLocalBounds(), graph, { 1, onMaster ? 1 : 0 },
                              [&a] (juce::Graphics& pg) { paintGrid (pg, a); }))
        paintGrid (g, a);

    // The spectrum reads -90 dB at the bottom and 0 dB at the top, whatever the EQ scale.
    juce::Path spectrum;
    spectrum.preallocateSpace (3 * ((int)spectrumLevels.size() + 3));
    spectrum.startNewSubPath (a.x0, a.bottom());
    const auto lastBand = (float)(spectrumLevels.size() - 1);
    for (size_t j = 0; j < spectrumLevels.size(); ++j)
    {
        const float level = juce::jlimit (0.0f, 1.0f, (spectrumLevels[j] + kSpectrumRangeDb) / kSpectrumRangeDb);
        spectrum.lineTo (a.x0 + (float)j * a.w / lastBand, a.bottom() - level * a.height);
    }
    spectrum.lineTo (a.x0 + a.w, a.bottom());
    spectrum.closeSubPath();
    g.setColour (control (kSpectrum).withAlpha ((juce::uint8)0x29));
    g.fillPath (spectrum);

    std::array<float, quav::kEqValues> values {};
    for (int k = 0; k < quav::kEqValues; ++k)
        values[(size_t)k] = (float)shownEqKnob (k).getValue();
    const auto& shapes =
        curveShapes (caches.eqCurve, a, values, std::max (audioProcessor.sampleRate.load(), kMinimumRate),
                     g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto curveColour = control (kCurve);
    g.setColour (curveColour.withAlpha ((juce::uint8)0x1a));
    g.fillPath (shapes.fill);
    g.setColour (curveColour.withAlpha ((juce::uint8)0x40));
    g.fillPath (shapes.wideStroke);
    g.setColour (curveColour);
    g.fillPath (shapes.narrowStroke);

    const auto dotColour = control (kDot);
    for (int m = 0; m < (int)std::size (kDots); ++m)
    {
        const auto& dot = kDots[m];
        const float x = a.x (values[(size_t)dot.frequencyKnob]);
        const float gain = dot.gainKnob >= 0 ? values[(size_t)dot.gainKnob] : 0.0f;
        const float y = cy - gain / kDbPerScale * s;
        const bool selected = m == eqSelectedBand;
        const float r = selected ? 8.0f : 6.5f;
        if (selected)
        {
            g.setColour (juce::Colours::white.withAlpha ((juce::uint8)0xe6));
            g.drawEllipse (x - 11.0f, y - 11.0f, 22.0f, 22.0f, 1.5f);
        }
        const bool active = dot.slopeKnob < 0 || juce::roundToInt (values[(size_t)dot.slopeKnob]) > 0;
        g.setColour (m == eqDragBand ? juce::Colours::white
                     : active        ? dotColour
                                     : dotColour.withAlpha ((juce::uint8)0x59));
        const juce::Rectangle<float> box (x - r, y - r, 2.0f * r, 2.0f * r);
        g.fillEllipse (box);
        quav::look::drawText (g, dot.label, quav::panelFont (9.0f, true), juce::Colour (kGraphBack), box,
                              juce::Justification::centred, false);
    }

    const juce::String scope =
        eqShowsMaster ? juce::String ("MASTER EQ") : "TRACK " + juce::String (selectedTrack + 1) + " EQ";
    // The MASTER page's graph is half as wide as the EQ page's: there the line is set a
    // little narrower rather than losing its last gesture to an ellipsis.
    quav::look::drawFittedText (g,
                                scope + "  |  click a dot to select  |  drag = frequency / gain  |  mouse wheel = Q "
                                        "(cuts: slope)  |  double-click = reset",
                                quav::panelFont (10.0f, true), juce::Colour (kGridText),
                                a.caption, juce::Justification::topLeft, 1, 0.8f);
}

// Guards what the EQ and MASTER pages put on screen: the analyser fed by the refresh ticks
// (a full-scale sine reading 0 dB, rise and fall rates, no feed on other pages), the EQ
// graph's curve, its limit and its dots, the MASTER page's meters, hot segment, CEILING lamp
// and echo labels, and the effect controls following their state, shown, enabled and dimmed
// as the pages and slots say. Pixels are read from the window's painted image.
#include "editor/sound/OutputReadout.h"
#include "editor/refresh/SpectrumBands.h"
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
constexpr float kEqGraphCentre = 540.0f + 46.0f, kEqGraphScale = 40.0f;

int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

juce::Image paintWindow (EditorHarness& h)
{
    h.editor().repaint();
    h.pump (20);
    return h.windowImage();
}

int eqPageX (double hertz)
{
    return juce::roundToInt (28.0 + std::log (hertz / 20.0) / std::log (1000.0) * 1080.0);
}

// A full-scale sine of `bin` cycles per 2048 samples in the whole analyser ring, written as
// the render leaves it at write position 4096.
void feedSine (QUAVAudioProcessor& p, int bin)
{
    for (int n = 0; n < kAnalyserRingSize; ++n)
        p.analyserRing[(size_t)n].store ((float)std::sin (2.0 * juce::MathConstants<double>::pi * bin * n / 2048.0));
    p.analyserWrite.store (kAnalyserRingSize);
}

int bandAtBin (int bin)
{
    for (int band = 0; band < spectrum::kBands; ++band)
        if (spectrum::bandBin (band, 44100.0) == bin)
            return band;
    return -1;
}
} // namespace

TEST (EditorEqDisplay, TheTicksFeedTheAnalyserOnTheEqPagesOnly)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const int band = bandAtBin (93);
    ASSERT_GE (band, 0);
    feedSine (p, 93);

    h.click (e.pageTab (pageEq));
    e.refreshEqPage();
    EXPECT_EQ (e.spectrumLevels[(size_t)band], -100.0f);
    h.tick();
    EXPECT_NEAR (e.spectrumLevels[(size_t)band], -40.0f, 0.2f) << "60 % of the way up in one tick";
    h.tick (40);
    EXPECT_NEAR (e.spectrumLevels[(size_t)band], 0.0f, 0.3f) << "a full-scale sine at a bin centre";
    EXPECT_LT (e.spectrumLevels[180], -60.0f); // about 10 kHz

    // Silence falls 15 % of the remaining way per tick.
    for (auto& sample : p.analyserRing)
        sample.store (0.0f);
    const float before = e.spectrumLevels[(size_t)band];
    h.tick();
    EXPECT_NEAR (e.spectrumLevels[(size_t)band], before + (-100.0f - before) * 0.15f, 0.05f);

    // Another page: no FFT runs and the bands keep their levels.
    h.click (e.pageTab (pageSample));
    feedSine (p, 93);
    const auto kept = e.spectrumLevels;
    h.tick (5);
    EXPECT_TRUE (e.spectrumLevels == kept);

    // The MASTER page feeds them again.
    h.click (e.pageTab (pageMaster));
    h.tick (40);
    EXPECT_NEAR (e.spectrumLevels[(size_t)band], 0.0f, 0.3f);
}

TEST (EditorEqDisplay, TheGraphDrawsTheSpectrumCurveLimitAndDots)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto curve = e.lookAndFeel.skinColour (juce::Colour (0xffe55c2b), false);
    const auto lime = e.lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    const juce::Colour back (0xff1c1d1b);
    const int cy = (int)kEqGraphCentre;
    h.click (e.pageTab (pageEq));

    // Flat: the curve lies on the 0 dB line; the dimmed cut dot is darker than an active one.
    auto image = paintWindow (h);
    EXPECT_LT (channelDistance (image.getPixelAt (eqPageX (15000.0), cy), curve), 40);
    EXPECT_LT (channelDistance (image.getPixelAt (eqPageX (15000.0), cy - 12), back), 12);
    const auto activeDot = image.getPixelAt (eqPageX (2500.0), cy + 5);
    const auto dimDot = image.getPixelAt (eqPageX (30.0), cy + 5);
    EXPECT_LT (channelDistance (activeDot, lime), 30);
    EXPECT_GT (channelDistance (dimDot, lime), 60);

    // +15 dB on LOW puts its dot at the top of the scale; a steep low cut is drawn at the
    // -16 dB limit and never below it.
    p.setTrackParam (0, tpEqLowGain, 15.0f);
    p.setTrackParam (0, tpEqLowCut, 200.0f);
    p.setTrackParam (0, tpEqLcutSlope, 3.0f);
    e.refreshEqPage();
    image = paintWindow (h);
    EXPECT_LT (channelDistance (image.getPixelAt (eqPageX (100.0), (int)(kEqGraphCentre - kEqGraphScale) + 6), lime),
               45);
    const int limitY = (int)(kEqGraphCentre + 16.0f / 15.0f * kEqGraphScale); // the row the 2 px line covers whole
    const int x = eqPageX (25.0);
    const auto graphBack = image.getPixelAt (x, 600);
    const auto distance = [&image] (int px, int py, juce::Colour c)
    { return channelDistance (image.getPixelAt (px, py), c); };
    EXPECT_LT (distance (x, limitY, curve), distance (x, limitY, graphBack));
    EXPECT_GT (distance (x, limitY, graphBack), 60);
    for (int y = limitY + 4; y < 632; ++y)
        EXPECT_LT (distance (x, y, graphBack), 25) << "below the limit at y " << y;

    // The spectrum of a sine fills its column up to the top of the graph.
    const int band = bandAtBin (93);
    feedSine (p, 93);
    const auto emptyColumn = image.getPixelAt (28 + juce::roundToInt (band * 1080.0 / 199.0), 600);
    h.tick (40);
    image = paintWindow (h);
    const auto fedColumn = image.getPixelAt (28 + juce::roundToInt (band * 1080.0 / 199.0), 600);
    EXPECT_GT (channelDistance (fedColumn, emptyColumn), 8);
    EXPECT_GT (fedColumn.getGreen(), emptyColumn.getGreen());
}

TEST (EditorEqDisplay, MasterMetersLampAndEchoLabels)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto control = [&e] (juce::uint32 c) { return e.lookAndFeel.skinColour (juce::Colour (c), false); };
    const int x0 = 1400 - 254;
    h.click (e.pageTab (pageMaster));

    const auto db = [] (float d) { return std::pow (10.0f, d / 20.0f); };
    e.outputMeter = { db (-6.0f), db (-3.0f), 0.69f, 0.69f };
    auto image = paintWindow (h);
    const auto meter = control (0xffc8db45), hot = control (0xffe8a33a), alarm = control (0xffe0582a);
    // Nearer the first colour than the second (the panel's grain lies over everything).
    const auto nearer = [&image] (int x, int y, juce::Colour a, juce::Colour b)
    { return channelDistance (image.getPixelAt (x, y), a) < channelDistance (image.getPixelAt (x, y), b); };
    const auto track = image.getPixelAt (x0 + 220, 501);
    // Left at -6 dB: the plain bar ends at x0 + 194.25, no hot segment.
    EXPECT_TRUE (nearer (x0 + 190, 501, meter, track));
    EXPECT_TRUE (nearer (x0 + 197, 501, track, meter));
    EXPECT_TRUE (nearer (x0 + 200, 501, track, hot));
    // Right at -3 dB: hot from x0 + 194.25 to x0 + 208.125.
    EXPECT_TRUE (nearer (x0 + 190, 514, meter, hot));
    EXPECT_TRUE (nearer (x0 + 200, 514, hot, meter));
    EXPECT_TRUE (nearer (x0 + 200, 514, hot, track));
    EXPECT_TRUE (nearer (x0 + 211, 514, track, hot));
    // -3.2 dB held: the lamp stays dark.
    const juce::Point<int> lamp (1400 - 88 + 4, 484);
    const auto darkLamp = image.getPixelAt (lamp.x, lamp.y);
    EXPECT_GT (channelDistance (darkLamp, alarm), 80);

    e.outputMeter = { 1.0f, 1.0f, 1.0f, 1.0f };
    image = paintWindow (h);
    EXPECT_TRUE (nearer (lamp.x, lamp.y, alarm, darkLamp));
    EXPECT_GT (channelDistance (image.getPixelAt (lamp.x, lamp.y), darkLamp), 80);
    EXPECT_TRUE (nearer (x0 + 220, 501, hot, meter)) << "a full-scale level fills the whole scale";

    // With echo sync on the TIME label is not drawn; FEEDBK is drawn either way.
    const auto labelPixels = [] (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> box)
    {
        int changed = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
                changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
        return changed;
    };
    auto fx = p.getFxSettings();
    fx.echoSync = true;
    p.setFxSettings (fx);
    const auto synced = paintWindow (h);
    fx.echoSync = false;
    p.setFxSettings (fx);
    const auto free = paintWindow (h);
    EXPECT_GT (labelPixels (synced, free, { 88, 486, 50, 11 }), 10);
    EXPECT_EQ (labelPixels (synced, free, { 140, 486, 50, 11 }), 0);
}

TEST (EditorEqDisplay, EffectControlsFollowTheirStateOncePlacedOnThePanel)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.pageTab (pageFx));
    e.refreshFxInserts();
    // The editor's construction puts every effect control on the panel.
    for (auto* c : std::initializer_list<juce::Component*> {
             &e.insertTypeButtons[0], &e.insertTypeButtons[1], &e.insertOnButtons[0], &e.insertOnButtons[1],
             &e.trackSpaceKnobs[0], &e.echoDivisionButton, &e.echoTypeButton, &e.masterFxTypeButtons[0],
             &e.echoKnobs[0], &e.spaceKnobs[2], &e.insertKnobs[1][2] })
        EXPECT_EQ (c->getParentComponent(), &e);
    EXPECT_TRUE (e.insertTypeButtons[0].isVisible());

    const struct
    {
        int type1, type2;
        bool on1;
        const char *caption1, *caption2;
        bool spaceKnobs, knobsEnabled;
        float typeAlpha, knobAlpha;
    } cases[] = {
        { 0, 13, true, "OFF", "SPACE", true, false, 1.0f, 0.35f },
        { 1, 2, false, "DRIVE", "FOLD", false, true, 0.55f, 0.35f },
        { 20, 0, true, "?", "OFF", false, true, 1.0f, 1.0f },
        { -1, 13, true, "", "SPACE", true, false, 1.0f, 0.35f },
        { 0, 0, false, "OFF", "OFF", false, false, 0.55f, 0.35f },
    };
    for (const auto& c : cases)
    {
        p.insert[0].store (c.type1);
        p.insert[1].store (c.type2);
        p.insertOn[0].store (c.on1);
        e.refreshFxInserts();
        EXPECT_EQ (e.insertTypeButtons[0].getButtonText(), c.caption1);
        EXPECT_EQ (e.insertTypeButtons[1].getButtonText(), c.caption2);
        EXPECT_TRUE (e.insertTypeButtons[0].isVisible());
        // A slot without an effect reads OFF whatever its stored switch says.
        EXPECT_EQ (e.insertOnButtons[0].getButtonText(), c.on1 && c.type1 > 0 ? "ON" : "OFF") << c.type1;
        EXPECT_NEAR (e.insertTypeButtons[0].getAlpha(), c.typeAlpha, 0.01f) << c.type1;
        EXPECT_EQ (e.insertKnobs[0][0].isEnabled(), c.knobsEnabled) << c.type1;
        EXPECT_NEAR (e.insertKnobs[0][2].getAlpha(), c.knobAlpha, 0.01f) << c.type1;
        EXPECT_EQ (e.trackSpaceKnobs[0].isVisible(), c.spaceKnobs) << c.type1 << ", " << c.type2;
    }
    EXPECT_FALSE (e.echoTypeButton.isVisible()) << "MASTER controls hide on the FX page";

    p.insert[1].store (13);
    h.click (e.pageTab (pageMaster));
    EXPECT_FALSE (e.trackSpaceKnobs[0].isVisible()) << "the track's SPACE knobs show on the FX page only";
    EXPECT_FALSE (e.insertTypeButtons[0].isVisible());
    auto fx = p.getFxSettings();
    fx.echoSync = true;
    fx.echoDivision = 12;
    fx.echoType = -1;
    p.setFxSettings (fx);
    p.masterFxType[0].store (20); // as a damaged file could leave it
    e.refreshFxInserts();
    EXPECT_TRUE (e.echoDivisionButton.isVisible());
    EXPECT_FALSE (e.echoKnobs[0].isVisible());
    EXPECT_EQ (e.echoDivisionButton.getButtonText(), "1 BAR");
    EXPECT_EQ (e.echoTypeButton.getButtonText(), "TAPE");
    EXPECT_EQ (e.masterFxTypeButtons[0].getButtonText(), "?");
    EXPECT_TRUE (e.spaceKnobs[2].isVisible());
    EXPECT_NEAR (e.spaceKnobs[2].getValue(), fx.spaceDamp, 1.0e-6);

    fx.echoSync = false;
    p.setFxSettings (fx);
    e.refreshFxInserts();
    EXPECT_FALSE (e.echoDivisionButton.isVisible());
    EXPECT_TRUE (e.echoKnobs[0].isVisible());
}

// Guards the pattern map as the panel paints it: cells that do not follow the selected
// track's steps and length, a playing step that is not lit while a pattern plays, a length
// bar missing or misplaced, accents without their cap, and a map that shows steps when no
// track is selected. Pixels are read from the painted window.
#include "editor/steps/PatternMapGeometry.h"
#include "look/Skins.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
constexpr int kProbeY = 275;

enum class Look
{
    lit,
    on,
    onPastLength,
    off
};

// What a cell shows, told apart by colour: lit yellow-green, bright orange, faint orange,
// or the dark box (the panel's grain and vignette lie over all of them).
Look lookAt (const juce::Image& image, const QUAVAudioProcessorEditor& e, int step)
{
    const auto cell = patternmap::cellAt (step, e.getWidth());
    const auto c = image.getPixelAt (cell.left + cell.width / 2, kProbeY);
    if (c.getGreen() > 120 && c.getGreen() > c.getRed() + 15)
        return Look::lit;
    if (c.getRed() > 140 && c.getRed() - c.getBlue() > 100)
        return Look::on;
    if (c.getRed() - c.getBlue() > 15)
        return Look::onPastLength;
    return Look::off;
}

// The accent-coloured length bar.
bool isBar (juce::Colour c)
{
    return c.getRed() > 120 && c.getRed() - c.getBlue() > 80;
}

// The bright cap of an accent (every channel high), not an orange cell.
bool isCap (juce::Colour c)
{
    return std::min ({ c.getRed(), c.getGreen(), c.getBlue() }) > 150;
}

const char* nameOf (Look l)
{
    return l == Look::lit ? "lit" : l == Look::on ? "on" : l == Look::onPastLength ? "on past the length" : "off";
}
} // namespace

TEST (EditorPatternMap, CellsFollowTheStepsTheLengthAndThePlayingStep)
{
    QUAVAudioProcessor p;
    quav::test::PlayingPattern playing (p);
    p.sequenceLength[0].store (16);
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_TRUE (WAIT_UNTIL (playing.blocksRendered() >= 8));
    h.tick();
    const int lit = e.playingStep;
    ASSERT_GE (lit, 0);
    ASSERT_LT (lit, 16);
    const auto image = h.windowImage();
    for (int s = 0; s < kNumSteps; ++s)
    {
        const bool on = s % 2 == 0;
        const Look expected = s == lit ? Look::lit : ! on ? Look::off : s < 16 ? Look::on : Look::onPastLength;
        EXPECT_STREQ (nameOf (lookAt (image, e, s)), nameOf (expected)) << "step " << s << ", playing " << lit;
    }
    const int bar = juce::roundToInt (patternmap::lengthBarX (16, e.getWidth()));
    EXPECT_TRUE (isBar (image.getPixelAt (bar, kProbeY))) << "no length bar before step 17";
}

TEST (EditorPatternMap, TableOfLengthsStepsAndNoTrack)
{
    struct Case
    {
        const char* label;
        int track, length;
        std::vector<int> on;
        std::vector<std::pair<int, Look>> probes;
        int barLength;
    };
    const Case cases[] = {
        { "length 1", 0, 1, { 0, 5 }, { { 0, Look::on }, { 5, Look::onPastLength }, { 1, Look::off } }, 1 },
        { "length 64", 0, 64, { 0, 63 }, { { 0, Look::on }, { 63, Look::on }, { 30, Look::off } }, 64 },
        { "length 16, steps 1 and 21", 0, 16, { 0, 20 }, { { 0, Look::on }, { 20, Look::onPastLength } }, 16 },
        { "no track", 16, 16, { 0, 20 }, { { 0, Look::off }, { 20, Look::off } }, 64 },
    };
    for (const auto& c : cases)
    {
        QUAVAudioProcessor p;
        p.sequenceLength[0].store (c.length);
        for (const int s : c.on)
            p.pattern[(size_t)stepIndex (0, s)].store (true);
        EditorHarness h (p);
        auto& e = h.editor();
        e.selectTrack (c.track);
        const auto image = h.windowImage();
        for (const auto& [step, look] : c.probes)
            EXPECT_STREQ (nameOf (lookAt (image, e, step)), nameOf (look)) << c.label << ", step " << step;
        const int bar = juce::roundToInt (patternmap::lengthBarX (c.barLength, e.getWidth()));
        EXPECT_TRUE (isBar (image.getPixelAt (bar, kProbeY))) << c.label << ": no length bar at " << bar;
        EXPECT_FALSE (isBar (image.getPixelAt (bar + 12, kProbeY))) << c.label << ": the bar is wider than a mark";
    }
}

TEST (EditorPatternMap, AnAccentCapsItsCell)
{
    QUAVAudioProcessor p;
    p.pattern[(size_t)stepIndex (0, 4)].store (true);
    p.pattern[(size_t)stepIndex (0, 8)].store (true);
    p.accents[(size_t)stepIndex (0, 8)].store (true);
    EditorHarness h (p);
    auto& e = h.editor();
    // The look as built: a new panel opens in NOSTALGIA, these pixels are DARK's.
    e.applySkin (quav::skinDark);
    const auto image = h.windowImage();
    const auto capOf = [&] (int s)
    {
        const auto cell = patternmap::cellAt (s, e.getWidth());
        return image.getPixelAt (cell.left + cell.width / 2, 254);
    };
    EXPECT_TRUE (isCap (capOf (8))) << "the accented step has no cap";
    EXPECT_FALSE (isCap (capOf (4))) << "a plain step has a cap";
}

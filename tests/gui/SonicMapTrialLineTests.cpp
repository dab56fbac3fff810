// Guards the sonic map's trial line ("TRYING ON T1  |  LET GO / KEEP = KEEP  |  ...") after
// an arrow key: it was drawn over the type chips in the top row, and after BACK the timer
// played the dot taken back once more, so the trial (and its line, and its sound on the
// track) came back. The line keeps clear of the chips and the keys, and goes with the trial.
#include "tests/gui/SonicMapHarness.h"

#include "browser/SonicMapGeometry.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

using quav::test::SonicMapHarness;

namespace
{
constexpr int kWidth = 900, kHeight = 400;
const juce::Colour kWarm (0xffe55c2b);

// Dots of five types whose colours are far from the line's warm colour, on real files.
void typedTones (SonicMapHarness& h)
{
    std::vector<QuavSonicMap::MapDot> dots;
    for (int i = 0; i < 5; ++i)
    {
        const auto name = "tone" + juce::String (i) + ".wav";
        h.writeTone (name, 2000 + 500 * i, 150.0 * (i + 1));
        dots.push_back (h.dot (0.25f * (float)i, 0.5f, name, 0.3f, 8 + i)); // BASS .. VOX
    }
    h.setDots (dots);
}

int warmInk (const juce::Image& image, juce::Rectangle<int> area)
{
    return quav::test::pixelsNear (image, area, kWarm, 40);
}
} // namespace

TEST (SonicMapTrialLine, KeepsClearOfTheChipsAndGoesWithTheTrial)
{
    SonicMapHarness h (kWidth, kHeight);
    auto& m = h.map();
    typedTones (h);
    ASSERT_FALSE (h.processor.hasTrackSample (0));
    const quav::sonic::MapGeometry geometry (kWidth, kHeight);
    const auto line = geometry.trialLineBox();
    const juce::Rectangle<int> topRow (0, 0, kWidth, 26);

    EXPECT_TRUE (h.pressKey (juce::KeyPress (juce::KeyPress::rightKey)));
    ASSERT_TRUE (m.trialActive);
    auto image = m.createComponentSnapshot (m.getLocalBounds(), true, 1.0f);
    ASSERT_EQ (m.typeChips.size(), 5u);
    EXPECT_TRUE (quav::test::saveScreenshotIfAsked ("QUAV_SONIC_MAP_SCREENSHOT", image));

    EXPECT_GT (warmInk (image, line), 20) << "the line is drawn in its box";
    EXPECT_EQ (warmInk (image, topRow), 0) << "nothing of the line in the row of the title and chips";
    for (const auto& chip : m.typeChips)
        EXPECT_FALSE (line.intersects (juce::Rectangle<int> (chip.x, chip.y, chip.width, chip.height)))
            << "chip " << chip.type;
    for (auto* key : { &m.plusPoolKey, &m.keepKey, &m.backKey, &m.moreLikeThisKey })
        EXPECT_FALSE (line.intersects (key->getBounds())) << key->getButtonText();
    EXPECT_FALSE (line.intersects (geometry.softWordBox()));
    EXPECT_TRUE (m.getLocalBounds().contains (line));

    m.backKey.triggerClick();
    h.pump (20);
    // Timer ticks well past the surf gap: nothing is waiting to be played again.
    for (int tick = 0; tick < 4; ++tick)
    {
        h.now += 100.0;
        m.timerCallback();
    }
    EXPECT_FALSE (m.trialActive);
    EXPECT_FALSE (h.processor.hasTrackSample (0)) << "the track stays as it was before the trial";
    image = m.createComponentSnapshot (m.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (warmInk (image, line), 0) << "the line goes with the trial";
    EXPECT_EQ (warmInk (image, topRow), 0);
}

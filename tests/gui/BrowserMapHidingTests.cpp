// Guards hiding the browser while it shows the sonic map: the map must leave as it does when
// MAP mode is left (its timer stopped, a MAP REC slot let go, a sound on trial kept), not go
// on surfing, recording or trying sounds behind a hidden browser; and it must come back when
// the browser shows again in MAP mode.
#include "tests/gui/BrowserHarness.h"

#include "browser/SonicMap.h"

#include <gtest/gtest.h>

using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
// A map as the user leaves it mid-gesture: surfing (timer on), a MAP REC slot held on the
// given track and a sound on trial.
void busyMap (QuavSonicMap& map, QUAVAudioProcessor& processor, int track)
{
    map.mapRecTrack = track;
    processor.mapPoolSlot[(size_t)track].store (5);
    map.trialActive = true;
    map.trialTrack = track;
}
} // namespace

TEST (BrowserMapHiding, HidingTheBrowserInMapModeRunsTheMapsOwnHide)
{
    BrowserHarness h;
    auto& b = h.browser();
    b.setMode (modeMap);
    h.pump (5);
    ASSERT_NE (b.sonicMap, nullptr);
    auto& map = *b.sonicMap;
    ASSERT_TRUE (map.isShowing());
    ASSERT_TRUE (map.isTimerRunning());
    busyMap (map, h.processor, 6);

    b.setVisible (false);
    EXPECT_FALSE (map.isTimerRunning()) << "the map goes on ticking behind a hidden browser";
    EXPECT_EQ (map.mapRecTrack, -1);
    EXPECT_EQ (h.processor.mapPoolSlot[6].load(), -1) << "MAP REC still holds its pool slot";
    EXPECT_FALSE (map.trialActive) << "the sound on trial is neither kept nor taken back";
    EXPECT_EQ (b.mode, modeMap) << "hiding keeps the mode";

    // Shown again as the editor shows it, the map is back and running.
    b.setVisible (true);
    b.applyMode();
    h.pump (5);
    EXPECT_TRUE (map.isShowing());
    EXPECT_TRUE (map.isTimerRunning());
}

TEST (BrowserMapHiding, OtherModesHideAsBeforeAndTheMapStaysOff)
{
    for (int mode : { (int)modeSamples, (int)modeSounds, (int)modeKits, (int)modePool })
    {
        BrowserHarness h;
        auto& b = h.browser();
        b.setMode (mode);
        h.pump (5);
        ASSERT_NE (b.sonicMap, nullptr);
        b.setVisible (false);
        b.setVisible (true);
        b.applyMode();
        EXPECT_FALSE (b.sonicMap->isVisible()) << mode;
        EXPECT_FALSE (b.sonicMap->isTimerRunning()) << mode;
        EXPECT_EQ (b.mode, mode);
    }
}

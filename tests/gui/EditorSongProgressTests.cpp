// Guards the playing chip's progress bar on a real window: a bar that stands still while
// the song plays, that repaints more of the panel than its own strip (or repaints on ticks
// where it did not move), and a bar left behind on a chip the song has left or after the
// song stopped.
#include "editor/scenes/SceneStripGeometry.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace quav;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
constexpr int kW = QUAVAudioProcessorEditor::kWidth, kH = QUAVAudioProcessorEditor::kHeight;

// A see-through layer over the whole panel that notes which of its probe areas the window
// painted: the window paints every child over a region it repaints.
class RepaintSpy : public juce::Component
{
public:
    explicit RepaintSpy (std::vector<juce::Rectangle<int>> areas)
        : probes (std::move (areas))
        , hit (probes.size(), false)
    {
        setInterceptsMouseClicks (false, false);
    }
    void paint (juce::Graphics& g) override
    {
        for (size_t i = 0; i < probes.size(); ++i)
            if (g.clipRegionIntersects (probes[i]))
                hit[i] = true;
    }
    void forget() { std::fill (hit.begin(), hit.end(), false); }

    std::vector<juce::Rectangle<int>> probes;
    std::vector<bool> hit;
};

juce::Rectangle<int> barStrip (int slot)
{
    return { scenestrip::chipBounds (slot).getX(), 883, 70, 3 };
}

enum Probe
{
    firstBar,
    secondBar,
    firstChipAboveBar,
    scenePads,
    stepKeys
};
} // namespace

TEST (EditorSongProgress, ThePlayingChipsBarRepaintsOnlyItsStripAndOnlyWhenItMoves)
{
    QUAVAudioProcessor p;
    p.storeScene (0);
    p.storeScene (1);
    p.setSongEntries ({ { 0, 4, false }, { 1, 4, false } });
    EditorHarness h (p);
    auto& e = h.editor();
    RepaintSpy spy (
        { barStrip (0), barStrip (1), { 18, 854, 70, 28 }, { 18, 818, kW - 200, 30 }, { 0, 230, kW, 200 } });
    e.addAndMakeVisible (spy);
    spy.setBounds (e.getLocalBounds());
    for (const auto& probe : spy.probes)
        ASSERT_FALSE (e.statusLabel.getBounds().intersects (probe)) << "the status line is not among the probes";

    PanelPointer (h).click (scenestrip::songKeyBounds (kW, kH).getCentre());
    ASSERT_TRUE (e.songRunning);
    ASSERT_TRUE (p.songPlaying.load());
    const auto tickAndLook = [&h, &spy]
    {
        // Paints still due from before (the window's own, a click's) are let through first.
        for (int i = 0; i < 20; ++i)
        {
            spy.forget();
            h.pump (60);
            if (std::find (spy.hit.begin(), spy.hit.end(), true) == spy.hit.end())
                break;
        }
        h.tick();
        // What the tick asked to repaint is painted now, not at the window's next paint timer
        // (which a loaded machine delivers late).
        h.peer().performAnyPendingRepaintsNow();
        return spy.hit;
    };
    tickAndLook();
    // A stray paint of the window system's may land in any tick: a claim that a tick paints
    // little holds when one of three tries shows it.
    const auto inOneOfThree = [&tickAndLook] (const std::function<void (int)>& setUp,
                                              const std::function<bool (const std::vector<bool>&)>& holds)
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            setUp (attempt);
            if (holds (tickAndLook()))
                return true;
        }
        return false;
    };

    EXPECT_TRUE (inOneOfThree ([&p] (int attempt) { p.songProgress.store (0.2f + 0.05f * (float)attempt); },
                               [] (const std::vector<bool>& hit) {
                                   return hit[firstBar] && ! hit[secondBar] && ! hit[firstChipAboveBar] &&
                                          ! hit[scenePads] && ! hit[stepKeys];
                               }))
        << "the bar grew, and only its strip is painted";
    EXPECT_TRUE (inOneOfThree ([] (int) {}, [] (const std::vector<bool>& hit) { return ! hit[firstBar]; }))
        << "a bar that did not move is not painted again";

    p.songProgress.store (0.5f);
    EXPECT_TRUE (tickAndLook()[firstBar]);

    // The song moved on to the second part: the first chip's bar goes, the second's grows.
    p.songCurrentEntry.store (1);
    p.songProgress.store (0.1f);
    auto hit = tickAndLook();
    EXPECT_TRUE (hit[firstBar]);
    EXPECT_TRUE (hit[secondBar]);

    p.songPlaying.store (false);
    EXPECT_TRUE (tickAndLook()[secondBar]) << "the bar is cleared when the song stops";
    EXPECT_TRUE (inOneOfThree ([] (int) {},
                               [] (const std::vector<bool>& seen) { return ! seen[firstBar] && ! seen[secondBar]; }))
        << "a stopped song's chips are not painted again";
}

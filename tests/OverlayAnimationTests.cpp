// Guards the flip overlay, the change flash and the dice key: a turn that is not narrowest
// halfway or not complete at 320 ms, an overlay that stays up or keeps its images, a glide
// that moves early, overshoots, notifies or outlives its slider, frames that show before
// their delay or linger, a marker frame that breathes like a plain one, and a dice key that
// ignores its disabled or on state. Time is the editor clock, set by each test.
#include "editor/shell/EditorClock.h"
#include "look/ChangeFlash.h"
#include "look/FlipOverlay.h"
#include "look/IconKey.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quav::test;
using quav::editorparts::ChangeFlash;
using quav::editorparts::FlipOverlay;

namespace
{
// The 500 x 100 size matches the bounds given to FlipOverlay::start below, so a card at full width
// covers every pixel and the expected edges can be read directly as x positions.
juce::Image filled (juce::Colour c)
{
    return canvas (500, 100, c);
}

// Calls paint() itself rather than going through the component tree, so a component is drawn even
// while it is hidden and no message loop has to run. Whatever the component leaves unpainted keeps
// the canvas's opaque black.
juce::Image paintOf (juce::Component& c)
{
    auto image = canvas (c.getWidth(), c.getHeight());
    juce::Graphics g (image);
    c.paint (g);
    return image;
}

// The backdrop is close to black but not equal to the canvas colour, so an overlay that forgot to
// fill the area beside the card would fail the exact comparison.
const juce::Colour kFrom (0xffff0000), kTo (0xff0000ff), kBackdrop (0xff0d0e10);

struct FlipCase
{
    double atMs;
    juce::Colour shown;
    int left, right; // the drawn image spans [left, right)
};

TEST (FlipOverlay, TheCardNarrowsToALineAndOpensOnTheNewView)
{
    double now = 1000.0;
    // The lambda holds now by reference, so each later assignment to now moves the clock that is
    // already installed.
    quav::ScopedEditorClock clock ([&] { return now; });
    FlipOverlay flip;
    flip.start (filled (kFrom), filled (kTo), { 0, 0, 500, 100 });
    EXPECT_TRUE (flip.isVisible());

    // The widths fit s = |1 - 2t / 320| with a floor of 2 %. At 80 ms s is 0.5, so 250 pixels
    // centred on x = 250 give 125 .. 375. At 160 ms s would be 0 and the floor leaves 10 pixels,
    // 245 .. 255, which already show the new view. The row at 329 ms covers the short rest between
    // the end of the turn and the hiding.
    const FlipCase cases[] = {
        { 0.0, kFrom, 0, 500 },                            // the old view whole
        { 80.0, kFrom, 125, 375 },                         // s = 0.5: half the width
        { 160.0, kTo, 245, 255 },                          // the narrowest: 2 %, centred
        { 240.0, kTo, 125, 375 },  { 320.0, kTo, 0, 500 }, // the new view fills the width
        { 329.0, kTo, 0, 500 },
    };
    for (const auto& c : cases)
    {
        now = 1000.0 + c.atMs;
        const auto image = paintOf (flip);
        // The probes stand just beside each edge and never on the edge pixel, which may be
        // blended. For the span 125 .. 375 they are 123 and 376 outside, 126 and 373 inside.
        for (const int x : { 0, c.left - 2, c.left + 1, 250, c.right - 2, c.right + 1, 499 })
        {
            // At full width the outer probes fall off the image (-2 and 501), so they are skipped.
            if (x < 0 || x >= 500)
                continue;
            const bool inside = x >= c.left && x < c.right;
            EXPECT_EQ (hex (image.getPixelAt (x, 50)), hex (inside ? c.shown : kBackdrop))
                << c.atMs << " ms, x = " << x;
        }
    }
}

TEST (FlipOverlay, HidesAndReleasesItsImagesAfterTheTurn)
{
    double now = 1000.0;
    quav::ScopedEditorClock clock ([&] { return now; });
    FlipOverlay flip;
    flip.start (filled (kFrom), filled (kTo), { 0, 0, 500, 100 });
    // The limit is inclusive: 330 ms after the start the overlay is still up, and one millisecond
    // later it goes. The callback is called by hand, so the result does not depend on a real timer
    // firing.
    now = 1330.0;
    flip.timerCallback();
    EXPECT_TRUE (flip.isVisible()) << "hidden before 330 ms had passed";
    now = 1331.0;
    flip.timerCallback();
    EXPECT_FALSE (flip.isVisible());
    EXPECT_FALSE (flip.isTimerRunning());
    // Both images must be dropped along with the hiding, or a hidden overlay would keep two
    // pictures of the whole view in memory.
    EXPECT_FALSE (flip.fromImage.isValid());
    EXPECT_FALSE (flip.toImage.isValid());
}

TEST (FlipOverlay, WithoutImagesOnlyTheBackdropShows)
{
    double now = 1000.0;
    quav::ScopedEditorClock clock ([&] { return now; });
    FlipOverlay flip;
    flip.start ({}, {}, { 0, 0, 500, 100 });
    // The times fall in both halves of the turn, so the missing old image and the missing new one
    // are each met while painting.
    for (const double at : { 0.0, 160.0, 300.0 })
    {
        now = 1000.0 + at;
        const auto image = paintOf (flip);
        for (const int x : { 0, 250, 499 })
            EXPECT_EQ (hex (image.getPixelAt (x, 50)), hex (kBackdrop)) << at << " ms";
    }
}

TEST (ChangeFlash, KnobGlidesAfterItsDelayWithoutNotifying)
{
    double now = 1000.0;
    quav::ScopedEditorClock clock ([&] { return now; });
    juce::Slider knob;
    knob.setRange (0.0, 10.0);
    knob.setValue (2.0, juce::dontSendNotification);
    bool notified = false;
    knob.onValueChange = [&] { notified = true; };

    ChangeFlash flash;
    // The glide is given as knob, start value, end value and delay in milliseconds, and is queued
    // before start() sets the time its delay counts from.
    flash.glides.push_back ({ &knob, 2.0, 8.0, 100.0 });
    flash.start ({ 0, 0, 400, 300 });

    // The glide runs for 450 ms after its 100 ms delay. At 325 ms it is halfway, and a cubic
    // ease-out gives 1 - 0.5^3 = 0.875, so the knob stands at 2 + 6 * 0.875 = 7.25. A value of -1
    // means that only the visibility is checked in that step.
    const struct
    {
        double atMs, value;
        bool visible;
    } steps[] = {
        { 50.0, 2.0, true },   { 100.0, 2.0, true },  { 325.0, 2.0 + 6.0 * (1.0 - 0.125), true },
        { 549.0, -1.0, true }, { 550.0, 8.0, false }, // reached: nothing runs any more
    };
    for (const auto& s : steps)
    {
        now = 1000.0 + s.atMs;
        flash.timerCallback();
        if (s.value >= 0.0)
        {
            EXPECT_NEAR (knob.getValue(), s.value, 1e-9) << s.atMs << " ms";
        }
        EXPECT_EQ (flash.isVisible(), s.visible) << s.atMs << " ms";
    }
    // Checked after the last step, so it covers the final jump to 8 as well as the values on the
    // way.
    EXPECT_FALSE (notified);
    EXPECT_TRUE (flash.glides.empty());
}

TEST (ChangeFlash, GlideOfADeletedKnobKeepsNothingAlive)
{
    double now = 1000.0;
    quav::ScopedEditorClock clock ([&] { return now; });
    auto knob = std::make_unique<juce::Slider>();
    ChangeFlash flash;
    flash.glides.push_back ({ knob.get(), 0.0, 1.0, 0.0 });
    flash.start ({ 0, 0, 400, 300 });
    // The knob dies between start() and the first tick. The glide has no delay, so the tick at 16
    // ms would move it at once; with its target gone, nothing is left to animate and the flash
    // must hide.
    knob.reset();
    now = 1016.0;
    flash.timerCallback();
    EXPECT_FALSE (flash.isVisible());
}

TEST (ChangeFlash, FrameShowsAfterItsDelayAndIsGoneAfterItsSpan)
{
    double now = 1000.0;
    quav::ScopedEditorClock clock ([&] { return now; });
    ChangeFlash flash;
    flash.flashColour = 0xffc8db45;
    flash.areas.push_back ({ { 100, 100, 50, 30 }, 120.0, false });
    flash.start ({ 0, 0, 400, 300 });

    const juce::Colour lime (0xffc8db45), black (0xff000000);
    // The frame's left line: 3 pixels out once it has faded in (x = 97, stroke 96 .. 98).
    const auto inkAt = [&] (double at)
    {
        now = 1000.0 + at;
        return inkShare (paintOf (flash).getPixelAt (96, 115), black, lime);
    };
    // The frame lives from 120 to 1620 ms, a span of 1500 ms, and 375 ms is a quarter of it. At
    // 1621 ms no timer callback has run yet, so paint() has to leave out the expired frame by
    // itself.
    EXPECT_EQ (inkAt (119.0), 0.0);
    EXPECT_GT (inkAt (120.0 + 375.0), 0.4);
    EXPECT_EQ (inkAt (1621.0), 0.0);

    now = 1000.0 + 1619.0;
    flash.timerCallback();
    EXPECT_TRUE (flash.isVisible());
    now = 1000.0 + 1621.0;
    flash.timerCallback();
    EXPECT_FALSE (flash.isVisible());
    EXPECT_TRUE (flash.areas.empty());
}

TEST (ChangeFlash, MarkerFrameKeepsItsMarginAndCarriesADot)
{
    double now = 1000.0;
    quav::ScopedEditorClock clock ([&] { return now; });
    const juce::Colour lime (0xffc8db45), black (0xff000000);
    // Each call builds a new flash and puts now back to 1000 before start(). Without that, a
    // second call would start at the time the first one left behind and the frame's age would be
    // wrong. The flash colour stays at its default, so the comparisons with lime rest on that
    // default too.
    const auto paintAt = [&] (bool marker, double at)
    {
        ChangeFlash flash;
        flash.areas.push_back ({ { 100, 100, 50, 30 }, 0.0, marker });
        now = 1000.0;
        flash.start ({ 0, 0, 400, 300 });
        now = 1000.0 + at;
        return paintOf (flash);
    };
    // Early in the fade-in a plain frame stands 4.5 pixels out (its line reaches x = 94.5),
    // later 3; a marker stays at 2 (its line 97.25 .. 98.75).
    EXPECT_GT (inkShare (paintAt (false, 93.75).getPixelAt (95, 115), black, lime), 0.2);
    EXPECT_EQ (inkShare (paintAt (false, 400.0).getPixelAt (94, 115), black, lime), 0.0);
    // Several ages are needed because a breathing frame could pass at one of them. Pixel 96 ends
    // before the marker's line begins at 97.25, while pixel 97 is three quarters covered by it.
    for (const double at : { 30.0, 93.75, 400.0 })
    {
        const auto image = paintAt (true, at);
        EXPECT_EQ (inkShare (image.getPixelAt (96, 115), black, lime), 0.0) << at << " ms";
        EXPECT_GT (inkShare (image.getPixelAt (97, 115), black, lime), 0.0) << at << " ms";
    }
    // The dot: 6 x 6 at (right - 9, top + 3) of the frame (98, 98, 54, 34).
    const auto marked = paintAt (true, 400.0), plain = paintAt (false, 400.0);
    // The frame's right edge is 152 and its top 98, so the dot covers 143 .. 149 by 101 .. 107 and
    // the probe sits in its middle. Subtracting a plain frame of the same age leaves only what the
    // dot adds.
    EXPECT_GT (inkShare (marked.getPixelAt (146, 104), black, lime),
               inkShare (plain.getPixelAt (146, 104), black, lime) + 0.3);
}

juce::Image paintIcon (quav::sampler::ui::IconKey& key, bool highlighted, bool down)
{
    auto image = canvas (key.getWidth(), key.getHeight());
    juce::Graphics g (image);
    key.paintButton (g, highlighted, down);
    return image;
}

TEST (IconKey, DiceColourFollowsStateAndPillShowsWhilePressedOrOn)
{
    struct Case
    {
        const char* what;
        bool enabled, on, highlighted, down;
        juce::Colour dot;
        bool pill;
    };
    const juce::Colour idle (0xff77756b), hover (0xffefeee9), on (0xffe55c2b);
    // Disabled wins over hover and on for the dot, which falls back to the faded idle colour, but
    // the pill still follows the on state.
    const Case cases[] = {
        { "idle", true, false, false, false, idle, false },
        { "hovered", true, false, true, false, hover, false },
        { "pressed", true, false, true, true, hover, true },
        { "on", true, true, false, false, on, true },
        { "disabled", false, false, true, false, idle.withAlpha ((juce::uint8)0x59), false },
        { "disabled but on", false, true, false, false, idle.withAlpha ((juce::uint8)0x59), true },
    };
    for (const auto& c : cases)
    {
        quav::sampler::ui::IconKey key ("RANDOM");
        // This size centres the 14 x 14 box at (13.5, 8.5), which puts the middle dot's centre
        // exactly on the centre of pixel (20, 15). Another size would move the probes off their
        // targets.
        key.setSize (41, 31);
        key.setEnabled (c.enabled);
        key.setToggleState (c.on, juce::dontSendNotification);
        const auto image = paintIcon (key, c.highlighted, c.down);
        // The middle dot (7, 7) of the 14 x 14 box at (13.5, 8.5) covers pixel (20, 15); the
        // pill covers (4, 15).
        const auto pillColour = on.withAlpha ((juce::uint8)0x33);
        // The expected colours are layered in painting order: the translucent pill over black
        // first, then the dot over that result, which matters for the half-transparent disabled
        // dot.
        const auto background =
            c.pill ? juce::Colour (0xff000000).overlaidWith (pillColour) : juce::Colour (0xff000000);
        EXPECT_LE (channelDistance (image.getPixelAt (20, 15), background.overlaidWith (c.dot)), 3) << c.what;
        EXPECT_LE (channelDistance (image.getPixelAt (4, 15), background), 1) << c.what;
    }
}

TEST (IconKey, ColourFunctionMapsTheDesignColours)
{
    quav::sampler::ui::IconKey key ("RANDOM");
    key.setSize (41, 31);
    // The function ignores its argument, so a green dot proves that the colour went through it;
    // otherwise the idle grey would show.
    key.colourFunction = [] (juce::uint32) { return juce::Colour (0xff00ff00); };
    EXPECT_LE (channelDistance (paintIcon (key, false, false).getPixelAt (20, 15), juce::Colour (0xff00ff00)), 3);
}
} // namespace

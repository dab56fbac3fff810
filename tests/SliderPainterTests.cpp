// Guards the knob, fader and bar painters: a knob sized from the wrong side or never growing
// its arc, a dot drawn at the origin, a bipolar knob filling from its start, a disabled knob
// keeping its colour, the light skins getting a skinned orange, a bar or fader filling from
// the wrong end for its range, a pan thumb on a range that does not cross zero, and status
// marks that do not follow their properties. Every control is painted into an image and
// read at points computed from its geometry.
#include "editor/shell/EditorClock.h"
#include "look/QuavHardwareLookAndFeel.h"
#include "tests/PaintProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>

using namespace quav::test;

namespace
{
// Angles run clockwise from twelve o'clock. The sweep from 1.2 pi to 2.8 pi covers 1.6 pi, or 288
// degrees, and its middle is 2 pi, so a half-turned knob points straight up.
constexpr float kStart = juce::MathConstants<float>::pi * 1.2f;
constexpr float kEnd = juce::MathConstants<float>::pi * 2.8f;
const juce::Colour kBlack (0xff000000);
const juce::Colour kGroove (0xff4a4943);
const juce::Colour kOrange (0xffe55c2b);

// Repeats the painter's geometry so that tests can compute where to probe. If the formulas in
// drawRotarySlider change, these must change with them. For the default 60 x 60 at (20, 20): cx is
// 50, r0 17.4, cy 41.4 and the arc radius 21.9.
struct Knob
{
    int x = 20, y = 20, w = 60, h = 60;
    float cx() const { return (float)x + 0.5f * (float)w; }
    // The radius follows the smaller side but never drops below 8: a side of 27 would give 7.83
    // and gets 8, while 80 gives 23.2.
    float r0() const { return std::max (0.29f * (float)std::min (w, h), 8.0f); }
    float cy() const { return (float)y + r0() + 4.0f; }
    float arcRadius() const { return r0() + 4.5f; }
    // The pixel on the arc's centre line at an angle (0 = twelve o'clock, clockwise).
    juce::Point<int> onArc (float angle) const
    {
        // Sine goes to x and minus cosine to y because image y grows downwards. At 2 pi the
        // default knob gives (50, 19.5), and floor picks the pixel that contains the point, (50,
        // 19).
        return { (int)std::floor (cx() + std::sin (angle) * arcRadius()),
                 (int)std::floor (cy() - std::cos (angle) * arcRadius()) };
    }
};

juce::Image paintKnob (QuavHardwareLookAndFeel& lf, juce::Slider& s, const Knob& k, double value)
{
    auto image = canvas (k.x * 2 + k.w, k.y * 2 + k.h);
    juce::Graphics g (image);
    // The value reaches the painter only as this proportion; the slider's own value is never set.
    // The slider still matters for its range, from which the painter tells a bipolar knob, and for
    // its enabled state.
    const auto pos = (float)s.valueToProportionOfLength (value);
    lf.drawRotarySlider (g, k.x, k.y, k.w, k.h, pos, kStart, kEnd, s);
    return image;
}

std::unique_ptr<juce::Slider> knobSlider (double lo, double hi)
{
    auto s = std::make_unique<juce::Slider> (juce::Slider::RotaryHorizontalVerticalDrag, juce::Slider::NoTextBox);
    s->setRange (lo, hi);
    return s;
}

// The radius is written out by hand for each size, so the test also checks Knob::r0 before relying
// on it for the probe positions.
struct SizeCase
{
    int w, h;
    float r0;
    float arcThickness, pointerThickness;
};

class KnobSize : public ::testing::TestWithParam<SizeCase>
{
};

TEST_P (KnobSize, ArcAndPointerFollowTheSmallerSide)
{
    const auto c = GetParam();
    QuavHardwareLookAndFeel lf;
    auto slider = knobSlider (0.0, 1.0);
    Knob k;
    k.w = c.w;
    k.h = c.h;
    ASSERT_FLOAT_EQ (k.r0(), c.r0);

    // At its origin the knob shows the groove alone; across it at nine o'clock, the groove's
    // line lies at the arc radius and is as thick as the arc.
    const auto image = paintKnob (lf, *slider, k, 0.0);
    // At the height of the centre the arc runs vertically at nine o'clock, so a horizontal row of
    // pixels crosses it at a right angle and measures its true thickness.
    const int row = (int)std::floor (k.cy());
    // Seven pixels: the cap begins four and a half pixels inside the arc.
    const int left = (int)std::floor (k.cx() - k.arcRadius()) - 3;
    // Adding up the partly covered pixels gives the thickness, and weighting them by their centres
    // gives the middle. A line from 10.3 to 12.3 covers 0.7, 1 and 0.3 of three pixels: the sum is
    // 2.0 and the weighted mean 11.3.
    double width = 0.0, weighted = 0.0;
    for (int x = left; x < left + 7; ++x)
    {
        const double share = inkShare (image.getPixelAt (x, row), kBlack, kGroove);
        width += share;
        weighted += share * (x + 0.5);
    }
    EXPECT_NEAR (width, c.arcThickness, 0.35);
    EXPECT_NEAR (weighted / width, k.cx() - k.arcRadius(), 0.3);

    // At mid travel the pointer stands upright; crossed halfway along, its width shows.
    const auto upright = paintKnob (lf, *slider, k, 0.5);
    const float thickness = c.arcThickness;
    // The cap's radius, worked out from the arc: for a side of 80 it is 23.2 + 6 - 3 - 4 = 22.2.
    // The row below crosses the pointer at 0.6 of this distance above the centre.
    const float rc = k.r0() + 6.0f - thickness - 4.0f;
    const int pointerRow = (int)std::floor (k.cy() - 0.6f * rc);
    const int cx = (int)std::floor (k.cx());
    // The cap colour is sampled one pixel left of the seven that are measured, at the same height,
    // so that it serves as the background for the pointer's ink.
    const auto cap = upright.getPixelAt (cx - 4, pointerRow);
    const auto pointer = juce::Colour (0xffe6e4dd);
    // A fully covered pointer pixel counts as 0xf2 / 255, about 0.949, of the opaque colour.
    // Dividing by that turns the summed ink back into a width in pixels.
    const double across = inkAcross (upright, { cx - 3, pointerRow }, { 1, 0 }, 7, cap, pointer) / (0xf2 / 255.0);
    EXPECT_NEAR (across, c.pointerThickness, 0.3);
}

// 60 x 27 must match 27 x 27; sizing from the width would give a radius of 17.4 instead of 8.
// Between 70 and 80 the arc goes from 2 to 3 pixels and the pointer from 1.8 to 2.5.
INSTANTIATE_TEST_SUITE_P (Sizes, KnobSize,
                          ::testing::Values (SizeCase { 27, 27, 8.0f, 2.0f, 1.8f },
                                             SizeCase { 60, 27, 8.0f, 2.0f, 1.8f },
                                             SizeCase { 70, 70, 20.3f, 2.0f, 1.8f },
                                             SizeCase { 80, 80, 23.2f, 3.0f, 2.5f },
                                             SizeCase { 100, 100, 29.0f, 3.0f, 2.5f }));

struct ArcCase
{
    const char* what;
    double lo, hi, value;
    float probeAngle;
    bool valueShown; // the probe shows the value colour (else the groove)
};

class KnobArc : public ::testing::TestWithParam<ArcCase>
{
};

TEST_P (KnobArc, ValueArcRunsFromTheOriginToThePointer)
{
    const auto c = GetParam();
    QuavHardwareLookAndFeel lf;
    auto slider = knobSlider (c.lo, c.hi);
    const Knob k;
    const auto image = paintKnob (lf, *slider, k, c.value);
    const auto p = k.onArc (c.probeAngle);
    const auto pixel = image.getPixelAt (p.x, p.y);
    // The limits are uneven on purpose. A pixel on the value arc may be partly blended by
    // anti-aliasing, so 0.6 is enough, but a pixel that should show the groove may hold next to no
    // orange.
    if (c.valueShown)
        EXPECT_GT (inkShare (pixel, kGroove, kOrange), 0.6) << c.what << ": " << hex (pixel);
    else
        EXPECT_LT (inkShare (pixel, kGroove, kOrange), 0.05) << c.what << ": " << hex (pixel);
}

// Twelve o'clock is written as 2 pi, not 0, so that it lies inside the sweep from kStart to kEnd
// and small offsets to either side can be added directly.
constexpr float kTwelve = juce::MathConstants<float>::twoPi;

INSTANTIATE_TEST_SUITE_P (
    Cases, KnobArc,
    ::testing::Values (ArcCase { "no dot at the origin", 0.0, 1.0, 0.0, kStart, false },
                       ArcCase { "a full knob starts its arc at the start", 0.0, 1.0, 1.0, kStart + 0.05f, true },
                       ArcCase { "a full knob reaches the end", 0.0, 1.0, 1.0, kEnd - 0.05f, true },
                       ArcCase { "half a knob stops at twelve", 0.0, 1.0, 0.5, kTwelve + 0.3f, false },
                       ArcCase { "bipolar at zero: nothing at twelve", -1.0, 1.0, 0.0, kTwelve, false },
                       ArcCase { "bipolar at zero: nothing beside twelve", -1.0, 1.0, 0.0, kTwelve + 0.2f, false },
                       ArcCase { "bipolar at 0.5 fills clockwise from twelve", -1.0, 1.0, 0.5, kTwelve + 0.3f, true },
                       ArcCase { "bipolar at 0.5 leaves the left side", -1.0, 1.0, 0.5, kTwelve - 0.3f, false },
                       ArcCase { "bipolar at -0.5 fills anticlockwise", -1.0, 1.0, -0.5, kTwelve - 0.3f, true }));

TEST (KnobColour, DisabledKnobDrawsItsArcGrey)
{
    QuavHardwareLookAndFeel lf;
    auto slider = knobSlider (0.0, 1.0);
    slider->setEnabled (false);
    const Knob k;
    const auto p = k.onArc (kTwelve);
    // At full value the arc would cover twelve o'clock in orange if the knob were enabled. The
    // probed row contains the centre line at y = 19.5, so the pixel is fully covered and can be
    // compared exactly.
    EXPECT_EQ (hex (paintKnob (lf, *slider, k, 1.0).getPixelAt (p.x, p.y)), "ff77756b");
}

TEST (KnobColour, LightSkinsDrawTheirFixedDarkValue)
{
    // Both skins must give the same dark value colour, on the knob and on the fader, so a colour
    // derived from the skin would fail in at least one place.
    for (const int skin : { 1, 9 })
    {
        QuavHardwareLookAndFeel lf;
        lf.skinIndex = skin;
        auto slider = knobSlider (0.0, 1.0);
        const Knob k;
        const auto p = k.onArc (kTwelve);
        EXPECT_EQ (hex (paintKnob (lf, *slider, k, 1.0).getPixelAt (p.x, p.y)), "ff292a27") << "skin " << skin;

        juce::Slider fader (juce::Slider::LinearHorizontal, juce::Slider::NoTextBox);
        fader.setRange (0.0, 1.0);
        auto image = canvas (100, 20);
        juce::Graphics g (image);
        // The thumb position is passed in pixels. At 75 on a 0..1 range the fill covers the left
        // part, so x = 35 lies inside it.
        lf.drawLinearSlider (g, 0, 0, 100, 20, 75.0f, 0.0f, 100.0f, juce::Slider::LinearHorizontal, fader);
        EXPECT_EQ (hex (image.getPixelAt (35, 10)), "ff292a27") << "skin " << skin;
    }
}

// sliderPos is the pixel position handed to the painter, independent of the slider's value. The
// range only decides which end the fill starts from, and pan sets the property that asks for a
// thumb line.
struct BarCase
{
    const char* what;
    juce::Slider::SliderStyle style;
    double lo, hi;
    bool pan;
    float sliderPos;
    const char* expected; // per probe x = 10, 35, 60, 74, 90: b background, t track, h thumb, g groove, v value
};

class LinearFill : public ::testing::TestWithParam<BarCase>
{
};

TEST_P (LinearFill, FillsFromTheEndOrTheCentreByRange)
{
    const auto c = GetParam();
    QuavHardwareLookAndFeel lf;
    juce::Slider s (c.style, juce::Slider::NoTextBox);
    s.setRange (c.lo, c.hi);
    // Every part gets its own strong colour, so a probe tells which part was painted there. The
    // blue outline has no letter in the expected strings, so an outline drawn over a probe fails
    // the test. Faders are expected in the groove and value colours, not in the ones set here.
    s.setColour (juce::Slider::backgroundColourId, juce::Colour (0xff101010));
    s.setColour (juce::Slider::trackColourId, juce::Colour (0xff00ff00));
    s.setColour (juce::Slider::thumbColourId, juce::Colour (0xffff0000));
    s.setColour (juce::Slider::textBoxOutlineColourId, juce::Colour (0xff0000ff));
    if (c.pan)
        s.getProperties().set ("quavPan", true);

    auto image = canvas (100, 20);
    {
        juce::Graphics g (image);
        lf.drawLinearSlider (g, 0, 0, 100, 20, c.sliderPos, 0.0f, 100.0f, c.style, s);
    }
    const std::map<char, juce::uint32> colours {
        { 'b', 0xff101010 }, { 't', 0xff00ff00 }, { 'h', 0xffff0000 }, { 'g', 0xff4a4943 }, { 'v', 0xffe55c2b }
    };
    // 35 and 60 lie on either side of the centre at 50, 74 lies just inside a position of 75, and
    // 10 and 90 watch the ends.
    const int xs[] = { 10, 35, 60, 74, 90 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (hex (image.getPixelAt (xs[i], 10)), hex (juce::Colour (colours.at (c.expected[i]))))
            << c.what << " at x = " << xs[i];
}

// From the centre, a position of 75 fills 50 to 75, so only 60 and 74 show the track. Bars and
// faders differ for -1..0: a bar fills from the left unless its maximum is above zero, while a
// fader fills from the centre, so a position of 20 colours 20 to 50 and only the probe at 35.
INSTANTIATE_TEST_SUITE_P (
    Cases, LinearFill,
    ::testing::Values (
        BarCase { "bar 0..1 fills from the left", juce::Slider::LinearBar, 0.0, 1.0, false, 75.0f, "ttttb" },
        BarCase { "bar -1..1 fills from the centre", juce::Slider::LinearBar, -1.0, 1.0, false, 75.0f, "bbttb" },
        BarCase { "bar -1..0 needs a maximum above zero", juce::Slider::LinearBar, -1.0, 0.0, false, 75.0f, "ttttb" },
        BarCase { "pan bar shows its thumb line", juce::Slider::LinearBar, -1.0, 1.0, true, 75.0f, "bbthb" },
        BarCase { "pan without a zero crossing: no thumb", juce::Slider::LinearBar, 0.0, 1.0, true, 75.0f, "ttttb" },
        BarCase { "vertical bar paints along x too", juce::Slider::LinearBarVertical, -1.0, 1.0, false, 30.0f,
                  "btbbb" },
        BarCase { "fader -1..0 fills from the centre", juce::Slider::LinearHorizontal, -1.0, 0.0, false, 20.0f,
                  "gvggg" },
        BarCase { "fader 0..1 fills from the left", juce::Slider::LinearHorizontal, 0.0, 1.0, false, 50.0f, "vvggg" }));
} // namespace

namespace
{
struct BadgeCase
{
    const char* what;
    const char* midiLink;
    bool learnArmed;
    double nowMs;
    // A 64-bit type holds an opaque colour such as 0xff4fd2ff without narrowing, which the braces
    // of the case list would reject for a 32-bit int. It also leaves 0 free to mean absent, as
    // opaque black is 0xff000000.
    juce::int64 lockTick; // 0: property absent
    juce::uint32 topLeft, topRight, ring;
};

class Badges : public ::testing::TestWithParam<BadgeCase>
{
};

TEST_P (Badges, MarksShowFromTheControlsProperties)
{
    const auto c = GetParam();
    // The learn ring blinks with the editor clock, so the test pins the time. The clock stays
    // replaced until the end of the test, which covers the painting below.
    quav::ScopedEditorClock clock ([&] { return c.nowMs; });
    juce::Slider s;
    if (*c.midiLink != 0)
        s.getProperties().set ("quavMidiLink", c.midiLink);
    // Set in every case, also to false, so the painter has to read the value; the mere presence of
    // the property must not light the ring.
    s.getProperties().set ("quavLearnArmed", c.learnArmed);
    if (c.lockTick != 0)
        s.getProperties().set ("quavLockTick", (int)(juce::uint32)c.lockTick);

    // Bounds (10, 10, 40, 40) on a grey canvas: the MIDI square covers 10..16, the tick
    // 44..50, the ring's left edge runs through (11, 30).
    const juce::Colour grey (0xff808080);
    auto image = canvas (60, 60, grey);
    {
        juce::Graphics g (image);
        quav::look::drawControlBadges (g, s, { 10.0f, 10.0f, 40.0f, 40.0f });
    }
    EXPECT_EQ (hex (image.getPixelAt (12, 12)), hex (juce::Colour (c.topLeft))) << c.what;
    EXPECT_EQ (hex (image.getPixelAt (46, 12)), hex (juce::Colour (c.topRight))) << c.what;
    // The ring is compared with a tolerance of 8 per channel because its outline may be blended at
    // the edge, while the two squares are read well inside and must match exactly.
    EXPECT_LE (channelDistance (image.getPixelAt (11, 30), juce::Colour (c.ring)), 8) << c.what;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, Badges,
    ::testing::Values (
        BadgeCase { "nothing set", "", false, 0.0, 0, 0xff808080, 0xff808080, 0xff808080 },
        BadgeCase { "MIDI link", "CC 7 CH 1", false, 0.0, 0, 0xff6fc3df, 0xff808080, 0xff808080 },
        BadgeCase { "lock tick in its group colour", "", false, 0.0, 0xff4fd2ff, 0xff808080, 0xff4fd2ff, 0xff808080 },
        BadgeCase { "an opaque black tick still shows", "", false, 0.0, 0xff000000, 0xff808080, 0xff000000,
                    0xff808080 },
        BadgeCase { "learn ring in an even period", "", true, 1250.0, 0, 0xff808080, 0xff808080, 0xffe55c2b },
        BadgeCase { "learn ring off in an odd period", "", true, 1550.0, 0, 0xff808080, 0xff808080, 0xff808080 }));
} // namespace

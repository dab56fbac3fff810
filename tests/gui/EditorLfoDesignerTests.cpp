// Guards the LFO designer opened from a strip's DRAW key: presses that set the wrong point
// or value (edges, beyond the sides, above or below the area, the centre line), a
// double-click that does not clear every point, a stroke that lands on the track selected
// later instead of the one the designer was opened for, strokes that are no undo step of
// their own, and bars painted in the wrong colour.
#include "pages/LfoDesigner.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Both indices are non-zero, so a designer that fell back to track 0 or LFO 0 would leave the
// design these tests read untouched.
constexpr int kTrack = 3;
constexpr int kLfo = 1;
using Points = std::array<float, kLfoDesignPoints>;

// An editor on the MOD page with kTrack selected and its LFO set to a smooth design of sixteen
// points at 0.5. The processor is declared before the harness, so the editor is destroyed first
// and the processor it works on outlives it.
struct DesignerPage
{
    QUAVAudioProcessor p;
    std::unique_ptr<EditorHarness> h;
    // Time stamp of the simulated mouse events. It moves on only in send, so the gaps between
    // presses don't depend on how fast the test runs.
    juce::int64 clock = juce::Time::currentTimeMillis();

    DesignerPage()
    {
        LfoSettings s;
        s.wave = waveDesignSmooth;
        s.design.fill (0.5f);
        // The design is stored before the editor exists and the history is armed last, so the
        // set-up adds no undo step and a test's first stroke makes the history's size 1.
        p.setLfoSettings (kTrack, kLfo, s);
        h = std::make_unique<EditorHarness> (p);
        h->editor().selectTrack (kTrack);
        h->click (h->editor().pageTab (pageMod));
        h->editor().armHistory();
    }

    // Runs before the members are destroyed, so the call-out box goes while its editor still
    // exists.
    ~DesignerPage() { close(); }

    QUAVAudioProcessorEditor& e() { return h->editor(); }

    // Clicks DRAW and returns the designer, or nullptr when the key isn't showing or the box
    // closed itself again. Callers must assert on the result before they use it.
    LfoDesignerComponent* open()
    {
        auto& draw = e().lfoStrips[(size_t)kLfo].drawKey;
        if (! draw.isShowing())
            return nullptr;
        h->click (draw);
        // The box shows, or has closed itself (then nullptr is returned at once).
        EXPECT_TRUE (quav::test::waitUntil ("the designer's box to show or close",
                                            [this]
                                            {
                                                auto* shown = e().lfoDesignerOpen.getComponent();
                                                return shown == nullptr || shown->isShowing();
                                            }));
        return dynamic_cast<LfoDesignerComponent*> (e().lfoDesignerOpen.getComponent());
    }

    // Dismissing a call-out box only posts a message, so the wait runs until the editor's pointer
    // to the designer has cleared. With no designer open it passes at once.
    void close()
    {
        if (auto* d = e().lfoDesignerOpen.getComponent())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (d->getParentComponent()))
                box->dismiss();
        EXPECT_TRUE (WAIT_UNTIL (e().lfoDesignerOpen == nullptr));
    }

    // A mouse event at a point of the designer, through the window it lives in.
    void send (juce::Component& c, juce::Point<float> at, juce::ModifierKeys mods, int msLater = 40)
    {
        auto* peer = c.getPeer();
        ASSERT_NE (peer, nullptr);
        // JUCE tells a double-click from two single presses by the time between them, which is why
        // callers choose the gap.
        clock += msLater;
        peer->handleMouseEvent (
            juce::MouseInputSource::InputSourceType::mouse, peer->getComponent().getLocalPoint (&c, at), mods,
            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
    }

    // The 600 ms gap keeps a press from pairing with the previous one into a double-click. The
    // double-click test sends its second press through send with a shorter gap.
    void press (juce::Component& c, juce::Point<float> at)
    {
        send (c, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 600);
    }
    void drag (juce::Component& c, juce::Point<float> at)
    {
        send (c, at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    }
    // No button among the modifiers is what makes this event a mouse-up.
    void release (juce::Component& c, juce::Point<float> at) { send (c, at, juce::ModifierKeys()); }
    void stroke (juce::Component& c, juce::Point<float> at)
    {
        press (c, at);
        release (c, at);
    }

    // Reads the processor's stored points, not the designer's own or the editor's working copy, so
    // a stroke counts only once it got through.
    Points design (int track) const { return p.getLfoSettings (track, kLfo).design; }
};
} // namespace

// The width is 16 points of 18 px plus 8 px on either side, 288 + 16 = 304; the height is 124 px
// of drawing area plus the same margins.
TEST (EditorLfoDesigner, DrawOpensA304By140DesignerWithTheLfosPoints)
{
    DesignerPage f;
    auto* d = f.open();
    ASSERT_NE (d, nullptr) << "DRAW opened no designer";
    EXPECT_EQ (d->getWidth(), 304);
    EXPECT_EQ (d->getHeight(), 140);
    EXPECT_TRUE (d->isShowing());
    Points half;
    half.fill (0.5f);
    EXPECT_EQ (d->points(), half);
}

// The expected point is (x - 8) / 18 rounded down and held to 0..15, the value (70 - y) / 62 held
// to -1..1. At x 295, y 39 that gives 287 / 18, point 15, and 31 / 62 = 0.5. The pair 25.9 and
// 26.0 sits on either side of the border between points 0 and 1.
TEST (EditorLfoDesigner, PressesSetThePointUnderTheMouseFromItsHeight)
{
    struct Case
    {
        float x, y;
        int point;
        float value;
    };
    // Drawing area 8..296 across (18 per point), 8..132 down, centre line at 70.
    const Case cases[] = {
        { 8.0f, 70.0f, 0, 0.0f },      { 295.0f, 39.0f, 15, 0.5f }, { 296.0f, 8.0f, 15, 1.0f },
        { 303.0f, 101.0f, 15, -0.5f }, { 0.0f, 2.0f, 0, 1.0f },     { 26.0f, 139.0f, 1, -1.0f },
        { 25.9f, 132.0f, 0, -1.0f },   { 152.0f, 70.0f, 8, 0.0f },
    };
    for (const auto& c : cases)
    {
        // A new page for each case puts all points back to 0.5, so a stroke that also changes a
        // neighbour fails.
        DesignerPage f;
        auto* d = f.open();
        ASSERT_NE (d, nullptr);
        f.stroke (*d, { c.x, c.y });
        auto expected = Points();
        expected.fill (0.5f);
        expected[(size_t)c.point] = c.value;
        const auto stored = f.design (kTrack);
        for (int i = 0; i < kLfoDesignPoints; ++i)
            EXPECT_NEAR (stored[(size_t)i], expected[(size_t)i], 1.0e-5)
                << "x " << c.x << " y " << c.y << " point " << i;
    }
}

TEST (EditorLfoDesigner, ADragDrawsEveryPointItCrossesAsOneUndoStep)
{
    DesignerPage f;
    auto* d = f.open();
    ASSERT_NE (d, nullptr);
    f.press (*d, { 10.0f, 8.0f });
    // One move per column: x 27 falls on point 1 and x 279 on point 15. The moves at 297 and 315
    // lie beyond the area and must stay on the last point.
    for (float x = 27.0f; x < 320.0f; x += 18.0f)
        f.drag (*d, { x, 8.0f });
    f.release (*d, { 320.0f, 8.0f });
    Points top;
    top.fill (1.0f);
    EXPECT_EQ (f.design (kTrack), top);
    EXPECT_EQ (f.e().undoHistory.size(), 1u);
    EXPECT_EQ (f.e().lfoEdit[(size_t)kLfo].design, top) << "the working copy keeps up";

    // Sets point 5 to -1, so the undo that follows has to restore that one point and keep the
    // whole first drag.
    f.stroke (*d, { 100.0f, 132.0f });
    EXPECT_EQ (f.e().undoHistory.size(), 2u) << "each stroke is one undo step";
    f.e().undoStep();
    EXPECT_EQ (f.design (kTrack), top);
}

TEST (EditorLfoDesigner, DoubleClickClearsAllSixteenPoints)
{
    DesignerPage f;
    auto* d = f.open();
    ASSERT_NE (d, nullptr);
    f.press (*d, { 60.0f, 20.0f });
    f.release (*d, { 60.0f, 20.0f });
    // Comes 60 ms after the release and so 100 ms after the first press, which makes it a
    // double-click. The first press had already set point 2, and that must be cleared too.
    f.send (*d, { 60.0f, 20.0f }, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 60);
    f.release (*d, { 60.0f, 20.0f });
    EXPECT_EQ (f.design (kTrack), Points {});
    EXPECT_EQ (d->points(), Points {});
    EXPECT_EQ (f.p.getLfoSettings (kTrack, kLfo).wave, (int)waveDesignSmooth) << "only the points change";
}

TEST (EditorLfoDesigner, AStrokeAfterATrackChangeDrawsOnlyIntoTheTrackItWasOpenedFor)
{
    DesignerPage f;
    auto* d = f.open();
    ASSERT_NE (d, nullptr);
    LfoSettings other;
    other.design.fill (-0.25f);
    // Stored before track 9 is selected, so the editor's working copy takes these points over and
    // the last check can compare against them.
    f.p.setLfoSettings (9, kLfo, other);

    f.e().selectTrack (9);
    f.stroke (*d, { 8.0f, 8.0f });
    EXPECT_EQ (f.p.getLfoSettings (9, kLfo), other) << "the designer drew into the newly selected track";
    EXPECT_FLOAT_EQ (f.design (kTrack)[0], 1.0f);
    EXPECT_FLOAT_EQ (f.design (kTrack)[1], 0.5f);
    EXPECT_EQ (f.e().lfoEdit[(size_t)kLfo], other) << "the shown track's working copy was overwritten";
}

TEST (EditorLfoDesigner, BeatPointsPaintInTheBeatColourAndTheRestInTheStepColour)
{
    DesignerPage f;
    auto* d = f.open();
    ASSERT_NE (d, nullptr);
    f.press (*d, { 8.0f, 8.0f });
    f.drag (*d, { 300.0f, 8.0f });
    // The way back in 9 px moves touches each 18 px column, so all sixteen bars stand at 1 even if
    // the long jump to x 300 skipped some.
    for (float x = 8.0f; x < 300.0f; x += 9.0f)
        f.drag (*d, { x, 8.0f });
    f.release (*d, { 300.0f, 8.0f });
    ASSERT_EQ (f.design (kTrack)[9], 1.0f);

    const auto image = d->createComponentSnapshot (d->getLocalBounds());
    const auto beat = f.e().lookAndFeel.skinColour (juce::Colour (0xffe55c2b), false);
    const auto step = f.e().lookAndFeel.skinColour (juce::Colour (0xffc8db45), false);
    const auto background = f.e().lookAndFeel.skinColour (juce::Colour (0xff1a1917), true);
    // If the skin mapped both colours to one, the pixel checks could not tell beat points from the
    // others.
    ASSERT_NE (beat, step);
    for (int i = 0; i < kLfoDesignPoints; ++i)
    {
        // The middle of the point's column, x 17 for the first and 287 for the last. A bar at 1
        // fills y 8 to 70, so y 40 lies inside it and y 100 below the centre line.
        const int x = 8 + i * 18 + 9;
        EXPECT_EQ (image.getPixelAt (x, 40), (i % 4 == 0 ? beat : step)) << "point " << i + 1;
        EXPECT_EQ (image.getPixelAt (x, 100), background) << "a bar at 1 reaches below the centre line";
    }
}

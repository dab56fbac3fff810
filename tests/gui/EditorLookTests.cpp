// Guards the look of the panel's controls in a real window under DARK and NOSTALGIA: a lit
// step key or the selected pad drawn in another colour than the skin gives it, a knob
// without its value arc, and a dice key that a right click presses or clicks. Pixels are
// read from the window's painted image at points computed from each control's bounds.
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;

namespace
{
int channelDistance (juce::Colour a, juce::Colour b)
{
    return std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                       std::abs (a.getBlue() - b.getBlue()) });
}

// Brings the step keys, the pads and a knob onto the panel as the track rows and the
// FILTER page show them, and paints the window with the given skin.
juce::Image paintedControls (EditorHarness& h, int skin)
{
    auto& e = h.editor();
    e.lookAndFeel.skinIndex = skin;
    // The knob lives on the FILTER page; on the SAMPLE page its place holds SAMPLE keys.
    e.currentPage = quav::pageFilter;
    e.showPage();
    for (auto* c : std::initializer_list<juce::Component*> { &e.stepKeys[0], &e.stepKeys[1], &e.trackPads[0],
                                                             &e.trackPads[1], &e.cutoffSlider })
        if (! c->isVisible() || c->getParentComponent() != &e)
            e.addAndMakeVisible (*c);
    e.cutoffSlider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    e.cutoffSlider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    e.cutoffSlider.setRange (0.0, 1.0);
    e.cutoffSlider.setValue (1.0, juce::dontSendNotification);
    e.stepKeys[0].setToggleState (true, juce::dontSendNotification);
    e.stepKeys[1].setToggleState (false, juce::dontSendNotification);
    e.setSkinnedColour (e.stepKeys[0], juce::TextButton::buttonOnColourId, 0xffe55c2b);
    e.setSkinnedColour (e.stepKeys[1], juce::TextButton::buttonColourId, 0xff2e2d29);
    e.selectedTrack = 0;
    e.dropTargetTrack = -1;
    e.refreshPadColours();
    e.resized();
    e.invalidatePanelCaches();
    e.repaint();
    h.pump (20);
    return h.windowImage();
}

// A point on a key's face left of its caption, halfway down.
juce::Point<int> faceProbe (juce::Component& key)
{
    return { key.getX() + 5, key.getY() + key.getHeight() / 2 };
}

TEST (EditorLook, FlatNostalgiaKeysShowTheirColoursExactly)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto image = paintedControls (h, 9);

    const auto lit = faceProbe (e.stepKeys[0]), dark = faceProbe (e.stepKeys[1]), pad = faceProbe (e.trackPads[0]),
               other = faceProbe (e.trackPads[1]);
    EXPECT_EQ (image.getPixelAt (lit.x, lit.y), e.lookAndFeel.skinColour (juce::Colour (0xffe55c2b), false));
    EXPECT_EQ (image.getPixelAt (dark.x, dark.y), e.lookAndFeel.skinColour (juce::Colour (0xff2e2d29), false));
    EXPECT_EQ (image.getPixelAt (pad.x, pad.y).getARGB(), 0xffd9ff43u);
    EXPECT_EQ (image.getPixelAt (other.x, other.y).getARGB(), 0xff2a2a26u);
}

TEST (EditorLook, RaisedDarkKeysAndTheKnobArc)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto image = paintedControls (h, 0);

    // A raised face is shaded: near its colour, far from the neighbour's.
    const auto lit = faceProbe (e.stepKeys[0]), dark = faceProbe (e.stepKeys[1]), pad = faceProbe (e.trackPads[0]);
    EXPECT_LT (channelDistance (image.getPixelAt (lit.x, lit.y), juce::Colour (0xffe55c2b)), 60);
    EXPECT_GT (channelDistance (image.getPixelAt (lit.x, lit.y), image.getPixelAt (dark.x, dark.y)), 100);
    EXPECT_LT (channelDistance (image.getPixelAt (pad.x, pad.y), juce::Colour (0xffd9ff43)), 60);

    // The knob at full value: its arc at nine o'clock, r0 from the smaller side.
    const auto k = e.cutoffSlider.getBounds();
    ASSERT_FALSE (k.isEmpty());
    const float r0 = std::max (0.29f * (float)std::min (k.getWidth(), k.getHeight()), 8.0f);
    const float cx = (float)k.getX() + 0.5f * (float)k.getWidth(), cy = (float)k.getY() + r0 + 4.0f;
    const auto arc = image.getPixelAt ((int)std::floor (cx - (r0 + 4.5f)), (int)std::floor (cy));
    EXPECT_LT (channelDistance (arc, juce::Colour (0xffe55c2b)), 40) << arc.toString();

    const auto nostalgia = paintedControls (h, 9);
    const auto arc9 = nostalgia.getPixelAt ((int)std::floor (cx - (r0 + 4.5f)), (int)std::floor (cy));
    EXPECT_LT (channelDistance (arc9, juce::Colour (0xff292a27)), 40) << arc9.toString();
}

// A window holding one dice key, for clicks through the window system.
struct DiceWindow : juce::Component
{
    DiceWindow()
    {
        quav::test::installHostXErrorHandler();
        addAndMakeVisible (key);
        key.setClickingTogglesState (true);
        key.onClick = [this] { ++clicks; };
        setSize (120, 60);
        key.setBounds (40, 15, 40, 30);
        // With a title bar: a window without one takes a path of the X11 peer that fails on a
        // bare virtual server (no window manager atoms).
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }

    void press (juce::ModifierKeys button)
    {
        const auto at = key.getBounds().getCentre().toFloat();
        auto* peer = getPeer();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, button, 0.0f, 0.0f,
                                juce::Time::currentTimeMillis());
        downWhilePressed = key.isDown();
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at, {}, 0.0f, 0.0f,
                                juce::Time::currentTimeMillis());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    quav::sampler::ui::IconKey key { "RANDOM" };
    int clicks = 0;
    bool downWhilePressed = false;
};

TEST (EditorLook, RightClickNeitherPressesNorClicksTheDiceKey)
{
    DiceWindow w;
    w.press (juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (w.downWhilePressed);
    EXPECT_EQ (w.clicks, 0);
    EXPECT_FALSE (w.key.getToggleState());

    w.press (juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (w.downWhilePressed);
    EXPECT_EQ (w.clicks, 1);
    EXPECT_TRUE (w.key.getToggleState());
}
} // namespace

// Guards the skin switch's colour remapping: colours that drift a little further on every
// switch (compounding), a switch back to DARK that does not restore the exact colours, a
// colour that other code set being taken over, alpha being lost, and a slider's value box
// being re-coloured behind the look-and-feel's back.
#include "look/ColourRemap.h"
#include "look/QuavHardwareLookAndFeel.h"
#include "look/Skins.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::look;

namespace
{
struct Remapper
{
    QuavHardwareLookAndFeel look;
    SkinLookup lookup = [this] (juce::Colour c, bool onPanel) { return look.skinColour (c, onPanel); };

    // What applySkin does to a tree: maps of the old skin, then the new skin.
    void switchTo (juce::Component& root, int skin)
    {
        const auto maps = makeReverseColourMaps (lookup);
        look.skinIndex = skin;
        remapComponentColours (root, maps, lookup);
    }
};

// Sets a colour as the editor does: through the skin, with its records.
void setSkinned (Remapper& r, juce::Component& c, int id, juce::uint32 design, bool onPanel)
{
    const auto applied = r.look.skinColour (juce::Colour (design), onPanel);
    c.setColour (id, applied);
    c.getProperties().set ("quavCanonical" + juce::String (id), (int)design);
    c.getProperties().set ("quavApplied" + juce::String (id), (int)applied.getARGB());
}
} // namespace

TEST (ColourRemap, DarkToAnotherSkinAndBackRestoresEveryColourBitForBit)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Remapper r;
    juce::Component root;
    juce::TextButton key;
    juce::Label caption;
    juce::Slider knob;
    root.addAndMakeVisible (key);
    root.addAndMakeVisible (caption);
    root.addAndMakeVisible (knob);

    // Palette colours, a colour outside the palette with records (as the bars use), and a
    // half-transparent one.
    setSkinned (r, key, juce::TextButton::buttonColourId, 0xff2d2c28, false);
    setSkinned (r, key, juce::TextButton::textColourOffId, 0xffe6e4dd, false);
    setSkinned (r, caption, juce::Label::textColourId, 0xffefeee9, true);
    setSkinned (r, knob, juce::Slider::backgroundColourId, 0xff3a3b37, false);
    setSkinned (r, knob, juce::Slider::trackColourId, 0x80e55c2b, false);

    struct Slot
    {
        juce::Component* c;
        int id;
    };
    const Slot slots[] = { { &key, juce::TextButton::buttonColourId },
                           { &key, juce::TextButton::textColourOffId },
                           { &caption, juce::Label::textColourId },
                           { &knob, juce::Slider::backgroundColourId },
                           { &knob, juce::Slider::trackColourId } };
    std::vector<juce::uint32> before;
    for (const auto& s : slots)
        before.push_back (s.c->findColour (s.id).getARGB());

    for (const int skin : { (int)skinOriginal, (int)skinNostalgia, (int)skinSnowfall })
    {
        r.switchTo (root, skin);
        // The way out re-derives from the design colour, not from the previous skin's colour.
        EXPECT_EQ (key.findColour (juce::TextButton::buttonColourId),
                   r.look.skinColour (juce::Colour (0xff2d2c28), false))
            << skin;
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), r.look.skinColour (juce::Colour (0xffefeee9), true))
            << skin;
        EXPECT_EQ (knob.findColour (juce::Slider::trackColourId).getAlpha(), 0x80) << skin;
    }
    r.switchTo (root, skinDark);
    for (size_t i = 0; i < std::size (slots); ++i)
        EXPECT_EQ (slots[i].c->findColour (slots[i].id).getARGB(), before[i]) << "slot " << i;
}

TEST (ColourRemap, TheSkinInForceChangesNothingAndUnknownColoursStay)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Remapper r;
    r.look.skinIndex = skinNostalgia;
    juce::Component root;
    juce::TextButton key, foreign;
    root.addAndMakeVisible (key);
    root.addAndMakeVisible (foreign);
    setSkinned (r, key, juce::TextButton::buttonColourId, 0xffc8db45, false);
    const auto keyColour = key.findColour (juce::TextButton::buttonColourId);
    // Set by other code, not a skinned palette colour: no switch may touch it or its records.
    foreign.setColour (juce::TextButton::buttonColourId, juce::Colour (0xff123456));

    r.switchTo (root, skinNostalgia);
    EXPECT_EQ (key.findColour (juce::TextButton::buttonColourId), keyColour);

    r.switchTo (root, skinOriginal);
    r.switchTo (root, skinDark);
    EXPECT_EQ (foreign.findColour (juce::TextButton::buttonColourId).getARGB(), 0xff123456u);
    EXPECT_FALSE (foreign.getProperties().contains ("quavCanonical" + juce::String (juce::TextButton::buttonColourId)));
}

TEST (ColourRemap, AColourSetByOtherCodeSinceTheLastSwitchIsReadFromTheOldSkin)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Remapper r;
    juce::Component root;
    juce::TextButton key;
    root.addAndMakeVisible (key);
    setSkinned (r, key, juce::TextButton::buttonColourId, 0xff2d2c28, false);
    r.switchTo (root, skinOriginal);
    // A refresh sets the lit colour of ORIGINAL directly, leaving stale records behind.
    key.setColour (juce::TextButton::buttonColourId, r.look.skinColour (juce::Colour (0xffc8db45), false));

    r.switchTo (root, skinDark);
    EXPECT_EQ (key.findColour (juce::TextButton::buttonColourId).getARGB(), 0xffc8db45u);
}

TEST (ColourRemap, ASlidersValueBoxIsLeftToTheLookAndFeel)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Remapper r;
    juce::Component root;
    juce::Slider bar (juce::Slider::LinearBar, juce::Slider::TextBoxRight);
    root.addAndMakeVisible (bar);
    juce::Label* box = nullptr;
    for (auto* child : bar.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            box = label;
    ASSERT_NE (box, nullptr);
    box->setColour (juce::Label::textColourId, juce::Colour (0xffe6e4dd));

    r.switchTo (root, skinNostalgia);
    EXPECT_EQ (box->findColour (juce::Label::textColourId).getARGB(), 0xffe6e4ddu);
}

TEST (ColourRemap, APopupMenuColourKeepsItsAlpha)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Remapper r;
    r.look.setColour (juce::PopupMenu::highlightedBackgroundColourId, juce::Colour (0x80e55c2b));
    const auto maps = makeReverseColourMaps (r.lookup);
    r.look.skinIndex = skinSnowfall;
    ASSERT_TRUE (remapLookAndFeelColour (r.look, juce::PopupMenu::highlightedBackgroundColourId, maps, r.lookup));
    const auto expected = r.look.skinColour (juce::Colour (0xffe55c2b), false).withAlpha ((juce::uint8)0x80);
    EXPECT_EQ (r.look.findColour (juce::PopupMenu::highlightedBackgroundColourId), expected);
}

TEST (ColourRemap, ALabelsTextFollowsThePanelScaleEverythingElseTheControlScale)
{
    juce::ScopedJuceInitialiser_GUI gui;
    Remapper r;
    juce::Component root;
    juce::Label caption;
    juce::TextButton key;
    root.addAndMakeVisible (caption);
    root.addAndMakeVisible (key);
    // Light design text: on a light panel it must turn dark, on a key face it stays light.
    constexpr juce::uint32 text = 0xffefeee9, back = 0xff242320;
    caption.setColour (juce::Label::textColourId, juce::Colour (text));
    caption.setColour (juce::Label::backgroundColourId, juce::Colour (back));
    key.setColour (juce::TextButton::textColourOffId, juce::Colour (text));

    for (const int skin : { (int)skinOriginal, (int)skinSnowfall, (int)skinAlloy })
    {
        r.switchTo (root, skin);
        const auto panelText = r.look.skinColour (juce::Colour (text), true);
        const auto keyText = r.look.skinColour (juce::Colour (text), false);
        ASSERT_NE (panelText, keyText) << skin;
        EXPECT_EQ (caption.findColour (juce::Label::textColourId), panelText) << skin;
        EXPECT_LT (panelText.getPerceivedBrightness(), 0.5f) << skin;
        EXPECT_EQ (caption.findColour (juce::Label::backgroundColourId), r.look.skinColour (juce::Colour (back), false)) << skin;
        EXPECT_EQ (key.findColour (juce::TextButton::textColourOffId), keyText) << skin;
    }
}

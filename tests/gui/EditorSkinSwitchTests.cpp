// Guards switching the skin of an open panel: stored colours that drift or stay behind
// after a switch and back, a switch to the skin in force that changes something, popup
// colours losing their alpha, and keys coloured from their state (step keys, QUANT) keeping
// the previous skin's colours. The panel opens with NOSTALGIA when nothing is stored.
#include "look/Skins.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <map>

using quav::test::EditorHarness;

namespace
{
// The walk below looks up just these ids, so a colour stored under an id missing here is in no
// snapshot, and a change to it goes unnoticed. A newly coloured kind of control needs its ids
// added.
constexpr int kColourIds[] = {
    juce::TextButton::buttonColourId,
    juce::TextButton::buttonOnColourId,
    juce::TextButton::textColourOffId,
    juce::TextButton::textColourOnId,
    juce::Slider::backgroundColourId,
    juce::Slider::trackColourId,
    juce::Slider::thumbColourId,
    juce::Slider::textBoxTextColourId,
    juce::Slider::textBoxBackgroundColourId,
    juce::Slider::textBoxOutlineColourId,
    juce::Slider::rotarySliderFillColourId,
    juce::Slider::rotarySliderOutlineColourId,
    juce::Label::textColourId,
    juce::Label::backgroundColourId,
    juce::Label::outlineColourId,
};

using ColourSnapshot = std::map<std::pair<const juce::Component*, int>, juce::uint32>;

// A slider's value box is coloured by the look-and-feel (and made anew when the look
// changes), so its colours are not stored ones.
void collect (const juce::Component& c, ColourSnapshot& out)
{
    // A value box is a label whose direct parent is a slider. Labels elsewhere on the panel stay
    // in the snapshot, and a root without a parent is handled too, since dynamic_cast of a null
    // pointer gives null.
    const bool valueBox = dynamic_cast<const juce::Label*> (&c) != nullptr &&
                          dynamic_cast<const juce::Slider*> (c.getParentComponent()) != nullptr;
    if (! valueBox)
        for (const int id : kColourIds)
            if (c.isColourSpecified (id))
                out[{ &c, id }] = c.findColour (id).getARGB();
    // Children are visited even below a skipped value box, so the skip leaves out just the box's
    // own colours.
    for (auto* child : c.getChildren())
        collect (*child, out);
}

// The keys are component addresses, so two snapshots can be compared only while the same
// components live. A control that is deleted and made anew between them shows up as one missing
// key and one new one.
ColourSnapshot storedColours (const juce::Component& root)
{
    ColourSnapshot out;
    collect (root, out);
    return out;
}

// The colours come in a fixed order, two for each step key and then two for QUANT, so two results
// can be compared as plain vectors. Unlike the snapshot, findColour also answers for a colour that
// was not set on the key itself, by falling back to the look-and-feel.
std::vector<juce::uint32> stateColours (QUAVAudioProcessorEditor& e)
{
    std::vector<juce::uint32> colours;
    for (auto& key : e.stepKeys)
        for (const int id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId })
            colours.push_back (key.findColour (id).getARGB());
    colours.push_back (e.quantKey.findColour (juce::TextButton::buttonColourId).getARGB());
    colours.push_back (e.quantKey.findColour (juce::TextButton::textColourOffId).getARGB());
    return colours;
}
} // namespace

TEST (EditorSkinSwitch, DarkToOriginalAndBackRestoresEveryStoredColour)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    ASSERT_EQ (e.lookAndFeel.skinIndex, quav::skinNostalgia) << "nothing stored opens NOSTALGIA";

    const auto atStart = storedColours (e);
    // Two empty snapshots would compare equal, so this floor makes sure the walk really found the
    // panel's colours before anything is compared.
    ASSERT_GT (atStart.size(), 200u);
    e.applySkin (quav::skinNostalgia);
    EXPECT_EQ (storedColours (e), atStart) << "the skin in force changes nothing";

    e.applySkin (quav::skinDark);
    const auto dark = storedColours (e);
    EXPECT_NE (dark, atStart);
    // This colour sits on the look-and-feel and not on a component, so the snapshots do not hold
    // it. It gets an alpha of 0x80 here to show whether a switch keeps the transparency.
    e.lookAndFeel.setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x80242320));

    e.applySkin (quav::skinOriginal);
    EXPECT_NE (storedColours (e), dark);
    const auto popup = e.lookAndFeel.findColour (juce::PopupMenu::backgroundColourId);
    EXPECT_EQ (popup.getAlpha(), 0x80);
    // Both sides are forced to full alpha, so this compares red, green and blue alone; the alpha
    // was checked on its own just before.
    EXPECT_EQ (popup.withAlpha ((juce::uint8)0xff),
               e.lookAndFeel.skinColour (juce::Colour (0xff242320), false).withAlpha ((juce::uint8)0xff));

    e.applySkin (quav::skinDark);
    const auto back = storedColours (e);
    // The sizes must agree first. Together with at(), which throws for a key it does not find,
    // this means no slot can be lost or added unnoticed.
    ASSERT_EQ (back.size(), dark.size());
    int differing = 0;
    for (const auto& [slot, colour] : dark)
        differing += back.at (slot) != colour ? 1 : 0;
    EXPECT_EQ (differing, 0) << "colours not restored bit for bit";
    EXPECT_EQ (e.lookAndFeel.findColour (juce::PopupMenu::backgroundColourId).getARGB(), 0x80242320u);
}

TEST (EditorSkinSwitch, KeysColouredFromTheirStateFollowTheNewSkinAtOnce)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.selectTrack (1);
    // The stores go straight to the processor, so the two refresh calls are needed before the keys
    // show a step that is on and a quantize of 0.5.
    p.pattern[(size_t)quav::stepIndex (1, 2)].store (true);
    p.trackQuantize[1].store (0.5f);
    e.refreshStepKeys();
    e.refreshQuantButton();

    for (const int skin : { (int)quav::skinDark, (int)quav::skinSnowfall, (int)quav::skinOriginal })
    {
        e.applySkin (skin);
        // The colours are read before the refresh calls. If the switch left a key in the old skin,
        // the refresh would recolour it and the two vectors would differ.
        const auto afterSwitch = stateColours (e);
        e.refreshStepKeys();
        e.refreshQuantButton();
        EXPECT_EQ (afterSwitch, stateColours (e)) << "skin " << skin;
    }
}

TEST (EditorSkinSwitch, OutOfRangeSkinsAreClamped)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Below the range the first skin is expected, and 99 must end at the last one, which is the
    // count less one because indices start at 0.
    e.applySkin (-1);
    EXPECT_EQ (e.lookAndFeel.skinIndex, quav::skinDark);
    e.applySkin (99);
    EXPECT_EQ (e.lookAndFeel.skinIndex, quav::getSkinCount() - 1);
}

TEST (EditorSkinSwitch, TheOpeningPanelIsPaintedInNostalgia)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.repaint();
    h.pump (40);
    const auto image = h.windowImage();
    auto& key = e.flipButton;
    ASSERT_TRUE (key.isShowing());
    // A point 5 pixels inside the key's left edge at half its height. The key's own position is
    // used as the image position, which needs the image and the key's parent to share one origin
    // and scale.
    const juce::Point<int> face { key.getX() + 5, key.getY() + key.getHeight() / 2 };
    const auto expected = e.lookAndFeel.skinColour (juce::Colour (0xff2d2c28), false);
    EXPECT_EQ (key.findColour (juce::TextButton::buttonColourId), expected);
    EXPECT_EQ (image.getPixelAt (face.x, face.y), expected);
    // Without this the two checks above would also pass if skinColour handed the base colour back
    // unchanged.
    EXPECT_NE (expected, juce::Colour (0xff2d2c28)) << "NOSTALGIA gives the key face its own colour";
}

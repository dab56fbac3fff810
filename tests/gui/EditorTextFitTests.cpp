// Guards texts of the panel that the user could not read at 100 %: a value box covered by a
// key, a key left alone on a page that has no use for it, and a status line that runs under
// the top-bar keys. Each is read from the rendered window or from where the controls sit.
#include "look/QuavHardwareLookAndFeel.h"
#include "look/Skins.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::channelDistance;
using quav::test::EditorHarness;
using quav::test::hex;

TEST (EditorTextFit, ThePitchValueBoxIsNotCoveredAndQuantLeavesTheMasterHeader)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    h.pump (10);
    auto image = h.windowImage();
    const auto box = e.getLocalArea (&e.pitchBarSlider, e.pitchBarSlider.getLocalBounds());
    ASSERT_TRUE (e.quantKey.isShowing());
    EXPECT_FALSE (e.quantKey.getBounds().intersects (box));
    EXPECT_FALSE (e.quantKey.getBounds().intersects (e.randomButton.getBounds()));
    // The box's fill reads the same at both ends: nothing lies over its right end.
    const auto left = image.getPixelAt (box.getX() + 3, box.getCentreY());
    const auto right = image.getPixelAt (box.getRight() - 3, box.getCentreY());
    EXPECT_LT (channelDistance (left, right), 12) << hex (left) << " / " << hex (right);

    h.click (e.pageTab (pageMaster));
    h.pump (10);
    image = h.windowImage();
    EXPECT_FALSE (e.quantKey.isShowing()) << "QUANT sat alone in the MASTER header";
    const auto strip = e.lookAndFeel.skinColour (juce::Colour (0xff262626), false);
    const auto where = e.quantKey.getBounds().getCentre();
    EXPECT_LT (channelDistance (image.getPixelAt (where.x, where.y), strip), 12)
        << hex (image.getPixelAt (where.x, where.y));
}

TEST (EditorTextFit, ALongStatusLineStaysClearOfTheTopBarKeys)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    h.click (e.mixerButton);
    const auto text = e.statusLabel.getText();
    ASSERT_TRUE (text.startsWith ("MIXER  |  ")) << text;
    const auto band = e.statusLabel.getBounds();
    for (auto* key : { &e.undoButton, &e.redoButton, &e.historyButton, &e.flipButton, &e.mainButton, &e.mixerButton,
                       &e.browseButton, &e.keysButton })
        EXPECT_FALSE (band.intersects (key->getBounds())) << key->getButtonText();
    EXPECT_FALSE (band.intersects (juce::Rectangle<int> (572, 21, 92, 22))) << "the CPU meter";
    // The whole line fits its band in the label's own font.
    EXPECT_LE (e.statusLabel.getFont().getStringWidthFloat (text),
               (float)e.statusLabel.getBorderSize().subtractedFrom (band).getWidth());

    // On screen, the line's ink lies in the band, left of the keys' right end too.
    h.pump (10);
    const auto image = h.windowImage();
    const auto ink = e.statusLabel.findColour (juce::Label::textColourId);
    EXPECT_GT (quav::test::pixelsNear (image, { 680, band.getY(), 420, band.getHeight() }, ink, 60), 40);
}

TEST (EditorTextFit, ValuesPrintedOnLitFillsStayReadable)
{
    QUAVAudioProcessor p;
    auto lfo = p.getLfoSettings (0, 0);
    lfo.param[0] = quav::tpCutoff;
    lfo.depth[0] = 0.5f;
    p.setLfoSettings (0, 0, lfo);
    for (const int skin : { quav::skinNostalgia, quav::skinDark })
    {
        EditorHarness h (p);
        auto& e = h.editor();
        e.applySkin (skin);
        h.click (e.pageTab (pageMod));
        h.pump (10);
        const auto image = h.windowImage();

        // ACCENT at 50 %: the fill under its "50%" against the value's own text colour.
        auto& accent = e.accentSlider;
        ASSERT_EQ (accent.getValue(), 50.0);
        juce::Colour ink = accent.findColour (juce::Slider::textBoxTextColourId);
        for (auto* child : accent.getChildren())
            if (auto* box = dynamic_cast<juce::Label*> (child))
                ink = box->findColour (juce::Label::textColourId);
        const auto bar = e.getLocalArea (&accent, accent.getLocalBounds());
        const auto fill = image.getPixelAt (bar.getX() + 4, bar.getY() + 4);
        EXPECT_GE (quav::look::contrastRatio (ink, fill), 3.0)
            << "skin " << skin << ": " << hex (ink) << " on " << hex (fill);

        // An LFO's lit destination key: its caption against the key's face.
        auto& dest = e.lfoStrips[0].destKeys[0];
        ASSERT_TRUE (dest.isShowing());
        ASSERT_TRUE (dest.getToggleState());
        ASSERT_EQ (dest.getButtonText(), "CUTOFF");
        const auto key = e.getLocalArea (&dest, dest.getLocalBounds());
        const auto face = image.getPixelAt (key.getX() + 4, key.getCentreY());
        const auto caption = dest.findColour (juce::TextButton::textColourOnId);
        EXPECT_GE (quav::look::contrastRatio (caption, face), 3.0)
            << "skin " << skin << ": " << hex (caption) << " on " << hex (face);
    }
}

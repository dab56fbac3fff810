// Guards texts of the panel that the user could not read at 100 %: a value box covered by a
// key, a key left alone on a page that has no use for it, a status line that runs under the
// top-bar keys, words cut short by an ellipsis or the edge of their box, and words drawn in
// nearly the colour they sit on. Each is read from the rendered window or from where the
// controls sit.
#include "browser/QuavBrowser.h"
#include "browser/SonicMap.h"
#include "look/QuavHardwareLookAndFeel.h"
#include "look/Skins.h"
#include "project/QuavHistoryPanel.h"
#include "random/IdeaTable.h"
#include "random/QuavRandomDock.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/ModalWindows.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::channelDistance;
using quav::test::EditorHarness;
using quav::test::hex;

namespace
{
constexpr int kInkTolerance = 60;

bool isInk (const juce::Image& image, int x, int y, juce::Colour ink)
{
    return channelDistance (image.getPixelAt (x, y), ink) <= kInkTolerance;
}

// The smallest rectangle holding every pixel of `area` within reach of `ink`.
juce::Rectangle<int> inkBox (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink)
{
    int left = area.getRight(), right = area.getX() - 1, top = area.getBottom(), bottom = area.getY() - 1;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (isInk (image, x, y, ink))
            {
                left = std::min (left, x);
                right = std::max (right, x);
                top = std::min (top, y);
                bottom = std::max (bottom, y);
            }
    return right < left ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

// True when the last few columns of the text's ink reach its upper half: a letter ends the
// text. An ellipsis puts ink only on the baseline.
bool endsInALetter (const juce::Image& image, juce::Rectangle<int> ink, juce::Colour colour)
{
    for (int x = ink.getRight() - 3; x < ink.getRight(); ++x)
        for (int y = ink.getY(); y < ink.getCentreY(); ++y)
            if (isInk (image, x, y, colour))
                return true;
    return false;
}

// Runs of rows that hold ink: one per line of text.
int inkLines (const juce::Image& image, juce::Rectangle<int> area, juce::Colour ink)
{
    int lines = 0;
    bool previous = false;
    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        bool any = false;
        for (int x = area.getX(); x < area.getRight() && ! any; ++x)
            any = isInk (image, x, y, ink);
        lines += any && ! previous ? 1 : 0;
        previous = any;
    }
    return lines;
}

// The characters a fitted layout of `text` keeps, without spaces; equal to the text's own
// when nothing was cut.
bool fitsWhole (const juce::String& text, const juce::Font& font, juce::Rectangle<int> area, int lines,
                float minimumScale)
{
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText (font, text, 0.0f, 0.0f, (float)area.getWidth(), (float)area.getHeight(),
                          juce::Justification::centredRight, lines, minimumScale);
    juce::String kept;
    for (int i = 0; i < glyphs.getNumGlyphs(); ++i)
        kept << juce::String::charToString (glyphs.getGlyph (i).getCharacter());
    return kept.removeCharacters (" ") == text.removeCharacters (" ");
}
} // namespace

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

TEST (EditorTextFit, LongIdeasWrapOnTheCardAndInTheInfoBox)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    auto& card = e.ideaLabel;
    const auto room = card.getBorderSize().subtractedFrom (card.getLocalBounds());
    const int lines = std::max (1, (int)((float)room.getHeight() / card.getFont().getHeight()));
    int longest = 0;
    for (int i = 0; i < quav::ideas::kIdeaCount; ++i)
    {
        const auto text = "IDEA  |  " + juce::String (quav::ideas::ideaTable[(size_t)i].text);
        EXPECT_TRUE (fitsWhole (text, card.getFont(), room, lines, card.getMinimumHorizontalScale()))
            << text;
        if (card.getFont().getStringWidthFloat (text)
            > card.getFont().getStringWidthFloat ("IDEA  |  " + juce::String (quav::ideas::ideaTable[(size_t)longest].text)))
            longest = i;
    }

    // The longest prompt, drawn back onto the card with Shift+click: two lines of ink.
    e.ideaHistory.add (longest);
    h.click (card, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    ASSERT_EQ (e.currentIdea, longest);
    h.advance (40);
    h.tick(); // the INFO box follows the card's new text at the next refresh
    h.pump (10);
    auto image = h.windowImage();
    const auto ink = card.findColour (juce::Label::textColourId);
    EXPECT_EQ (inkLines (image, card.getBounds(), ink), 2) << card.getText();

    // The mouse rests on the card: the INFO box shows the prompt as its value, in two lines.
    auto& box = e.infoPanel;
    ASSERT_TRUE (box.isVisible());
    ASSERT_EQ (box.value, card.getText());
    const auto valueArea = juce::Rectangle<int> (box.getX() + 8, box.getY() + 6 + 11 + 15, box.getWidth() - 16, 36);
    EXPECT_EQ (inkLines (image, valueArea, box.accentColour), 2);
    EXPECT_TRUE (fitsWhole (box.value, juce::Font (15.0f, juce::Font::bold), valueArea, 2, 0.7f)) << box.value;

    // A short prompt stays on one line.
    e.ideaHistory.add (0);
    h.click (card, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    h.pump (10);
    image = h.windowImage();
    EXPECT_EQ (inkLines (image, card.getBounds(), ink), 1) << card.getText();
}

TEST (EditorTextFit, TheMasterEqLineEndsInItsLastWord)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    h.click (e.pageTab (pageMaster));
    h.pump (10);
    const auto image = h.windowImage();
    const juce::Colour ink (0xff9e9c94);
    const juce::Rectangle<int> caption (608, 561, 492, 13);
    const auto text = inkBox (image, caption, ink);
    ASSERT_GT (text.getWidth(), 300);
    EXPECT_TRUE (endsInALetter (image, text, ink)) << "the line ends in an ellipsis";
}

TEST (EditorTextFit, GenTickCaptionsShowWholeAndReadOnEverySkin)
{
    for (const int skin : { quav::skinDark, quav::skinNostalgia })
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.applySkin (skin);
        h.click (e.pageTab (pageGen));
        h.pump (10);
        const auto image = h.windowImage();
        for (auto& tick : e.mutateTicks)
        {
            ASSERT_TRUE (tick.isShowing());
            const auto bounds = tick.getBounds();
            const auto ink = tick.findColour (juce::ToggleButton::textColourId);
            const auto panel = image.getPixelAt (bounds.getRight() - 1, bounds.getY() + 1);
            EXPECT_GE (quav::look::contrastRatio (ink, panel), 3.0)
                << "skin " << skin << " " << tick.getButtonText() << ": " << hex (ink) << " on " << hex (panel);
            const auto caption = inkBox (image, bounds.withTrimmedLeft (22), ink);
            EXPECT_GT (caption.getWidth(), 20) << "skin " << skin << " " << tick.getButtonText();
            EXPECT_TRUE (endsInALetter (image, caption, ink)) << "skin " << skin << " " << tick.getButtonText();
        }
    }
}

TEST (EditorTextFit, TheSonicMapAxisWordAndTheMapHintShowWhole)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.applySkin (quav::skinDark);
    h.click (e.browseButton);
    ASSERT_NE (e.browser, nullptr);
    h.click (e.browser->mapKey);
    h.pump (20);
    ASSERT_NE (e.browser->sonicMap, nullptr);
    auto& map = *e.browser->sonicMap;
    ASSERT_TRUE (map.isShowing());
    const auto image = h.windowImage();

    // "BRIGHT" right of the frame, on the frame's middle line, inside the map.
    const auto area = e.getLocalArea (&map, map.getLocalBounds());
    const int midY = area.getY() + 26 + (map.getHeight() - 26 - 44) / 2;
    const juce::Colour axis (0xffb9b5a3);
    const auto word = inkBox (image, { area.getRight() - 44, midY - 8, 44, 16 }, axis);
    ASSERT_GT (word.getWidth(), 28);
    EXPECT_LT (word.getRight(), area.getRight()) << "the word runs off the map's edge";
    EXPECT_TRUE (endsInALetter (image, word, axis));

    // The MAP hint line above ends in its last word.
    auto& b = *e.browser;
    const auto top = e.getLocalArea (&b, b.getLocalBounds());
    const juce::Colour hint (0xff9e9c94);
    const auto line = inkBox (image, { top.getX() + 380, top.getY() + 10, b.getWidth() - 470, 22 }, hint);
    ASSERT_GT (line.getWidth(), 600);
    EXPECT_TRUE (endsInALetter (image, line, hint)) << "the hint ends in an ellipsis";
}

TEST (EditorTextFit, ALongHistoryEntryWrapsInsteadOfLosingItsEnd)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    const juce::String label = "16 tracks: sample, pattern steps, filter +6  /  MASTER: ECHO, SPACE, master EQ +2  "
                               "/  POOL: slots 1, 2, 3 +4";
    e.undoHistory.push_back ({ e.undoHistory.empty() ? juce::MemoryBlock() : e.undoHistory.back().state, label,
                               juce::Time::currentTimeMillis() });
    h.click (e.historyButton);
    h.pump (40);
    auto* window = quav::test::findDialog ("QUAV - History");
    auto* panel = quav::test::contentOf<QuavHistoryPanel> (window);
    ASSERT_NE (panel, nullptr);
    ASSERT_EQ (panel->labelForRow (0), label);
    const auto image = panel->createComponentSnapshot (panel->getLocalBounds());
    const auto row = panel->getLocalArea (&panel->list, panel->list.getRowPosition (0, true));
    const juce::Rectangle<int> labelArea (row.getX() + 38, row.getY(), row.getWidth() - 140, row.getHeight());
    const juce::Colour ink (0xffefeee9);
    EXPECT_EQ (inkLines (image, labelArea, ink), 2);
    EXPECT_TRUE (endsInALetter (image, inkBox (image, labelArea.withTrimmedTop (row.getHeight() / 2), ink), ink))
        << "the label ends in an ellipsis";
    quav::test::closeDialog ("QUAV - History");
}

TEST (EditorTextFit, TheRandomDockTitleReadsOnEverySkin)
{
    for (const int skin : { quav::skinDark, quav::skinNostalgia })
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.applySkin (skin);
        h.click (e.randomButton);
        h.pump (20);
        ASSERT_NE (e.randomDockPanel, nullptr);
        auto& dock = *e.randomDockPanel;
        ASSERT_TRUE (dock.isShowing());
        const auto image = h.windowImage();
        const auto at = e.getLocalPoint (&dock, juce::Point<int> (0, 0));
        const auto face = image.getPixelAt (at.x + 5, at.y + 40);
        juce::Colour strongest = face;
        for (int y = 12; y < 34; ++y)
            for (int x = 10; x < 100; ++x)
                if (const auto c = image.getPixelAt (at.x + x, at.y + y);
                    channelDistance (c, face) > channelDistance (strongest, face))
                    strongest = c;
        EXPECT_GE (quav::look::contrastRatio (strongest, face), 4.5)
            << "skin " << skin << ": title " << hex (strongest) << " on " << hex (face);
    }
}

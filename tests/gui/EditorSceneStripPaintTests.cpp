// Guards the scene strip as the window shows it: more chips than fit at 1400 px (or fewer),
// the lit pad the scene playing and the next scene outlined while a chain runs, the miniature of a
// short stored pattern, and the SONG, LOOP and REC boxes not showing their state.
#include "editor/scenes/SceneStripGeometry.h"
#include "tests/PaintProbes.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::channelDistance;
using quav::test::EditorHarness;
using quav::test::hex;

namespace
{
constexpr int kW = QUAVAudioProcessorEditor::kWidth, kH = QUAVAudioProcessorEditor::kHeight;

// Passes a design colour through the editor's current skin, so the expected values follow the skin
// and are not fixed to one.
juce::Colour skinned (QUAVAudioProcessorEditor& e, juce::uint32 design, bool onPanel)
{
    return e.lookAndFeel.skinColour (juce::Colour (design), onPanel);
}

// Allows a distance of 2 for rounding in the paint, while expectNotColour asks for more than 4. A
// colour between the two satisfies neither check, so a near miss cannot pass as a clear answer.
void expectColour (const juce::Image& image, juce::Point<int> at, juce::Colour expected, const char* what)
{
    const auto seen = image.getPixelAt (at.x, at.y);
    EXPECT_LE (channelDistance (seen, expected), 2)
        << what << " at " << at.x << "," << at.y << ": " << hex (seen) << " is not " << hex (expected);
}

void expectNotColour (const juce::Image& image, juce::Point<int> at, juce::Colour unexpected, const char* what)
{
    EXPECT_GT (channelDistance (image.getPixelAt (at.x, at.y), unexpected), 4) << what << " at " << at.x << "," << at.y;
}

// A point inside a chip's fill, clear of its outline and its texts.
juce::Point<int> chipFill (int slot)
{
    return scenestrip::chipBounds (slot).getTopLeft().translated (67, 3);
}
} // namespace

TEST (EditorSceneStripPaint, SeventeenChipsFitAt1400AndTheRestScrolls)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // Twenty parts are more than the seventeen that fit, so the strip has to cut the list.
    std::vector<SongEntry> song;
    for (int i = 0; i < 20; ++i)
        song.push_back ({ i % 4, 2, false });
    p.setSongEntries (song);
    e.repaint();
    const auto image = h.windowImage();
    const auto used = skinned (e, 0xff2e2e2a, true);

    for (int slot = 0; slot < 17; ++slot)
        expectColour (image, chipFill (slot), used, "a chip");
    // Chips start at x 18 and repeat every 74 pixels, so an eighteenth would begin at 18 + 74 * 17
    // = 1276. The probe lies 8 pixels inside that place.
    expectNotColour (image, { 18 + 74 * 17 + 8, 858 }, used, "an eighteenth chip");

    // With the list scrolled to its last parts the add chip shows after them.
    e.songScroll = 16;
    // With the first 16 parts scrolled away, part 19, the last one counted from 0, lands in slot
    // 19 - 16 = 3. The add chip follows in slot 4, and slot 5 must stay bare.
    e.repaint();
    const auto scrolled = h.windowImage();
    expectColour (scrolled, chipFill (3), used, "the last part");
    expectColour (scrolled, chipFill (4), skinned (e, 0xff262626, false), "the add chip");
    expectNotColour (scrolled, chipFill (5), used, "nothing after the add chip");
}

TEST (EditorSceneStripPaint, LitAndNextScenesFollowARunningChain)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto lime = skinned (e, 0xffc8db45, false), orange = skinned (e, 0xffe55c2b, false);
    const auto foot = [] (int pad) { return scenestrip::padBounds (pad, kW).getTopLeft().translated (8, 28); };
    const auto leftEdge = [] (int pad) { return scenestrip::padBounds (pad, kW).getTopLeft().translated (0, 12); };

    // Set directly, without a recall, since only the painting is tested here.
    e.selectedScene = 2;
    e.repaint();
    auto image = h.windowImage();
    expectColour (image, foot (2), lime, "the active scene's foot");
    expectNotColour (image, foot (4), lime, "another pad's foot");

    // The lit pad stays the scene playing while a chain runs; the chain's next scene is
    // outlined.
    p.morphFromScene.store (4);
    // The lit scene is 2, the chain's part is 4 and its next scene is 6. Three different pads show
    // which value drives which mark: the foot must follow selectedScene and not morphFromScene.
    p.morphToScene.store (6);
    p.songPlaying.store (true);
    e.repaint();
    image = h.windowImage();
    expectColour (image, foot (2), lime, "the scene playing while a chain runs");
    expectNotColour (image, foot (4), lime, "the chain's part once another scene plays");
    expectColour (image, leftEdge (6), orange, "the next scene's outline");
    expectColour (image, leftEdge (6).translated (1, 0), orange, "the next scene's outline, second pixel");
}

TEST (EditorSceneStripPaint, MiniatureShowsTheStoredLengthOfTheSelectedTrack)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    // The length has to be set before storeScene, because the miniature draws the stored scene.
    // Five steps make cell 4 the last within the length and cell 5 the first past it.
    p.sequenceLength[0].store (5);
    p.storeScene (1);
    e.repaint();
    const auto image = h.windowImage();
    const int x = scenestrip::padBounds (1, kW).getX();
    // The 16 cells share the pad's width less 28 pixels. The cell width stays a float and is
    // rounded only after multiplying, so the error does not grow from cell to cell.
    const float cell = (float)(scenestrip::padBounds (1, kW).getWidth() - 28) / 16.0f;
    const auto cellX = [&] (int i) { return x + 22 + juce::roundToInt (cell * (float)i); };

    // Both probes use the same height: a tall cell reaches y 834 and a short one ends above it,
    // where the pad's own fill shows.
    expectColour (image, { cellX (4), 834 }, skinned (e, 0xff3e3d38, true), "a tall cell within the length");
    expectColour (image, { cellX (5), 834 }, skinned (e, 0xff2e2e2a, true), "below a short cell past the length");
}

TEST (EditorSceneStripPaint, SongBoxShowsRunLoopAndRec)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    const auto key = skinned (e, 0xff262626, false);
    const auto song = scenestrip::songKeyBounds (kW, kH).getTopLeft().translated (4, 3);
    const auto loop = scenestrip::loopKeyBounds (kW, kH).getTopLeft().translated (2, 2);
    const auto rec = scenestrip::recKeyBounds (kW, kH).getTopLeft().translated (2, 2);

    e.repaint();
    auto image = h.windowImage();
    // The idle colour is checked first, so the lit colours further down can only come from the
    // flags set in between.
    for (const auto at : { song, loop, rec })
        expectColour (image, at, key, "an idle key");

    // The run flag belongs to the editor, and the loop and record flags to the processor. Setting
    // them directly lights the keys without starting a song.
    e.songRunning = true;
    p.songLoop.store (true);
    p.songRecording.store (true);
    e.repaint();
    image = h.windowImage();
    expectColour (image, song, skinned (e, 0xffc8db45, false), "SONG RUN");
    expectColour (image, loop, skinned (e, 0xffc8db45, false), "LOOP on");
    expectColour (image, rec, skinned (e, 0xffe0582a, false), "SONG REC on");
    e.songRunning = false;
    p.songRecording.store (false);
}

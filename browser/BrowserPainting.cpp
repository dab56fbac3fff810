/*
 * Paints the browser's background in five passes, from the full-size panel up to the small texts.
 * Positions come from the component's size, the child components' bounds and fixed pixel offsets,
 * so moving a child can mean moving what is drawn around it. The passes read the live state: mode
 * picks the texts, dragOver strengthens the drop highlights, and previewFile with the min/max
 * arrays fills the preview box. No result is kept between paints, so code that changes this state
 * has to call repaint for it to show.
 */
#include "browser/QuavBrowser.h"

#include "processor/PluginProcessor.h"

// What the browser paints under its children: the panel and its frame, the hint line, the
// wells of the lists, the pool column's header, the empty-list message, the preview box
// with its name, waveform and info lines, the status line and the mode's help text. It
// reads; it writes nothing.

using namespace quav::browser;

namespace
{
// Opaque base colours as 0xAARRGGBB. They go through skinned before use, and a use that needs
// another strength passes it as the second argument, which is how kLit serves the drop highlights,
// the preview frame and the waveform alike.
constexpr juce::uint32 kPanel = 0xff1d1c1a;
constexpr juce::uint32 kFrame = 0xffe55c2b;
constexpr juce::uint32 kHint = 0xff9e9c94;
constexpr juce::uint32 kWell = 0xff141412;
constexpr juce::uint32 kLit = 0xffc8db45;
constexpr juce::uint32 kEmptyText = 0xff77756b;
constexpr juce::uint32 kPreviewFill = 0xff111110;
constexpr juce::uint32 kPreviewName = 0xffe6e4dd;
constexpr juce::uint32 kInfo = 0xffbab8ae;

const char* const kMapHint =
    "CLICK = HEAR (AGAIN)  |  DRAG THE DOT YOU HEAR = TO A PAD / POOL / DAW  |  PRESS + SWEEP = "
    "TRY MANY  |  ARROWS = DARKER / BRIGHTER / PUNCHIER / SOFTER  |  L = MORE LIKE THIS";
const char* const kListHint = "CLICK = HEAR  |  DOUBLE-CLICK = LOAD  |  DRAG ONTO A PAD OR THE POOL  |  F = STAR  |  "
                              "RIGHT-CLICK = TYPE  |  SPACE = PLAY  |  ESC = CLOSE";

// paintHelpTexts fits the result into two or three short lines, so much longer wording would be
// squeezed or cut there. modeKits has no case of its own and takes the default.
const char* modeHelpText (int mode)
{
    switch (mode)
    {
        case modeSamples:
            return "The sample goes on the target track; its pattern and sound settings stay. From Files, drag files "
                   "straight onto a pad or the POOL.";
        case modeSounds:
            return "The whole sound (sample, QUAV window, slices, filter, FX, LFOs, choke, its POOL sample) replaces "
                   "the target track's. Its pattern stays.";
        case modePool:
            return "Drop samples or a folder here from Files. A track's POOL bar (SAMPLE page) picks a slot. "
                   "Shift+click steps to lock a slot per step, or aim an LFO at POOL for a new sample on every hit.";
        default:
            return "LOAD KIT: all 16 sounds, every pattern stays (UNDO takes it back). The card: click a pad = hear, "
                   "drag it out, drop a sample or a QUAV pad on it = swap it in the kit.";
    }
}

juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}
} // namespace

// The call order is the stacking order: paintPanel fills the whole bounds, so it has to run first
// or it would cover the other passes.
void QuavBrowser::paint (juce::Graphics& g)
{
    paintPanel (g);
    paintPoolHeader (g);
    paintEmptyList (g);
    paintPreviewArea (g);
    paintHelpTexts (g);
}

void QuavBrowser::paintPanel (juce::Graphics& g)
{
    const int W = getWidth(), H = getHeight();
    g.setColour (skinned (kPanel));
    g.fillRoundedRectangle (0.0f, 0.0f, (float)W, (float)H, 3.0f);
    // Half a pixel in from the edges, the one-pixel stroke lies wholly inside the component
    // instead of losing its outer half to clipping.
    g.setColour (skinned (kFrame, 0x8c));
    g.drawRoundedRectangle (0.5f, 0.5f, (float)W - 1.0f, (float)H - 1.0f, 3.0f, 1.0f);

    g.setFont (boldFont (10.0f));
    // The hint starts at 380 and ends 90 short of the right edge: a width of 1000 leaves 530 for
    // it. Below 470 the width is held at zero.
    g.setColour (skinned (kHint));
    // Set a little narrower where the line is just too long (the MAP line's last gesture
    // was lost to the ellipsis); only a far longer line still ends in one.
    g.drawFittedText (mode == modeMap ? kMapHint : kListHint, 380, 10, std::max (0, W - 470), 22,
                      juce::Justification::centredLeft, 1, 0.85f);

    // One pixel larger than the lists, which paint on top afterwards, so a thin rim of the well
    // stays visible around them.
    g.setColour (skinned (kWell));
    g.fillRect (placesList.getBounds().expanded (1));
    g.fillRect (fileList.getBounds().expanded (1));
    if (poolList.isVisible())
        g.fillRect (poolList.getBounds().expanded (1));
}

void QuavBrowser::paintPoolHeader (juce::Graphics& g)
{
    // The count is asked of the processor during the paint, so a pool change needs a repaint of
    // the browser itself; repainting poolList alone leaves the old number standing.
    if (poolList.isVisible())
    {
        const auto list = poolList.getBounds();
        g.setFont (boldFont (10.0f));
        g.setColour (skinned (kLit));
        g.drawText ("POOL  " + juce::String (processor.countUsedPoolSlots()) + " / 64", list.getX(), 40, 110, 22,
                    juce::Justification::centredLeft, false);
        g.setFont (juce::Font (10.0f));
        g.setColour (skinned (kHint));
        g.drawText ("DRAG SAMPLES HERE", list.getX() + 110, 40, std::max (0, list.getWidth() - 110), 22,
                    juce::Justification::centredRight, false);
        if (dragOver)
        {
            // drawRect draws inwards, so a two-pixel line on a rectangle two pixels larger ends
            // exactly at the list's edge and the list cannot hide it.
            g.setColour (skinned (kLit, 0xcc));
            g.drawRect (list.expanded (2), 2);
        }
    }

    if (mode == modePool)
    {
        const auto list = fileList.getBounds();
        const float y = (float)list.getBottom() + 3.0f;
        const float dashes[] = { 5.0f, 4.0f };
        g.setColour (skinned (kLit, dragOver ? 0xe6 : 0x40));
        g.drawDashedLine (juce::Line<float> ((float)list.getX(), y, (float)list.getRight(), y), dashes, 2, 1.0f);
        if (dragOver)
        {
            g.setColour (skinned (kLit, 0x1a));
            g.fillRect (list);
        }
    }
}

void QuavBrowser::paintEmptyList (juce::Graphics& g)
{
    if (! rows.empty())
        return;
    // The search is tested first, because a folder full of files also gives an empty list when
    // none of them match.
    juce::String text;
    if (searchText.isNotEmpty())
        text = "NOTHING MATCHES \"" + searchText.toUpperCase() + "\"";
    else if (mode == modeSamples)
        text = "NO AUDIO FILES HERE";
    else if (mode == modeSounds)
        text = "NO SOUNDS YET  |  SAVE ONE WITH THE KEY ON THE RIGHT";
    else
        text = "NO KITS YET  |  SAVE ONE WITH THE KEY ON THE RIGHT";
    g.setFont (juce::Font (12.0f));
    g.setColour (skinned (kEmptyText));
    g.drawText (text, fileList.getBounds(), juce::Justification::centred, true);
}

void QuavBrowser::paintPreviewArea (juce::Graphics& g)
{
    // The column begins columnWidths[2] from the right edge and the box leaves 12 free beside it.
    // Texts are inset by 8 on both sides, hence c2 - 28: a column of 300 gives a box of 288 and
    // texts of 272.
    const int c2 = columnWidths[2];
    const int x = getWidth() - c2;
    const juce::Rectangle<int> box (x, 40, c2 - 12, 150);
    g.setColour (skinned (kPreviewFill));
    g.fillRect (box);
    g.setColour (skinned (kLit, 0x59));
    g.drawRect (box, 1);

    // The disk is asked at paint time, so a preview file deleted meanwhile falls back to the
    // prompt at the next repaint.
    const bool shown = previewFile != juce::File() && previewFile.existsAsFile();
    g.setFont (boldFont (10.0f));
    g.setColour (skinned (kPreviewName));
    g.drawText (shown ? previewFile.getFileNameWithoutExtension().toUpperCase()
                      : juce::String ("SELECT A FILE TO HEAR IT"),
                x + 8, 44, std::max (0, c2 - 28), 14, juce::Justification::centredLeft, true);

    paintKitCard (g);
    paintWaveform (g);

    // The info lines are left out while a kit file that still exists is on the card.
    const bool cardShown = mode == modeKits && kitCardFile != juce::File() && kitCardFile.existsAsFile();
    if (! cardShown)
    {
        g.setFont (juce::Font (10.0f));
        g.setColour (skinned (kInfo));
        g.drawFittedText (previewInfo.joinIntoString ("   "), x + 8, 162, std::max (0, c2 - 28), 26,
                          juce::Justification::centredLeft, 2);
    }
}

// Builds one closed outline, the maxima from left to right and then the minima back from right to
// left, and fills it over a wide faint stroke that acts as a glow.
void QuavBrowser::paintWaveform (juce::Graphics& g)
{
    // The shorter array sets the length, so no index runs past either one, and the early return
    // protects the read of previewMax[0] below.
    const auto n = std::min (previewMin.size(), previewMax.size());
    if (n == 0)
        return;
    const int c2 = columnWidths[2];
    const float left = (float)(getWidth() - c2 + 8);
    const float span = (float)std::max (0, c2 - 28);
    const auto xAt = [&] (size_t j) { return n > 1 ? left + (float)j * span / (float)(n - 1) : left; };

    juce::Path path;
    const float v0 = previewMax[0];
    path.startNewSubPath (xAt (0), v0 > 1.0f ? 63.96f : (v0 < 0.0f ? 111.0f : 111.0f - 47.04f * v0));
    for (size_t j = 1; j < n; ++j)
    {
        // The centre line is y = 111 and full scale is 47.04 pixels. A maximum of 0.5 gives 111 -
        // 23.52 - 0.3 = 87.18; values above 1 or below 0 are held at the limits. The 0.3 here and
        // its opposite in the minima keep silence visible as a thin line.
        const float v = previewMax[j];
        path.lineTo (xAt (j), v > 1.0f ? 63.66f : (v < 0.0f ? 110.7f : 111.0f - 47.04f * v - 0.3f));
    }
    // The test comes before the decrement, so the unsigned index runs from n - 1 down to 0 without
    // wrapping.
    for (size_t j = n; j-- > 0;)
    {
        const float v = previewMin[j];
        path.lineTo (xAt (j), v > 0.0f ? 111.3f : (v < -1.0f ? 158.34f : 111.0f - 47.04f * v + 0.3f));
    }
    path.closeSubPath();

    g.setColour (skinned (kLit, 0x1f));
    g.strokePath (path, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    // The gradient runs vertically from 62 to 160, so its midpoint stop falls on the centre line
    // at 111 and the wave is strongest there.
    juce::ColourGradient fill (skinned (kLit, 0x59), 0.0f, 62.0f, skinned (kLit, 0x59), 0.0f, 160.0f, false);
    fill.addColour (0.5, skinned (kLit, 0xd9));
    g.setGradientFill (fill);
    g.fillPath (path);
}

void QuavBrowser::paintHelpTexts (juce::Graphics& g)
{
    const int c2 = columnWidths[2], H = getHeight();
    const int x = getWidth() - c2;
    // Only SAMPLES and KITS draw the status here, each at its own height. In POOL mode
    // addFilesToPool puts its message into summaryLabel instead.
    if (statusText.isNotEmpty() && (mode == modeSamples || mode == modeKits))
    {
        g.setFont (boldFont (10.0f));
        g.setColour (skinned (kLit));
        if (mode == modeSamples)
            g.drawText (statusText, x, H - 62, c2 - 12, 20, juce::Justification::centredLeft, true);
        else
            g.drawText (statusText, x, H - 50, c2 - 12, 13, juce::Justification::centredLeft, true);
    }

    g.setFont (juce::Font (9.5f));
    g.setColour (skinned (kHint));
    if (mode == modeKits)
        g.drawFittedText (modeHelpText (mode), x, 296, c2 - 12, 26, juce::Justification::topLeft, 2);
    else
        g.drawFittedText (modeHelpText (mode), x, 270, c2 - 12, 36, juce::Justification::topLeft, 3);

    // Placed from the auditionLevel control's bounds, so the label follows when that control is
    // moved.
    g.setFont (boldFont (9.5f));
    g.drawText ("LEVEL", auditionLevel.getRight() + 6, auditionLevel.getY(), 40, auditionLevel.getHeight(),
                juce::Justification::centredLeft, false);
}

#include "editor/shell/PaintCaches.h"
#include "editor/shell/PanelPalette.h"
#include "editor/PluginEditor.h"

#include "look/Fonts.h"
#include "look/Skins.h"
#include "look/TextPictures.h"
#include "platform/ImageChecks.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/SampleNames.h"
#include "project/SettingsFiles.h"

// The painted face of the panel. What never changes between skin or scale switches (face
// texture or skin photo, header, boxes, frames, captions) is drawn once into
// backgroundCache with the grain and vignette over everything; the grain is also kept in
// panelGrain to lay over the live parts (editor/PanelLayers.cpp). Here too the parts
// painted over the face: the CPU meter, the track summary strip and the pictures.

using namespace quav::painting;

namespace
{
const juce::Rectangle<int> kCpuMeterArea (572, 21, 92, 22);

void drawCornerMarks (juce::Graphics& g, int top, int width, int height, juce::Colour colour)
{
    g.setColour (colour);
    g.fillRect (18, top, 10, 2);
    g.fillRect (18, top, 2, 10);
    g.fillRect (width + 8, top, 10, 2);
    g.fillRect (width + 16, top, 2, 10);
    g.fillRect (18, top + height - 2, 10, 2);
    g.fillRect (18, top + height - 10, 2, 10);
    g.fillRect (width + 8, top + height - 2, 10, 2);
    g.fillRect (width + 16, top + height - 10, 2, 10);
}

void drawBox (juce::Graphics& g, const PanelPalette& p, int skin, int w, int top, int height, juce::Colour fill)
{
    g.setColour (fill);
    g.fillRect (18, top, w - 36, height);
    g.setColour (isLightSkin (skin) ? p.text : p.text.withAlpha ((juce::uint8)0x33));
    g.drawRect (18, top, w - 36, height, 1);
    if (!isLightSkin (skin))
        drawCornerMarks (g, top, w - 36, height, p.accent);
}

void drawText (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> box, juce::Colour colour, float height, bool bold,
               juce::Justification just = juce::Justification::centredLeft)
{
    quav::look::drawText (g, text, quav::panelFont (height, bold), colour, box.toFloat(), just, true);
}

// The face under a skin without a photo: a dark gradient with two coloured glows.
void paintFaceTexture (juce::Graphics& g, const PanelPalette& p, float w, float h)
{
    g.setGradientFill (juce::ColourGradient (p.background.brighter (0.06f), 0.0f, 0.0f, p.background.darker (0.14f), 0.0f, h, false));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setGradientFill (juce::ColourGradient (p.accent.withAlpha ((juce::uint8)0x33), 0.18f * w, 0.10f * h,
                                             p.accent.withAlpha ((juce::uint8)0), 0.63f * w, 0.10f * h, true));
    g.fillRect (0.0f, 0.0f, w, h);
    g.setGradientFill (juce::ColourGradient (p.lime.withAlpha ((juce::uint8)0x1f), 0.86f * w, 0.92f * h, p.lime.withAlpha ((juce::uint8)0),
                                             1.26f * w, 0.92f * h, true));
    g.fillRect (0.0f, 0.0f, w, h);
}

// Noise from a fixed seed, so the grain is the same on every run and at every size, and a
// vignette towards the corners.
void paintGrain (juce::Graphics& g, juce::Colour vignette, float w, float h)
{
    juce::Image tile (juce::Image::ARGB, 160, 160, true);
    juce::Random random (7749);
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 160; ++x)
        {
            const bool white = random.nextBool();
            const auto alpha = (juce::uint8)random.nextInt (22);
            tile.setPixelAt (x, y, (white ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
        }
    g.setTiledImageFill (tile, 0, 0, 1.0f);
    g.fillRect (0.0f, 0.0f, w, h);
    g.setGradientFill (juce::ColourGradient (vignette.withAlpha ((juce::uint8)0), w / 2.0f, h / 2.0f,
                                             vignette.withAlpha ((juce::uint8)0x4c), 0.0f, 0.0f, true));
    g.fillRect (0.0f, 0.0f, w, h);
}

juce::Colour cpuColour (const QuavHardwareLookAndFeel& lf, float load)
{
    const juce::uint32 design = load < 0.5f ? 0xffc8db45 : load < 0.8f ? 0xffe8a33a : 0xffe0582a;
    return lf.skinColour (juce::Colour (design), false);
}
} // namespace

void QUAVAudioProcessorEditor::invalidatePanelCaches()
{
    backgroundCache = {};
    panelGrain.clear();
    panelScratch = {};
    quav::painting::paintCaches().clear();
    cachedSkin = -1;
    repaint();
}

void QUAVAudioProcessorEditor::rebuildPanelCaches (float pixelScale)
{
    const int w = std::max (1, getWidth()), h = std::max (1, getHeight());
    const int pw = std::max (1, juce::roundToInt ((float)w * pixelScale));
    const int ph = std::max (1, juce::roundToInt ((float)h * pixelScale));
    const auto transform = juce::AffineTransform::scale ((float)pw / (float)w, (float)ph / (float)h);

    // The current skin's photo, kept while its path and the panel size stay the same.
    const auto& photoName = quav::getSkin (lookAndFeel.skinIndex).photo;
    const auto photoKey = photoName + "@" + juce::String (w) + "x" + juce::String (h);
    if (photoKey != skinPhotoPath)
    {
        skinPhotoPath = photoKey;
        skinPhotoImage = {};
        if (photoName.isNotEmpty())
        {
            // The settings file names the photo; what lies there is checked like a chosen one.
            const auto checked =
                quav::platform::loadCheckedImage (quav::settingsFileWithMigration ("Skins").getChildFile (photoName));
            if (const auto why = quav::platform::imageRefusalWords (checked); why.isNotEmpty())
                showStatusLine ("SKIN  |  PHOTO " + photoName + " NOT SHOWN  |  " + why);
            if (const auto& photo = checked.image; photo.isValid())
            {
                skinPhotoImage = juce::Image (juce::Image::RGB, w, h, true);
                juce::Graphics pg (skinPhotoImage);
                pg.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
                const float s = std::max ((float)w / (float)photo.getWidth(), (float)h / (float)photo.getHeight());
                pg.drawImageTransformed (photo,
                                         juce::AffineTransform::scale (s).translated (((float)w - (float)photo.getWidth() * s) / 2.0f,
                                                                                      ((float)h - (float)photo.getHeight() * s) / 2.0f));
            }
        }
    }

    backgroundCache = juce::Image (juce::Image::RGB, pw, ph, true);
    {
        juce::Graphics g (backgroundCache);
        g.addTransform (transform);
        paintStaticFace (g);
    }
    panelGrain.clear();
    panelScratch = {};
    if (lookAndFeel.skinIndex != kSkinNostalgia)
    {
        juce::Image grain (juce::Image::ARGB, pw, ph, true);
        {
            juce::Graphics g (grain);
            g.addTransform (transform);
            paintGrain (g, lookAndFeel.skinColour (juce::Colour (0xff151513), true), (float)w, (float)h);
        }
        // The grain lies over the whole face; baked into the face here, it is laid again at
        // paint time only over the live parts painted on top of the face.
        {
            juce::Graphics g (backgroundCache);
            g.drawImageAt (grain, 0, 0);
        }
        panelGrain.set (grain);
        panelScratch = juce::Image (juce::Image::RGB, pw, ph, false);
    }
    cachedSkin = lookAndFeel.skinIndex;
    cachedPixelScale = pixelScale;
    cachedPanelBounds = getLocalBounds();
}

void QUAVAudioProcessorEditor::paintStaticFace (juce::Graphics& g)
{
    const auto p = resolvePalette (lookAndFeel);
    const int skin = lookAndFeel.skinIndex;
    const int w = getWidth(), h = getHeight();
    const bool photo = skinPhotoImage.isValid();

    if (skin == kSkinNostalgia)
        g.fillAll (p.background);
    else
        paintFaceTexture (g, p, (float)w, (float)h);
    if (photo)
    {
        g.drawImageAt (skinPhotoImage, 0, 0);
        g.fillAll (p.background.withAlpha ((juce::uint8)0x1f));
        g.setColour (p.panel.withAlpha ((juce::uint8)0xcc));
        g.fillRect (0, 0, w, 76);
    }

    g.setColour (isLightSkin (skin) ? p.text : p.accent);
    g.fillRect (0, 0, w, 5);
    if (h - 18 > 72)
    {
        g.setColour (p.muted.withAlpha ((juce::uint8)0x38));
        for (int x = 24; x < w; x += 24)
            g.fillRect (juce::Rectangle<float> ((float)x, 72.0f, 1.0f, (float)(h - 90)));
    }

    drawText (g, "SAMPLE INSTRUMENT / 16 CHANNEL", {26, 55, 300, 14}, p.muted, 9.5f, false);
    drawText (g, "TRELK  |  v" QUAV_VERSION_TEXT, {w - 330, 53, 304, 18}, p.muted, 11.0f, true, juce::Justification::centredRight);

    const auto boxFill = [photo] (juce::Colour c) { return c.withAlpha ((juce::uint8) (photo ? 0x8c : 0xff)); };
    drawBox (g, p, skin, w, 82, 122, boxFill (p.panel));
    drawText (g, "01 / INSTRUMENTS", {27, 87, 180, 16}, p.text, 10.0f, false);
    drawText (g, "SELECT  |  LOAD  |  MUTE  |  SOLO  |  LEVEL", {160, 87, 440, 16}, p.muted, 10.0f, false);

    drawBox (g, p, skin, w, 218, 184, boxFill (lookAndFeel.skinColour (juce::Colour (0xff21201e), true)));
    drawText (g, "02 / PATTERN", {27, 223, 180, 16}, p.text, 10.0f, false);
    drawText (g, "64 STEP PATTERN MAP   |   FOCUS 1-16 / 17-32 / 33-48 / 49-64", {160, 223, 520, 16}, p.muted, 10.0f, false);

    drawBox (g, p, skin, w, 418, 220, boxFill (p.panel));
    drawBox (g, p, skin, w, 652, 138, p.deep);
}

void QUAVAudioProcessorEditor::paintCpuMeter (juce::Graphics& g)
{
    if (! g.clipRegionIntersects (kCpuMeterArea))
        return;
    const float load = loadMeter[0], peak = loadMeter[1];
    const auto control = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    g.setColour (lookAndFeel.skinColour (juce::Colour (0xff151513), true));
    g.fillRect (kCpuMeterArea);
    g.setColour (control (0xffe6e4dd).withAlpha ((juce::uint8)0x1f));
    g.fillRect (576, 36, 84, 4);
    g.setColour (cpuColour (lookAndFeel, load));
    g.fillRect (576, 36, juce::roundToInt (juce::jlimit (0.0f, 1.0f, load) * 84.0f), 4);
    g.setColour (cpuColour (lookAndFeel, peak));
    g.fillRect (576 + juce::roundToInt (juce::jlimit (0.0f, 1.0f, peak) * 82.0f), 35, 2, 6);
    drawText (g, "CPU " + juce::String (juce::roundToInt (load * 100.0f)) + "%", {577, 21, 87, 15},
              control (load < 0.8f ? 0xffe6e4dd : 0xffe0582a), 10.0f, true);
    drawText (g, "PK " + juce::String (juce::roundToInt (peak * 100.0f)), {572, 21, 87, 15},
              control (0xffe6e4dd).withAlpha ((juce::uint8)0x99), 9.0f, false, juce::Justification::centredRight);
}

juce::String QUAVAudioProcessorEditor::trackStripName() const
{
    // A track outside 0..15 is no track: an empty track's name.
    const int t = selectedTrack;
    if (! quav::validTrack (t))
        return "EMPTY";
    auto name = audioProcessor.getTrackSampleName (t).toUpperCase();
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    if (name.isEmpty())
    {
        // A sample the load did not find is named, marked, so the track to re-link shows.
        const auto missing = quav::fileStemOfPath (audioProcessor.getMissingSampleName (t)).toUpperCase();
        return missing.isEmpty() ? juce::String ("EMPTY") : quav::markGoneFile (missing, true);
    }
    return quav::markGoneFile (name, audioProcessor.isTrackSampleFileGone (t));
}

void QUAVAudioProcessorEditor::paintTrackStrip (juce::Graphics& g)
{
    const auto control = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    const juce::Rectangle<int> strip (22, 420, getWidth() - 44, 22);
    if (! g.clipRegionIntersects (strip))
        return;
    const auto label = control (0xffbab8ae), value = control (0xffe7e5dc), name = control (0xffc8db45);
    g.setColour (control (0xff262626));
    g.fillRect (strip);

    if (currentPage == quav::pageMaster)
    {
        drawText (g, "MASTER", {30, 420, 90, 22}, name, 13.0f, true);
        drawText (g, "THE WHOLE MIX  |  ECHO  |  SPACE  |  BUS  |  MASTER EQ  |  MASTER FX  |  OUTPUT", {118, 420, 700, 22}, label, 10.0f,
                  true);
        return;
    }

    // A track outside 0..15 is no track: an empty track's values.
    const int t = selectedTrack;
    const bool valid = quav::validTrack (t);
    const int length = shownSequenceLength();

    if (valid)
        drawText (g, "T" + juce::String (t + 1), { 30, 420, 26, 22 }, label, 10.0f, false);
    drawText (g, trackStripName(), {56, 420, 230, 22}, name, 13.0f, true);
    drawText (g, "LENGTH", {300, 420, 48, 22}, label, 10.0f, true);
    drawText (g, juce::String (length), {476, 420, 30, 22}, value, 11.0f, true);
    drawText (g, "SWING", {528, 420, 44, 22}, label, 10.0f, true);
    drawText (g, "ACCENT", {640, 420, 48, 22}, label, 10.0f, true);
    drawText (g, "GAIN", {760, 420, 36, 22}, label, 10.0f, true);
    drawText (g, "PITCH", {882, 420, 40, 22}, label, 10.0f, true);
}

// What is painted over the face, in order. The grained live parts are painted into the
// scratch picture and the rest straight onto the panel, each pass clipped to its own pixels;
// painters skip what lies outside the clip.
void QUAVAudioProcessorEditor::paintPanelParts (juce::Graphics& g)
{
    const juce::Rectangle<int> mapArea (19, 244, getWidth() - 38, 146), sampleArea (19, 653, getWidth() - 38, 136);
    // The grain cloud's markers and the EQ graph reach a little past their bands; asked
    // wherever they draw, the painters keep every pixel they drew.
    const auto pageReach = juce::Rectangle<int> (28, 552, 1080, 80).expanded (4);
    if (g.clipRegionIntersects (mapArea))
        paintPatternMap (g);
    paintSoundPageCaptions (g);
    paintCpuMeter (g);
    const bool master = currentPage == quav::pageMaster;
    const juce::Rectangle<int> masterPage (20, 470, getWidth() - 40, 166);
    if (master && g.clipRegionIntersects (masterPage))
        paintMasterPage (g);
    paintTrackStrip (g);
    if (currentPage == quav::pageXy && g.clipRegionIntersects ({ 20, 470, 1110, 166 }))
        paintXyPage (g);
    const juce::Rectangle<int> eqGraph = master ? juce::Rectangle<int> (600, 558, 508, 76)
                                       : currentPage == quav::pageEq ? juce::Rectangle<int> (28, 540, 1080, 92)
                                                                     : juce::Rectangle<int>();
    if (currentPage == quav::pageTexture && g.clipRegionIntersects (pageReach))
        paintGrainCloud (g);
    if (currentPage == quav::pageSlicer && g.clipRegionIntersects (pageReach))
        paintSlicePads (g);
    // The EQ page's graph draws a little past its right edge; on MASTER it lies inside the page.
    if (! eqGraph.isEmpty() && g.clipRegionIntersects (master ? eqGraph : eqGraph.expanded (4)))
        paintEqGraph (g);
    if (g.clipRegionIntersects (sampleArea))
        paintWaveformOverview (g);
    paintSceneStrip (g);
}

/*
 * Paints a text button in two passes: JUCE calls drawButtonBackground and then drawButtonText, so
 * the caption lies over the face and the pulse. Both passes read the role and state from the
 * button itself and must branch alike, or a caption gets the colour meant for another face. Key
 * caps go through drawKeyCap, which either fills shapes or copies a cached picture and reports
 * where the face ended up. The caption pass does not receive that position; it derives its shift
 * from keyDepth again, so the two geometries have to change together.
 */
#include "look/QuavHardwareLookAndFeel.h"

#include "look/Fonts.h"
#include "look/TextPictures.h"

// Text buttons in three looks chosen by their "quavRole": a tab (flat key with an underline
// that lights when selected), a toggle (a pill that fills when on) and the key cap of every
// other key. Toggles and key caps also show the trigger pulse ("quavPulse").

namespace
{
constexpr int kSkinOriginal = 1;
constexpr int kSkinNostalgia = 9;

constexpr juce::uint32 kTabFace = 0xff2d2c28;
constexpr juce::uint32 kShadow = 0xff151513;
constexpr juce::uint32 kLitLine = 0xffc8db45;
constexpr juce::uint32 kUnlitLine = 0xff57564f;
constexpr juce::uint32 kOrange = 0xffe55c2b;
constexpr juce::uint32 kLightSkinOn = 0xff292a27;     // fixed: the light skins' own dark
constexpr juce::uint32 kLightSkinOnText = 0xfff2f1ec; // fixed
constexpr juce::uint32 kToggleOff = 0xff242320;
constexpr juce::uint32 kToggleRim = 0xff2c2b27;
constexpr juce::uint32 kLitText = 0xffd9ff43;
constexpr juce::uint32 kText = 0xffe6e4dd;
constexpr juce::uint32 kToggleOnText = 0xff131211;
// These three flat key colours are used without skinColour. Their top byte is alpha: 0x7a is 122
// of 255, about 48%, so they shade what is already painted.
constexpr juce::uint32 kFlatDropShadow = 0x7a111210;
constexpr juce::uint32 kFlatBottomShade = 0x9e111210;
constexpr juce::uint32 kFlatOutline = 0x6620211f;
constexpr double kPulseThreshold = 0.01;

// Property names made once: an Identifier made from text looks the text up in a shared pool.
const juce::Identifier kPulseId ("quavPulse");
// A toggle that lights in its own on colours (its button and text "on" colour slots) in
// every skin, where the other toggles fill with the skin's one on colour.
const juce::Identifier kOwnOnColoursId ("quavOwnOnColours");

bool isLightSkin (int skin)
{
    return skin == kSkinOriginal || skin == kSkinNostalgia;
}

// Spread of the channels over the largest one, from 0 for a grey to 1. 0xffe55c2b has 229 and 43
// as its extremes, which gives 0.81. Black is answered first to avoid dividing by zero.
float saturation (juce::Colour c)
{
    const int hi = std::max ({ c.getRed(), c.getGreen(), c.getBlue() });
    const int lo = std::min ({ c.getRed(), c.getGreen(), c.getBlue() });
    return hi == 0 ? 0.0f : (float)(hi - lo) / (float)hi;
}

float brightness (juce::Colour c)
{
    return (float)std::max ({ c.getRed(), c.getGreen(), c.getBlue() }) / 255.0f;
}

// A tab lights for a bright colour, a saturated mid-bright one, or while it is on.
bool tabIsLit (const juce::Button& button, juce::Colour background)
{
    // 0xff5d7a2f has brightness 0.48 and saturation 0.61, so it lights by the second test; the
    // grey 0xff77756b is about as bright at 0.47, but its saturation of 0.10 leaves it unlit.
    const float v = brightness (background);
    return v > 0.5f || (v > 0.0f && saturation (background) > 0.3f && v > 0.35f) || button.getToggleState();
}

// Picks the same colour that juce::TextButton passes to drawButtonBackground, so the caption and
// the underline agree on whether a tab is lit.
juce::Colour backgroundOf (const juce::Button& button)
{
    return button.findColour (button.getToggleState() ? juce::TextButton::buttonOnColourId
                                                      : juce::TextButton::buttonColourId);
}

void drawTab (juce::Graphics& g, const QuavHardwareLookAndFeel& lf, juce::Button& b, juce::Colour background,
              bool highlighted)
{
    // One pixel less than the bounds, because shapes start at 0.5: a 1 pixel outline then falls on
    // whole pixels and stays inside the component. Clamped so that an empty button gives no
    // negative size.
    const float w = (float)std::max (b.getWidth() - 1, 0), h = (float)std::max (b.getHeight() - 1, 0);
    const bool lit = tabIsLit (b, background);
    auto c = lf.skinColour (juce::Colour (kTabFace), false);
    if (lit)
        c = c.brighter (0.18f);
    else if (highlighted)
        c = c.brighter (0.08f);
    const juce::Rectangle<float> face (0.5f, 0.5f, w, std::max (h - 1.0f, 0.0f));
    g.setColour (c);
    g.fillRoundedRectangle (face, 2.0f);
    g.setColour (lf.skinColour (juce::Colour (kShadow), false).withAlpha ((juce::uint8)0x8c));
    g.drawRoundedRectangle (face, 2.0f, 1.0f);
    const float t = lit ? 3.0f : 1.5f;
    g.setColour (lf.skinColour (juce::Colour (lit ? kLitLine : kUnlitLine), false));
    // The line grows upwards from a fixed bottom edge. On a 40 by 20 tab h is 19, so a lit line
    // runs from 16.5 to 19.5 and an unlit one from 18 to 19.5, both 2 pixels in from the face's
    // sides.
    g.fillRect (2.5f, h + 0.5f - t, w - 4.0f, t);
}

bool usesOwnOnColours (const juce::Button& b)
{
    return (bool)b.getProperties().getWithDefault (kOwnOnColoursId, false);
}

void drawToggle (juce::Graphics& g, const QuavHardwareLookAndFeel& lf, juce::Button& b, juce::Colour background,
                 bool highlighted)
{
    const float w = (float)std::max (b.getWidth() - 1, 0), h = (float)std::max (b.getHeight() - 1, 0);
    const juce::Rectangle<float> pill (0.5f, 0.5f, w, h);
    if (b.getToggleState())
    {
        // The background passed in is already the button's own "on" colour here. Hover brightens
        // only this case; the skin's shared on colour stays the same under the mouse.
        if (usesOwnOnColours (b))
            g.setColour (highlighted ? background.brighter (0.08f) : background);
        else
            g.setColour (isLightSkin (lf.skinIndex) ? juce::Colour (kLightSkinOn)
                                                    : lf.skinColour (juce::Colour (kOrange), false));
        g.fillRoundedRectangle (pill, h / 2.0f);
        return;
    }
    auto off = lf.skinColour (juce::Colour (kToggleOff), false);
    g.setColour (highlighted ? off.brighter (0.08f) : off);
    g.fillRoundedRectangle (pill, h / 2.0f);
    g.setColour (lf.skinColour (juce::Colour (kToggleRim), false).brighter (0.1f));
    g.drawRoundedRectangle (pill, h / 2.0f, 1.0f);
}

void drawPulse (juce::Graphics& g, const QuavHardwareLookAndFeel& lf, const juce::Button& b)
{
    const double p = b.getProperties().getWithDefault (kPulseId, 0.0);
    // Written as a negated test so that a NaN is turned away as well as a value at or below the
    // threshold.
    if (! (p > kPulseThreshold))
        return;
    const juce::Rectangle<float> r (1.5f, 1.5f, (float)std::max (b.getWidth() - 3, 0),
                                    (float)std::max (b.getHeight() - 3, 0));
    g.setColour (juce::Colours::white.withAlpha (quav::look::alphaByte (p * 0.16)));
    g.fillRect (r);
    g.setColour (lf.skinColour (juce::Colour (kOrange), false).withAlpha (quav::look::alphaByte (p * 0.95)));
    // The frame thickens with the pulse: 1.75 pixels at p = 0.5 and 2.5 at p = 1.
    g.drawRect (r, (float)(1.0 + 1.5 * p));
}

// The caption as the stock text button lays it out (indents from the corner size, up to
// two lines, centred), in the key's text colour, half as strong while disabled.
void drawKeyCaption (juce::Graphics& g, juce::LookAndFeel& lf, juce::TextButton& button, float shiftY)
{
    const auto font = lf.getTextButtonFont (button, button.getHeight());
    const auto colour = button
                            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId
                                                                 : juce::TextButton::textColourOffId)
                            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f);
    const int yIndent = std::min (4, button.proportionOfHeight (0.3f));
    const int cornerSize = std::min (button.getHeight(), button.getWidth()) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A 60 by 30 key with a 16 pixel font has cornerSize 15 and fontHeight 10, so each free side
    // is indented by 2 + 7 = 9 and 42 pixels remain for text. A side joined to a neighbour gets 2
    // + 3 = 5.
    const int leftIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = std::min (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const int textWidth = button.getWidth() - leftIndent - rightIndent;
    // On a very narrow key the indents use up the width and no caption is drawn.
    if (textWidth > 0)
        quav::look::drawFittedText (g, button.getButtonText(), font, colour,
                                    { leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2 },
                                    juce::Justification::centred, 2, 0.0f, shiftY);
}

quav::look::KeyFace drawRaisedKey (juce::Graphics& g, const QuavHardwareLookAndFeel& lf, juce::Colour c, float w,
                                   float h, bool highlighted, bool down)
{
    // Done before the vivid test, so hovering can move a borderline colour across it. A pressed
    // key ignores hover.
    if (highlighted && ! down)
        c = c.brighter (0.1f);
    const bool vivid = saturation (c) > 0.45f && brightness (c) > 0.55f;
    const float d = quav::look::keyDepth (h);
    // Pressing moves the face down by three quarters of the depth without resizing it. With h = 29
    // and d = 4 it goes from 0.5..25.5 to 3.5..28.5, which leaves 1 pixel of wall below it.
    const float t = down ? 0.5f + 0.75f * d : 0.5f;
    const float fh = std::max (h - d, 0.0f);
    const juce::Rectangle<float> face (0.5f, t, w, fh);

    // From here the layers are painted back to front, each partly covering the one before: shadow,
    // wall, face, glow, sheen, top line, outline. Their order can't be changed without changing
    // the look.
    g.setColour (lf.skinColour (juce::Colour (kShadow), false).withAlpha ((juce::uint8)0x8c));
    g.fillRoundedRectangle (0.5f, d + 0.5f, w, std::max (h - d, 0.0f), d);

    // darker divides the channels by 1 + amount, so a vivid key's wall keeps about 65% of the
    // colour and a dull key's about 48%.
    const auto wallTop = c.darker (vivid ? 0.55f : 1.1f);
    g.setGradientFill (juce::ColourGradient (wallTop, 0.0f, t, wallTop.darker (0.6f), 0.0f, h + 0.5f, false));
    g.fillRoundedRectangle (0.5f, t, w, std::max (h + 0.5f - t, 0.0f), d);

    // A raised face runs from light to dark, as if lit from above; a pressed one runs the other
    // way and looks hollow.
    const auto faceTop = down ? c.darker (0.2f) : c.brighter (0.22f);
    const auto faceBottom = down ? c.brighter (0.06f) : c.darker (0.2f);
    g.setGradientFill (juce::ColourGradient (faceTop, 0.0f, t, faceBottom, 0.0f, t + fh, false));
    g.fillRoundedRectangle (face, d);

    if (vivid)
    {
        // A radial glow around the middle of the face. Its radius of 0.62 w reaches past the
        // sides, which lie 0.5 w away, so it has not quite faded out there.
        const float cx = 0.5f + w / 2.0f, cy = t + fh / 2.0f;
        g.setGradientFill (juce::ColourGradient (c.brighter (0.7f).withAlpha ((juce::uint8)0x8c), cx, cy,
                                                 c.withAlpha ((juce::uint8)0), cx + 0.62f * w, cy, true));
        g.fillRoundedRectangle (face, d);
    }

    const auto white = juce::Colours::white;
    // White sheen over the upper half of the face, gone by its middle and much weaker while
    // pressed.
    g.setGradientFill (juce::ColourGradient (white.withAlpha ((juce::uint8) (down ? 0x0a : 0x29)), 0.0f, t,
                                             white.withAlpha ((juce::uint8)0), 0.0f, t + fh / 2.0f, false));
    g.fillRoundedRectangle (0.5f, t, w, std::max (fh / 2.0f, 0.0f), d);

    g.setColour (white.withAlpha ((juce::uint8) (down ? 0x14 : 0x57)));
    // Starts and ends d in from the sides to stay clear of the corners, whose radius is also d.
    g.fillRect (d + 0.5f, t + 1.0f, w - 2.0f * d, 1.0f);

    g.setColour (lf.skinColour (juce::Colour (kShadow), false).withAlpha ((juce::uint8)0x99));
    g.drawRoundedRectangle (face, d, 1.0f);
    return { t, fh };
}

quav::look::KeyFace drawFlatKey (juce::Graphics& g, juce::Colour c, float w, float h, bool highlighted, bool down)
{
    juce::uint8 lineAlpha = 0x7a;
    // Press is tested before hover, so a key held under the mouse darkens.
    if (down)
    {
        c = c.darker (0.22f);
        lineAlpha = 0x33;
    }
    else if (highlighted)
    {
        c = c.brighter (0.12f);
    }
    g.setColour (juce::Colour (kFlatDropShadow));
    // Offset by 1 pixel across and 2 down from the face, so that after the face is filled just a
    // strip at the right and bottom shows.
    g.fillRect (1.5f, 2.5f, w, h);
    g.setColour (c);
    g.fillRect (0.5f, 0.5f, w, h);
    g.setColour (c.brighter (0.38f).withAlpha (lineAlpha));
    g.fillRect (1.5f, 1.5f, w - 2.0f, 1.0f);
    g.setColour (juce::Colour (kFlatBottomShade));
    g.fillRect (1.5f, h - 1.5f, w - 2.0f, 2.0f);
    g.setColour (juce::Colour (kFlatOutline));
    g.drawRect (juce::Rectangle<float> (0.5f, 0.5f, w, h), 1.0f);
    // Unlike the raised key, the face is reported in the same place whether pressed or not; a
    // press changes colours alone.
    return { 0.5f, h };
}
} // namespace

namespace quav::look
{
KeyFace drawKeyCap (juce::Graphics& g, const QuavHardwareLookAndFeel& lf, juce::Colour colour, float width,
                    float height, bool highlighted, bool down, bool flat)
{
    const float w = std::max (width - 1.0f, 0.0f), h = std::max (height - 1.0f, 0.0f);
    if (flat)
        return drawFlatKey (g, colour, w, h, highlighted, down);
    // A picture is only pixel for pixel the cap where the context draws at one device pixel
    // per key pixel and the key has whole-pixel size; elsewhere the shapes are filled.
    const int iw = (int)width, ih = (int)height;
    // A width of 120.5 fails the whole-pixel test and is filled directly. The limit of 512 keeps
    // one ARGB picture to about 1 MB.
    if (g.getInternalContext().getPhysicalPixelScaleFactor() != 1.0f || (float)iw != width || (float)ih != height
        || iw <= 0 || ih <= 0 || iw > 512 || ih > 512)
        return drawRaisedKey (g, lf, colour, w, h, highlighted, down);

    // The shadow goes in as already skinned, so a skin that changes it gets new pictures. Anything
    // more that drawRaisedKey comes to depend on must join this key, or an old picture would be
    // shown for a new look. Flat keys have returned by now and need no entry.
    const KeyCapCache::Look look { colour.getARGB(), lf.skinColour (juce::Colour (kShadow), false).getARGB(), iw, ih,
                                   highlighted, down };
    // The lambda may capture by reference because get runs it before returning, and not at all
    // when the picture exists. The entry lives in the cache, which a later get may empty, so the
    // face is handed back by value.
    const auto& entry = lf.keyCaps.get (look, [&] (juce::Graphics& ig) {
        const auto face = drawRaisedKey (ig, lf, colour, w, h, highlighted, down);
        return std::pair<float, float> { face.top, face.height };
    });
    g.drawImageAt (entry.image, 0, 0);
    return { entry.faceTop, entry.faceHeight };
}
} // namespace quav::look

void QuavHardwareLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button,
                                                    const juce::Colour& backgroundColour, bool highlighted, bool down)
{
    const auto role = quav::look::getComponentRole (button);
    // Tabs leave before drawPulse, so they show no trigger pulse.
    if (role == "tab")
    {
        drawTab (g, *this, button, backgroundColour, highlighted);
        return;
    }
    if (role == "toggle")
        drawToggle (g, *this, button, backgroundColour, highlighted);
    else
        drawStepKey (g, button, backgroundColour, highlighted, down);
    drawPulse (g, *this, button);
}

juce::Font QuavHardwareLookAndFeel::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // A button 20 high gets a 12 pixel font; from 27 up the cap of 16 holds.
    return quav::panelFont (std::min (16.0f, (float)buttonHeight * 0.6f));
}

void QuavHardwareLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down)
{
    const auto role = quav::look::getComponentRole (button);
    const int w = button.getWidth(), h = button.getHeight();
    if (role == "tab" || role == "toggle")
    {
        juce::Colour colour;
        juce::Rectangle<int> area;
        if (role == "tab")
        {
            // A lit tab's caption ignores hover; an unlit one is drawn at 95% under the mouse and
            // 72% otherwise.
            colour =
                tabIsLit (button, backgroundOf (button))
                    ? skinColour (juce::Colour (kLitText), false)
                    : skinColour (juce::Colour (kText), false).withAlpha ((juce::uint8) (highlighted ? 0xf2 : 0xb8));
            // Two pixels shorter than the button, which lifts the centred caption by 1 pixel, away
            // from the underline.
            area = { 3, 0, std::max (w - 6, 0), std::max (h - 2, 0) };
        }
        else
        {
            // Mirrors the choice in drawToggle: own colours first, then the light skins' fixed
            // pair, then the skinned colour. A new case there needs its matching text colour here.
            if (button.getToggleState() && usesOwnOnColours (button))
                colour = button.findColour (juce::TextButton::textColourOnId);
            else if (button.getToggleState())
                colour = isLightSkin (skinIndex) ? juce::Colour (kLightSkinOnText)
                                                 : skinColour (juce::Colour (kToggleOnText), false);
            else
                colour = skinColour (juce::Colour (kText), false).withAlpha ((juce::uint8) (highlighted ? 0xf2 : 0x9e));
            area = { 4, 0, std::max (w - 8, 0), std::max (h, 0) };
        }
        quav::look::drawFittedText (g, button.getButtonText(), getTextButtonFont (button, h), colour, area,
                                    juce::Justification::centred, 1);
        return;
    }
    // The caption rides on the key's face: up on a raised key, down into a pressed one.
    float shift = 0.0f;
    if (skinIndex != kSkinNostalgia)
    {
        const float d = quav::look::keyDepth ((float)h);
        // Keeps the caption centred on the face drawn by drawRaisedKey. Losing d of height moves a
        // raised face's centre up by d / 2; a press adds 0.75 d, which leaves d / 4 downwards. For
        // d = 4 that is 2 pixels up or 1 down.
        shift = down ? d / 4.0f : -d / 2.0f;
    }
    drawKeyCaption (g, *this, button, shift);
}

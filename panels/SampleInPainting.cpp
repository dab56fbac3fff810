/*
 * Places the keys at fixed pixel positions and paints what surrounds them from the panel's current
 * settings and meter values. resized and paint share the row positions 46, 80, 114 and 148 and the
 * right column, so a row moved in one must be moved in the other. Painting changes no panel state:
 * the timer in QuavSampleIn.cpp moves the levels, and refreshControls asks for the repaint.
 */
#include "panels/QuavSampleIn.h"

#include "processor/PluginProcessor.h"

// The SAMPLE IN panel's drawing and layout: the row captions, the two input meters with the
// ON SOUND threshold line, the help line for the source in use and the last take.

namespace
{
constexpr juce::uint32 kFace = 0xff1a1917;
constexpr juce::uint32 kOrange = 0xffe55c2b;
constexpr juce::uint32 kTitle = 0xffc8db45;
constexpr juce::uint32 kCaption = 0xffb9b5a3;
constexpr juce::uint32 kMeterBack = 0xff151513;
constexpr juce::uint32 kHold = 0xffefeee9;
constexpr int kMeterWidth = 300;
constexpr int kRightColumn = 330; // the meters and REC start this far from the right edge

// The fonts are built once and returned by reference, so painting at timer rate creates none. Only
// three sizes exist and a height in between falls to the next smaller one: 11 gives the 10.5 font.
const juce::Font& boldFont (float height)
{
    static const juce::Font title (12.0f, juce::Font::bold), rows (10.5f, juce::Font::bold),
        meter (10.0f, juce::Font::bold);
    return height >= 12.0f ? title : (height >= 10.5f ? rows : meter);
}

const juce::Font& plainFont()
{
    static const juce::Font font (10.5f, juce::Font::plain);
    return font;
}
} // namespace

void QuavSampleIn::resized()
{
    inputKey.setBounds (110, 46, 90, 26);
    resampleKey.setBounds (204, 46, 90, 26);
    monitorKey.setBounds (310, 46, 96, 26);
    nowKey.setBounds (110, 80, 90, 26);
    nextBarKey.setBounds (204, 80, 104, 26);
    onSoundKey.setBounds (312, 80, 104, 26);
    thresholdSlider.setBounds (422, 80, 210, 26);
    // Each key is 90 wide with a gap of 4, so the five start at 110, 204, 298, 392 and 486.
    for (int k = 0; k < (int)lengthKeys.size(); ++k)
        lengthKeys[(size_t)k].setBounds (110 + 94 * k, 114, 90, 26);
    trackKey.setBounds (110, 148, 104, 26);
    poolKey.setBounds (218, 148, 80, 26);
    sliceKey.setBounds (310, 148, 110, 26);
    plusPoolKey.setBounds (424, 148, 96, 26);
    // REC follows the right edge while the other keys stay put, so a narrow panel would bring them
    // together. It spans 114 to 174, level with the LENGTH and TO rows.
    recKey.setBounds (getWidth() - kRightColumn, 114, 300, 60);
}

void QuavSampleIn::paint (juce::Graphics& g)
{
    const int w = getWidth(), h = getHeight();
    g.fillAll (colour (kFace));
    g.setColour (colour (kOrange).withAlpha ((juce::uint8)0x8C));
    g.drawRect (getLocalBounds(), 1);

    g.setColour (colour (kTitle));
    g.setFont (boldFont (12.0f));
    g.drawText ("SAMPLE IN  |  RECORD A SAMPLE, IN TIME, STRAIGHT ONTO A TRACK", 14, 10, 600, 20,
                juce::Justification::centredLeft, true);

    g.setColour (colour (kCaption));
    g.setFont (boldFont (10.5f));
    const std::pair<const char*, int> rows[] { { "SOURCE", 46 }, { "START", 80 }, { "LENGTH", 114 }, { "TO", 148 } };
    for (const auto& [caption, y] : rows)
        g.drawText (caption, 14, y, 90, 26, juce::Justification::centredLeft, true);

    const int x0 = w - kRightColumn;
    g.setFont (boldFont (10.0f));
    g.drawText (source == 0 ? "INPUT LEVEL" : "QUAV LEVEL", x0, 30, 200, 14, juce::Justification::centredLeft, true);

    const float levels[] { levelLeft, levelRight }, holds[] { holdLeft, holdRight };
    for (int side = 0; side < 2; ++side)
    {
        const int y = side == 0 ? 46 : 68;
        g.setColour (colour (kMeterBack));
        g.fillRect (x0, y, kMeterWidth, 18);
        // The level is already a 0 to 1 position on the dB scale, so 0.67 fills about 200 of the
        // 300 pixels.
        const int bar = std::max (juce::roundToInt (kMeterWidth * levels[side]), 0);
        // 0.95 on this scale is 0.95 * 60 - 60 = -3 dB; above it the bar turns orange.
        g.setColour (colour (levels[side] > 0.95f ? kOrange : kTitle));
        g.fillRect (x0, y, bar, 18);
        g.setColour (colour (kHold));
        g.fillRect (x0 + juce::roundToInt (kMeterWidth * holds[side]), y, 1, 18);
    }
    if (startMode == 2)
    {
        g.setColour (colour (kOrange));
        // This must use the same -60 to 0 dB scale as followMeter, or the line would not match the
        // bars. A threshold of -36 dB lands at 24 * 300 / 60 = 120 pixels. The height of 44
        // crosses both bars with 2 pixels to spare at each end.
        g.fillRect (x0 + juce::roundToInt ((thresholdDb + 60.0f) * kMeterWidth / 60.0f), 44, 2, 44);
    }

    const bool input = processor.liveInputChannelCount() > 0;
    juce::String help;
    if (source != 0)
        help = "Resampling: QUAV records what it plays (after the MASTER). Press PLAY, or play pads / keys.";
    else if (isStandalone)
        help = input ? "Input: the audio interface chosen in Options (top left) > Audio/MIDI Settings."
                     : "No input yet: Options (top left) > Audio/MIDI Settings > choose an input device.";
    else
        help = input ? "Input: QUAV's sidechain / audio input - route a DAW track into it."
                     : "No input: route a DAW track into QUAV's sidechain / audio input.";
    g.setColour (colour (kCaption));
    g.setFont (plainFont());
    // The text ends at w - 346, 16 pixels short of the right column. The lower limit keeps the
    // width from going negative in a very narrow panel.
    g.drawFittedText (help, 14, h - 52, std::max (w - 360, 0), 18, juce::Justification::centredLeft, 1);

    g.setColour (colour (kHold));
    const auto takeLine = lastTake.isNotEmpty()
                              ? "LAST TAKE  |  " + lastTake + "  |  UNDO (Ctrl+Z) puts the old sample back"
                              : "Takes are saved in " + recordingsPath;
    g.drawFittedText (takeLine, 14, h - 28, std::max (w - 30, 0), 18, juce::Justification::centredLeft, 1);
}

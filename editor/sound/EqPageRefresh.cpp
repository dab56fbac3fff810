#include "editor/PluginEditor.h"

#include "editor/shell/MouseState.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// Brings the EQ page into line with the processor: both knob sets, the lit band key, the
// shape / slope key, and the analyser pointed at the signal the page shows. Everything is set
// without notification, so nothing is written back and no undo step is recorded.

namespace
{
constexpr juce::uint32 kLitFace = 0xffc8db45, kDarkFace = 0xff2d2c28, kDarkText = 0xffe6e4dd;
constexpr int kAnalyserNone = -2, kAnalyserMaster = -1;
constexpr float kSilentBandDb = -100.0f;
constexpr int kShapeKnobOfBand[] = { 15, 12, -1, -1, 13, 17 }; // slope, shape, none, none, shape, slope
const char* const kSlopeCaptions[] = { "OFF", "12 dB/oct", "24 dB/oct", "48 dB/oct" };

void show (juce::Slider& knob, double value)
{
    if (! quav::mouse::holds (knob))
        knob.setValue (value, juce::dontSendNotification);
    knob.updateText();
}

bool isCutBand (int band)
{
    return band == 0 || band == 5;
}
} // namespace

void QUAVAudioProcessorEditor::styleLitKey (juce::TextButton& key, bool lit, juce::uint32 litFace)
{
    setSkinnedColour (key, juce::TextButton::buttonColourId, lit ? litFace : kDarkFace);
    if (lit)
        setFixedColour (key, juce::TextButton::textColourOffId, juce::Colours::black);
    else
        setSkinnedColour (key, juce::TextButton::textColourOffId, kDarkText);
}

void QUAVAudioProcessorEditor::refreshEqPage()
{
    const bool selected = trackSelected();
    for (int k = 0; k < quav::kEqValues; ++k)
    {
        show (eqKnobs[(size_t)k], selected ? audioProcessor.getTrackParam (selectedTrack, quav::tpEqLowFreq + k) : 0.0);
        show (masterEqKnobs[(size_t)k], audioProcessor.getGlobalParam (quav::gpMasterEqFirst + k));
    }

    for (int b = 0; b < (int)eqBandKeys.size(); ++b)
        styleLitKey (eqBandKeys[(size_t)b], b == eqSelectedBand);

    const int band = eqSelectedBand;
    eqLabels[4].setText (isCutBand (band) ? "SLOPE" : "SHAPE", juce::dontSendNotification);
    const int shapeKnob = band >= 0 && band < (int)std::size (kShapeKnobOfBand) ? kShapeKnobOfBand[band] : -1;
    if (shapeKnob >= 0)
    {
        const int v = juce::roundToInt (shownEqKnob (shapeKnob).getValue());
        if (isCutBand (band))
        {
            eqShapeKey.setButtonText (kSlopeCaptions[std::clamp (v, 0, 3)]);
            styleLitKey (eqShapeKey, v > 0);
        }
        else
        {
            eqShapeKey.setButtonText (v > 0 ? "BELL" : "SHELF");
            styleLitKey (eqShapeKey, false);
        }
    }

    if (currentPage == quav::pageEq || currentPage == quav::pageMaster)
        audioProcessor.analyserTrack.store (eqShowsMaster ? kAnalyserMaster : selected ? selectedTrack : kAnalyserNone);
    spectrumLevels.fill (kSilentBandDb);
}

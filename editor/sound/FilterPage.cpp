#include "editor/PluginEditor.h"

#include "editor/sound/SoundValueTexts.h"
#include "editor/sound/TypedKnobValues.h"
#include "processor/PluginProcessor.h"

#include <cmath>

// The FILTER page: the on / off key, the seven kind keys and the CUTOFF, RESO and DRIVE
// knobs. The filter's memories belong to the render; switching the filter, changing its
// kind or DRIVE switching it on only asks for a clear, which the render carries out at the
// start of its next block.

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyLit = 0xffc8db45, kKeyText = 0xffe6e4dd, kKeyLitText = 0xff242320;
constexpr double kCutoffMid = 632.4555;
constexpr double kResoDefault = 0.707;

struct FilterKind
{
    const char* caption;
    const char* status;
};

constexpr FilterKind kKinds[] = {
    { "LP", "FILTER  |  LOW PASS" },       { "HP", "FILTER  |  HIGH PASS" },
    { "BP", "FILTER  |  BAND PASS" },      { "COMB+", "FILTER  |  COMB+" },
    { "COMB-", "FILTER  |  COMB-" },       { "LP24", "FILTER  |  LOW PASS 24  |  LADDER" },
    { "HP24", "FILTER  |  HIGH PASS 24" },
};
static_assert (std::size (kKinds) == std::tuple_size_v<decltype (QUAVAudioProcessorEditor::filterKindKeys)>);
} // namespace

void QUAVAudioProcessorEditor::setupFilterPage()
{
    using B = juce::TextButton;
    filterButton.setButtonText ("FILTER");
    filterButton.setClickingTogglesState (true);
    filterButton.getProperties().set ("quavRole", "toggle");
    // On, the key lights in its own lime on every skin: the page shows whether the filter works.
    filterButton.getProperties().set ("quavOwnOnColours", true);
    setSkinnedColour (filterButton, B::buttonColourId, kKeyFace);
    setSkinnedColour (filterButton, B::buttonOnColourId, kKeyLit);
    setSkinnedColour (filterButton, B::textColourOffId, kKeyText);
    setSkinnedColour (filterButton, B::textColourOnId, kKeyLitText);
    filterButton.onClick = [this] { applyFilterKey(); };
    addAndMakeVisible (filterButton);

    for (size_t k = 0; k < filterKindKeys.size(); ++k)
    {
        auto& key = filterKindKeys[k];
        key.setButtonText (kKinds[k].caption);
        key.setClickingTogglesState (false);
        setSkinnedColour (key, B::buttonColourId, kKeyFace);
        setSkinnedColour (key, B::textColourOffId, kKeyText);
        addAndMakeVisible (key);
        key.onClick = [this, k] { applyFilterKind ((int)k); };
    }
    refreshFilterTypeKeys();
    setupFilterKnobs();
}

void QUAVAudioProcessorEditor::setupFilterKnobs()
{
    setupSoundKnob (cutoffSlider, 72, 20);
    cutoffSlider.setRange (20.0, 20000.0, 0.0);
    cutoffSlider.setSkewFactorFromMidPoint (kCutoffMid);
    cutoffSlider.setNumDecimalPlacesToDisplay (0);
    cutoffSlider.setTextValueSuffix ({});
    cutoffSlider.textFromValueFunction = [] (double v) { return quav::soundtext::frequencyText (v); };
    quav::typedvalue::readTypedValues (cutoffSlider, quav::typedvalue::hertz);
    cutoffSlider.setDoubleClickReturnValue (true, 20000.0);
    cutoffSlider.onValueChange = [this] { applyCutoffKnob(); };

    setupSoundKnob (resoSlider, 58, 20);
    resoSlider.setRange (0.1, 10.0, 0.01);
    resoSlider.textFromValueFunction = [] (double v) { return quav::soundtext::twoDecimalsText (v); };
    quav::typedvalue::readTypedValues (resoSlider, quav::typedvalue::plain);
    resoSlider.setDoubleClickReturnValue (true, kResoDefault);
    resoSlider.onValueChange = [this] { applyResoKnob(); };

    setupSoundKnob (driveSlider, 58, 20);
    driveSlider.setRange (0.0, 1.0, 0.01);
    driveSlider.textFromValueFunction = [] (double v) { return quav::soundtext::fractionPercentText (v); };
    driveSlider.valueFromTextFunction = [] (const juce::String& text)
    { return quav::soundtext::fractionFromTypedPercent (text); };
    driveSlider.setDoubleClickReturnValue (true, 0.0);
    driveSlider.onValueChange = [this] { applyDriveKnob(); };

    for (auto* knob : { &cutoffSlider, &resoSlider, &driveSlider })
        knob->updateText();
}

void QUAVAudioProcessorEditor::applyFilterKey()
{
    const bool on = filterButton.getToggleState();
    if (trackSelected())
    {
        audioProcessor.filterOn[(size_t)selectedTrack].store (on);
        audioProcessor.requestTrackFilterClear (selectedTrack);
    }
    showStatusLine (on ? "FILTER  |  ON" : "FILTER  |  OFF");
}

void QUAVAudioProcessorEditor::applyFilterKind (int kind)
{
    kind = juce::jlimit (0, (int)std::size (kKinds) - 1, kind);
    if (trackSelected())
    {
        // The kind changes; whether the filter is on does not.
        audioProcessor.filterKind[(size_t)selectedTrack].store (kind);
        audioProcessor.requestTrackFilterClear (selectedTrack);
    }
    refreshFilterTypeKeys();
    showStatusLine (kKinds[kind].status);
}

void QUAVAudioProcessorEditor::applyCutoffKnob()
{
    const double v = cutoffSlider.getValue();
    // The processor keeps the cutoff under 0.49 x its sample rate; the knob keeps its value.
    if (trackSelected())
        audioProcessor.setTrackCutoff (selectedTrack, (float)v);
    showStatusLine ("FILTER  |  CUTOFF " + juce::String ((int)v) + " Hz");
}

void QUAVAudioProcessorEditor::applyResoKnob()
{
    const double v = resoSlider.getValue();
    if (trackSelected())
        audioProcessor.setTrackParam (selectedTrack, quav::tpReso, (float)v);
    showStatusLine ("FILTER  |  RES " + juce::String (v, 2));
}

void QUAVAudioProcessorEditor::applyDriveKnob()
{
    const double v = driveSlider.getValue();
    if (trackSelected())
        audioProcessor.setTrackParam (selectedTrack, quav::tpDrive, (float)v);

    // Drive feeds the filter, so turning it up switches the filter on. Not while the knob
    // edits a step's lock: the track itself must stay as it is there.
    const bool editsTrack = lockViewStep < 0;
    if (v > 0.0 && editsTrack)
    {
        if (trackSelected() && ! audioProcessor.filterOn[(size_t)selectedTrack].load())
        {
            audioProcessor.filterOn[(size_t)selectedTrack].store (true);
            audioProcessor.requestTrackFilterClear (selectedTrack);
        }
        filterButton.setToggleState (true, juce::dontSendNotification);
    }
    showStatusLine ("FILTER  |  DRIVE " + juce::String (quav::soundtext::roundHalfAway (v * 100.0)) + "%" +
                    (v > 0.0 ? "  |  SATURATION INTO THE FILTER" : "  |  CLEAN"));
}

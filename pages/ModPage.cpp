/*
 * Sets up the three LFO strips and carries their edits to the processor. Knobs, depth bars, SYNC
 * and the on switch all go through editLfo, which reads the selected track's LFO, lets the caller
 * change one field, writes the record back and refreshes the working copy in lfoEdit. SYNC and the
 * on switch then redraw the panel, because they change more than their own look. The handlers
 * refer to the strips by address, so lfoStrips must not be moved or resized after setup.
 */
#include "editor/PluginEditor.h"

#include "editor/sound/SoundValueTexts.h"
#include "editor/sound/TypedKnobValues.h"
#include "processor/PluginProcessor.h"

// The MOD page: three strips, one per LFO of the selected track. Every strip control is a
// hidden child of the editor; refreshLfoPanel fills in captions and values and shows the
// controls the LFO's wave and sync call for while the page is shown. The wave, trigger,
// division, follower and destination keys, DRAW, RANDOM and TEMPLATES get their menus and
// editors with the modulation tools; here they are built, coloured and placed.

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyLit = 0xffe55c2b, kOnLit = 0xffc8db45, kKeyText = 0xffe6e4dd,
                       kLitText = 0xff000000;
constexpr juce::uint32 kBarBack = 0xff151513, kBarText = 0xffe6e4dd, kBarOutline = 0xff3e3d38;
constexpr juce::uint8 kBarAlpha = 0xbf;
constexpr double kRateLow = 0.01, kRateHigh = 40.0, kRateMid = 1.0;
} // namespace

void QUAVAudioProcessorEditor::setupModPage()
{
    for (int i = 0; i < quav::kLfosPerTrack; ++i)
    {
        setupLfoKeys (i);
        setupLfoKnobs (i);
        connectLfoStrip (i);
    }
    // Comes after the loop because it works on the whole panel, so every strip should be built and
    // connected by then.
    refreshLfoPanel();
}

void QUAVAudioProcessorEditor::setupLfoKeys (int i)
{
    using B = juce::TextButton;
    auto& strip = lfoStrips[(size_t)i];
    // Shared by all the keys of this method: it gives a key its four colours and adds it hidden,
    // with only the lit colour differing between keys.
    const auto colour = [this] (B& key, juce::uint32 lit)
    {
        setSkinnedColour (key, B::buttonColourId, kKeyFace);
        setSkinnedColour (key, B::buttonOnColourId, lit);
        setSkinnedColour (key, B::textColourOffId, kKeyText);
        setSkinnedColour (key, B::textColourOnId, kLitText);
        addChildComponent (key);
    };
    for (auto* key :
         { &strip.waveKey, &strip.trigKey, &strip.syncButton, &strip.divisionKey, &strip.drawKey, &strip.followKey })
        colour (*key, kKeyLit);
    strip.syncButton.setButtonText ("SYNC");
    strip.syncButton.setClickingTogglesState (true);
    strip.drawKey.setButtonText ("DRAW");

    colour (strip.lfoOnButton, kOnLit);
    strip.lfoOnButton.setClickingTogglesState (true);
    strip.lfoOnButton.setTooltip ("LFO on / off (keeps its wave, rate and destinations)");
    // The click has already flipped the button, so applyLfoOn takes the wanted state from it.
    strip.lfoOnButton.onClick = [this, i] { applyLfoOn (i); };

    colour (strip.randomKey, kKeyLit);
    strip.randomKey.setButtonText ("RANDOM");
    strip.randomKey.setTooltip (
        "Roll this LFO: everything, or just its shape + rate, destinations or depths. UNDO takes it back.");
    colour (strip.templatesKey, kKeyLit);
    strip.templatesKey.setButtonText ("TEMPLATES");
    strip.templatesKey.setTooltip (
        "Ready-made LFO setups: WOBBLE, AUTOPAN, TREMOLO, VIBRATO, PUMP, PLUCK, SAMPLE & HOLD ...");

    strip.syncButton.onClick = [this, i] { applyLfoSync (i); };
}

void QUAVAudioProcessorEditor::setupLfoKnobs (int i)
{
    auto& strip = lfoStrips[(size_t)i];
    for (auto* knob : { &strip.lfoRateSlider, &strip.lfoStartSlider, &strip.lfoFadeSlider })
    {
        setupSoundKnob (*knob, 46, 12);
        knob->setVisible (false);
    }

    auto& rate = strip.lfoRateSlider;
    // The range has to be set before the skew, which is computed from it. With 1 Hz in the middle,
    // half the travel covers 0.01 to 1 Hz and the other half 1 to 40 Hz, leaving fine control over
    // slow rates.
    rate.setRange (kRateLow, kRateHigh, 0.0);
    rate.setSkewFactorFromMidPoint (kRateMid);
    rate.textFromValueFunction = [] (double hz) { return quav::soundtext::lowFrequencyText (hz); };
    quav::typedvalue::readTypedValues (rate, quav::typedvalue::hertz);
    rate.setDoubleClickReturnValue (true, kRateMid);
    // The reference captured here is to the strip's own slider, not to a local, so it stays valid
    // after setup returns. The value is read at the moment of the change and handed to editLfo as
    // a copy.
    rate.onValueChange = [this, i, &rate]
    { editLfo (i, [v = rate.getValue()] (quav::LfoSettings& s) { s.rate = (float)v; }); };

    auto& start = strip.lfoStartSlider;
    start.setRange (0.0, 1.0, 0.0);
    // Rounds only the text. With no step in the range, a start shown as 0.00 may really be 0.004,
    // which is beyond the 0.001 that matchingTemplateName allows; a double click gives an exact 0.
    start.setNumDecimalPlacesToDisplay (2);
    start.setDoubleClickReturnValue (true, 0.0);
    start.onValueChange = [this, i, &start]
    { editLfo (i, [v = start.getValue()] (quav::LfoSettings& s) { s.start = (float)v; }); };

    auto& fade = strip.lfoFadeSlider;
    // Runs to both sides of zero, unlike start, and rests at 0, the value a template match needs.
    fade.setRange (-1.0, 1.0, 0.0);
    fade.setNumDecimalPlacesToDisplay (2);
    fade.setDoubleClickReturnValue (true, 0.0);
    fade.onValueChange = [this, i, &fade]
    { editLfo (i, [v = fade.getValue()] (quav::LfoSettings& s) { s.fade = (float)v; }); };

    using B = juce::TextButton;
    using S = juce::Slider;
    // One index serves the key, its depth bar and the depth entry in the settings, so the three
    // must have matching sizes and order.
    for (size_t k = 0; k < strip.destKeys.size(); ++k)
    {
        auto& key = strip.destKeys[k];
        setSkinnedColour (key, B::buttonColourId, kKeyFace);
        setSkinnedColour (key, B::buttonOnColourId, kKeyLit);
        setSkinnedColour (key, B::textColourOffId, kKeyText);
        setSkinnedColour (key, B::textColourOnId, kLitText);
        addChildComponent (key);

        auto& depth = strip.depthSliders[k];
        depth.setSliderStyle (S::LinearBar);
        depth.setRange (-1.0, 1.0, 0.0);
        depth.setNumDecimalPlacesToDisplay (2);
        depth.setDoubleClickReturnValue (true, 0.0);
        // The bar's fill needs its own transparency, so the skin's colour is looked up first and
        // the alpha applied to the result: 0xbf is 191 of 255, about 75%.
        depth.setColour (S::trackColourId,
                         lookAndFeel.skinColour (juce::Colour (kKeyLit), false).withAlpha (kBarAlpha));
        setSkinnedColour (depth, S::backgroundColourId, kBarBack);
        setSkinnedColour (depth, S::textBoxTextColourId, kBarText);
        setSkinnedColour (depth, S::textBoxOutlineColourId, kBarOutline);
        // Captures i and k by value because both loop counters are gone by the time the bar is
        // moved.
        depth.onValueChange = [this, i, k, &depth]
        { editLfo (i, [k, v = depth.getValue()] (quav::LfoSettings& s) { s.depth[k] = (float)v; }); };
        addChildComponent (depth);
    }
}

void QUAVAudioProcessorEditor::editLfo (int lfo, const std::function<void (quav::LfoSettings&)>& change)
{
    // Without a selected track or with an index out of range the edit is dropped silently, so
    // callers that report a result must check for themselves.
    if (! trackSelected() || lfo < 0 || lfo >= quav::kLfosPerTrack)
        return;
    // Starts from the processor's record instead of lfoEdit, so fields changed elsewhere since the
    // last edit are not written back with old values.
    auto settings = audioProcessor.getLfoSettings (selectedTrack, lfo);
    change (settings);
    audioProcessor.setLfoSettings (selectedTrack, lfo, settings);
    // The working copy holds what was written, clamped as the processor stores it.
    lfoEdit[(size_t)lfo] = audioProcessor.getLfoSettings (selectedTrack, lfo);
}

void QUAVAudioProcessorEditor::applyLfoSync (int lfo)
{
    // The strip is indexed before editLfo checks the number, so lfo must already be a valid strip
    // index.
    editLfo (lfo, [on = lfoStrips[(size_t)lfo].syncButton.getToggleState()] (quav::LfoSettings& s) { s.sync = on; });
    // The sync setting decides which controls the strip shows, so the panel is redrawn after the
    // edit has been stored.
    refreshLfoPanel();
}

void QUAVAudioProcessorEditor::applyLfoOn (int lfo)
{
    const bool on = lfoStrips[(size_t)lfo].lfoOnButton.getToggleState();
    editLfo (lfo, [on] (quav::LfoSettings& s) { s.on = on; });
    refreshLfoPanel();
    // With no track selected editLfo stored nothing, so no change is announced. The message counts
    // from 1: index 0 reads as LFO 1.
    if (! trackSelected())
        return;
    showStatusLine ("LFO " + juce::String (lfo + 1) + (on ? "  |  ON" : "  |  OFF"));
}

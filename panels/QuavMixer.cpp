/*
 * Builds the sixteen track strips and the master fader, and carries values both ways between them
 * and the processor. A move by the user goes out through a slider's onValueChange to setTrackParam
 * or setGlobalParam, and a click on M or S goes through keyClicked to the mute and solo flags.
 * Values come back through syncFromProcessor, which sets the controls without notification so that
 * reading never causes a write. visibilityChanged starts and stops the timer, so meters and
 * controls follow the processor only while the mixer is visible.
 */
#include "panels/QuavMixer.h"

#include "editor/refresh/MeterDecay.h"
#include "editor/shell/MouseState.h"
#include "panels/MixerLayout.h"
#include "panels/MixerMeters.h"
#include "panels/MixerTexts.h"
#include "processor/ParamTables.h"
#include "processor/PluginProcessor.h"

// The mixer's controls: how each is set up, what it writes, how it follows the processor
// and how the meters take their peaks. Painting is in MixerPainting.cpp.

namespace
{
using quav::gpMasterVolume, quav::tpPan, quav::tpSendEcho, quav::tpSendSpace, quav::tpVolume;
constexpr int kTracks = 16;
constexpr int kMeterTickMs = 33;
// Six ticks of 33 ms: the controls are re-read about every 198 ms, while the meters move on every
// tick.
constexpr int kSyncEveryTicks = 6;
constexpr int kBubbleHoverMs = 2000;
constexpr juce::uint32 kMuteOn = 0xffe55c2b, kSoloOn = 0xffc8db45, kKeyOff = 0xff2d2c28, kKeyText = 0xffe6e4dd;
constexpr juce::uint32 kTrackColour = 0xffc8db45, kThumb = 0xffe6e4dd, kSlot = 0xff151513, kKnobRing = 0xff3d3c37;
constexpr juce::uint32 kMasterTrack = 0xffe55c2b;

// Sets what the faders, pans and sends share. The range has to be in place before a caller uses
// setSkewFactorFromMidPoint, because JUCE works the skew out from the current minimum and maximum.
// The bubble stands in for the missing text box and shows on drag as well as on hover.
void setupSlider (juce::Slider& s, juce::Slider::SliderStyle style, juce::Range<double> range, double step,
                  double doubleClickValue, juce::Component* bubbleParent)
{
    s.setSliderStyle (style);
    s.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    s.setRange (range, step);
    s.setDoubleClickReturnValue (true, doubleClickValue);
    s.setPopupDisplayEnabled (true, true, bubbleParent, kBubbleHoverMs);
}

// Leaves a held slider alone, so a re-read during a drag cannot pull the thumb from under the
// mouse. Without a notification onValueChange stays quiet, and the value just read is not written
// back.
void setIfFree (juce::Slider& s, double value)
{
    if (! quav::mouse::holds (s))
        s.setValue (value, juce::dontSendNotification);
}

// Tells the sliders apart by address, so the slider must belong to this very strip; whatever
// matches none of the first three is taken as SEND SPACE. The spaces at both ends join the word to
// the track number and the value in stripMoved.
const char* stripWord (const QuavMixer::Strip& s, const juce::Slider& slider)
{
    if (&slider == &s.level)
        return " LEVEL ";
    if (&slider == &s.pan)
        return " PAN ";
    return &slider == &s.sendEcho ? " SEND ECHO " : " SEND SPACE ";
}

// Makes the same choice by address as stripWord. The two must stay in step, or the status line
// would name a different parameter from the one written.
int stripRow (const QuavMixer::Strip& s, const juce::Slider& slider)
{
    if (&slider == &s.level)
        return tpVolume;
    if (&slider == &s.pan)
        return tpPan;
    return &slider == &s.sendEcho ? tpSendEcho : tpSendSpace;
}
} // namespace

QuavMixer::QuavMixer (QUAVAudioProcessor& p) : processor (p)
{
    for (int t = 0; t < kTracks; ++t)
        setupStrip (t);
    setupMaster();
    setOpaque (true);
}

QuavMixer::~QuavMixer()
{
    // Stopped while the strips still exist: the members are destroyed before the Timer base.
    stopTimer();
}

juce::Colour QuavMixer::colour (juce::uint32 design) const
{
    return colourFor ? colourFor (design) : juce::Colour (design);
}

void QuavMixer::setupStrip (int track)
{
    auto& s = strips[(size_t)track];
    setupSlider (s.level, juce::Slider::LinearVertical, { 0.0, 1.5 }, 0.001, 1.0, this);
    // Puts 0.5 at the middle of the travel instead of a third of the way up. The skew comes to
    // about 0.63, which places the double-click value 1.0 at about 77 % of the height.
    s.level.setSkewFactorFromMidPoint (0.5);
    s.level.textFromValueFunction = [] (double v) { return quav::mixer::levelText (v); };

    setupSlider (s.pan, juce::Slider::LinearHorizontal, { -1.0, 1.0 }, 0.01, 0.0, this);
    s.pan.textFromValueFunction = [] (double v) { return quav::mixer::panText (v); };

    for (auto* send : { &s.sendEcho, &s.sendSpace })
    {
        setupSlider (*send, juce::Slider::RotaryHorizontalVerticalDrag, { 0.0, 1.0 }, 0.001, 0.0, this);
        send->textFromValueFunction = [] (double v) { return quav::mixer::percentText (v); };
    }
    s.sendEcho.setTooltip ("SEND ECHO: how much of this track goes to the shared tape echo");
    s.sendSpace.setTooltip ("SEND SPACE: how much of this track goes to the shared reverb");

    // The pan has its own class, so the casts give the list the single pointer type it needs. The
    // lambdas keep these pointers, which stay good because the strips sit in a fixed array inside
    // the mixer.
    for (juce::Slider* slider : { (juce::Slider*)&s.level, (juce::Slider*)&s.pan, &s.sendEcho, &s.sendSpace })
    {
        slider->onValueChange = [this, track, slider] { stripMoved (track, *slider); };
        slider->onDragEnd = [this]
        {
            if (onChanged)
                onChanged();
        };
    }
    // JUCE flips the toggle state before it calls onClick, so keyClicked already reads the new
    // state.
    s.mute.setClickingTogglesState (true);
    s.solo.setClickingTogglesState (true);
    s.mute.onClick = [this, track] { keyClicked (track, false); };
    s.solo.onClick = [this, track] { keyClicked (track, true); };

    for (juce::Component* c : { (juce::Component*)&s.level, (juce::Component*)&s.pan, (juce::Component*)&s.sendEcho,
                                (juce::Component*)&s.sendSpace, (juce::Component*)&s.mute, (juce::Component*)&s.solo })
        addAndMakeVisible (c);
}

void QuavMixer::setupMaster()
{
    setupSlider (masterLevel, juce::Slider::LinearVertical, { 0.0, 2.0 }, 0.001, 1.0, this);
    // The same idea as the strip faders with a wider range: 0.7 sits at half height and 1.0 at
    // about 63 %.
    masterLevel.setSkewFactorFromMidPoint (0.7);
    masterLevel.textFromValueFunction = [] (double v) { return quav::mixer::levelText (v); };
    masterLevel.onValueChange = [this]
    {
        const auto value = masterLevel.getValue();
        processor.setGlobalParam (gpMasterVolume, (float)juce::jlimit (0.0, 2.0, value));
        if (setStatus)
            setStatus ("MIXER  |  MASTER " + quav::mixer::levelText (value));
    };
    masterLevel.onDragEnd = [this]
    {
        if (onChanged)
            onChanged();
    };
    addAndMakeVisible (masterLevel);
}

// Serves all four sliders of a strip: stripRow picks the parameter, and the slider's own range
// gives the limits, such as -1 to 1 for the pan. The status text uses the slider's text function,
// so it reads the same as the bubble; track index 2 is shown as T3.
void QuavMixer::stripMoved (int track, juce::Slider& slider)
{
    if (track < 0 || track >= kTracks)
        return;
    const auto& s = strips[(size_t)track];
    const double value = slider.getValue();
    processor.setTrackParam (track, stripRow (s, slider), (float)juce::jlimit (slider.getMinimum(), slider.getMaximum(), value));
    if (setStatus)
        setStatus ("MIXER  |  T" + juce::String (track + 1) + stripWord (s, slider) + slider.getTextFromValue (value));
}

void QuavMixer::keyClicked (int track, bool solo)
{
    if (track < 0 || track >= kTracks)
        return;
    const auto& s = strips[(size_t)track];
    if (solo)
        processor.solo[(size_t)track].store (s.solo.getToggleState());
    else
        processor.mute[(size_t)track].store (s.mute.getToggleState());
    // The key colours depend on the toggle state, so they are set now rather than at the next
    // re-read.
    refreshColours();
    if (onChanged)
        onChanged();
}

void QuavMixer::syncFromProcessor()
{
    for (int t = 0; t < kTracks; ++t)
    {
        auto& s = strips[(size_t)t];
        setIfFree (s.level, processor.getTrackParam (t, tpVolume));
        setIfFree (s.pan, processor.getTrackParam (t, tpPan));
        setIfFree (s.sendEcho, processor.getTrackParam (t, tpSendEcho));
        setIfFree (s.sendSpace, processor.getTrackParam (t, tpSendSpace));
        // The keys need no test for a holding mouse: a click changes the toggle state and stores
        // it in the processor within the same call.
        s.mute.setToggleState (processor.mute[(size_t)t].load(), juce::dontSendNotification);
        s.solo.setToggleState (processor.solo[(size_t)t].load(), juce::dontSendNotification);
    }
    setIfFree (masterLevel, processor.getGlobalParam (gpMasterVolume));
    refreshColours();
    repaint();
}

void QuavMixer::refreshColours()
{
    using B = juce::TextButton;
    using S = juce::Slider;
    for (auto& s : strips)
    {
        const std::pair<juce::TextButton*, juce::uint32> keys[] = { { &s.mute, kMuteOn }, { &s.solo, kSoloOn } };
        for (const auto& [key, on] : keys)
        {
            // The normal button colour follows the toggle state too, so a lit key has its lit
            // colour under both colour ids.
            key->setColour (B::buttonColourId, colour (key->getToggleState() ? on : kKeyOff));
            key->setColour (B::buttonOnColourId, colour (on));
            key->setColour (B::textColourOffId, colour (kKeyText));
            key->setColour (B::textColourOnId, juce::Colour (0xff000000));
        }
        for (juce::Slider* slider : { &s.level, (juce::Slider*)&s.pan, &s.sendEcho, &s.sendSpace })
        {
            slider->setColour (S::trackColourId, colour (kTrackColour));
            slider->setColour (S::thumbColourId, colour (kThumb));
            slider->setColour (S::backgroundColourId, colour (kSlot));
            slider->setColour (S::rotarySliderFillColourId, colour (kTrackColour));
            slider->setColour (S::rotarySliderOutlineColourId, colour (kKnobRing));
        }
    }
    masterLevel.setColour (S::trackColourId, colour (kMasterTrack));
    masterLevel.setColour (S::thumbColourId, colour (kThumb));
    masterLevel.setColour (S::backgroundColourId, colour (kSlot));
}

void QuavMixer::visibilityChanged()
{
    if (isVisible())
    {
        // Read before the timer starts, so the first picture has current values instead of waiting
        // for the sixth tick.
        syncFromProcessor();
        startTimer (kMeterTickMs);
    }
    else
    {
        stopTimer();
    }
}

void QuavMixer::timerCallback()
{
    using namespace quav::mixer;
    for (int t = 0; t < kTracks; ++t)
    {
        auto& s = strips[(size_t)t];
        // Taking a peak also clears it, so the next tick sees only what has come in since. The
        // meter, peak line and hold count live in the strip because the fall depends on the tick
        // before.
        followTrackMeter (meterTarget (quav::meters::takePeakLevel (processor.trackPeak[(size_t)t])), s.meter, s.peak,
                          s.peakHold);
    }
    followMasterMeter (meterTarget (quav::meters::takePeakLevel (processor.mixerPeakL)), masterMeterL, masterPeakL);
    followMasterMeter (meterTarget (quav::meters::takePeakLevel (processor.mixerPeakR)), masterMeterR, masterPeakR);
    // syncFromProcessor repaints by itself, so either branch asks for one repaint per tick.
    if (++ticks % kSyncEveryTicks == 0)
        syncFromProcessor();
    else
        repaint();
}

void QuavMixer::resized()
{
    using namespace quav::mixer;
    const int w = getWidth(), h = getHeight();
    for (int t = 0; t < kTracks; ++t)
    {
        auto& s = strips[(size_t)t];
        // The places are worked out from the same width and height that mouseDown gives to
        // trackAtPoint; a change to the layout has to keep the two in agreement.
        const auto places = stripPlaces (t, w, h);
        s.level.setBounds (places.level);
        s.pan.setBounds (places.pan);
        s.sendEcho.setBounds (places.sendEcho);
        s.sendSpace.setBounds (places.sendSpace);
        s.mute.setBounds (places.mute);
        s.solo.setBounds (places.solo);
    }
    masterLevel.setBounds (masterFaderPlace (w, h));
}

// JUCE hands a press on a fader or key to that child, so only presses on the bare surface arrive
// here and select a track. A negative result means the point is on no track.
void QuavMixer::mouseDown (const juce::MouseEvent& e)
{
    const int track = quav::mixer::trackAtPoint (e.x, e.y, getWidth(), getHeight());
    if (track < 0)
        return;
    if (selectTrack)
        selectTrack (track);
    repaint();
}

/*
 * Turns key clicks into capture settings, arms the processor with them and files what comes back.
 * A tab or toggle key stores its setting in the panel and then calls refreshControls, which
 * derives the look of the keys from the settings and recordState. toggleRecording bundles the
 * settings into a SampleInTake and arms it; the timer later runs collectTake, which writes the
 * finished audio through fileTake and reports it through onTake. The resample and monitor flags
 * are also copied straight to the processor on a click and when the panel is shown, without
 * waiting for REC.
 */
#include "panels/QuavSampleIn.h"

#include "editor/refresh/MeterDecay.h"
#include "panels/SampleInTakeFiles.h"
#include "processor/PluginProcessor.h"
#include "state/Folders.h"

#include <cmath>

// Construction, the keys, arming and filing. Painting and layout are in
// SampleInPainting.cpp.

namespace
{
constexpr juce::uint32 kKeyFace = 0xff2d2c28;
constexpr juce::uint32 kToggleOn = 0xff3d3c37;
constexpr juce::uint32 kRecOrange = 0xffe55c2b;
// Bars, captions and lengthKeys are matched by index, so entry k must mean the same length in all
// three: k = 2 is "2 BARS" and stores 2.
constexpr std::array<int, 5> kLengthBars { 0, 1, 2, 4, 8 };
constexpr std::array<const char*, 5> kLengthCaptions { "FREE", "1 BAR", "2 BARS", "4 BARS", "8 BARS" };

// One side of a meter: linear in dB from −60 dB (0) to 0 dB (1); the bar falls by 0.85 a
// tick, the hold mark by 0.008.
void followMeter (float peak, float& level, float& hold)
{
    // A peak of 0.1 is -20 dB and gives (-20 + 60) / 60 = 0.67. Zero is kept away from the
    // logarithm.
    float v = peak > 0.0f ? (20.0f * std::log10 (peak) + 60.0f) / 60.0f : 0.0f;
    // An infinite peak would otherwise stick in level and hold, since both are computed from their
    // previous values.
    v = std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f;
    level = std::max (level * 0.85f, v);
    // At 0.008 a tick a full-scale mark needs 125 ticks, about four seconds of the 33 ms timer, to
    // reach the bottom.
    hold = v >= hold ? v : std::max (hold - 0.008f, 0.0f);
}
} // namespace

QuavSampleIn::QuavSampleIn (QUAVAudioProcessor& p)
    : processor (p)
    , recordingsPath (recordingsFolder().getFullPathName())
{
    inputKey.setButtonText ("INPUT");
    resampleKey.setButtonText ("QUAV");
    nowKey.setButtonText ("NOW");
    nextBarKey.setButtonText ("NEXT BAR");
    onSoundKey.setButtonText ("ON SOUND");
    poolKey.setButtonText ("POOL");
    sliceKey.setButtonText ("SLICE x16");
    plusPoolKey.setButtonText ("+ POOL");
    monitorKey.setButtonText ("MONITOR");
    recKey.setButtonText ("REC");

    addTabKey (
        inputKey,
        [this]
        {
            source = 0;
            processor.recordResample = false;
        },
        "INPUT: your audio interface / mic (standalone: Options > Audio/MIDI Settings), or the sidechain in a DAW");
    addTabKey (
        resampleKey,
        [this]
        {
            source = 1;
            processor.recordResample = true;
            // Monitoring belongs to the input, so choosing QUAV switches it off in the panel and
            // in the processor. Going back to INPUT does not switch it on again.
            monitor = false;
            processor.recordMonitor = false;
        },
        "QUAV: resample what QUAV plays (after the MASTER) - bounce a groove, a fill, an FX tail into a new sample");
    addTabKey (
        nowKey, [this] { startMode = 0; }, "NOW: starts the moment you press REC");
    addTabKey (
        nextBarKey, [this] { startMode = 1; },
        "NEXT BAR: starts on the next bar line (press PLAY if it is stopped) - loops come out in time");
    addTabKey (
        onSoundKey, [this] { startMode = 2; },
        "ON SOUND: waits for a sound louder than the threshold, then starts (a few ms early, so the attack "
        "stays)");
    for (size_t k = 0; k < lengthKeys.size(); ++k)
    {
        const juce::String caption (kLengthCaptions[k]);
        // The lambda copies k, because it runs long after the loop variable is gone.
        addTabKey (
            lengthKeys[k], [this, k] { bars = kLengthBars[k]; },
            k == 0 ? juce::String ("FREE: records until you press STOP (up to 90 s)")
                   : caption + ": stops by itself after " + caption + " in the tempo - a loop that fits");
        lengthKeys[k].setButtonText (caption);
    }
    addTabKey (
        trackKey, [this] { toPool = false; },
        "The take goes onto the selected track (UNDO brings the old sample back)");
    addTabKey (
        poolKey, [this] { toPool = true; }, "The take goes into the project's POOL (BROWSE > POOL)");

    addToggleKey (
        sliceKey, [this] (bool on) { sliceTake = on; },
        "SLICE x16: the take is cut into 16 slices on the track, ready for the SLICER / SLICES pads");
    addToggleKey (
        plusPoolKey, [this] (bool on) { alsoToPool = on; },
        "+ POOL: every take also goes into the project's POOL, so all your recordings collect there (POOL "
        "/ CYCLE / RANDOM play them)");
    addToggleKey (
        monitorKey,
        [this] (bool on)
        {
            monitor = on;
            processor.recordMonitor = on;
        },
        "MONITOR: hear the input through QUAV (headphones! a mic near speakers will feed back)");

    thresholdSlider.setSliderStyle (juce::Slider::LinearBar);
    thresholdSlider.setTextBoxStyle (juce::Slider::TextBoxLeft, true, 0, 0);
    thresholdSlider.setRange (-60.0, -6.0, 1.0);
    thresholdSlider.setValue (thresholdDb, juce::dontSendNotification);
    thresholdSlider.textFromValueFunction = [] (double value)
    { return "THRESHOLD " + juce::String ((int)value) + " dB"; };
    // The value was set before the text function existed, so the text must be rebuilt once here to
    // show the THRESHOLD caption.
    thresholdSlider.updateText();
    thresholdSlider.onValueChange = [this]
    {
        thresholdDb = (float)thresholdSlider.getValue();
        repaint();
    };
    thresholdSlider.setTooltip ("ON SOUND starts when the input gets louder than this (the line on the meter)");
    addAndMakeVisible (thresholdSlider);

    recKey.setTooltip ("REC: arm / start the recording; press again (or Space) to stop");
    recKey.onClick = [this] { toggleRecording(); };
    addAndMakeVisible (recKey);

    // Without keyboard focus keyPressed would not receive Space and r.
    setWantsKeyboardFocus (true);
    setOpaque (true);
    // The owner cannot have assigned its callbacks yet, so this first pass uses track 1 and the
    // plain design colours; later timer refreshes pick up the real ones.
    refreshControls();
    startTimer (33);
}

QuavSampleIn::~QuavSampleIn()
{
    stopTimer();
    // The flag lives in the processor, which outlives the panel, so it has to be cleared here or
    // it would stay set with no key to clear it.
    processor.recordMonitor = false;
    // A wait dies with the panel that armed it; a recording runs on and waits, finished, for
    // the next panel to file it where it was armed to go.
    if (processor.recordState.load() == quav::recordArmed)
        processor.stopSampleIn();
}

juce::Colour QuavSampleIn::colour (juce::uint32 design) const
{
    return colourFor ? colourFor (design) : juce::Colour (design);
}

void QuavSampleIn::status (const juce::String& text)
{
    if (onStatus)
        onStatus (text);
}

bool QuavSampleIn::hasInput() const
{
    return processor.liveInputChannelCount() > 0;
}

void QuavSampleIn::addTabKey (juce::TextButton& key, std::function<void()> action, const juce::String& tooltip)
{
    key.getProperties().set ("quavRole", "tab");
    // The action runs first so that refreshControls sees the new setting. A tab key does not
    // toggle itself; it is lit only by comparing the setting with the key's own value.
    key.onClick = [this, action = std::move (action)]
    {
        action();
        refreshControls();
    };
    key.setTooltip (tooltip);
    addAndMakeVisible (key);
}

void QuavSampleIn::addToggleKey (juce::TextButton& key, std::function<void (bool)> action, const juce::String& tooltip)
{
    key.getProperties().set ("quavRole", "toggle");
    key.setClickingTogglesState (true);
    addAndMakeVisible (key);
    key.setTooltip (tooltip);
    // The button has already flipped its state when onClick runs, so the action receives the new
    // value. Capturing the key by reference holds because the key itself owns this lambda.
    key.onClick = [this, &key, action = std::move (action)]
    {
        action (key.getToggleState());
        refreshControls();
    };
}

void QuavSampleIn::refreshControls()
{
    const auto face = colour (kKeyFace);
    auto light = [face] (juce::TextButton& key, bool on)
    {
        // A notification here would count as a click, run onClick and come back into
        // refreshControls.
        key.setToggleState (on, juce::dontSendNotification);
        key.setColour (juce::TextButton::buttonColourId, face);
    };
    light (inputKey, source == 0);
    light (resampleKey, source == 1);
    light (nowKey, startMode == 0);
    light (nextBarKey, startMode == 1);
    light (onSoundKey, startMode == 2);
    for (size_t k = 0; k < lengthKeys.size(); ++k)
        light (lengthKeys[k], bars == kLengthBars[k]);

    trackKey.setButtonText ("TRACK " + juce::String ((getSelectedTrack ? getSelectedTrack() : 0) + 1));
    light (trackKey, ! toPool);
    light (poolKey, toPool);

    sliceKey.setToggleState (sliceTake, juce::dontSendNotification);
    sliceKey.setEnabled (! toPool);
    // A take for the pool shows + POOL lit and disabled, but alsoToPool itself is left alone. With
    // alsoToPool false the key lights while POOL is chosen and goes dark again on TRACK.
    plusPoolKey.setToggleState (alsoToPool || toPool, juce::dontSendNotification);
    plusPoolKey.setEnabled (! toPool);
    monitorKey.setToggleState (monitor, juce::dontSendNotification);
    monitorKey.setEnabled (source == 0);
    thresholdSlider.setVisible (startMode == 2);
    for (auto* key : { &sliceKey, &plusPoolKey, &monitorKey })
    {
        key->setColour (juce::TextButton::buttonColourId, face);
        key->setColour (juce::TextButton::buttonOnColourId, colour (kToggleOn));
    }

    // The state is read once, so that caption and colour agree even if the capture moves on during
    // this call.
    const int state = processor.recordState.load();
    const bool running = state == quav::recordArmed || state == quav::recordRecording;
    if (state == quav::recordRecording)
    {
        const double rate = processor.recordRate;
        // The guard avoids dividing by a rate that is not set. 66150 frames at 44100 Hz show as
        // 1.5 s.
        const double seconds = rate > 0.0 ? processor.recordedLength.load() / rate : 0.0;
        recKey.setButtonText ("STOP  " + juce::String (seconds, 1) + " s");
    }
    else if (state == quav::recordArmed)
        recKey.setButtonText (startMode == 1 ? "WAITING FOR THE BAR..." : "WAITING FOR SOUND...");
    else
        recKey.setButtonText ("REC");
    recKey.setColour (juce::TextButton::buttonColourId, running ? colour (kRecOrange) : face);
    const auto text = running ? juce::Colour (0xff000000) : colour (kRecOrange);
    recKey.setColour (juce::TextButton::textColourOffId, text);
    recKey.setColour (juce::TextButton::textColourOnId, text);
    repaint();
}

void QuavSampleIn::toggleRecording()
{
    const int state = processor.recordState.load();
    if (state == quav::recordArmed || state == quav::recordRecording)
    {
        // Stopping files nothing by itself; that is left to collectTake, run by the timer or by a
        // later REC.
        processor.stopSampleIn();
        refreshControls();
        return;
    }
    // A finished take that the timer has not filed yet is filed before a new one is armed;
    // one that still cannot be written stays kept (the status line says so) and the new
    // take records beside it.
    if (state == quav::recordComplete || processor.keptTakeCount.load() > 0)
        collectTake();

    // This check comes after the filing above, so a waiting take is still saved when the input has
    // gone. Resampling needs no input and skips it.
    if (source == 0 && ! hasInput())
    {
        status (isStandalone ? "SAMPLE IN  |  NO INPUT: OPTIONS (TOP LEFT) > AUDIO/MIDI SETTINGS > CHOOSE AN INPUT"
                             : "SAMPLE IN  |  NO INPUT: ROUTE A DAW TRACK INTO QUAV'S SIDECHAIN / AUDIO INPUT");
        return;
    }

    // The track is fixed at the moment of arming and travels with the take, so selecting another
    // track during the recording does not redirect it.
    takeTrack = juce::jlimit (0, 15, getSelectedTrack ? getSelectedTrack() : 0);
    quav::SampleInTake take;
    take.track = takeTrack;
    take.toPool = toPool;
    take.slice = sliceTake;
    take.alsoToPool = alsoToPool;
    take.resample = source > 0;
    take.bars = juce::jlimit (0, 16, bars);
    processor.armSampleIn (take, startMode, thresholdDb, monitor);

    if (startMode == 1)
        status ("SAMPLE IN  |  STARTS ON THE NEXT BAR (PRESS PLAY IF STOPPED)");
    else if (startMode == 2)
        status ("SAMPLE IN  |  STARTS WHEN THE INPUT PASSES " + juce::String ((int)thresholdDb) + " dB");
    else
        status ("SAMPLE IN  |  RECORDING");
    refreshControls();
}

juce::File QuavSampleIn::recordingsFolder()
{
    return quav::getUserLibraryFolder().getChildFile ("Recordings");
}

bool QuavSampleIn::collectTake()
{
    juce::AudioBuffer<float> audio;
    double rate = 0.0;
    quav::SampleInTake take;
    // False means that no take is ready, which is the usual result on a timer tick.
    if (! processor.collectSampleInTake (audio, rate, take))
        return false;

    // The time is read on each attempt, so a take that is written on a retry carries the time of
    // the retry, not of the recording.
    const auto when = clock ? clock() : juce::Time::getCurrentTime();
    auto filed = quav::samplein::fileTake (std::move (audio), rate, take, recordingsFolder(), when);
    if (! filed.written)
    {
        // fileTake has taken the buffer over and hands it back on failure. Rate and take return
        // with it, so the retry keeps its destination. A free take is already trimmed by then, and
        // trimming it again finds the same end.
        processor.keepSampleInTake (std::move (filed.audio), rate, take);
        // From here on the timer leaves the take alone; a later successful collectTake clears the
        // flag.
        takeUnwritten = true;
        status (filed.failure + "  |  THE TAKE IS KEPT, REC TRIES AGAIN");
        return false;
    }
    takeUnwritten = false;
    // The take may have been armed by an earlier panel, so its own track counts, not the one this
    // panel last remembered.
    takeTrack = take.track;
    lastTake = filed.description;
    // Into the pool only overrules the other two flags: a take with toPool and slice both set
    // reports slice as false, as there is no track to cut it on.
    if (onTake)
        onTake (filed.file, take.track, take.toPool, take.slice && ! take.toPool, take.alsoToPool && ! take.toPool);
    repaint();
    return true;
}

void QuavSampleIn::timerCallback()
{
    followMeter (quav::meters::takePeakLevel (processor.inputPeakL), levelLeft, holdLeft);
    followMeter (quav::meters::takePeakLevel (processor.inputPeakR), levelRight, holdRight);
    // Filing is outside the isShowing test below, so a take that finishes while the panel is
    // hidden is still written.
    if (! takeUnwritten)
        collectTake();
    // The refresh also repaints, which is what moves the meters and the running seconds on screen.
    if (isShowing())
        refreshControls();
}

void QuavSampleIn::visibilityChanged()
{
    if (isVisible())
    {
        // The processor's flags are brought back in line with the settings the panel kept while
        // hidden.
        processor.recordResample = source > 0;
        processor.recordMonitor = monitor;
        refreshControls();
        // JUCE expects a component to be on screen when it grabs the focus; being visible inside a
        // hidden parent is not enough.
        if (isShowing())
            grabKeyboardFocus();
    }
    else
    {
        // Only the processor's flag is cleared. The monitor setting stays, so showing the panel
        // again restores it.
        processor.recordMonitor = false;
    }
}

bool QuavSampleIn::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Space with a modifier is not taken. Returning false below passes such a key on to the parent
    // components.
    const bool plainSpace = key.getKeyCode() == juce::KeyPress::spaceKey && ! mods.isShiftDown() &&
                            ! mods.isCtrlDown() && ! mods.isAltDown() && ! mods.isCommandDown();
    const auto c = key.getTextCharacter();
    const bool rKey = c == 'r' || c == 'R' || key.getKeyCode() == 'R' || key.getKeyCode() == 'r';
    if (! plainSpace && ! rKey)
        return false;
    toggleRecording();
    return true;
}

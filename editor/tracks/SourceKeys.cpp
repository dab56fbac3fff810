/*
 * Builds the controls that choose a track's sound source and carries out their clicks.
 * setupSourceKeys ties each control to its handler; the choke, live and pool handlers do nothing
 * without a selected track, and otherwise store the setting in the processor, refresh what shows
 * it and report it in the status line. The choke group takes a detour through a menu whose answer
 * arrives later, in applyChokeChoice. Pool slots are numbered from 1, with 0 standing for the
 * track's own sample.
 */
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <cmath>

// Where the selected track's sound comes from and which tracks it silences: CHOKE, LIVE
// IN, SAMPLE IN, the POOL slider and the pool pick key. The menu result and the two cycling
// keys push their own undo step; a POOL move is recorded by the snapshot after the release.

namespace
{
constexpr juce::uint32 kKey = 0xff2d2c28, kKeyText = 0xffe6e4dd;
constexpr juce::uint32 kPoolBack = 0xff242320, kPoolBar = 0xffc8db45, kPoolText = 0xffe6e4dd;
// 0x59 is 89 of 255, so the bar is about 35 percent opaque.
constexpr juce::uint8 kPoolBarAlpha = 0x59;
constexpr const char* kEmptyPool = "  |  THE POOL IS EMPTY: BROWSE > POOL TO FILL IT";

juce::String trackWords (int track)
{
    return "TRACK " + juce::String (track + 1);
}
} // namespace

void QUAVAudioProcessorEditor::setupSourceKeys()
{
    using B = juce::TextButton;
    // addChildComponent, unlike addAndMakeVisible, leaves the key hidden, so a key dressed here
    // appears only once something makes it visible.
    const auto dress = [this] (B& key, const juce::String& help)
    {
        setSkinnedColour (key, B::buttonColourId, kKey);
        setSkinnedColour (key, B::textColourOffId, kKeyText);
        key.setTooltip (help);
        addChildComponent (key);
    };

    dress (chokeKey,
           "CHOKE: put tracks in the same group (1-4) and each new hit cuts the others in that group, like an "
           "open and a closed hi-hat. Click to choose the group.");
    chokeKey.onClick = [this] { showChokeMenu(); };
    dress (sampleInButton, "SAMPLE IN: record from your input (or resample QUAV) straight onto this track - in time, "
                           "or when a sound starts.");
    sampleInButton.onClick = [this] { toggleSampleIn(); };
    dress (liveInButton, "LIVE IN: this track plays your audio input through its filter, inserts, EQ, LFOs and sends. "
                         "OFF = its sample; THRU = always; GATE = the steps open the AMP envelope (a sequenced gate). "
                         "Its sample comes back when OFF.");
    liveInButton.onClick = [this] { cycleLiveMode(); };

    poolKnob.setName ("POOL");
    poolKnob.setSliderStyle (juce::Slider::LinearBar);
    poolKnob.setTextBoxIsEditable (false);
    // Both ends are included: 0 is HOME and the pool slots follow, so there is one more position
    // than there are slots.
    poolKnob.setRange (0.0, quav::kNumPoolSlots, 1.0);
    poolKnob.setDoubleClickReturnValue (true, 0.0);
    poolKnob.textFromValueFunction = [this] (double value) { return poolSliderText (value); };
    setSkinnedColour (poolKnob, juce::Slider::backgroundColourId, kPoolBack);
    // Set directly rather than through setSkinnedColour because the alpha has to be applied after
    // the skin has changed the colour.
    poolKnob.setColour (juce::Slider::trackColourId,
                        lookAndFeel.skinColour (juce::Colour (kPoolBar), false).withAlpha (kPoolBarAlpha));
    setSkinnedColour (poolKnob, juce::Slider::textBoxTextColourId, kPoolText);
    poolKnob.setTooltip (
        "POOL: which sample this track plays. HOME = its own sample; 1-64 = a sample from the project's "
        "pool (BROWSE > POOL). Shift+click steps to change the sample per step, or aim an LFO at POOL "
        "for a new sample on every hit.");
    poolKnob.onValueChange = [this] { applyPoolSlider(); };
    addChildComponent (poolKnob);

    dress (poolPickKey,
           "How this track picks its pool sample on each hit: FIXED = the POOL control (locks / an LFO can "
           "move it), CYCLE = the next pool sample every hit (round robin), RANDOM = any pool sample, never "
           "the same twice in a row.");
    poolPickKey.onClick = [this] { cyclePoolPick(); };

    dress (warpKey,
           "WARP: the sample follows the tempo and keeps its pitch. Click: OFF -> BEATS (drums, loops: every "
           "hit stays a hit) -> TONES (pads, vocals, melodic loops: a smooth stretch) -> OFF. QUAV works out the "
           "beats from the name (120bpm) or the length.");
    warpKey.onClick = [this] { cycleWarpMode(); };
    dress (warpHalfKey, "/2: half the beats = twice as fast (double time). The pitch stays.");
    warpHalfKey.onClick = [this] { scaleWarpBeats (0.5f); };
    dress (warpBeatsKey, "How many beats long the whole sample is. Click: choose, or AUTO (QUAV works it out again).");
    warpBeatsKey.onClick = [this] { showWarpBeatsMenu(); };
    dress (warpDoubleKey, "x2: twice the beats = half as fast (half time). The pitch stays.");
    warpDoubleKey.onClick = [this] { scaleWarpBeats (2.0f); };
    warpInfoLabel.setFont (juce::Font (10.0f, juce::Font::bold));
    // Clicks on the label pass through to whatever lies beneath it.
    warpInfoLabel.setInterceptsMouseClicks (false, false);
    addChildComponent (warpInfoLabel);
}

// Item ids are the group number plus 1, because JUCE reports 0 for a menu closed without a choice:
// NONE is 1 and group 3 is 4. With no track selected the menu is titled T1 with NONE ticked, and
// applyChokeChoice then ignores the answer.
juce::PopupMenu QUAVAudioProcessorEditor::chokeMenu() const
{
    const int t = trackSelected() ? selectedTrack : 0;
    const int current = trackSelected() ? audioProcessor.choke[(size_t)t].load() : 0;
    juce::PopupMenu menu;
    menu.addSectionHeader ("CHOKE GROUP  |  T" + juce::String (t + 1));
    menu.addItem (1, "NONE  -  this track cuts nothing", true, current == 0);
    for (int g = 1; g <= 4; ++g)
    {
        // The other tracks already in group g, so its line can tell who would be cut; the track
        // itself is left out.
        std::vector<int> others;
        for (int k = 0; k < quav::kNumTracks; ++k)
            if (k != t && audioProcessor.choke[(size_t)k].load() == g)
                others.push_back (k);
        menu.addItem (g + 1, quav::samplekeys::chokeGroupText (g, others), true, current == g);
    }
    return menu;
}

void QUAVAudioProcessorEditor::showChokeMenu()
{
    // The menu is asynchronous and the editor can be closed while it is open; the SafePointer then
    // turns null and the answer is dropped.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    chokeMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&chokeKey),
                               [safe] (int id)
                               {
                                   if (safe != nullptr)
                                       safe->applyChokeChoice (id);
                               });
}

void QUAVAudioProcessorEditor::applyChokeChoice (int id)
{
    // 0 means the menu was dismissed. The selection is tested again because the answer comes after
    // the menu was built.
    if (id <= 0 || ! trackSelected())
        return;
    // Undoes the offset of chokeMenu: id 4 becomes group 3, and anything above 5 ends at group 4.
    const int group = std::min (id - 1, 4);
    audioProcessor.choke[(size_t)selectedTrack].store (group);
    refreshChokeButton();
    pushHistory();
    if (group == 0)
        showStatusLine (trackWords (selectedTrack) + "  |  CHOKE OFF");
    else
        showStatusLine (trackWords (selectedTrack) + "  |  CHOKE GROUP " + juce::String (group) +
                        "  |  A HIT HERE CUTS THE OTHERS IN GROUP " + juce::String (group));
}

void QUAVAudioProcessorEditor::cycleLiveMode()
{
    if (! trackSelected())
        return;
    const auto t = (size_t)selectedTrack;
    // Steps 0, 1, 2 and back to 0. The limit comes first, so a stored 7 counts as 2 and the next
    // mode is 0.
    const int next = (juce::jlimit (0, 2, audioProcessor.liveMode[t].load()) + 1) % 3;
    // Switching off never needs an input.
    if (next != 0 && audioProcessor.liveInputChannelCount() < 1)
    {
        showStatusLine (audioProcessor.isStandaloneShell()
                            ? "LIVE IN  |  NO INPUT: OPTIONS (TOP LEFT) > AUDIO/MIDI SETTINGS > CHOOSE AN INPUT"
                            : "LIVE IN  |  NO INPUT: ROUTE A DAW TRACK INTO QUAV'S SIDECHAIN / AUDIO INPUT");
        // Leaves before anything is stored, so a refused click changes no mode and adds no undo
        // step.
        return;
    }
    audioProcessor.setTrackLiveMode (selectedTrack, next);
    refreshLiveInButton();
    refreshTrackPads();
    pushHistory();
    showStatusLine (trackWords (selectedTrack) + "  |  LIVE IN " + quav::samplekeys::liveInStatusTail (next));
}

void QUAVAudioProcessorEditor::toggleSampleIn()
{
    // A panel that has not been created counts as hidden, so the first click opens it; the null
    // test must stay in front.
    showSampleIn (sampleInPanel == nullptr || ! sampleInPanel->isVisible());
}

juce::String QUAVAudioProcessorEditor::poolSliderText (double value) const
{
    // Converting NaN or infinity to int is undefined behaviour, so such a value reads as slot 0.
    const int slot = std::isfinite (value) ? (int)std::round (value) : 0;
    if (slot <= 0)
        return quav::samplekeys::poolSlotText (0, {});
    // Keeps the name lookup within the pool: a value beyond the last slot shows the last slot.
    const int clamped = std::min (slot, quav::kNumPoolSlots);
    return quav::samplekeys::poolSlotText (clamped, audioProcessor.getPoolSlotName (clamped));
}

void QUAVAudioProcessorEditor::applyPoolSlider()
{
    if (! trackSelected())
        return;
    const double value = poolKnob.getValue();
    // Rounded and limited before storing, so the parameter receives a whole slot number: 2.6 would
    // give 3 and -1 would give 0.
    const int slot = std::isfinite (value) ? juce::jlimit (0, quav::kNumPoolSlots, (int)std::round (value)) : 0;
    // Parameters are floats; padDragFile rounds this one back to an int to find the slot.
    audioProcessor.setTrackParam (selectedTrack, quav::tpPool, (float)slot);
    refreshTrackPad (selectedTrack);
    auto text = trackWords (selectedTrack) + "  |  " + poolSliderText (slot);
    // The hint is added for HOME as well, unlike in cyclePoolPick, where mode 0 goes without it.
    if (audioProcessor.countUsedPoolSlots() == 0)
        text << kEmptyPool;
    showStatusLine (text);
}

void QUAVAudioProcessorEditor::cyclePoolPick()
{
    if (! trackSelected())
        return;
    const auto t = (size_t)selectedTrack;
    // The same cycle as in cycleLiveMode: 0, 1, 2, then 0 again, with out-of-range values limited
    // first.
    const int next = (juce::jlimit (0, 2, audioProcessor.poolMode[t].load()) + 1) % 3;
    audioProcessor.poolMode[t].store (next);
    refreshPoolPickButton();
    refreshLiveInButton();
    // Follows the store, so the recorded state already holds the new mode.
    pushHistory();
    auto text = trackWords (selectedTrack) + "  |  POOL " + quav::samplekeys::poolPickStatusTail (next);
    if (next != 0 && audioProcessor.countUsedPoolSlots() == 0)
        text << kEmptyPool;
    showStatusLine (text);
}

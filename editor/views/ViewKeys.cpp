#include "editor/PluginEditor.h"

// The back panel and the keys that switch views: FLIP, ORIGINAL and the RANDOM MIX slider,
// BROWSE, KEYS, the RANDOM dock icon, MAIN and MIXER, added in this order (their z-order).
// The views they open are the side panels' own; here they get captions, help texts,
// colours and roles. ORIGINAL and RANDOM MIX stay hidden until a roll has an original.

namespace
{
using B = juce::TextButton;
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyLit = 0xffc8db45, kKeyText = 0xffe6e4dd;
constexpr juce::uint32 kMixBack = 0xff3e3d38, kMixTrack = 0xffc8db45, kMixThumb = 0xffe55c2b;
constexpr double kMixFull = 100.0;
} // namespace

void QUAVAudioProcessorEditor::setupBackPanel()
{
    backPanel = std::make_unique<QuavBackPanel> (audioProcessor);
    connectBackPanel (*backPanel);
    addChildComponent (*backPanel);
    backPanel->setAlwaysOnTop (true);

    flipButton.setButtonText ("FLIP");
    flipButton.setTooltip ("FLIP: turn QUAV around - the back panel shows all 16 tracks' steps (editable) and the "
                           "MIDI OUT settings. FRONT turns it back.");
    setSkinnedColour (flipButton, B::buttonColourId, kKeyFace);
    setSkinnedColour (flipButton, B::buttonOnColourId, kKeyLit);
    setSkinnedColour (flipButton, B::textColourOffId, kKeyText);
    setFixedColour (flipButton, B::textColourOnId, juce::Colours::black);
    flipButton.onClick = [this] { flipToBackPanel (! backPanelShown); };
    addAndMakeVisible (flipButton);

    // The flip animation draws over everything but must let every click through.
    flipOverlay.setInterceptsMouseClicks (false, false);
    flipOverlay.setAlwaysOnTop (true);
}

void QUAVAudioProcessorEditor::setupViewKeys()
{
    originalKey.setButtonText ("ORIGINAL");
    originalKey.setTooltip ("ORIGINAL: jump straight back to how things were before RANDOM (click again = back to "
                            "the random version). Right-click: make what you hear now the new original.");
    // Each panel owns its listener, so with several plug-in instances open a right-click
    // always opens the menu of the panel the key belongs to (its action: setupRandomMix).
    originalKey.addMouseListener (&originalMenu, false);
    addChildComponent (originalKey);

    randomMixSlider.setSliderStyle (juce::Slider::LinearHorizontal);
    randomMixSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    randomMixSlider.setRange (0.0, kMixFull, 0.1);
    randomMixSlider.setValue (kMixFull, juce::dontSendNotification);
    randomMixSlider.setDoubleClickReturnValue (true, kMixFull, juce::ModifierKeys::altModifier);
    randomMixSlider.setName ("RANDOM MIX");
    randomMixSlider.setTooltip ("RANDOM MIX: left = your original, right = the random roll. Knobs glide, steps "
                                "arrive one by one, on / off choices switch at the middle.");
    setSkinnedColour (randomMixSlider, juce::Slider::backgroundColourId, kMixBack);
    setSkinnedColour (randomMixSlider, juce::Slider::trackColourId, kMixTrack);
    setSkinnedColour (randomMixSlider, juce::Slider::thumbColourId, kMixThumb);
    addChildComponent (randomMixSlider);

    browseButton.setButtonText ("BROWSE");
    browseButton.setTooltip ("BROWSE: find samples, SOUNDS (one track's sound) and KITS (all 16). Click to hear, "
                             "double-click to load, drag onto a pad.");
    addAndMakeVisible (browseButton);
    keysButton.setTooltip ("KEYS: play the selected track by hand - SLICES (a pad per slice, drag onto steps) or KEYS "
                           "(at pitch). REC + PLAY records. Shortcut K.");
    addAndMakeVisible (keysButton);
    randomIconKey.colourFunction = lookAndFeel.colourLookup (true);
    addAndMakeVisible (randomIconKey);

    mainButton.setTooltip ("MAIN: the track view (sound pages + waveform). Esc also comes back here.");
    mixerButton.setTooltip ("MIXER: all 16 tracks + the MASTER side by side - level, pan, ECHO / SPACE sends, MUTE / "
                            "SOLO, meters.");
    for (auto* tab : { &mainButton, &mixerButton, &browseButton, &keysButton })
        tab->getProperties().set ("quavRole", "tab");
    mainButton.onClick = [this] { closeOverlay(); };
    mixerButton.onClick = [this] { showMixer (true); };
    browseButton.onClick = [this] { showBrowserView (browser == nullptr || ! browser->isVisible(), selectedTrack); };
    keysButton.onClick = [this] { showPlayView (playView == nullptr || ! playView->isVisible()); };
    // The panel opens on the main view.
    mainButton.setToggleState (true, juce::dontSendNotification);
    addAndMakeVisible (mainButton);
    addAndMakeVisible (mixerButton);
}

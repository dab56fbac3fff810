#include "editor/PluginEditor.h"

#include "editor/sound/LfoStripTexts.h"
#include "editor/shell/MouseState.h"
#include "processor/PluginProcessor.h"

// Brings the MOD page's three strips into line with the selected track's LFOs: captions,
// toggle states and knob values always, visibility by the page, the wave and the sync flag.
// Captions and values stay current on every page, so the page shows the right thing the
// moment it opens. Nothing is sent: no callback runs and nothing is written back.

namespace
{
constexpr juce::uint32 kDestLit = 0xff3e3d38, kDestLitText = 0xffc8db45;

void show (juce::Slider& knob, double value)
{
    if (! quav::mouse::holds (knob))
        knob.setValue (value, juce::dontSendNotification);
}

void caption (juce::Button& key, const juce::String& text)
{
    if (key.getButtonText() != text)
        key.setButtonText (text);
}
} // namespace

void QUAVAudioProcessorEditor::refreshLfoPanel()
{
    using namespace quav;
    const bool page = currentPage == pageMod;
    for (int i = 0; i < kLfosPerTrack; ++i)
    {
        const auto s = audioProcessor.getLfoSettings (selectedTrack, i);
        lfoEdit[(size_t)i] = s;
        auto& strip = lfoStrips[(size_t)i];
        const bool follow = s.wave == waveFollow;
        const bool drawn = s.wave == waveDesign || s.wave == waveDesignSmooth;

        caption (strip.waveKey, lfotext::waveName (s.wave));
        caption (strip.trigKey, lfotext::triggerName (s.trig));
        caption (strip.divisionKey, lfotext::divisionName (s.division));
        caption (strip.followKey, lfotext::followerText (s.follower));
        strip.syncButton.setToggleState (s.sync, juce::dontSendNotification);
        strip.lfoOnButton.setToggleState (s.on, juce::dontSendNotification);
        caption (strip.lfoOnButton, s.on ? "ON" : "OFF");
        for (auto* key : { &strip.lfoOnButton, &strip.randomKey, &strip.templatesKey })
            key->setVisible (page);

        show (strip.lfoRateSlider, s.rate);
        show (strip.lfoStartSlider, s.start);
        show (strip.lfoFadeSlider, s.fade);

        strip.waveKey.setVisible (page);
        strip.trigKey.setVisible (page && ! follow);
        strip.syncButton.setVisible (page && ! follow);
        strip.divisionKey.setVisible (page && ! follow && s.sync);
        strip.lfoRateSlider.setVisible (page && ! follow && ! s.sync);
        strip.followKey.setVisible (page && follow);
        strip.drawKey.setVisible (page && drawn);
        strip.lfoStartSlider.setVisible (page && ! follow);
        strip.lfoFadeSlider.setVisible (page && ! follow);

        for (size_t d = 0; d < strip.destKeys.size(); ++d)
        {
            auto& key = strip.destKeys[d];
            const bool set = s.param[d] >= 0;
            caption (key, lfotext::destinationText (s.param[d]));
            key.setToggleState (set, juce::dontSendNotification);
            setSkinnedColour (key, juce::TextButton::buttonOnColourId, kDestLit);
            // Lime where it reads on the lit key's face; a skin whose face is pale takes the
            // dark text instead (lime on a light key could not be read).
            const auto face = lookAndFeel.skinColour (juce::Colour (kDestLit), false);
            setFixedColour (
                key, juce::TextButton::textColourOnId,
                quav::look::readableTextColour (lookAndFeel.skinColour (juce::Colour (kDestLitText), false), face));
            show (strip.depthSliders[d], s.depth[d]);
            key.setVisible (page);
            strip.depthSliders[d].setVisible (page && set);
        }
    }
    repaint();
}

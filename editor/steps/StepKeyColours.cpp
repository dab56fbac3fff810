#include "editor/PluginEditor.h"

#include "editor/steps/StepKeyRules.h"
#include "processor/PluginProcessor.h"

// The step keys' colours: beats and bars, the playing step, and the step page keys that
// show where the pattern plays. The painter draws each key from these colours and its
// properties; here only the colour slots are set, and only those that change.

namespace
{
constexpr juce::uint32 kChosenPage = 0xffe55c2b;
constexpr juce::uint32 kOtherPage = 0xff292825;
constexpr juce::uint32 kPadFlash = 0xfff3ff9a;
constexpr int kStepsPerPage = 16;
constexpr int kStepPages = 4;

juce::String pageRange (int page)
{
    return juce::String (kStepsPerPage * page + 1) + "-" + juce::String (kStepsPerPage * page + kStepsPerPage);
}
} // namespace

void QUAVAudioProcessorEditor::refreshStepKeys()
{
    namespace sk = quav::stepkeys;
    const bool fixedSkin = sk::skinUsesFixedStepColours (lookAndFeel.skinIndex);
    const auto colourOf = [this, fixedSkin] (juce::uint32 design)
    { return fixedSkin ? juce::Colour (design) : lookAndFeel.skinColour (juce::Colour (design), false); };

    for (int s = 0; s < quav::kNumSteps; ++s)
    {
        const auto& c = sk::coloursOf (sk::columnOf (s, playingStep), fixedSkin);
        auto& key = stepKeys[(size_t)s];
        key.setColour (juce::TextButton::buttonColourId, colourOf (c.off));
        key.setColour (juce::TextButton::buttonOnColourId, colourOf (c.on));
        key.setColour (juce::TextButton::textColourOffId, colourOf (c.textOff));
        key.setColour (juce::TextButton::textColourOnId, colourOf (c.textOn));
    }

    const auto playingPageColour = colourOf (sk::coloursOf (sk::Column::playing, fixedSkin).off);
    const int playingPage = sk::playingPage (playingStep);
    for (int page = 0; page < kStepPages; ++page)
    {
        auto& key = stepPageKeys[(size_t)page];
        auto colour = lookAndFeel.skinColour (juce::Colour (kOtherPage), false);
        if (page == stepPage)
            colour = lookAndFeel.skinColour (juce::Colour (kChosenPage), false);
        else if (page == playingPage)
            colour = playingPageColour;
        key.setColour (juce::TextButton::buttonColourId, colour);

        const bool marked = page == playingPage && page != stepPage;
        if (key.getButtonText().endsWithChar ('>') != marked || key.getButtonText().isEmpty())
            key.setButtonText (marked ? pageRange (page) + " >" : pageRange (page));
    }
    refreshPadColours();
    // A pad whose track has just started a voice flashes for its few ticks, over the
    // selection and drop colours, so a pad shows it is sounding whichever pad is chosen.
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        if (hitFlashTicks[(size_t)t] <= 0)
            continue;
        auto& pad = trackPads[(size_t)t];
        pad.setColour (juce::TextButton::buttonColourId, lookAndFeel.skinColour (juce::Colour (kPadFlash), false));
        pad.setColour (juce::TextButton::textColourOffId, juce::Colours::black);
    }
    // Each key whose colour changed repaints itself; the rest of the panel stays as drawn.
}

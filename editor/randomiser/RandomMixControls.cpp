#include "editor/PluginEditor.h"
#include "editor/refresh/StatusTexts.h"

#include "processor/PluginProcessor.h"
#include "random/RandomMixBlend.h"

#include <cmath>

// ORIGINAL and RANDOM MIX: the three kept states, the blend between the ORIGINAL and the
// latest random result, the ORIGINAL key with its menu and the RANDOM MIX slider.

namespace
{
using namespace quav::randommix;
constexpr float kOriginalEnd = 0.001f;
const juce::Identifier kRightPress { "quavRightPress" };
constexpr double kMixFull = 100.0;
constexpr juce::uint32 kKeyFace = 0xff2d2c28, kKeyLit = 0xffc8db45, kKeyText = 0xffe6e4dd;

enum OriginalChoice
{
    makeNewOriginal = 1,
    forgetTheOriginal = 2
};

juce::String percent (float mix)
{
    return juce::String ((int)std::lround (mix * 100.0f));
}
} // namespace

void QUAVAudioProcessorEditor::setupRandomMix()
{
    // A right press opens the menu; the key still gets that press's click when the button
    // goes up, by then without the right button in the modifiers, so the press is noted.
    // The key sees every press before the menu's listener does: each press starts unmarked,
    // so a right press whose release never reached the key cannot swallow a later click.
    originalKey.onStateChange = [this]
    {
        if (originalKey.getState() == juce::Button::buttonDown)
            originalKey.getProperties().remove (kRightPress);
    };
    originalMenu.onRightClick = [this] (const juce::MouseEvent&)
    {
        originalKey.getProperties().set (kRightPress, true);
        showOriginalMenu();
    };
    originalKey.onClick = [this]
    {
        if (originalKey.getProperties().contains (kRightPress))
        {
            originalKey.getProperties().remove (kRightPress);
            return;
        }
        clickOriginalKey();
    };
    randomMixSlider.onValueChange = [this] { moveRandomMixSlider(); };
    randomMixSlider.onDragEnd = [this] { pushHistory(); };
    randomIconKey.onClick = [this] { showRandomPanel (false); };

    // MUTATE is a random action too: the state before it can become the ORIGINAL.
    if (auto mutate = mutateButton.onClick)
        mutateButton.onClick = [this, mutate]
        {
            // One scene's ORIGINAL, mutation and result, as for a roll.
            const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
            ensureOriginal();
            mutate();
            storeRandomResult();
        };
}

void QUAVAudioProcessorEditor::takeRandomSnapshot (RandomMixSnapshot& snapshot) const
{
    takeSnapshot (audioProcessor, snapshot);
}

void QUAVAudioProcessorEditor::ensureOriginal()
{
    // An ORIGINAL of another scene cannot be blended with what is rolled here: a roll on this
    // scene starts its own.
    if (randomMixSnapshots[original] != nullptr && randomMixScene != selectedScene)
        forgetOriginal();
    if (randomMixSnapshots[original] != nullptr)
    {
        // Folds the user's edits since the last blend into both sides first.
        blendRandomMix (randomMix);
        return;
    }
    randomMixSnapshots[original] = std::make_unique<RandomMixSnapshot>();
    takeRandomSnapshot (*randomMixSnapshots[original]);
    randomMixScene = selectedScene;
}

void QUAVAudioProcessorEditor::storeRandomResult()
{
    auto result = std::make_unique<RandomMixSnapshot>();
    takeRandomSnapshot (*result);
    randomMixSnapshots[applied] = std::make_unique<RandomMixSnapshot> (*result);
    randomMixSnapshots[randomSide] = std::move (result);
    randomMix = 1.0f;
    refreshRandomMixControls();
}

void QUAVAudioProcessorEditor::forgetOriginal()
{
    for (auto& snapshot : randomMixSnapshots)
        snapshot.reset();
    randomMix = 1.0f;
    refreshRandomMixControls();
}

void QUAVAudioProcessorEditor::blendRandomMix (float mix)
{
    for (const auto& snapshot : randomMixSnapshots)
        if (snapshot == nullptr)
            return;
    {
        // The live tracks read and the blend written over every track are one step: a scene
        // the render recalls meanwhile comes before or after it, never between two tracks.
        auto live = std::make_unique<RandomMixSnapshot>();
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        // Both sides hold the steps and settings of the scene they were rolled on.
        if (randomMixScene != selectedScene)
            return;
        randomMix = juce::jlimit (0.0f, 1.0f, mix);
        takeRandomSnapshot (*live);
        blendIntoProcessor (audioProcessor, *randomMixSnapshots[original], *randomMixSnapshots[randomSide],
                            *randomMixSnapshots[applied], *live, randomMix);
        takeRandomSnapshot (*randomMixSnapshots[applied]);
    }
    refreshAll();
    refreshRandomMixControls();
}

void QUAVAudioProcessorEditor::refreshRandomMixControls()
{
    const bool shown = randomMixSnapshots[original] != nullptr && ! backPanelShown;
    originalKey.setVisible (shown);
    randomMixSlider.setVisible (shown);
    randomMixSlider.setValue (randomMix * kMixFull, juce::dontSendNotification);
    if (randomMix <= kOriginalEnd)
    {
        originalKey.setButtonText ("RANDOM");
        setSkinnedColour (originalKey, juce::TextButton::buttonColourId, kKeyLit);
        setFixedColour (originalKey, juce::TextButton::textColourOffId, juce::Colours::black);
    }
    else
    {
        originalKey.setButtonText ("ORIGINAL");
        setSkinnedColour (originalKey, juce::TextButton::buttonColourId, kKeyFace);
        setSkinnedColour (originalKey, juce::TextButton::textColourOffId, kKeyText);
    }
}

bool QUAVAudioProcessorEditor::originalBelongsHere()
{
    if (randomMixScene == selectedScene)
        return true;
    const auto letter = quav::status::sceneLetter (randomMixScene);
    showStatusLine (randomMixScene < 0 || randomMixScene >= quav::kNumScenes
                        ? juce::String ("RANDOM MIX  |  THE ORIGINAL IS FROM BEFORE ANY SCENE  |  RIGHT-CLICK ORIGINAL "
                                        "TO FORGET IT")
                        : "RANDOM MIX  |  SCENE " + letter + "'S ORIGINAL  |  CLICK PAD " + letter + " TO USE IT");
    return false;
}

void QUAVAudioProcessorEditor::clickOriginalKey()
{
    // A right press belongs to the menu.
    if (juce::ModifierKeys::currentModifiers.isRightButtonDown())
        return;
    if (! originalBelongsHere())
        return;
    float target = 1.0f;
    if (randomMix > kOriginalEnd)
    {
        lastRandomMix = randomMix;
        target = 0.0f;
    }
    else if (lastRandomMix > kOriginalEnd)
    {
        target = lastRandomMix;
    }
    blendRandomMix (target);
    pushHistory();
    showStatusLine (randomMix <= kOriginalEnd ? juce::String ("RANDOM MIX  |  ORIGINAL")
                                              : "RANDOM MIX  |  BACK TO RANDOM " + percent (randomMix) + "%");
}

void QUAVAudioProcessorEditor::moveRandomMixSlider()
{
    if (! originalBelongsHere())
    {
        // The slider goes back to the mix the ORIGINAL's scene still holds.
        refreshRandomMixControls();
        return;
    }
    blendRandomMix ((float)randomMixSlider.getValue() / 100.0f);
    const int p = (int)std::lround (randomMix * 100.0f);
    showStatusLine ("RANDOM MIX  |  ORIGINAL " + juce::String (100 - p) + "%  /  RANDOM " + juce::String (p) + "%");
}

void QUAVAudioProcessorEditor::showOriginalMenu()
{
    juce::PopupMenu menu;
    menu.addSectionHeader ("RANDOM MIX");
    menu.addItem (makeNewOriginal, "MAKE THIS THE NEW ORIGINAL");
    menu.addItem (forgetTheOriginal, "FORGET THE ORIGINAL  (hide RANDOM MIX)");
    menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&originalKey),
                        [safe = juce::Component::SafePointer<QUAVAudioProcessorEditor> (this)] (int choice)
                        {
                            if (safe != nullptr && choice > 0)
                                safe->applyOriginalMenuChoice (choice);
                        });
}

void QUAVAudioProcessorEditor::applyOriginalMenuChoice (int choice)
{
    if (choice == forgetTheOriginal)
    {
        forgetOriginal();
        showStatusLine ("RANDOM MIX  |  OFF");
        return;
    }
    if (choice == makeNewOriginal && randomMixSnapshots[original] != nullptr)
    {
        auto& o = *randomMixSnapshots[original];
        takeRandomSnapshot (o);
        randomMixScene = selectedScene;
        for (auto slot : { randomSide, applied })
        {
            copyOriginalSnapshot (*randomMixSnapshots[slot], o);
            randomMixSnapshots[slot]->master = o.master;
        }
        randomMix = 1.0f;
        showStatusLine ("RANDOM MIX  |  WHAT YOU HEAR IS THE NEW ORIGINAL");
    }
    refreshRandomMixControls();
}

#include "editor/PluginEditor.h"
#include "editor/refresh/StatusTexts.h"
#include "editor/scenes/SceneStripGeometry.h"
#include "editor/scenes/SceneStripTexts.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

// The scene pads and the song strip answer the mouse by the rectangles the strip is drawn
// in. A pad goes to, saves, copies or pastes a scene; SONG starts and stops the song list,
// REC records one by playing the pads, LOOP loops it; the wheel over a chip sets its length
// or scrolls the list. Either button does the same; only the modifier keys choose.

using namespace quav::scenestrip;

namespace
{
constexpr float kSmallestWheelMove = 0.0001f;
constexpr int kMaxCycles = 64;

bool isScene (int scene) noexcept
{
    return scene >= 0 && scene < quav::kNumScenes;
}
} // namespace

bool QUAVAudioProcessorEditor::sceneStripMouseDown (const juce::MouseEvent& e)
{
    if (e.eventComponent != this)
        return false;
    const auto point = e.getPosition();
    const int w = getWidth(), h = getHeight();
    if (songKeysAnswer (h))
    {
        const std::pair<juce::Rectangle<int>, void (QUAVAudioProcessorEditor::*)()> keys[] = {
            { songKeyBounds (w, h), &QUAVAudioProcessorEditor::pressSongKey },
            { recKeyBounds (w, h), &QUAVAudioProcessorEditor::pressSongRecKey },
            { loopKeyBounds (w, h), &QUAVAudioProcessorEditor::pressSongLoopKey },
        };
        for (const auto& [bounds, press] : keys)
            if (bounds.contains (point))
            {
                (this->*press)();
                return true;
            }
    }
    // Either button opens a chip's menu.
    if (const int part = songChipAt (point, w, songScroll, audioProcessor.songEntryCount.load()); part >= 0)
    {
        showSongEntryMenu (part);
        return true;
    }
    const int pad = padAt (point, w);
    if (pad < 0)
        return false;
    pressScenePad (pad, e.mods);
    return true;
}

void QUAVAudioProcessorEditor::pressScenePad (int pad, juce::ModifierKeys mods)
{
    const bool shift = mods.isShiftDown(), ctrl = mods.isCommandDown(), alt = mods.isAltDown();
    if (ctrl && ! shift && ! alt)
        pasteSceneOntoPad (pad);
    else if (alt && ! shift && ! ctrl)
        copySceneOfPad (pad);
    else if (shift)
    {
        {
            // The tracks stored and the pad lit with them are one: a scene the render
            // recalls meanwhile comes before or after both, whole.
            const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
            audioProcessor.storeScene (pad);
            selectedScene = pad;
        }
        repaint();
    }
    else
        goToScene (pad);
    // Before any other click: the card's UNDO belongs to the scene the idea changed.
    dropStaleIdeaUndo();
}

bool QUAVAudioProcessorEditor::pasteSceneOntoPad (int pad)
{
    const int source = copiedScene;
    const bool pasted = isScene (source) && audioProcessor.scenes.isUsed (source);
    if (! isScene (source))
        showStatusLine ("SCENE PASTE | COPY FIRST");
    else if (! pasted)
        showStatusLine ("SCENE PASTE | FAILED");
    else
    {
        // A whole scene is too big for the stack; made before the hold, which the render
        // may be waiting on.
        auto copy = source != pad ? std::make_unique<quav::Scene>() : nullptr;
        {
            const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
            // A paste that lights another pad leaves the lit scene as a click does: what was
            // played in it is stored first (and so pasted with it when it is the source). A
            // paste onto the lit pad replaces what is played there.
            if (pad != selectedScene && isScene (selectedScene))
                audioProcessor.storeScene (selectedScene);
            if (copy != nullptr)
            {
                audioProcessor.scenes.read (source, [&copy] (const quav::Scene& scene) { *copy = scene; });
                audioProcessor.setScene (pad, *copy);
            }
            audioProcessor.recallScene (pad);
            selectedScene = pad;
        }
        syncStepKeys();
        showLiveScene();
        showStatusLine ("SCENE " + quav::status::sceneLetter (source) + " > " + quav::status::sceneLetter (pad) +
                        " | PASTED");
    }
    repaint();
    return pasted;
}

void QUAVAudioProcessorEditor::copySceneOfPad (int pad)
{
    {
        // The scene being played is copied as it sounds now, not as it was last stored; the
        // tracks read are the lit scene's whole, whatever the render recalls meanwhile.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        if (pad == selectedScene)
            audioProcessor.storeScene (pad);
    }
    if (! audioProcessor.scenes.isUsed (pad))
        showStatusLine ("SCENE COPY | EMPTY");
    else
    {
        copiedScene = pad;
        showStatusLine ("SCENE " + quav::status::sceneLetter (pad) + " | COPIED");
    }
    repaint();
}

void QUAVAudioProcessorEditor::goToScene (int pad)
{
    if (pad != selectedScene)
    {
        // Storing the scene left and writing the new one are one change of the live tracks:
        // a program change or song part the render meets meanwhile comes whole after it.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        const bool used = audioProcessor.scenes.isUsed (pad);
        if (! isScene (selectedScene))
        {
            if (used)
                audioProcessor.recallScene (pad);
            else
                audioProcessor.storeScene (pad);
        }
        else
        {
            // Leaving a scene stores what was played in it, step locks, lanes and EQ
            // included. An empty scene starts with every step off and most track settings
            // at their defaults, but clearing leaves the step locks, the lanes, the EQ and
            // the rows scenes gained later (drive, SPACE send shaping, pool, start, choke,
            // BLEED) as the scene left had them, and the new scene stores them when it is
            // left in its turn. The samples belong to no scene.
            audioProcessor.storeScene (selectedScene);
            if (used)
                audioProcessor.recallScene (pad);
            else
                audioProcessor.clearLiveScene();
        }
        selectedScene = pad;
        syncStepKeys();
        showLiveScene();
    }
    repaintSceneStrip();
}

void QUAVAudioProcessorEditor::repaintSceneStrip()
{
    repaintPanelArea ({ 0, kPadTop, getWidth(), getHeight() - kPadTop });
}

bool QUAVAudioProcessorEditor::sceneStripMouseWheel (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    const auto point = e.getPosition();
    if (e.eventComponent != this || ! inWheelRow (point, getWidth(), getHeight()))
        return false;
    const float delta = std::abs (wheel.deltaX) < std::abs (wheel.deltaY) ? wheel.deltaY : -wheel.deltaX;
    if (std::abs (delta) < kSmallestWheelMove)
        return true;

    auto entries = audioProcessor.getSongEntries();
    const int count = (int)entries.size();
    const int part = songChipAt (point, getWidth(), songScroll, count);
    if (part < 0 || part >= count || e.mods.isShiftDown())
        songScroll = std::clamp (songScroll + (delta > 0.0f ? -1 : 1), 0, maxScroll (count));
    else
    {
        auto& cycles = entries[(size_t)part].cycles;
        cycles = std::clamp (cycles + (delta > 0.0f ? 1 : -1), 1, kMaxCycles);
        audioProcessor.setSongEntries (entries);
        showStatusLine (songPartLength (part, cycles));
    }
    repaint();
    return true;
}

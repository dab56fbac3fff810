/*
 * Lets a right-click on an on/off key open its learn menu without also running the key.
 * registerSwitchTargets lists the keys with a switch id and a scope, listens to their mouse and
 * wraps the actions they already have, so those actions must be set before it runs. A right-click
 * goes through the watcher to switchRightClicked, which notes the key and the time and opens the
 * menu; the wrapped action reads that note to swallow the click that follows. removeLearnWatchers
 * takes the listeners off again.
 */
#include "editor/PluginEditor.h"

#include "editor/shell/EditorClock.h"
#include "editor/learn/SwitchLearnEntry.h"
#include "processor/PluginProcessor.h"

#include <algorithm>

// The on/off keys a controller button can switch. A right-click on one opens its learn
// menu; the framework's buttons answer any mouse button, so the click that follows (the
// right-click's own release, or the next left-click when the menu took the release) must
// neither run the key's action nor leave it flipped.

namespace
{
constexpr double kRightClickGuardMs = 1500.0;
constexpr int kMute = 200, kSolo = 201, kEqOn = 215, kMasterEqOn = 227;
// Negative, so neither scope can be mistaken for a track index, which counts from 0.
constexpr int kGlobal = -2, kSelectedTrack = -1;
} // namespace

void QUAVAudioProcessorEditor::registerSwitchTargets()
{
    // A second run would list the keys twice and wrap each action in another guard.
    if (!switchTargets.empty())
        return;

    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        switchTargets.push_back ({ &muteButtons[(size_t)t], kMute, t });
        switchTargets.push_back ({ &soloButtons[(size_t)t], kSolo, t });
    }
    const std::pair<juce::Button*, int> selected[] = {
        { &revButton, 202 },         { &loopButton, 203 },          { &onceButton, 204 },
        { &bleedKey, 206 },          { &snapButton, 207 },          { &filterButton, 208 },
        { &grainButton, 209 },       { &insertOnButtons[0], 210 },  { &insertOnButtons[1], 211 },
        { &lfoStrips[0].lfoOnButton, 212 }, { &lfoStrips[1].lfoOnButton, 213 }, { &lfoStrips[2].lfoOnButton, 214 },
        { &eqOnKey, kEqOn },         { &sendEchoButton, 216 },      { &sendSpaceButton, 217 },
    };
    for (const auto& [key, id] : selected)
        switchTargets.push_back ({ key, id, kSelectedTrack });
    const std::pair<juce::Button*, int> global[] = {
        { &echoOnButton, 225 },      { &spaceOnButton, 226 },       { &busOnButton, 228 },
        { &masterFxOnKeys[0], 220 }, { &masterFxOnKeys[1], 221 },   { &freezeButton, 222 },
        { &playButton, 223 },        { &recButton, 224 },
    };
    for (const auto& [key, id] : global)
        switchTargets.push_back ({ key, id, kGlobal });

    for (const auto& target : switchTargets)
    {
        auto* key = dynamic_cast<juce::Button*> (target.component);
        if (key == nullptr)
            continue;
        key->addMouseListener (&switchLearnWatcher, false);
        // The key's own action moves into the wrapper before the wrapper takes its place. Code
        // that assigns onClick after this drops the guard.
        key->onClick = [this, key, previous = std::move (key->onClick)]
        {
            const bool guarded = switchLearnComponent == key && quav::editorNowMs() - switchLearnTime < kRightClickGuardMs;
            // Cleared on a click of any listed key, guarded or not, so one right-click swallows at
            // most one click.
            switchLearnComponent = nullptr;
            if (guarded)
            {
                // A toggling key has flipped by the time onClick runs, so it is flipped back,
                // without a notification that would run this action again.
                if (key->getClickingTogglesState())
                    key->setToggleState (!key->getToggleState(), juce::dontSendNotification);
                return;
            }
            if (previous)
                previous();
        };
    }
}

void QUAVAudioProcessorEditor::removeLearnWatchers()
{
    // A teach left open would keep the processor swallowing the next controller message.
    if (teachStep >= 0)
        audioProcessor.teachArmed.store (false);
    originalKey.removeMouseListener (&originalMenu);
    // The list and the wrapped actions stay, so registerSwitchTargets does not attach the
    // listeners again after this.
    for (const auto& target : switchTargets)
        if (target.component != nullptr)
            target.component->removeMouseListener (&switchLearnWatcher);
    for (const auto* list : { &lockTargets, &globalKnobTargets })
        for (const auto& target : *list)
            if (target.slider != nullptr)
                target.slider->removeMouseListener (&learnWatcher);
    // One index serves both arrays, so there must be a pan slider for each volume slider.
    for (size_t t = 0; t < volumeSliders.size(); ++t)
    {
        volumeSliders[t].removeMouseListener (&learnWatcher);
        panSliders[t].removeMouseListener (&learnWatcher);
    }
}

std::optional<quav::SwitchTarget> quav::switchLearnEntry (const QUAVAudioProcessorEditor& editor,
                                                         const juce::Component& key)
{
    const auto& list = editor.switchTargets;
    const auto found = std::find_if (list.begin(), list.end(),
                                     [&key] (const quav::SwitchTarget& t) { return t.component == &key; });
    if (found == list.end())
        return std::nullopt;
    // The copy returned has the master id and global scope; the stored entry keeps the selected
    // track's, so leaving the MASTER page needs no undoing.
    if (found->switchId == kEqOn && editor.currentPage == quav::pageMaster)
        return quav::SwitchTarget { found->component, kMasterEqOn, kGlobal };
    return *found;
}

void QUAVAudioProcessorEditor::switchRightClicked (juce::Component& key)
{
    const auto entry = quav::switchLearnEntry (*this, key);
    if (!entry)
        return;
    // Noted before the menu opens, so a release that arrives from then on already finds the guard.
    switchLearnComponent = &key;
    switchLearnTime = quav::editorNowMs();
    showSwitchLearnMenu (*entry);
}

void quav::editorparts::SwitchLearnWatcher::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown() && e.eventComponent != nullptr)
        editor.switchRightClicked (*e.eventComponent);
}

#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "project/StateOrigins.h"
#include "random/IdeaActions.h"
#include "random/IdeaTable.h"

// The idea card and its APPLY key: drawing cards, going back through the ones shown, and
// carrying out a card's action on the selected track with a one-click UNDO beside the undo
// history.

namespace
{
constexpr int kHistoryLength = 64;
const juce::String kUndoHelp { "UNDO: take back what APPLY did" };
const juce::String kApplyHelp { "APPLY: QUAV does this idea on the selected track (press again to undo)" };
const juce::String kUndoGoneStatus { "VOICE  |  THE SCENE CHANGED  |  NOTHING TO UNDO HERE" };
const juce::String kUndoOffer { "  |  UNDO TO REVERT" };
const juce::String kPromptHelp { "This idea is a prompt for you, not something QUAV can do by itself. Click the card "
                                 "for another one." };

int actionOf (int card)
{
    return quav::ideas::ideaTable[(size_t)juce::jlimit (0, quav::ideas::kIdeaCount - 1, card)].action;
}
} // namespace

void QUAVAudioProcessorEditor::setupIdeaCard()
{
    voiceClickListener.onPress = [this] (const juce::MouseEvent& e) { onIdeaCardClick (e); };
    applyButton.onClick = [this] { applyVoiceAction(); };
    infoWatcher.onHover = [this] (juce::Component* c) { onHoverChanged (c); };
}

void QUAVAudioProcessorEditor::onIdeaCardClick (const juce::MouseEvent& event)
{
    stepIdeaHistory (event.mods.isShiftDown());
}

void QUAVAudioProcessorEditor::stepIdeaHistory (bool back)
{
    if (back)
    {
        if (ideaHistory.isEmpty())
            return;
        currentIdea = ideaHistory.getLast();
        ideaHistory.removeLast();
    }
    else
    {
        ideaHistory.add (currentIdea);
        if (ideaHistory.size() > kHistoryLength)
            ideaHistory.remove (0);
        int next = currentIdea;
        while (next == currentIdea)
            next = ideaRandom.nextInt (quav::ideas::kIdeaCount);
        currentIdea = next;
    }
    ideaLabel.setText ("IDEA  |  " + juce::String (quav::ideas::ideaTable[(size_t)currentIdea].text),
                       juce::dontSendNotification);
    // The last action stays in effect; only its one-click undo goes. The key follows the
    // new card whether or not an undo was pending: a card with an action offers APPLY.
    forgetIdeaUndo();
    updateIdeaApplyButton();
}

void QUAVAudioProcessorEditor::forgetIdeaUndo()
{
    if (ideaUndo == nullptr)
        return;
    ideaUndo = nullptr;
    updateIdeaApplyButton();
    // A line written since by something else is left as it is.
    if (statusLabel.getText() == ideaAppliedStatus + kUndoOffer)
        showStatusLine (ideaAppliedStatus);
}

void QUAVAudioProcessorEditor::updateIdeaApplyButton()
{
    const bool pending = ideaUndo != nullptr;
    const bool hasAction = actionOf (currentIdea) != 0;
    applyButton.setButtonText (pending ? "UNDO" : "APPLY");
    applyButton.setVisible (true);
    applyButton.setEnabled (hasAction || pending);
    applyButton.setTooltip (pending ? kUndoHelp : hasAction ? kApplyHelp : kPromptHelp);
}

bool QUAVAudioProcessorEditor::dropStaleIdeaUndo()
{
    if (ideaUndo == nullptr)
        return false;
    auto& p = audioProcessor;
    const bool sameTracksLive =
        selectedScene == ideaUndoScene && quav::project::liveTrackReplacements (p) == ideaUndoTracks;
    // A whole-state undo takes an edit in place back with the idea; single values cannot.
    const bool valuesStillTheirs =
        ideaUndoTrack < 0 ||
        (quav::project::inPlaceRewritesOfTrack (p, ideaUndoTrack) == ideaUndoTrackRewrites &&
         (ideaUndoMasterRewrites < 0 || quav::project::inPlaceRewritesOfMaster (p) == ideaUndoMasterRewrites));
    if (sameTracksLive && valuesStillTheirs)
        return false;
    // The idea stays where it was made (and stored with its scene); only its one-click undo
    // goes. The undo history still holds the step before it.
    forgetIdeaUndo();
    return true;
}

void QUAVAudioProcessorEditor::applyVoiceAction()
{
    const int t = juce::jlimit (0, quav::kNumTracks - 1, selectedTrack);
    const auto refreshAndReport = [this] (const juce::String& text)
    {
        syncStepKeys();
        // An action may change any control of its track (or the master), and many of them
        // (FINE, the envelope, the switches) are no host parameter the refresh tick would
        // see move: every view is brought into line here, after APPLY and UNDO alike.
        refreshAll();
        showStatusLine (text);
        updateIdeaApplyButton();
        // Each APPLY and each UNDO is a step of its own in the undo history.
        pushHistory();
    };

    // A scene change the panel has not yet shown (a program change since the last tick)
    // leaves a key that still reads UNDO: pressed, it takes nothing back.
    if (dropStaleIdeaUndo())
    {
        showStatusLine (kUndoGoneStatus);
        return;
    }
    if (ideaUndo != nullptr)
    {
        auto undo = std::move (ideaUndo);
        ideaUndo = nullptr;
        // Work since APPLY not yet in the history (steps drawn, a knob let go a moment ago)
        // is recorded first, as the history's own UNDO does: a snapshot UNDO takes it back
        // with the idea, and one history UNDO then gives it back.
        pushHistory();
        {
            // Taken back whole, before or after a scene the render recalls meanwhile.
            const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
            undo();
        }
        refreshAndReport ("VOICE  |  UNDONE");
        return;
    }
    const int action = actionOf (currentIdea);
    if (action == 0)
        return;

    const auto safe = juce::Component::SafePointer<QUAVAudioProcessorEditor> (this);
    quav::ideas::ActionResult result;
    {
        // The action and what its undo notes of the scene are one scene's: a scene the
        // render recalls meanwhile comes before all of it or after it, and one after it is
        // no longer the one the undo may write into.
        const QUAVAudioProcessor::LiveTracksHold hold (audioProcessor);
        ideaUndoScene = selectedScene;
        ideaUndoTracks = quav::project::liveTrackReplacements (audioProcessor);
        const bool snapshot = quav::ideas::takesSnapshotUndo (action);
        ideaUndoTrack = snapshot ? -1 : t;
        ideaUndoTrackRewrites = quav::project::inPlaceRewritesOfTrack (audioProcessor, t);
        ideaUndoMasterRewrites =
            quav::ideas::changesMaster (action) ? quav::project::inPlaceRewritesOfMaster (audioProcessor) : -1;
        if (snapshot)
        {
            auto before = std::make_shared<juce::MemoryBlock>();
            audioProcessor.getStateInformation (*before);
            ideaUndo = [safe, before]
            {
                if (safe == nullptr)
                    return;
                quav::project::restoreEditedState (safe->audioProcessor, *before);
            };
        }
        result = quav::ideas::runAction (audioProcessor, t, action, ideaRandom);
    }
    if (result.undo)
        ideaUndo = [safe, undo = std::move (result.undo)]
        {
            if (safe != nullptr)
                undo (safe->audioProcessor);
        };
    ideaAppliedStatus = "VOICE  |  T" + juce::String (t + 1) + "  " + result.text;
    refreshAndReport (ideaAppliedStatus + (ideaUndo != nullptr ? kUndoOffer : juce::String()));
}

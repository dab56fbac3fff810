// Guards the idea card on a real panel: a history that grows without end or forgets its
// newest cards, a card drawn twice in a row, a Shift+click that draws instead of going
// back, APPLY and UNDO that are not one undo step each, a whole-state undo that drops the
// loaded samples, a pending undo that survives a card change, and a prompt card that acts.
#include "tests/gui/EditorHarness.h"

#include "random/IdeaTable.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using quav::test::EditorHarness;

namespace
{
// Shows the card with this index, as a draw would.
void showCard (QUAVAudioProcessorEditor& e, int card)
{
    e.currentIdea = card;
    e.ideaUndo = nullptr;
    e.updateIdeaApplyButton();
}

int cardWithAction (int action)
{
    for (int i = 0; i < ideas::kIdeaCount; ++i)
        if (ideas::ideaTable[(size_t)i].action == action)
            return i;
    return -1;
}
} // namespace

TEST (EditorIdeaCard, ClicksDrawNewCardsAndKeepTheLast64)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.ideaRandom.setSeed (31);
    std::vector<int> shown { e.currentIdea };
    for (int i = 0; i < 65; ++i)
    {
        h.click (e.ideaLabel);
        EXPECT_NE (e.currentIdea, shown.back()) << "draw " << i;
        shown.push_back (e.currentIdea);
    }
    ASSERT_EQ (e.ideaHistory.size(), 64);
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ (e.ideaHistory[i], shown[(size_t)i + 1]) << "the oldest card went";
    EXPECT_EQ (e.ideaLabel.getText(), "IDEA  |  " + juce::String (ideas::ideaTable[(size_t)e.currentIdea].text));

    h.click (e.ideaLabel, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (e.currentIdea, shown[64]);
    EXPECT_EQ (e.ideaHistory.size(), 63);
}

TEST (EditorIdeaCard, AShiftClickBeforeAnyDrawChangesNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    h.click (e.ideaLabel, juce::ModifierKeys (juce::ModifierKeys::shiftModifier));
    EXPECT_EQ (e.currentIdea, 0);
    EXPECT_EQ (e.ideaLabel.getText(), "IDEA  |  LEAVE A GAP.");
    EXPECT_FALSE (e.applyButton.isVisible()) << "the button was not touched";
}

TEST (EditorIdeaCard, ApplyAndItsUndoAreOneHistoryStepEach)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    showCard (e, cardWithAction (1));
    EXPECT_EQ (e.applyButton.getButtonText(), "APPLY");
    EXPECT_TRUE (e.applyButton.isEnabled());

    h.click (e.applyButton);
    EXPECT_TRUE (p.mute[0].load());
    EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  T1  MUTED  |  UNDO TO REVERT");
    EXPECT_EQ (e.applyButton.getButtonText(), "UNDO");
    EXPECT_EQ (e.applyButton.getTooltip(), "UNDO: take back what APPLY did");
    EXPECT_EQ (e.undoHistory.size(), 1u);

    h.click (e.applyButton);
    EXPECT_FALSE (p.mute[0].load());
    EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  UNDONE");
    EXPECT_EQ (e.applyButton.getButtonText(), "APPLY");
    EXPECT_EQ (e.undoHistory.size(), 2u);
}

TEST (EditorIdeaCard, ACardChangeKeepsTheActionButDropsItsUndo)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    showCard (e, cardWithAction (5));
    h.click (e.applyButton);
    ASSERT_TRUE (p.loop[0].load());
    e.ideaRandom.setSeed (3);
    h.click (e.ideaLabel);
    EXPECT_TRUE (p.loop[0].load());
    EXPECT_EQ (e.applyButton.getButtonText(), "APPLY");
    EXPECT_EQ (e.applyButton.isEnabled(), ideas::ideaTable[(size_t)e.currentIdea].action != 0);
}

TEST (EditorIdeaCard, TheWholeStateUndoKeepsTheLoadedSamples)
{
    QUAVAudioProcessor p;
    quav::test::TempFolder folder;
    const auto file = folder.file ("loop.wav");
    ASSERT_TRUE (quav::test::writeAudioFile (file, 1, 44100.0, 4410, quav::test::sine (220.0, 44100.0)));
    ASSERT_TRUE (p.loadTrackSample (0, file.getFullPathName()));
    EditorHarness h (p);
    auto& e = h.editor();
    showCard (e, cardWithAction (21));
    h.click (e.applyButton);
    EXPECT_EQ (e.statusLabel.getText(), "VOICE  |  T1  STEPS 1, 5, 9, 13 ...  |  UNDO TO REVERT");
    p.setTrackParam (5, quav::tpVolume, 0.2f); // an edit made meanwhile on another track
    // With the file gone, only a kept sample can still be there after the undo.
    ASSERT_TRUE (file.deleteFile());
    h.click (e.applyButton);
    EXPECT_EQ (p.getTrackSampleFrames (0), 4410);
    EXPECT_NE (p.getTrackParam (5, quav::tpVolume), 0.2f) << "the whole instrument goes back";
}

TEST (EditorIdeaCard, APromptCardDoesNothing)
{
    QUAVAudioProcessor p;
    EditorHarness h (p);
    auto& e = h.editor();
    e.armHistory();
    e.statusLabel.setText ("BEFORE", juce::dontSendNotification);
    e.applyVoiceAction();
    EXPECT_EQ (e.statusLabel.getText(), "BEFORE");
    EXPECT_TRUE (e.undoHistory.empty());
    showCard (e, 0);
    EXPECT_FALSE (e.applyButton.isEnabled());
    EXPECT_EQ (e.applyButton.getTooltip(), "This idea is a prompt for you, not something QUAV can do by itself. Click "
                                           "the card for another one.");
}

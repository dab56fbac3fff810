#pragma once

// The idea card as the tests set it up: the first card that carries an action, and a card
// shown as a draw would show it, with nothing pending.
#include "editor/PluginEditor.h"
#include "random/IdeaTable.h"

namespace quav::test
{
inline int cardWithAction (int action)
{
    for (int i = 0; i < ideas::kIdeaCount; ++i)
        if (ideas::ideaTable[(size_t)i].action == action)
            return i;
    return -1;
}

inline void showCard (QUAVAudioProcessorEditor& e, int card)
{
    e.currentIdea = card;
    e.ideaUndo = nullptr;
    e.updateIdeaApplyButton();
}
} // namespace quav::test

#pragma once

// The idea card as the tests set it up: the first card that carries an action, and a card
// put on the panel the way a click on the card draws it, so the APPLY key is left as the
// draw leaves it (not set up by the test beside the draw).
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

// Draws cards as a click on the card does until `card` is the one shown (at least one draw,
// so a pending UNDO goes as a draw lets it go). Each draw is a new card picked at random;
// the bound only keeps a broken draw from hanging the test.
inline void showCard (QUAVAudioProcessorEditor& e, int card)
{
    constexpr int kMostDraws = 100000;
    int draws = 0;
    do
        e.stepIdeaHistory (false);
    while (e.currentIdea != card && ++draws < kMostDraws);
}
} // namespace quav::test

#pragma once

#include <array>

// The idea card's prompts, in their fixed order. A card is its index; `action` 0 is a
// prompt for the user alone, 1..36 an action APPLY can carry out (random/IdeaActions.h).
namespace quav::ideas
{
inline constexpr int kIdeaCount = 111;
inline constexpr int kActionCount = 36;

struct IdeaPrompt
{
    const char* text;
    int action;
};

extern const std::array<IdeaPrompt, kIdeaCount> ideaTable;
} // namespace quav::ideas

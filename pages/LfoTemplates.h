#pragma once

#include "processor/SettingsRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <vector>

class QUAVAudioProcessor;

// The built-in LFO setups behind an LFO strip's TEMPLATES key, the ways its RANDOM key rolls
// an LFO, and which setup an LFO is using now.
namespace quav::lfo
{
struct LfoTemplate
{
    const char* name;
    int wave, trig;
    bool sync;
    int division;
    float rate; // Hz; counts only where sync is off
    std::array<int, kLfoDestinations> param;
    std::array<float, kLfoDestinations> depth;
};

// The thirteen setups, in menu order (menu id = index + 1).
const std::vector<LfoTemplate>& factoryLfoTemplates();

// A template written over a cleared LFO: start, fade, follower and the drawn shape go back
// to their defaults and the LFO is on. A null template gives the cleared LFO itself.
LfoSettings lfoFromTemplate (const LfoTemplate* t);

// The name of the first setup `s` equals, or an empty string. Start must be 0 and fade 0
// (within 0.001); a synced LFO compares its division, a free one its rate (within 0.01);
// destinations exactly, depths within 0.0005. Follower, drawn shape and on are not compared.
juce::String matchingTemplateName (const LfoSettings& s);
// The same for LFO 0..2 of a track, as the processor holds it now.
juce::String matchingLfoTemplateName (const QUAVAudioProcessor& processor, int track, int lfo);

// One RANDOM menu choice: which parts are rolled, how far, and its status label.
struct LfoRoll
{
    bool shape, rate, destinations, depths;
    float amount;
    const char* label;
    bool allThree;
};
inline constexpr int kRollAllId = 6;
// The menu's texts for ids 1..5 (id 6 is "ROLL ALL 3 LFOs").
const std::array<const char*, 5>& lfoRollTexts();
// The roll of menu id `id`: 2..5 as listed, 6 every part of all three LFOs, anything else
// every part of this one.
LfoRoll lfoRollFor (int id);
} // namespace quav::lfo

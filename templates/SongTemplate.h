#pragma once

#include "processor/QuavConstants.h"

#include <juce_core/juce_core.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

// The built-in song templates: a whole arrangement for the sixteen tracks (roles, parts that
// become scenes, one step figure per track and part, the song list, a tempo and a starting
// mix). Plain values; the catalogue builds its four records once and nobody changes them.
namespace quav
{
// One track's step figure in one part.
struct SongTemplateTrack
{
    int track = 0;          // 0..15; any other index makes the entry ignored
    std::string steps;      // 1..64 characters of the step alphabet, one a step
    std::string lastBar;    // a 16-character fourth bar for a 16-character figure, or empty
    std::string hitPitches; // semitone offsets separated by blanks, one per hit, repeated
    std::string barShift;   // semitone offsets separated by blanks, one per 16-step bar, repeated

    bool operator== (const SongTemplateTrack&) const = default;
};

// One part: one scene and one song-list entry.
struct SongTemplatePart
{
    juce::String name;
    int cycles = 0;
    bool morph = false;
    std::vector<SongTemplateTrack> tracks;

    bool operator== (const SongTemplatePart&) const = default;
};

struct SongTemplate
{
    juce::String name;
    juce::String description;
    double bpm = 124.0;
    // Latin-1 texts in static storage, not owned; null means no role.
    std::array<const char*, kNumTracks> roles {};
    std::array<float, kNumTracks> volume {}, pan {}, sendEcho {}, sendSpace {}, swing {};
    bool chokeHats = false; // tracks 3 and 4 share choke group 1
    std::vector<SongTemplatePart> parts;

    bool operator== (const SongTemplate&) const = default;
};

// The characters a figure may hold; every one but '.' switches its step on.
inline constexpr std::string_view kStepAlphabet = ".xXoq234<>";

// The four templates (HEARTH, MOTORIK, AUTOMATA, FJORD), built by the first call from any
// thread; later calls return the same list. A failed build (out of memory) throws and is
// tried again by the next call.
const std::vector<SongTemplate>& getSongTemplates();

void makeHearthTemplate (SongTemplate& t);
void makeMotorikTemplate (SongTemplate& t);
void makeAutomataTemplate (SongTemplate& t);
void makeFjordTemplate (SongTemplate& t);

// The numbers of a blank-separated list, in order: empty tokens (doubled, leading or trailing
// blanks) are skipped, a token that is no number counts as 0 and keeps its place.
std::vector<float> parseFloatList (std::string_view text);

// Bytes read as Latin-1 (null gives an empty text): template texts are byte strings.
juce::String latin1Text (const char* bytes);
juce::String latin1Text (std::string_view bytes);
} // namespace quav

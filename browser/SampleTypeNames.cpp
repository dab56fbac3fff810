#include "SampleTypeNames.h"

#include "platform/CharacterClasses.h"

#include <vector>

namespace quav
{
namespace
{
struct NameRule
{
    SampleType type;
    std::vector<juce::String> parts; // found anywhere in the joined words
    std::vector<juce::String> words; // equal to one whole word
};

// The order matters: a name with words of several types gets the earliest rule's type, so
// "Kick Loop" is a loop and "Snare Clap" a snare.
const std::vector<NameRule>& nameRules()
{
    static const std::vector<NameRule> rules {
        { SampleType::loop, { "loop", "break", "groove" }, { "bpm", "beat", "beats", "top", "tops" } },
        { SampleType::kick, { "kick", "kik", "bassdrum" }, { "bd", "kk", "kicks" } },
        { SampleType::snare, { "snare", "snr" }, { "sd", "sn" } },
        { SampleType::clap, { "clap", "clp", "snap" }, {} },
        { SampleType::hat,
          { "hihat", "openhat", "closedhat" },
          { "hat", "hats", "hh", "ch", "oh", "chh", "ohh", "hihats" } },
        { SampleType::cymbal, { "cymbal", "crash", "splash" }, { "ride", "rides", "china", "cym" } },
        { SampleType::tom, { "floortom" }, { "tom", "toms", "hitom", "lotom" } },
        { SampleType::perc,
          { "perc", "shaker", "conga", "bongo", "tamb", "cowbell", "clave", "agogo", "guiro", "cabasa", "triangle",
            "timbale", "tabla", "djembe", "woodblock", "rimshot" },
          { "rim", "block", "shk" } },
        { SampleType::vox, { "vocal", "voice", "acapella", "chant", "choir", "adlib", "spoken" }, { "vox", "vo" } },
        { SampleType::bass, { "bass", "reese" }, { "808", "sub", "subs" } },
        { SampleType::keys, { "piano", "rhodes", "organ", "epiano", "wurli", "clavinet" }, { "keys", "ep" } },
        { SampleType::pad, { "string" }, { "pad", "pads" } },
        { SampleType::synth, { "synth", "pluck", "chord", "stab", "lead" }, { "arp", "arps", "syn" } },
        { SampleType::fx,
          { "riser", "sweep", "impact", "whoosh", "uplift", "downlift", "transition", "glitch", "laser", "noise" },
          { "fx", "sfx" } },
        { SampleType::texture, { "atmos", "ambien", "texture", "drone", "field", "foley", "soundscape" }, { "room" } },
    };
    return rules;
}

bool isWordChar (juce::juce_wchar c)
{
    return platform::isLetterChar (c) || platform::isDigitChar (c);
}

// Where a new letter or digit starts a word of its own after the previous one.
bool startsNewWord (juce::juce_wchar previous, juce::juce_wchar c)
{
    if (platform::isDigitChar (previous) != platform::isDigitChar (c))
        return true;
    return platform::isUpperChar (c) && platform::isLowerChar (previous);
}
} // namespace

juce::StringArray splitNameIntoWords (const juce::String& name)
{
    juce::StringArray words;
    juce::String current;
    juce::juce_wchar previous = 0;
    bool hasPrevious = false;

    const auto endWord = [&]
    {
        if (current.isNotEmpty())
            words.add (platform::toLowerText (current));
        current.clear();
    };

    // juce::String holds valid UTF-8, so every step yields one code point.
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
    {
        const auto c = *p;
        if (! isWordChar (c))
        {
            endWord();
            hasPrevious = false;
            continue;
        }
        if (hasPrevious && startsNewWord (previous, c))
            endWord();
        current += c;
        previous = c;
        hasPrevious = true;
    }
    endWord();
    return words;
}

SampleType classifyByName (const juce::String& name)
{
    const auto words = splitNameIntoWords (name);
    if (words.isEmpty())
        return SampleType::none;
    const auto joined = words.joinIntoString ({});

    for (const auto& rule : nameRules())
    {
        for (const auto& part : rule.parts)
            if (joined.contains (part))
                return rule.type;
        for (const auto& word : rule.words)
            if (words.contains (word)) // case-sensitive: both sides are lower case
                return rule.type;
    }
    return SampleType::none;
}
} // namespace quav

// Guards typing by name: a name split at the wrong places (so a keyword is missed or found
// inside another word), a rule order that gives a loop of kicks the kick type, and words
// that change with the process locale a host happens to set.
#include "browser/SampleTypeNames.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

using namespace quav;

namespace
{
struct NameCase
{
    const char* name;
    const char* words; // joined with "|"
    SampleType type;
};

const NameCase nameCases[] = {
    { "Kick_01", "kick|01", SampleType::kick },
    { "HiHat", "hi|hat", SampleType::hat },
    { "ClosedHH", "closed|hh", SampleType::hat },
    { "TR808Kick", "tr|808|kick", SampleType::kick },
    { "KICKdrum", "kickdrum", SampleType::kick },
    { "KICK", "kick", SampleType::kick },
    { "kick", "kick", SampleType::kick },
    { "Organic", "organic", SampleType::keys },
    { "Keypad", "keypad", SampleType::none },
    { "Subtle", "subtle", SampleType::none },
    { "Top 10", "top|10", SampleType::loop },
    { "Ride2", "ride|2", SampleType::cymbal },
    { "Sub808", "sub|808", SampleType::bass },
    { "Kick Loop", "kick|loop", SampleType::loop },
    { "Snare Clap", "snare|clap", SampleType::snare },
    { "Bassdrum", "bassdrum", SampleType::kick },
    { "808 Kick", "808|kick", SampleType::kick },
    { "Sub Bass", "sub|bass", SampleType::bass },
    { "Hi Hat", "hi|hat", SampleType::hat },
    { "", "", SampleType::none },
    { "!!! -- ...", "", SampleType::none },
    // Letters beyond ASCII are letters whatever the locale; ß and ü are small letters, so
    // the capital after them starts a word.
    { "SüßKick", "süß|kick", SampleType::kick },
    { "Café Pad", "café|pad", SampleType::pad },
    { "ÜBERpad", "überpad", SampleType::none },
};

void expectTable (const std::string& locale)
{
    for (const auto& c : nameCases)
    {
        const auto name = juce::String::fromUTF8 (c.name);
        SCOPED_TRACE (locale + " / " + c.name);
        EXPECT_EQ (splitNameIntoWords (name).joinIntoString ("|"), juce::String::fromUTF8 (c.words));
        EXPECT_EQ (classifyByName (name), c.type);
    }
}

// Sets the process locale for the test and puts the previous one back.
struct ScopedLocale
{
    explicit ScopedLocale (const char* name)
        : previous (std::setlocale (LC_ALL, nullptr))
        , ok (std::setlocale (LC_ALL, name) != nullptr)
    {
    }
    ~ScopedLocale() { std::setlocale (LC_ALL, previous.c_str()); }
    std::string previous;
    bool ok;
};
} // namespace

TEST (SampleTypeNames, SplitsAndTypesTheSameUnderEveryLocale)
{
    for (const char* locale : { "C", "de_DE.UTF-8" })
    {
        const ScopedLocale scoped (locale);
        ASSERT_TRUE (scoped.ok) << locale << " is not installed";
        expectTable (locale);
    }
}

TEST (SampleTypeNames, EveryRuleHasItsTypeAndEarlierRulesWin)
{
    // One name per rule, in table order, then the same words behind an earlier rule's word.
    const std::pair<const char*, SampleType> perRule[] = {
        { "groove", SampleType::loop }, { "bd", SampleType::kick },      { "sd", SampleType::snare },
        { "snap", SampleType::clap },   { "oh", SampleType::hat },       { "china", SampleType::cymbal },
        { "lotom", SampleType::tom },   { "cowbell", SampleType::perc }, { "vo", SampleType::vox },
        { "reese", SampleType::bass },  { "ep", SampleType::keys },      { "strings", SampleType::pad },
        { "arp", SampleType::synth },   { "sfx", SampleType::fx },       { "room", SampleType::texture },
    };
    for (const auto& [name, type] : perRule)
    {
        EXPECT_EQ (classifyByName (name), type) << name;
        EXPECT_EQ (classifyByName (juce::String (name) + " beats"), type == SampleType::loop ? type : SampleType::loop)
            << name;
    }
}

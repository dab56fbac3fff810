// Guards sound and kit loads against time square in the number of elements or attributes a
// file holds: each child of a sound's TRACK went into the state by a walk of the list from its
// head, each attribute after a look through all before it, and a kit's pool slots the same
// way, so a sound of 160,000 children (a 625 KB file) held the message thread for 50 s. The
// loads take the panel's own steps: the file read and parsed, merged into the state and
// applied.
#include "StateTestFixtures.h"

#include "project/SoundKitStates.h"
#include "state/SafeXml.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>

using namespace quav;

namespace
{
constexpr int kSmall = 10000;
constexpr int kLarge = 16 * kSmall;

// A load of the large file passes within the bound, or within the growth over the small one.
// Unsanitized and alone the large loads take 0.2 to 1.5 s; the square-time loads took 40 s
// and more. A linear load grows some 16 times from the small file to the large (from 5 to 25
// here, as the rest of the state's load and the caches count); a square one 256 times. A
// machine busy with other work slows both loads, and so do the sanitizers, so the growth
// holds where the bound may not.
constexpr double kBoundSeconds = 15.0;
constexpr double kMaxGrowth = 64.0;

juce::String repeated (const juce::String& piece, int times)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < times; ++i)
        out << piece;
    return out.toString();
}

juce::String attributes (int count)
{
    juce::MemoryOutputStream out;
    for (int i = 0; i < count; ++i)
        out << " a" << i << "=\"\"";
    return out.toString();
}

struct LargeFile
{
    const char* what;
    bool kit;
    juce::String (*text) (int count);
};

const LargeFile kFiles[] = {
    { "sound of many children", false,
      [] (int n) { return "<TRACK sample=\"\">" + repeated ("<x/>", n) + "</TRACK>"; } },
    { "sound of many attributes", false, [] (int n) { return "<TRACK sample=\"\"" + attributes (n) + "/>"; } },
    { "kit of many children", true,
      [] (int n)
      { return "<QUAV_KIT><TRACK index=\"0\"/><TRACK index=\"5\">" + repeated ("<x/>", n) + "</TRACK></QUAV_KIT>"; } },
    { "kit of many pool slots", true,
      [] (int n)
      { return "<QUAV_KIT><POOL>" + repeated ("<SLOT index=\"1\" file=\"\"/>", n) + "</POOL></QUAV_KIT>"; } },
};

// Seconds from reading the file to the state applied, as the panel loads it.
double secondsToLoad (QUAVAudioProcessor& p, const LargeFile& f, const juce::File& file)
{
    const auto started = juce::Time::getMillisecondCounterHiRes();
    auto root = state::parseSafeXmlFile (file);
    EXPECT_NE (root, nullptr) << f.what;
    if (root == nullptr)
        return 0.0;
    const auto folder = file.getParentDirectory();
    if (f.kit)
        EXPECT_TRUE (soundkit::loadKitIntoState (p, *root, folder, true, false).applied) << f.what;
    else
        EXPECT_TRUE (soundkit::loadSoundIntoState (p, *root, folder, 3).merged) << f.what;
    return (juce::Time::getMillisecondCounterHiRes() - started) / 1000.0;
}
} // namespace

TEST (SoundKitLoadTime, GrowsLinearlyWithTheElementsAndAttributesOfAFile)
{
    test::TempFolder folder;
    QUAVAudioProcessor p;
    p.pattern[(size_t)stepIndex (3, 5)].store (true);
    const auto load = [&] (const LargeFile& f, int count)
    {
        const auto file = folder.file (f.kit ? "large.quavkit" : "large.quavsound");
        EXPECT_TRUE (file.replaceWithText (f.text (count)));
        return secondsToLoad (p, f, file);
    };
    for (const auto& f : kFiles)
    {
        // The best of three: a small load is quick enough for a pause of the machine to count.
        const double small = std::min ({ load (f, kSmall), load (f, kSmall), load (f, kSmall) });
        const double large = load (f, kLarge);
        std::cout << f.what << ": " << kSmall << " in " << small << " s, " << kLarge << " in " << large << " s"
                  << std::endl;
        EXPECT_TRUE (large < kBoundSeconds || large < kMaxGrowth * small)
            << f.what << ": " << large << " s for " << kLarge << ", " << small << " s for " << kSmall;
        EXPECT_TRUE (p.pattern[(size_t)stepIndex (3, 5)].load()) << "the pattern is kept";
    }
}

/*
 * Works out a beat count from a track's length in seconds and a tempo. Frames, rate and path are
 * copied together in one sampleLock section, and the later steps use these copies. A number next
 * to the word "bpm" in the file name settles the tempo; without one, a fixed list of counts is
 * scored against currentBpm. A return of 0 means no estimate: a bad track, or less than 0.25
 * seconds of audio.
 */
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>

using namespace quav;

// How many beats a track's sample holds, for WARP: a tempo written in the file name wins
// ("Loop_120bpm", "120 BPM", "BPM120"); otherwise the bar count whose tempo lies closest to
// the current one.

namespace
{
constexpr double kShortestSeconds = 0.25;
constexpr double kLowestNameTempo = 40.0;
constexpr double kHighestNameTempo = 300.0;
constexpr std::array<int, 12> kBeatCounts { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64 };

// Letters, digits and "." make words; a switch between digits and letters starts a new one.
juce::StringArray nameWords (const juce::String& name)
{
    juce::StringArray words;
    juce::String word;
    juce::juce_wchar previous = 0;
    for (auto it = name.getCharPointer(); ! it.isEmpty(); ++it)
    {
        const auto c = *it;
        const bool digit = juce::CharacterFunctions::isDigit (c);
        const bool letter = juce::CharacterFunctions::isLetter (c);
        if (! digit && ! letter && c != '.')
        {
            if (word.isNotEmpty())
                words.add (word.toLowerCase());
            word.clear();
            previous = 0;
            continue;
        }
        const bool prevDigit = juce::CharacterFunctions::isDigit (previous);
        const bool prevLetter = juce::CharacterFunctions::isLetter (previous);
        // "Loop_90.5bpm" becomes "loop", "90.5" and "bpm": the "." is neither digit nor letter, so
        // it does not split the number.
        if (word.isNotEmpty() && ((digit && prevLetter) || (letter && prevDigit)))
        {
            words.add (word.toLowerCase());
            word.clear();
        }
        word += juce::String::charToString (c);
        previous = c;
    }
    if (word.isNotEmpty())
        words.add (word.toLowerCase());
    return words;
}

// Accepts only a plain number from 40 to 300 and leaves `tempo` untouched otherwise. A lone "."
// reads as 0 and fails the range test.
bool readNameTempo (const juce::String& word, double& tempo)
{
    if (word.isEmpty() || ! word.containsOnly ("0123456789."))
        return false;
    const double t = word.getDoubleValue();
    if (t < kLowestNameTempo || t > kHighestNameTempo)
        return false;
    tempo = t;
    return true;
}
} // namespace

float QUAVAudioProcessor::estimateSampleBeats (int track)
{
    if (! validTrack (track))
        return 0.0f;
    int frames = 0;
    double rate = 1.0;
    juce::String path;
    {
        const juce::ScopedLock lock (sampleLock);
        const auto& ts = trackSamples[static_cast<size_t> (track)];
        frames = ts.audio.getNumSamples();
        rate = ts.sampleRate;
        path = ts.path;
    }
    // The name is taken apart after the lock is left.
    const auto name = juce::File (path).getFileNameWithoutExtension();

    const double seconds = frames / std::max (rate, 1.0);
    if (seconds < kShortestSeconds)
        return 0.0f;

    const auto words = nameWords (name);
    for (int i = 0; i < words.size(); ++i)
    {
        if (words[i] != "bpm")
            continue;
        double tempo = 0.0;
        // The word before "bpm" is tried first, then the one after. Beats are rounded to quarters:
        // 1.9 s at 120 bpm is 3.8 beats, which becomes 3.75.
        if ((i > 0 && readNameTempo (words[i - 1], tempo)) || (i + 1 < words.size() && readNameTempo (words[i + 1], tempo)))
            return static_cast<float> (std::max (0.25, std::round (seconds * tempo / 60.0 * 4.0) / 4.0));
    }

    double now = currentBpm.load();
    if (! (now > 0.0))
        now = 120.0;
    now = std::clamp (now, kLowestNameTempo, kHighestNameTempo);

    int best = 0;
    double bestScore = 0.0;
    for (const int count : kBeatCounts)
    {
        const double implied = count * 60.0 / seconds;
        if (implied < 70.0 || implied > 180.0)
            continue;
        // The logarithm puts half and double tempo equally far away, and counts that are not whole
        // fours pay 0.25 extra. For 4 s at 120 bpm, 6, 8 and 12 beats imply 90, 120 and 180 bpm
        // and score 0.67, 0 and 0.58, so 8 wins.
        const double score = std::abs (std::log2 (implied / now)) + (count % 4 != 0 ? 0.25 : 0.0);
        if (best == 0 || score < bestScore)
        {
            best = count;
            bestScore = score;
        }
    }
    // Reached below a third of a second or above about 55 s, where no listed count implies 70 to
    // 180 bpm.
    if (best == 0)
        return static_cast<float> (std::max (1.0, std::round (seconds * now / 60.0)));
    return static_cast<float> (best);
}

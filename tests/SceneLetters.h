#pragma once

// Scenes A to D whose sixteen tracks each carry their scene's mark (one step of the first
// four on, and a swing of its own), read back as one letter per track, so a set of tracks
// that holds two scenes' tracks reads as a mix ("AAAADDDDDDDDDDDD"), and a track torn
// inside itself as "?". And a render on a thread of its own that sends a program change to
// A or D, in turn, with every block, as a controller or a host's MIDI track may.
#include "processor/PluginProcessor.h"
#include "tests/RenderThread.h"

#include <juce_audio_basics/juce_audio_basics.h>


namespace quav::test
{
constexpr int kLetterScenes = 4;

inline float swingOfLetterScene (int scene)
{
    return 0.1f * static_cast<float> (scene + 1);
}

inline juce::juce_wchar letterOfTrack (const std::array<bool, kLetterScenes>& stepsOn, float swing)
{
    int on = -1;
    for (int s = 0; s < kLetterScenes; ++s)
        if (stepsOn[(size_t)s])
        {
            if (on >= 0)
                return '?';
            on = s;
        }
    return on >= 0 && swing == swingOfLetterScene (on) ? static_cast<juce::juce_wchar> ('A' + on) : '?';
}

inline void makeLiveTracksOf (QUAVAudioProcessor& p, int scene)
{
    for (int t = 0; t < kNumTracks; ++t)
    {
        for (int s = 0; s < kLetterScenes; ++s)
            p.pattern[(size_t)stepIndex (t, s)].store (s == scene);
        p.swing[(size_t)t].store (swingOfLetterScene (scene));
    }
}

inline juce::String liveLetters (QUAVAudioProcessor& p)
{
    juce::String letters;
    for (int t = 0; t < kNumTracks; ++t)
    {
        std::array<bool, kLetterScenes> on {};
        for (int s = 0; s < kLetterScenes; ++s)
            on[(size_t)s] = p.pattern[(size_t)stepIndex (t, s)].load();
        letters += juce::String::charToString (letterOfTrack (on, p.swing[(size_t)t].load()));
    }
    return letters;
}

// "" for an unused slot.
inline juce::String storedLetters (QUAVAudioProcessor& p, int scene)
{
    juce::String letters;
    p.scenes.read (scene,
                   [&letters] (const Scene& s)
                   {
                       if (! s.used)
                           return;
                       for (const auto& track : s.tracks)
                       {
                           std::array<bool, kLetterScenes> on {};
                           for (int k = 0; k < kLetterScenes; ++k)
                               on[(size_t)k] = track.steps[(size_t)k].on;
                           letters += juce::String::charToString (letterOfTrack (on, track.swing));
                       }
                   });
    return letters;
}

// Sixteen tracks of one scene: its letter sixteen times.
inline bool isWhole (const juce::String& letters)
{
    return letters.length() == kNumTracks && ! letters.containsChar ('?') &&
           letters.containsOnly (juce::String::charToString (letters[0]));
}

// Stores scenes A to D, each through the live tracks, and leaves A's tracks live and A lit.
inline void storeLetterScenes (QUAVAudioProcessor& p)
{
    for (int scene = kLetterScenes - 1; scene >= 0; --scene)
    {
        makeLiveTracksOf (p, scene);
        p.storeScene (scene);
    }
    p.selectedScene.store (0);
}

// Every used slot holds one scene's tracks whole, and the live tracks are the lit slot's
// whole, but for `skipTrack` (a track an edit rewrote since). Empty when so, else what is not.
inline juce::String mixesOf (QUAVAudioProcessor& p, int skipTrack = -1)
{
    juce::String found;
    for (int scene = 0; scene < kNumScenes; ++scene)
        if (const auto stored = storedLetters (p, scene); stored.isNotEmpty() && ! isWhole (stored))
            found << "scene " << juce::String::charToString ((juce::juce_wchar) ('A' + scene)) << " holds " << stored
                  << "; ";
    auto live = liveLetters (p);
    const int lit = p.selectedScene.load();
    auto litStored = lit >= 0 && lit < kNumScenes ? storedLetters (p, lit) : juce::String();
    if (skipTrack >= 0 && skipTrack < kNumTracks)
    {
        live = live.replaceSection (skipTrack, 1, "*");
        if (litStored.isNotEmpty())
            litStored = litStored.replaceSection (skipTrack, 1, "*");
    }
    if (litStored.isNotEmpty() && live != litStored)
        found << "live " << live << " under lit " << juce::String::charToString ((juce::juce_wchar) ('A' + lit))
              << " holding " << litStored;
    return found;
}

// A render on a thread of its own, a program change to A or D, in turn, in every block, until
// the object goes. It has rendered a few blocks when the constructor returns.
class ProgramChangesEveryBlock
{
public:
    explicit ProgramChangesEveryBlock (QUAVAudioProcessor& processor)
        : render (processor,
                  [] (juce::MidiBuffer& midi, int block)
                  { midi.addEvent (juce::MidiMessage::programChange (1, block % 2 == 0 ? 3 : 0), 0); })
    {
    }

private:
    RenderThread render;
};
} // namespace quav::test

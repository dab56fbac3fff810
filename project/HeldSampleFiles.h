#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The audio a track still plays after its file has gone, written beside a sound or kit so
// the file carries what the musician hears. It is written as 32-bit float, the form the
// track holds it in, so nothing is rounded and nothing above full scale is clipped; and a
// copy already written for the same audio is used again, so saving the same sound or kit
// over and over leaves one file. Message thread; touches files, allocates.
namespace quav::soundkit
{
// The audio as a 32-bit float WAV file with its own channel count and rate. The bytes
// depend on the audio and rate alone, so the same audio always gives the same file. Empty
// when there is no audio or no rate, or the writer fails.
juce::MemoryBlock floatWavBytes (const juce::AudioBuffer<float>& audio, double rate);

// The file in `samples` that holds these bytes: stem.wav, stem_2.wav, ... the first one
// with exactly these bytes is reused; otherwise the bytes go to the first free name. An
// existing file is never written over. An empty File when nothing could be written.
juce::File keepHeldAudio (const juce::File& samples, const juce::String& stem, const juce::MemoryBlock& bytes);
} // namespace quav::soundkit

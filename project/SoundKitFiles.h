#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class QUAVAudioProcessor;

// Sound (".quavsound") and kit (".quavkit") files as they are written: a sound is one
// track's TRACK element without its pattern, with its pool sample when it plays one; a kit
// is all sixteen, the master section and the whole pool. Every sample named is copied into
// a "Samples" folder beside the file. Message thread.
namespace quav::soundkit
{
inline constexpr const char* kVersion = "0.0.252";
inline constexpr const char* kSoundExtension = ".quavsound";
inline constexpr const char* kKitExtension = ".quavkit";

// The typed name trimmed, then made a legal file name (empty when nothing is left).
juce::String cleanSaveName (const juce::String& typed);

// The default name of a sound: the track's sample name (without extension) cut before its
// last "." when it still has one; "My Sound" when that leaves nothing.
juce::String defaultSoundName (const juce::String& sampleNameWithoutExtension);

// The file a save writes: folder / name + the sound or kit extension.
juce::File saveTarget (const juce::File& folder, const juce::String& name, bool isKit);

// The elements, or null when the track's element cannot be built. `dir` is the folder of
// the file being written, where "Samples" goes.
std::unique_ptr<juce::XmlElement> buildSoundFile (QUAVAudioProcessor& processor, int track, const juce::File& dir);
std::unique_ptr<juce::XmlElement> buildKitFile (QUAVAudioProcessor& processor, const juce::File& dir);

// The element as XML text (declaration, default format) through the safe writer.
bool writeXmlFile (const juce::XmlElement& element, const juce::File& file);
} // namespace quav::soundkit

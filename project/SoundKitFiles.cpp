#include "project/SoundKitFiles.h"

#include "processor/PluginProcessor.h"
#include "processor/TrackSampleCapture.h"
#include "processor/samples/SampleNames.h"
#include "project/HeldSampleFiles.h"
#include "project/SafeFileWriter.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"
#include "state/StateEncoding.h"

namespace quav::soundkit
{
namespace
{
// The path of the pool slot's sample (1..64), empty when the slot is empty.
juce::String poolSlotPath (QUAVAudioProcessor& p, int slot)
{
    const juce::ScopedLock lock (p.sampleLock);
    const auto& sample = p.pool[(size_t)(slot - 1)];
    return sample != nullptr ? sample->path : juce::String();
}

bool namesExistingFile (const juce::String& path)
{
    return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

// A sample whose file has gone since it was loaded still plays from the track's memory. A
// sound or kit saved then gets that audio written into dir's "Samples" folder, so it carries
// the sound the musician hears instead of a path to nothing; the copy a save wrote before
// for the same audio is used again. Nothing changes when the file is there (its copy is
// already made) or the audio cannot be written.
void keepHeldSample (QUAVAudioProcessor& processor, int track, juce::XmlElement& element, const juce::File& dir)
{
    if (element.hasAttribute ("sampleRel") || ! processor.isTrackSampleFileGone (track))
        return;
    const auto held = captureTrackSample (processor, track);
    if (held.audio.getNumSamples() < 1)
        return;
    auto stem = juce::File::createLegalFileName (fileStemOfPath (held.path));
    const auto file = keepHeldAudio (dir.getChildFile ("Samples"), stem.isNotEmpty() ? stem : juce::String ("Sample"),
                                     floatWavBytes (held.audio, held.sampleRate));
    if (file == juce::File())
        return;
    element.setAttribute ("sample", file.getFullPathName());
    element.setAttribute ("sampleRel", state::samplePathRelativeTo (file, dir));
}

// The sample's copy in dir's "Samples" folder as a path relative to dir, or "" when the
// copy failed.
juce::String copiedRelative (const juce::String& path, const juce::File& dir)
{
    const auto copy = state::copyIntoSamplesFolder (juce::File (path), dir);
    return copy != juce::File() && copy.existsAsFile() ? state::samplePathRelativeTo (copy, dir) : juce::String();
}
} // namespace

juce::String cleanSaveName (const juce::String& typed)
{
    const auto trimmed = typed.trim();
    return trimmed.isEmpty() ? juce::String() : juce::File::createLegalFileName (trimmed);
}

juce::String defaultSoundName (const juce::String& sampleNameWithoutExtension)
{
    auto name = sampleNameWithoutExtension;
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    return name.isNotEmpty() ? name : juce::String ("My Sound");
}

juce::File saveTarget (const juce::File& folder, const juce::String& name, bool isKit)
{
    return folder.getChildFile (name + (isKit ? kKitExtension : kSoundExtension));
}

std::unique_ptr<juce::XmlElement> buildSoundFile (QUAVAudioProcessor& processor, int track, const juce::File& dir)
{
    if (! validTrack (track))
        return nullptr;
    auto element = processor.createSoundXml (track, dir);
    if (element == nullptr)
        return nullptr;
    keepHeldSample (processor, track, *element, dir);

    const int slot = juce::roundToInt (processor.getTrackParam (track, tpPool));
    if (slot >= 1 && slot <= kNumPoolSlots)
        if (const auto path = poolSlotPath (processor, slot); namesExistingFile (path))
            if (const auto rel = copiedRelative (path, dir); rel.isNotEmpty())
            {
                auto* pool = element->createNewChildElement ("POOLSAMPLE");
                pool->setAttribute ("slot", slot);
                pool->setAttribute ("file", path);
                pool->setAttribute ("rel", rel);
            }
    element->setAttribute ("quavSound", "1");
    element->setAttribute ("quavVersion", kVersion);
    return element;
}

std::unique_ptr<juce::XmlElement> buildKitFile (QUAVAudioProcessor& processor, const juce::File& dir)
{
    auto root = std::make_unique<juce::XmlElement> ("QUAV_KIT");
    root->setAttribute ("quavVersion", kVersion);
    for (int t = 0; t < kNumTracks; ++t)
        if (auto element = processor.createSoundXml (t, dir))
        {
            keepHeldSample (processor, t, *element, dir);
            element->setAttribute ("index", t);
            root->addChildElement (element.release());
        }

    juce::MemoryBlock bytes;
    processor.getStateInformation (bytes);
    if (const auto state = state::parseStateBlobXml (bytes.getData(), bytes.getSize()))
        for (const auto* child : state->getChildIterator())
            if (state::tagNameIs (*child, "FX"))
            {
                root->addChildElement (new juce::XmlElement (*child));
                break;
            }

    auto* pool = root->createNewChildElement ("POOL");
    for (int slot = 1; slot <= kNumPoolSlots; ++slot)
    {
        const auto path = poolSlotPath (processor, slot);
        if (! namesExistingFile (path))
            continue;
        auto* entry = pool->createNewChildElement ("SLOT");
        entry->setAttribute ("index", slot);
        entry->setAttribute ("file", path);
        if (const auto rel = copiedRelative (path, dir); rel.isNotEmpty())
            entry->setAttribute ("rel", rel);
    }
    return root;
}

bool writeXmlFile (const juce::XmlElement& element, const juce::File& file)
{
    return files::replaceFileText (file, element.toString());
}
} // namespace quav::soundkit

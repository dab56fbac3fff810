#include "fuzz/targets/FuzzTargets.h"

#include "browser/PreviewText.h"
#include "processor/PluginProcessor.h"
#include "project/HeldSampleFiles.h"
#include "project/SoundKitFiles.h"
#include "project/SoundKitStates.h"
#include "state/Folders.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"
#include "state/StateEncoding.h"

#include <cmath>

namespace quav::fuzz
{
namespace
{
// One processor for every input, as one panel loads sound after sound. Never destroyed,
// as in the state blob target.
QUAVAudioProcessor& instrument()
{
    static auto* processor = new QUAVAudioProcessor();
    return *processor;
}

// A short tone, the sample every seed names through "Samples/tone.wav".
const juce::MemoryBlock& toneBytes()
{
    static const auto bytes = []
    {
        juce::AudioBuffer<float> audio (1, 256);
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (0, i, 0.5f * std::sin (0.2f * static_cast<float> (i)));
        return soundkit::floatWavBytes (audio, 44100.0);
    }();
    return bytes;
}

juce::File writeTone (const juce::File& folder)
{
    const auto tone = folder.getChildFile ("Samples").getChildFile ("tone.wav");
    tone.getParentDirectory().createDirectory();
    tone.replaceWithData (toneBytes().getData(), toneBytes().getSize());
    return tone;
}

void writeContent (const juce::File& file, const std::uint8_t* data, size_t size)
{
    juce::FileOutputStream out (file);
    if (out.openedOk())
        out.write (data, size);
}

// A kit's preview lines: "T" and a track 1..16 for its tracks, then its POOL lines.
bool namesTracksOnly (const juce::StringArray& lines)
{
    for (const auto& line : lines)
    {
        if (line.startsWith ("POOL"))
            continue;
        const auto number = line.substring (1).upToFirstOccurrenceOf ("  ", false, false);
        if (! line.startsWithChar ('T') || ! number.containsOnly ("0123456789") || number.length() > 2 ||
            number.getIntValue() < 1 || number.getIntValue() > kNumTracks)
            return false;
    }
    return true;
}

// Stored paths of many "./" and "a/../" segments, `bytes` long, ending in `tail`: past the
// longest path a file system opens they name nothing; within it they still find their file.
juce::String segmentedPath (const juce::String& head, const juce::String& tail, int bytes)
{
    juce::MemoryOutputStream out;
    out << head;
    while (static_cast<int> (out.getDataSize()) + tail.length() + 7 <= bytes)
        out << "./a/../";
    out << tail;
    return out.toString();
}

// The state the instrument writes after a load, as the panel's undo step and the next save
// take it, must be one its own reader takes.
void requireOwnStateReadsBack (QUAVAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    const auto root = state::parseStateBlobXml (blob.getData(), blob.getSize());
    require (root != nullptr, "the state the instrument writes after a sound or kit load reads back");
    requireBoundedNesting (root.get(), "the tree of the instrument's own state");
}
} // namespace

Outcome readSoundOrKit (const std::uint8_t* data, size_t size)
{
    const auto folder = freshScratchFolder();
    const auto tone = writeTone (folder);
    const auto file = folder.getChildFile ("input.quav");
    writeContent (file, data, size);

    // As the browser and the panel read it.
    auto root = state::parseSafeXmlFile (file);
    requireBoundedNesting (root.get(), "the tree of a sound or kit file");
    if (root == nullptr)
        return Outcome::refused;
    const auto lines = browser::soundInfoLines (*root);
    require (state::tagNameIs (*root, "TRACK") || namesTracksOnly (lines),
             "a kit's preview names only the sixteen tracks, as its loader reads them");
    (void)browser::soundSampleToHear (*root, folder);

    // Which track, and which of a kit's three loads, follow from the input alone, so that a
    // finding reproduces from it.
    auto& p = instrument();
    if (state::tagNameIs (*root, "TRACK"))
    {
        soundkit::loadSoundIntoState (p, *root, folder, static_cast<int> (size % kNumTracks));
    }
    else if (state::tagNameIs (*root, "QUAV_KIT"))
    {
        const auto variant = size % 3;
        soundkit::loadKitIntoState (p, *root, folder, variant == 1, variant == 2);

        // A sample dropped on a pad of the kit card rewrites the file; the kit must still read.
        if (state::setKitPadSample (file, static_cast<int> (size % kNumTracks), tone))
            require (state::parseSafeXmlFile (file) != nullptr, "a kit the kit card rewrote reads back");
    }
    else
    {
        return Outcome::read;
    }
    requireOwnStateReadsBack (p);
    return Outcome::read;
}

void writeSoundKitSeeds (const juce::File& folder)
{
    // A sound and a kit as the instrument saves them: a sample and a pool sample copied into
    // "Samples" beside them, a sound that is not the default, the master and the pool. They
    // are saved in a folder of their own, so that only the files themselves are seeds; their
    // "Samples/tone.wav" is found beside each input the target reads.
    const auto saved = juce::File::getSpecialLocation (juce::File::tempDirectory)
                           .getNonexistentChildFile ("quav-sound-kit-seeds", {}, false);
    const auto tone = writeTone (saved);
    QUAVAudioProcessor p;
    p.loadTrackSample (0, tone.getFullPathName());
    p.loadTrackSample (5, tone.getFullPathName());
    p.loadPoolSlot (2, tone.getFullPathName());
    p.setTrackParam (0, tpPool, 2.0f);
    p.setTrackParam (0, tpCutoff, 800.0f);
    p.echoDivision.store (2);
    if (const auto sound = soundkit::buildSoundFile (p, 0, saved))
        soundkit::writeXmlFile (*sound, folder.getChildFile ("saved.quavsound"));
    if (const auto kit = soundkit::buildKitFile (p, saved))
        soundkit::writeXmlFile (*kit, folder.getChildFile ("saved.quavkit"));
    saved.deleteRecursively();

    // Small ones: mutations of a short text reach the markup far more often.
    folder.getChildFile ("small.quavsound")
        .replaceWithText ("<TRACK sample=\"\" sampleRel=\"Samples/tone.wav\" params=\"0.5,1\"><LFO index=\"0\" "
                          "on=\"1\"/><POOLSAMPLE slot=\"3\" file=\"\" rel=\"Samples/tone.wav\"/></TRACK>");
    folder.getChildFile ("small.quavkit")
        .replaceWithText ("<QUAV_KIT quavVersion=\"0.0.252\"><TRACK index=\"1\" sampleRel=\"Samples/tone.wav\"/>"
                          "<FX echoDivision=\"2\"/><POOL><SLOT index=\"4\" file=\"\" rel=\"Samples/tone.wav\"/>"
                          "</POOL></QUAV_KIT>");

    // Stored paths of many segments: within the longest path a file system opens they find
    // "Samples/tone.wav"; past it they name nothing and are kept as stored.
    const auto within = segmentedPath ("Samples/", "tone.wav", kMaxPathBytes);
    const auto past = segmentedPath ("Samples/", "tone.wav", 5 * kMaxPathBytes);
    const auto pastAbsolute = segmentedPath ("/tmp/", "tone.wav", 5 * kMaxPathBytes);
    juce::XmlElement kit ("QUAV_KIT");
    for (int t = 0; t < 2; ++t)
    {
        auto* track = kit.createNewChildElement ("TRACK");
        track->setAttribute ("index", t);
        track->setAttribute ("sampleRel", t == 0 ? within : past);
        track->setAttribute ("sample", pastAbsolute);
    }
    auto* slot = kit.createNewChildElement ("POOL")->createNewChildElement ("SLOT");
    slot->setAttribute ("index", 2);
    slot->setAttribute ("rel", past);
    slot->setAttribute ("file", pastAbsolute);
    soundkit::writeXmlFile (kit, folder.getChildFile ("long-paths.quavkit"));
    juce::XmlElement sound ("TRACK");
    sound.setAttribute ("sampleRel", past);
    sound.setAttribute ("sample", pastAbsolute);
    auto* poolSample = sound.createNewChildElement ("POOLSAMPLE");
    poolSample->setAttribute ("slot", 5);
    poolSample->setAttribute ("rel", within);
    poolSample->setAttribute ("file", pastAbsolute);
    soundkit::writeXmlFile (sound, folder.getChildFile ("long-paths.quavsound"));
}
} // namespace quav::fuzz

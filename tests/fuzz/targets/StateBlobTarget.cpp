#include "fuzz/targets/FuzzTargets.h"

#include "processor/PluginProcessor.h"
#include "shells/PluginChunkTail.h"
#include "state/Folders.h"
#include "state/SafeXml.h"
#include "state/StateWriter.h"
#include "support/ChunkTails.h"

#include <cstring>
#include <limits>

namespace quav::fuzz
{
namespace
{
constexpr juce::uint32 kBlobMagic = 0x21324356; // "VC2!", the framework's binary XML layout
constexpr size_t kBlobHeaderBytes = 8;

bool startsWithMagic (const std::uint8_t* data, size_t size)
{
    return size >= 4 && juce::ByteOrder::littleEndianInt (data) == kBlobMagic;
}

// The text as the framework's writer wraps it: magic, length, text, a zero byte.
juce::MemoryBlock blobAround (const void* text, size_t size)
{
    juce::MemoryBlock blob (kBlobHeaderBytes + size + 1, true);
    auto* bytes = static_cast<char*> (blob.getData());
    const juce::uint32 header[] = { juce::ByteOrder::swapIfBigEndian (kBlobMagic),
                                    juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (size)) };
    std::memcpy (bytes, header, sizeof (header));
    if (size > 0)
        std::memcpy (bytes + kBlobHeaderBytes, text, size);
    return blob;
}

// One processor for every input, made at the first: making one takes far longer than a
// load, and a host loads chunk after chunk into the same instance too.
// It is never destroyed: the readers' own tables made during a load end before it at exit.
QUAVAudioProcessor& instrument()
{
    static auto* processor = new QUAVAudioProcessor();
    return *processor;
}

juce::MemoryBlock stateOf (QUAVAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return blob;
}

// The XML text of the state the instrument writes, as a seed the fuzzer mutates: with one
// TRACK of the sixteen, which hold the same encodings, so that a run spends its time on
// what differs rather than on copies (a whole state is some 60 KB).
juce::String seedTextOf (QUAVAudioProcessor& p)
{
    const auto blob = stateOf (p);
    auto root = state::parseStateBlobXml (blob.getData(), blob.getSize());
    if (root == nullptr)
        return {};
    for (auto* track = root->getChildByName ("TRACK"); track != nullptr;)
    {
        auto* next = track->getNextElementWithTagName ("TRACK");
        if (track->getIntAttribute ("index") != 0)
            root->removeChildElement (track, true);
        track = next;
    }
    return root->toString (juce::XmlElement::TextFormat().singleLine());
}

constexpr std::uint32_t kLoadOneIn = 4;
constexpr std::uint32_t kCheckOneIn = 8;

// The same number for the same bytes, every time (FNV-1a).
std::uint32_t hashOf (const std::uint8_t* data, size_t size)
{
    std::uint32_t hash = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ data[i]) * 16777619u;
    return hash;
}
} // namespace

Outcome readStateBlob (const std::uint8_t* data, size_t size)
{
    // The plug-in's wrapper reads the framework's tail off a host's chunk first, and only
    // what is in front of it reaches the processor; the bundle does it with the same code.
    const auto tail = readPluginChunkTail (data, size);
    require (tail.processorBytes <= size, "the processor gets no more bytes than the chunk holds");
    require (! tail.hasBypass ||
                 size - tail.processorBytes <= chunk_tail::kFrameBytes + chunk_tail::kMaxPrivateBlockBytes,
             "a bypass flag comes only from a block of the wrapper's size");
    size = tail.processorBytes;

    const auto blob = startsWithMagic (data, size) ? juce::MemoryBlock (data, size) : blobAround (data, size);
    if (blob.getSize() > static_cast<size_t> (std::numeric_limits<int>::max()))
        return Outcome::refused;

    const auto root = state::parseStateBlobXml (blob.getData(), blob.getSize());
    requireBoundedNesting (root.get(), "the tree of a state blob");
    const auto outcome = root != nullptr ? Outcome::read : Outcome::refused;

    // Under the sanitizers a load costs some seven times the parse, and writing the state
    // and reading it back half as much again: the run would keep to about a hundred inputs
    // a second. So every input is parsed, one in four loaded and one in eight of those
    // checked, picked by the input's bytes, so that a finding reproduces from the
    // input alone.
    const auto pick = hashOf (data, size);
    if (pick % kLoadOneIn != 0)
        return outcome;
    auto& p = instrument();
    const auto loadsBefore = p.stateChangeCounter.load();
    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
    if (p.stateChangeCounter.load() == loadsBefore || pick % (kLoadOneIn * kCheckOneIn) != 0)
        return outcome;

    // Whatever was loaded, the instrument's own state (every undo step, the next save) must
    // read back: a state it writes and then refuses is a project lost.
    const auto own = stateOf (p);
    const auto ownRoot = state::parseStateBlobXml (own.getData(), own.getSize());
    require (ownRoot != nullptr, "the state the instrument writes after a load reads back");
    requireBoundedNesting (ownRoot.get(), "the tree of the instrument's own state");
    return outcome;
}

void writeStateBlobSeeds (const juce::File& folder)
{
    QUAVAudioProcessor p;
    const auto plain = seedTextOf (p);
    folder.getChildFile ("default-state.xml").replaceWithText (plain);
    // One whole blob, so that the header's own checks are reached from the start.
    const auto blob = blobAround (plain.toRawUTF8(), plain.getNumBytesAsUTF8());
    folder.getChildFile ("default-state.blob").replaceWithData (blob.getData(), blob.getSize());
    // The same as a host hands it back, with the wrapper's own tail and bypass on.
    const auto chunk = test::withChunkTail (blob, test::frameworkPrivateBlock (true));
    folder.getChildFile ("default-state-with-tail.chunk").replaceWithData (chunk.getData(), chunk.getSize());

    // Values in the encodings the plain state leaves empty: learned controls, XY pads, steps
    // with their extras, a lock, a role.
    p.standaloneBpm.store (133.5);
    p.quantize.store (0.25f);
    p.midiLearn[130].store (0x0102);
    {
        const juce::ScopedLock lock (p.xyTextLock);
        p.xyPadsText = "0|0|1|0,1,2,3|4,5,6,7|0000|0,2,0.7";
    }
    for (int s = 0; s < kNumSteps; s += 3)
    {
        const auto i = static_cast<size_t> (s);
        p.pattern[i].store (true);
        p.accents[i].store (s % 2 == 0);
        p.probabilities[i].store (0.5f);
        p.ratchets[i].store (2);
        p.chords[i].store (3);
        p.holds[i].store (1.5f);
    }
    p.setStepLock (0, 3, tpCutoff, 800.0f);
    p.setTrackRole (0, "kick & <sub>");
    folder.getChildFile ("busy-state.xml").replaceWithText (seedTextOf (p));

    // A small one: mutations of a short text reach the markup far more often.
    const char* small = "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <QUAV_SAMPLER_STATE stateVersion=\"9\" "
                        "standaloneBpm=\"90\" midiLearn=\"7:3;\"><FX echoSync=\"0\"/><TRACK index=\"0\" "
                        "pattern=\"1001\" locks=\"0:5:0.50000;\"/><SCENE index=\"1\"/><SONG/><POOL/>"
                        "</QUAV_SAMPLER_STATE>";
    folder.getChildFile ("small-state.xml").replaceWithText (small);

    // Stored paths of many "./" and "a/../" segments, past the longest path a file system
    // opens (they name nothing and are kept as stored) and within it, for a track and a pool
    // slot. The text is one the target loads and checks, so that the seed reaches the reader.
    juce::String segments;
    while (segments.length() < 5 * kMaxPathBytes)
        segments << "./a/../";
    const auto past = "/tmp/" + segments + "tone.wav";
    const auto within = "/tmp/" + segments.substring (0, kMaxPathBytes / 2) + "tone.wav";
    for (int variant = 0;; ++variant)
    {
        juce::XmlElement state ("QUAV_SAMPLER_STATE");
        state.setAttribute ("seedVariant", variant);
        for (int t = 0; t < 2; ++t)
        {
            auto* track = state.createNewChildElement ("TRACK");
            track->setAttribute ("index", t);
            track->setAttribute ("sample", t == 0 ? past : within);
        }
        auto* slot = state.createNewChildElement ("POOL")->createNewChildElement ("SLOT");
        slot->setAttribute ("index", 1);
        slot->setAttribute ("file", past);
        const auto text = state.toString (juce::XmlElement::TextFormat().singleLine());
        if (hashOf (reinterpret_cast<const std::uint8_t*> (text.toRawUTF8()), text.getNumBytesAsUTF8()) %
                (kLoadOneIn * kCheckOneIn) ==
            0)
        {
            folder.getChildFile ("long-paths-state.xml").replaceWithText (text);
            break;
        }
    }
}
} // namespace quav::fuzz

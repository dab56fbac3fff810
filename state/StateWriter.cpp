#include "StateWriter.h"

#include "StateElements.h"
#include "StateEncoding.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <vector>

namespace quav::state
{
namespace
{
constexpr int kArcCyclesMin = 1;
constexpr int kArcCyclesMax = 16;

// What the framework's binary form of an XML starts with (AudioProcessor::copyXmlToBinary).
constexpr juce::uint32 kBinaryXmlMagic = 0x21324356;

// A stream into a memory block that grows by doubling. The XML writer hands each character
// of an attribute's value over on its own, which MemoryOutputStream takes through its whole
// write path: on a busy project that alone cost more than building the XML.
class GrowingBlockOutput final : public juce::OutputStream
{
public:
    // Starts with room for the last state written and a little more: the next is much the same.
    explicit GrowingBlockOutput (juce::MemoryBlock& target) : block (target)
    {
        const size_t last = lastSize.load (std::memory_order_relaxed);
        block.setSize (std::max (kFirstSize, last + last / 8));
    }
    ~GrowingBlockOutput() override
    {
        lastSize.store (used, std::memory_order_relaxed);
        block.setSize (used);
    }

    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return static_cast<juce::int64> (used); }

    // Turns the "/>" that ends an element written without children into ">"; false when
    // the text does not end so.
    bool dropClosingSlash()
    {
        auto* bytes = static_cast<char*> (block.getData());
        if (used < 2 || bytes[used - 2] != '/' || bytes[used - 1] != '>')
            return false;
        bytes[used - 2] = '>';
        --used;
        return true;
    }

    bool write (const void* data, size_t count) override
    {
        makeRoom (count);
        std::memcpy (static_cast<char*> (block.getData()) + used, data, count);
        used += count;
        return true;
    }

    bool writeByte (char byte) override
    {
        if (used == block.getSize())
            makeRoom (1);
        static_cast<char*> (block.getData())[used++] = byte;
        return true;
    }

    bool writeRepeatedByte (juce::uint8 byte, size_t count) override
    {
        makeRoom (count);
        std::memset (static_cast<char*> (block.getData()) + used, byte, count);
        used += count;
        return true;
    }

private:
    static constexpr size_t kFirstSize = 64 * 1024;

    void makeRoom (size_t count)
    {
        if (block.getSize() - used >= count)
            return;
        block.setSize (std::max (block.getSize() * 2, used + count));
    }

    static inline std::atomic<size_t> lastSize { 0 };
    juce::MemoryBlock& block;
    size_t used = 0;
};

// The state XML. Without `scenesAt` the scenes are elements in it; with it they are left
// out, and it gets the number of children before the place they take.
std::unique_ptr<juce::XmlElement> buildStateXml (const QUAVAudioProcessor& p, int* scenesAt)
{
    auto root = std::make_unique<juce::XmlElement> (kStateRootTag);
    auto& el = *root;

    writeInt (el, "stateVersion", kStateVersion);
    writeInt (el, "quavProjectFormat", kProjectFormat);
    el.setAttribute ("product", "QUAV");
    writeInt (el, "sequencerTrack", p.sequencerTrack.load());

    if (const float q = p.quantize.load(); q > 0.0f)
        writeReal (el, "quantize", q);

    juce::String xyText;
    {
        const juce::ScopedLock lock (p.xyTextLock);
        xyText = p.xyPadsText;
    }
    if (xyText.isNotEmpty())
        el.setAttribute ("xyPads", xyText);

    writeReal (el, "standaloneBpm", p.standaloneBpm.load());
    writeInt (el, "midiOutDevice", p.midiOutDevice.load());

    std::array<int, kLearnTableSize> learn {};
    for (size_t i = 0; i < learn.size(); ++i)
        learn[i] = p.midiLearn[i].load();
    el.setAttribute ("midiLearn", formatKeyMap (learn));

    appendFxElement (el, p);
    XyRests rests;
    readXyRests (p, rests);
    for (int t = 0; t < kNumTracks; ++t)
        appendTrackElement (el, p, t, rests);

    for (int i = 0; i < kNumArcs; ++i)
    {
        const auto a = static_cast<size_t> (i);
        writeInt (el, "arcLength" + juce::String (i), clampInt (p.arcLength[a].load(), kArcCyclesMin, kArcCyclesMax));
        writeInt (el, "arcType" + juce::String (i), p.arcType[a].load());
    }
    // Last of the root's keys, so a reader that knows the earlier ones ignores it. Left out
    // while no scene is lit: such a state reads the same here as in a file from before the
    // key, and a reader takes a missing key as none lit.
    if (const int lit = p.selectedScene.load(); lit >= 0 && lit < kNumScenes)
        writeInt (el, "activeScene", lit);

    if (scenesAt == nullptr)
        appendSceneElements (el, p);
    else
        *scenesAt = el.getNumChildElements();
    appendSongElement (el, p);
    appendPoolElement (el, p);
    return root;
}

// The state's one-line XML with its header, the scenes' text taken from the scene text
// cache. The line is the root's start tag, each child's own one-line text, then the root's
// end tag. False when the root, written without children, did not end in the "/>" its
// children replace (the framework always writes it so).
bool writeSplicedText (GrowingBlockOutput& out, const QUAVAudioProcessor& p)
{
    int scenesAt = 0;
    const auto root = buildStateXml (p, &scenesAt);
    std::vector<std::unique_ptr<juce::XmlElement>> children;
    while (auto* child = root->getFirstChildElement())
    {
        root->removeChildElement (child, false);
        children.emplace_back (child);
    }
    const auto singleLine = juce::XmlElement::TextFormat().singleLine();
    root->writeTo (out, singleLine);
    if (! out.dropClosingSlash())
        return false;
    for (size_t i = 0; i <= children.size(); ++i)
    {
        if (static_cast<int> (i) == scenesAt)
            writeSceneElementsText (out, p);
        if (i < children.size())
            children[i]->writeTo (out, singleLine.withoutHeader());
    }
    out << "</" << root->getTagName() << ">";
    return true;
}
} // namespace

std::unique_ptr<juce::XmlElement> createStateXml (const QUAVAudioProcessor& p)
{
    return buildStateXml (p, nullptr);
}

void writeStateBlob (const QUAVAudioProcessor& p, juce::MemoryBlock& destination)
{
    // The framework's binary form (copyXmlToBinary), byte for byte: magic, the text's
    // length, the one-line XML and a zero byte.
    const auto write = [&p, &destination] (bool spliced)
    {
        GrowingBlockOutput out (destination);
        out.writeInt (static_cast<int> (kBinaryXmlMagic));
        out.writeInt (0);
        if (spliced)
        {
            if (! writeSplicedText (out, p))
                return false;
        }
        else
        {
            createStateXml (p)->writeTo (out, juce::XmlElement::TextFormat().singleLine());
        }
        out.writeByte (0);
        const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (out.getPosition() - 9));
        std::memcpy (static_cast<char*> (destination.getData()) + 4, &length, 4);
        return true;
    };
    if (! write (true))
        write (false);
}
} // namespace quav::state

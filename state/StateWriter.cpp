#include "StateWriter.h"

#include "StateElements.h"
#include "StateEncoding.h"

#include "processor/PluginProcessor.h"

#include <algorithm>
#include <atomic>
#include <cstring>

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
} // namespace

std::unique_ptr<juce::XmlElement> createStateXml (const QUAVAudioProcessor& p)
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
    for (int t = 0; t < kNumTracks; ++t)
        appendTrackElement (el, p, t);

    for (int i = 0; i < kNumArcs; ++i)
    {
        const auto a = static_cast<size_t> (i);
        writeInt (el, "arcLength" + juce::String (i), clampInt (p.arcLength[a].load(), kArcCyclesMin, kArcCyclesMax));
        writeInt (el, "arcType" + juce::String (i), p.arcType[a].load());
    }

    appendSceneElements (el, p);
    appendSongElement (el, p);
    appendPoolElement (el, p);
    return root;
}

void writeStateBlob (const QUAVAudioProcessor& p, juce::MemoryBlock& destination)
{
    const auto xml = createStateXml (p);
    // The framework's binary form (copyXmlToBinary), byte for byte: magic, the text's
    // length, the one-line XML and a zero byte.
    juce::uint32 length = 0;
    {
        GrowingBlockOutput out (destination);
        out.writeInt (static_cast<int> (kBinaryXmlMagic));
        out.writeInt (0);
        xml->writeTo (out, juce::XmlElement::TextFormat().singleLine());
        out.writeByte (0);
        length = static_cast<juce::uint32> (out.getPosition() - 9);
    }
    const auto littleEndian = juce::ByteOrder::swapIfBigEndian (length);
    std::memcpy (static_cast<char*> (destination.getData()) + 4, &littleEndian, 4);
}
} // namespace quav::state

#include "StateWriter.h"

#include "StateElements.h"
#include "StateEncoding.h"

#include "processor/PluginProcessor.h"

namespace quav::state
{
namespace
{
constexpr int kArcCyclesMin = 1;
constexpr int kArcCyclesMax = 16;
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
    juce::AudioProcessor::copyXmlToBinary (*xml, destination);
}
} // namespace quav::state

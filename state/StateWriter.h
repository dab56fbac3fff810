#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class QUAVAudioProcessor;

// The state writer: the processor's whole saved state as the state XML and as the state
// blob (magic, length, one-line XML, a zero byte). The output is a pure function of the
// state — undo compares blobs byte for byte — and the writer changes nothing in the
// processor. It takes the XY text lock and the sample lock briefly, one at a time, never
// nested. Any thread but the audio thread.
namespace quav::state
{
inline constexpr int kStateVersion = 9;
inline constexpr int kProjectFormat = 1;
inline constexpr const char* kStateRootTag = "QUAV_SAMPLER_STATE";

std::unique_ptr<juce::XmlElement> createStateXml (const QUAVAudioProcessor& processor);

// Replaces the block's content with the state blob.
void writeStateBlob (const QUAVAudioProcessor& processor, juce::MemoryBlock& destination);
} // namespace quav::state

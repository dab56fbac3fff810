#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <cstdint>

// A host-automatable mirror of one track row or one master row, held as a normalised
// value. The processor's own fields stay the truth: a host change is parked here with
// `pending` set and applied by the render at the next block.
class QuavHostParameter : public juce::AudioProcessorParameterWithID
{
public:
    QuavHostParameter (const juce::String& paramID, const juce::String& name, int track, int row,
                       float minimum, float maximum, float defaultValue, bool logarithmic);
    ~QuavHostParameter() override = default;

    float getValue() const override;
    // Any thread: host automation may arrive on the audio thread. A non-finite value
    // stands for the parameter's default.
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getLabel() const override { return {}; }
    juce::String getText (float normalisedValue, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override { return true; }

    bool isTrackParameter() const noexcept { return track >= 0; }

    // Message thread: tells the host about the processor's own value. The nested setValue
    // on this thread does not mark the value pending, so it never travels back into the
    // processor; a host change arriving on another thread meanwhile still counts.
    void pushToHost (float normalisedValue);

    const int track;
    const int row;
    const float minimum;
    const float maximum;
    const float defaultValue;
    const bool logarithmic;

    std::atomic<float> value { 0.0f };
    std::atomic<bool> pending { false };
    // When the pending value came, among the instrument's other inputs (quav::nextInputStamp).
    std::atomic<std::uint64_t> stamp { 0 };
    std::atomic<bool> syncing { false };
    // The thread running the push while `syncing` is set; only its setValue is exempt.
    std::atomic<juce::Thread::ThreadID> syncingThread { nullptr };
};

namespace quav
{
// Position of a value on the parameter's curve: the track row's curve for a track
// parameter, the parameter's own range (and log flag) for a master one.
float normaliseParameterValue (const QuavHostParameter& parameter, float value) noexcept;
float denormaliseParameterValue (const QuavHostParameter& parameter, float position) noexcept;

enum class HostTextKind { decibels, pan, semitones, hertz, plain, octaves, milliseconds, percent };

struct HostParameterRow
{
    const char* id;
    const char* name;
    int row;
    HostTextKind kind;
};

struct MasterHostParameterRow
{
    const char* id;
    const char* name;
    int row;
    float minimum;
    float maximum;
    bool logarithmic;
    HostTextKind kind;
};

extern const HostParameterRow trackHostParameterRows[16];
extern const MasterHostParameterRow masterHostParameterRows[16];

HostTextKind hostTextKind (int track, int row) noexcept;
} // namespace quav

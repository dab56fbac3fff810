/*
 * Drives a VST3 plug-in through its component, processor and controller, with parameter values
 * going in by two routes: as queues in the process call, or by a controller call from another
 * thread. Both routes first record the value in one locked map, which the plug-in's own edit and
 * restart notifications also write, so a test can compare what the host believes with what the
 * plug-in reports. startProcessing has to run once before any blocks, because it builds the audio
 * buffers they point into, and stopProcessing before the object is destroyed.
 */
#pragma once

// The host side of the program change host test: the bundle's component and controller made
// and connected as a host does, the process call with a playing transport, the parameter
// changes it hands over, and the state saved and restored as a host does both.

#include "Vst3Bundle.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace quav::programhost
{
namespace sb = Steinberg;

struct Change
{
    sb::Vst::ParamID id;
    // Normalised, as VST3 carries parameters: the test sends program 3 of sixteen as 3 / 15 = 0.2.
    double value;
};
using Changes = std::vector<Change>;

// Objects the host owns and never lets the plug-in free: reference counts stay at one.
template <typename Interface> class HostObject : public Interface
{
public:
    // Hands out the object for its one interface or FUnknown, without counting a reference, since
    // the counts are constant.
    sb::tresult PLUGIN_API queryInterface (const sb::TUID wanted, void** obj) override
    {
        if (sb::FUnknownPrivate::iidEqual (wanted, Interface::iid) || sb::FUnknownPrivate::iidEqual (wanted, sb::FUnknown::iid))
        {
            *obj = this;
            return sb::kResultOk;
        }
        *obj = nullptr;
        return sb::kNoInterface;
    }
    // A constant count means a release by the plug-in destroys nothing; the object's lifetime is
    // that of the C++ variable holding it.
    sb::uint32 PLUGIN_API addRef() override { return 1; }
    sb::uint32 PLUGIN_API release() override { return 1; }
};

// What a host keeps of each parameter and stores with its session: the last value it sent,
// or that the plug-in told it of through performEdit (on the plug-in's own thread).
class HostValues
{
public:
    void set (sb::Vst::ParamID id, double value)
    {
        // The plug-in may report an edit on its own thread while the test reads or sets a value.
        const std::lock_guard<std::mutex> lock (mutex);
        values[id] = value;
    }
    double get (sb::Vst::ParamID id)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // An id that was never set is inserted here and reads 0.0, which is also the value of
        // program 0.
        return values[id];
    }

private:
    std::mutex mutex;
    std::map<sb::Vst::ParamID, double> values;
};

// Turns the plug-in's notifications into entries of the host's map; the begin and end of an edit
// gesture are accepted but leave no trace.
class ComponentHandler final : public HostObject<sb::Vst::IComponentHandler>
{
public:
    explicit ComponentHandler (HostValues& hostValues) : values (hostValues) {}
    sb::tresult PLUGIN_API beginEdit (sb::Vst::ParamID) override { return sb::kResultOk; }
    sb::tresult PLUGIN_API performEdit (sb::Vst::ParamID id, sb::Vst::ParamValue value) override
    {
        values.set (id, value);
        return sb::kResultOk;
    }
    sb::tresult PLUGIN_API endEdit (sb::Vst::ParamID) override { return sb::kResultOk; }
    // A host reads every value again when the plug-in says they changed.
    sb::tresult PLUGIN_API restartComponent (sb::int32 flags) override
    {
        // The flags are a bit mask, so other reasons for a restart may come along with this one.
        // The controller is null until PlugIn's constructor sets it.
        if ((flags & sb::Vst::kParamValuesChanged) != 0 && controller != nullptr)
            for (sb::int32 i = 0; i < controller->getParameterCount(); ++i)
            {
                sb::Vst::ParameterInfo info {};
                if (controller->getParameterInfo (i, info) == sb::kResultOk)
                    values.set (info.id, controller->getParamNormalized (info.id));
            }
        return sb::kResultOk;
    }

    // Borrowed: no reference is taken, so the owner must keep the controller alive while the
    // handler is in use.
    sb::Vst::IEditController* controller = nullptr;

private:
    HostValues& values;
};

// One point per parameter, at the block's start.
class ValueQueue final : public HostObject<sb::Vst::IParamValueQueue>
{
public:
    ValueQueue (sb::Vst::ParamID parameter, double v) : id (parameter), value (v) {}
    sb::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    sb::int32 PLUGIN_API getPointCount() override { return 1; }
    sb::tresult PLUGIN_API getPoint (sb::int32 index, sb::int32& offset, sb::Vst::ParamValue& v) override
    {
        // Index 0 is the sole point, matching the count of 1 above.
        if (index != 0)
            return sb::kResultFalse;
        offset = 0;
        v = value;
        return sb::kResultTrue;
    }
    // The plug-in can only read this queue; an attempt to add a point is refused.
    sb::tresult PLUGIN_API addPoint (sb::int32, sb::Vst::ParamValue, sb::int32&) override { return sb::kResultFalse; }

private:
    sb::Vst::ParamID id;
    double value;
};

class ParameterChanges final : public HostObject<sb::Vst::IParameterChanges>
{
public:
    // Makes one queue per change and merges nothing, so an id listed twice gives two queues.
    explicit ParameterChanges (const Changes& changes)
    {
        queues.reserve (changes.size());
        for (const auto& c : changes)
            queues.emplace_back (c.id, c.value);
    }
    sb::int32 PLUGIN_API getParameterCount() override { return static_cast<sb::int32> (queues.size()); }
    sb::Vst::IParamValueQueue* PLUGIN_API getParameterData (sb::int32 index) override
    {
        // The pointer leads into the vector, which doesn't change after construction, so it holds
        // until this object goes at the end of the block.
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t> (index)] : nullptr;
    }
    sb::Vst::IParamValueQueue* PLUGIN_API addParameterData (const sb::Vst::ParamID&, sb::int32&) override { return nullptr; }

private:
    std::vector<ValueQueue> queues;
};

struct PlugIn : vst3host::LoadedBundle
{
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;

    explicit PlugIn (const char* path) : LoadedBundle (path, "QUAV program host test")
    {
        // The query yields a reference this object owns; the destructor gives it back.
        processor = query<sb::Vst::IAudioProcessor> (component);
        if (processor == nullptr)
            vst3host::cannotLoad ("the component has no audio processor");
        // Set before the handler is installed, so that a restart notification arriving during the
        // installation can already read the values.
        handler.controller = controller;
        controller->setComponentHandler (&handler);
    }

    // Members are destroyed before the base class part, so a controller left with the handler
    // would hold a pointer to a dead object.
    ~PlugIn()
    {
        // The handler goes before the controller is let go of.
        controller->setComponentHandler (nullptr);
        processor->release();
    }

    template <typename Interface> Interface* query (sb::FUnknown* object)
    {
        return vst3host::queryFrom<Interface> (object);
    }

    // Stops at the first flagged parameter and leaves its details in info. On false, info may hold
    // some other parameter's details.
    bool findProgramParameter (sb::Vst::ParameterInfo& info)
    {
        for (sb::int32 i = 0; i < controller->getParameterCount(); ++i)
            if (controller->getParameterInfo (i, info) == sb::kResultOk && (info.flags & sb::Vst::ParameterInfo::kIsProgramChange) != 0)
                return true;
        return false;
    }

    sb::Vst::ParamID findParameter (const juce::String& title)
    {
        for (sb::int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            sb::Vst::ParameterInfo info {};
            // The title is an array of UTF-16 units, cast to JUCE's type for them; the match is
            // exact, including case.
            if (controller->getParameterInfo (i, info) == sb::kResultOk
                && juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
                return info.id;
        }
        // Nothing is returned after this call, so the function relies on it not coming back.
        vst3host::cannotLoad (("no parameter is titled " + title).toStdString());
    }

    void startProcessing()
    {
        for (const auto direction : { sb::Vst::kInput, sb::Vst::kOutput })
        {
            auto& buses = direction == sb::Vst::kInput ? inputs : outputs;
            for (sb::int32 b = 0; b < component->getBusCount (sb::Vst::kAudio, direction); ++b)
            {
                sb::Vst::BusInfo info {};
                component->getBusInfo (sb::Vst::kAudio, direction, b, info);
                // One zeroed buffer of kBlock samples per channel: a stereo bus becomes two
                // vectors of 512 floats. A second call would append the buses again.
                buses.push_back (std::vector<std::vector<float>> (static_cast<size_t> (info.channelCount),
                                                                  std::vector<float> (kBlock)));
            }
        }
        sb::Vst::ProcessSetup setup { sb::Vst::kRealtime, sb::Vst::kSample32, kBlock, kRate };
        // VST3 wants the setup made while the component is inactive, then activation, then
        // processing; stopProcessing undoes the last two in reverse.
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);
    }

    void stopProcessing()
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    // Blocks with the host's transport playing; the changes come with the first.
    void runBlocks (int count, const Changes& changes)
    {
        for (int b = 0; b < count; ++b)
        {
            std::vector<std::vector<float*>> pointers;
            std::vector<sb::Vst::AudioBusBuffers> in (inputs.size()), out (outputs.size());
            const auto point = [&pointers] (std::vector<std::vector<float>>& bus, sb::Vst::AudioBusBuffers& buffers)
            {
                pointers.emplace_back();
                for (auto& channel : bus)
                {
                    // The buffers are reused, so clearing them makes the input silent and keeps
                    // the last block's output from lingering.
                    std::fill (channel.begin(), channel.end(), 0.0f);
                    pointers.back().push_back (channel.data());
                }
                buffers.numChannels = static_cast<sb::int32> (bus.size());
                // Taken once all channels are in, since push_back may move the array. The pointer
                // lists outlive the process call below.
                buffers.channelBuffers32 = pointers.back().data();
            };
            pointers.reserve (inputs.size() + outputs.size());
            for (size_t i = 0; i < inputs.size(); ++i)
                point (inputs[i], in[i]);
            for (size_t i = 0; i < outputs.size(); ++i)
                point (outputs[i], out[i]);

            sb::Vst::ProcessContext context {};
            // These bits tell the plug-in which of the fields below it may read.
            context.state = sb::Vst::ProcessContext::kPlaying | sb::Vst::ProcessContext::kTempoValid
                            | sb::Vst::ProcessContext::kProjectTimeMusicValid | sb::Vst::ProcessContext::kTimeSigValid;
            context.sampleRate = kRate;
            context.tempo = 120.0;
            context.timeSigNumerator = 4;
            context.timeSigDenominator = 4;
            context.projectTimeSamples = samplesPlayed;
            // Position in quarter notes: 120 a minute is 2 a second, so 48000 samples played give
            // 2.0.
            context.projectTimeMusic = static_cast<double> (samplesPlayed) / kRate * 2.0;

            // Recorded before the process call, so an edit the plug-in reports in answer
            // overwrites the sent value, not the reverse.
            if (b == 0)
                for (const auto& c : changes)
                    hostValues.set (c.id, c.value);
            // Later blocks get an empty list rather than a null pointer.
            ParameterChanges parameterChanges (b == 0 ? changes : Changes {});
            // Fields not set below stay null: no events go in, and no list is offered for output
            // parameter changes.
            sb::Vst::ProcessData data {};
            data.processMode = sb::Vst::kRealtime;
            data.symbolicSampleSize = sb::Vst::kSample32;
            data.numSamples = kBlock;
            data.numInputs = static_cast<sb::int32> (in.size());
            data.numOutputs = static_cast<sb::int32> (out.size());
            data.inputs = in.empty() ? nullptr : in.data();
            data.outputs = out.empty() ? nullptr : out.data();
            data.inputParameterChanges = &parameterChanges;
            data.processContext = &context;
            processor->process (data);
            // Carries on across calls, so the transport runs forward without a jump between one
            // runBlocks and the next.
            samplesPlayed += kBlock;
        }
    }

    juce::MemoryBlock state()
    {
        sb::MemoryStream stream;
        component->getState (&stream);
        // The bytes are copied into the returned block, as the stream ends with this function.
        return { stream.getData(), static_cast<size_t> (stream.getSize()) };
    }

    // Through the controller, from a thread of the host's own, as Ardour does from its
    // process cycle.
    void setFromHostThread (sb::Vst::ParamID id, double value)
    {
        hostValues.set (id, value);
        // Joined at once, so the captured references stay valid and the controller call has
        // finished before the test's next step.
        std::thread ([&] { controller->setParamNormalized (id, value); }).join();
    }

    // As a host restores a session: the component's state, then the controller's.
    void restore (const juce::MemoryBlock& chunk)
    {
        // Two streams because each reader moves its own position.
        sb::MemoryStream forComponent, forController;
        sb::int32 written = 0;
        forComponent.write (const_cast<void*> (chunk.getData()), static_cast<sb::int32> (chunk.getSize()), &written);
        forController.write (const_cast<void*> (chunk.getData()), static_cast<sb::int32> (chunk.getSize()), &written);
        // Writing leaves the position at the end; without the rewind the plug-in would find
        // nothing to read.
        forComponent.seek (0, sb::IBStream::kIBSeekSet, nullptr);
        forController.seek (0, sb::IBStream::kIBSeekSet, nullptr);
        component->setState (&forComponent);
        // The controller receives the component's chunk too. hostValues isn't written here, so it
        // follows a restore only through what the plug-in reports to the handler.
        controller->setComponentState (&forController);
    }

    HostValues hostValues;
    // Declared after hostValues, which it refers to, so it is built later and destroyed earlier.
    ComponentHandler handler { hostValues };
    sb::Vst::IAudioProcessor* processor = nullptr;
    // Nested as bus, channel, sample.
    std::vector<std::vector<std::vector<float>>> inputs, outputs;
    sb::int64 samplesPlayed = 0;
};
} // namespace quav::programhost

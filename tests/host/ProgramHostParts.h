#pragma once

// The host side of the program change host test: the bundle's component and controller made
// and connected as a host does, the process call with a playing transport, the parameter
// changes it hands over, and the state saved and restored as a host does both.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>

#include <juce_core/juce_core.h>

#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

namespace quav::programhost
{
namespace sb = Steinberg;

struct Change
{
    sb::Vst::ParamID id;
    double value;
};
using Changes = std::vector<Change>;

// Objects the host owns and never lets the plug-in free: reference counts stay at one.
template <typename Interface> class HostObject : public Interface
{
public:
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
    sb::uint32 PLUGIN_API addRef() override { return 1; }
    sb::uint32 PLUGIN_API release() override { return 1; }
};

class HostApplication final : public HostObject<sb::Vst::IHostApplication>
{
public:
    sb::tresult PLUGIN_API getName (sb::Vst::String128 name) override
    {
        const char* text = "QUAV program host test";
        size_t i = 0;
        for (; text[i] != 0 && i < 127; ++i)
            name[i] = static_cast<sb::char16> (text[i]);
        name[i] = 0;
        return sb::kResultOk;
    }
    sb::tresult PLUGIN_API createInstance (sb::TUID, sb::TUID, void** obj) override
    {
        *obj = nullptr;
        return sb::kResultFalse;
    }
};

class ComponentHandler final : public HostObject<sb::Vst::IComponentHandler>
{
public:
    sb::tresult PLUGIN_API beginEdit (sb::Vst::ParamID) override { return sb::kResultOk; }
    sb::tresult PLUGIN_API performEdit (sb::Vst::ParamID, sb::Vst::ParamValue) override { return sb::kResultOk; }
    sb::tresult PLUGIN_API endEdit (sb::Vst::ParamID) override { return sb::kResultOk; }
    sb::tresult PLUGIN_API restartComponent (sb::int32) override { return sb::kResultOk; }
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
        if (index != 0)
            return sb::kResultFalse;
        offset = 0;
        v = value;
        return sb::kResultTrue;
    }
    sb::tresult PLUGIN_API addPoint (sb::int32, sb::Vst::ParamValue, sb::int32&) override { return sb::kResultFalse; }

private:
    sb::Vst::ParamID id;
    double value;
};

class ParameterChanges final : public HostObject<sb::Vst::IParameterChanges>
{
public:
    explicit ParameterChanges (const Changes& changes)
    {
        queues.reserve (changes.size());
        for (const auto& c : changes)
            queues.emplace_back (c.id, c.value);
    }
    sb::int32 PLUGIN_API getParameterCount() override { return static_cast<sb::int32> (queues.size()); }
    sb::Vst::IParamValueQueue* PLUGIN_API getParameterData (sb::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t> (index)] : nullptr;
    }
    sb::Vst::IParamValueQueue* PLUGIN_API addParameterData (const sb::Vst::ParamID&, sb::int32&) override { return nullptr; }

private:
    std::vector<ValueQueue> queues;
};

[[noreturn]] inline void giveUp (const std::string& why)
{
    std::cout << "  FAIL  " << why << std::endl;
    std::exit (1);
}

struct PlugIn
{
    static constexpr double kRate = 48000.0;
    static constexpr int kBlock = 512;

    explicit PlugIn (const char* path)
    {
        library = dlopen (path, RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr)
            giveUp (std::string ("cannot load the bundle: ") + dlerror());
        using ModuleEntryFunction = bool (*) (void*);
        using FactoryFunction = sb::IPluginFactory* (*)();
        auto moduleEntry = reinterpret_cast<ModuleEntryFunction> (dlsym (library, "ModuleEntry"));
        moduleExit = reinterpret_cast<ModuleExitFunction> (dlsym (library, "ModuleExit"));
        auto getFactory = reinterpret_cast<FactoryFunction> (dlsym (library, "GetPluginFactory"));
        if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr || ! moduleEntry (library))
            giveUp ("the bundle has no VST3 module entry");

        factory = getFactory();
        sb::TUID componentId {};
        bool found = false;
        for (sb::int32 i = 0; factory != nullptr && i < factory->countClasses() && ! found; ++i)
        {
            sb::PClassInfo info;
            if (factory->getClassInfo (i, &info) == sb::kResultOk && std::strcmp (info.category, "Audio Module Class") == 0)
            {
                std::memcpy (componentId, info.cid, sizeof (sb::TUID));
                found = true;
            }
        }
        if (! found)
            giveUp ("the bundle's factory lists no audio module");
        factory->createInstance (componentId, sb::Vst::IComponent::iid, reinterpret_cast<void**> (&component));
        if (component == nullptr || component->initialize (&hostApplication) != sb::kResultOk)
            giveUp ("the component cannot be made");
        sb::TUID controllerId {};
        if (component->getControllerClassId (controllerId) == sb::kResultOk)
            factory->createInstance (controllerId, sb::Vst::IEditController::iid, reinterpret_cast<void**> (&controller));
        if (controller == nullptr || controller->initialize (&hostApplication) != sb::kResultOk)
            giveUp ("the edit controller cannot be made");
        processor = query<sb::Vst::IAudioProcessor> (component);
        componentPoint = query<sb::Vst::IConnectionPoint> (component);
        controllerPoint = query<sb::Vst::IConnectionPoint> (controller);
        if (processor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
            giveUp ("the component has no audio processor, or no connection points");
        controllerPoint->connect (componentPoint);
        componentPoint->connect (controllerPoint);
        controller->setComponentHandler (&handler);
    }

    ~PlugIn()
    {
        componentPoint->disconnect (controllerPoint);
        controllerPoint->disconnect (componentPoint);
        componentPoint->release();
        controllerPoint->release();
        processor->release();
        controller->terminate();
        controller->release();
        component->terminate();
        component->release();
        factory->release();
        moduleExit();
    }

    template <typename Interface> Interface* query (sb::FUnknown* object)
    {
        void* found = nullptr;
        if (object == nullptr || object->queryInterface (Interface::iid, &found) != sb::kResultOk)
            return nullptr;
        return static_cast<Interface*> (found);
    }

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
            if (controller->getParameterInfo (i, info) == sb::kResultOk
                && juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
                return info.id;
        }
        giveUp (("no parameter is titled " + title).toStdString());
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
                buses.push_back (std::vector<std::vector<float>> (static_cast<size_t> (info.channelCount),
                                                                  std::vector<float> (kBlock)));
            }
        }
        sb::Vst::ProcessSetup setup { sb::Vst::kRealtime, sb::Vst::kSample32, kBlock, kRate };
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
                    std::fill (channel.begin(), channel.end(), 0.0f);
                    pointers.back().push_back (channel.data());
                }
                buffers.numChannels = static_cast<sb::int32> (bus.size());
                buffers.channelBuffers32 = pointers.back().data();
            };
            pointers.reserve (inputs.size() + outputs.size());
            for (size_t i = 0; i < inputs.size(); ++i)
                point (inputs[i], in[i]);
            for (size_t i = 0; i < outputs.size(); ++i)
                point (outputs[i], out[i]);

            sb::Vst::ProcessContext context {};
            context.state = sb::Vst::ProcessContext::kPlaying | sb::Vst::ProcessContext::kTempoValid
                            | sb::Vst::ProcessContext::kProjectTimeMusicValid | sb::Vst::ProcessContext::kTimeSigValid;
            context.sampleRate = kRate;
            context.tempo = 120.0;
            context.timeSigNumerator = 4;
            context.timeSigDenominator = 4;
            context.projectTimeSamples = samplesPlayed;
            context.projectTimeMusic = static_cast<double> (samplesPlayed) / kRate * 2.0;

            ParameterChanges parameterChanges (b == 0 ? changes : Changes {});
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
            samplesPlayed += kBlock;
        }
    }

    juce::MemoryBlock state()
    {
        sb::MemoryStream stream;
        component->getState (&stream);
        return { stream.getData(), static_cast<size_t> (stream.getSize()) };
    }

    // As a host restores a session: the component's state, then the controller's.
    void restore (const juce::MemoryBlock& chunk)
    {
        sb::MemoryStream forComponent, forController;
        sb::int32 written = 0;
        forComponent.write (const_cast<void*> (chunk.getData()), static_cast<sb::int32> (chunk.getSize()), &written);
        forController.write (const_cast<void*> (chunk.getData()), static_cast<sb::int32> (chunk.getSize()), &written);
        forComponent.seek (0, sb::IBStream::kIBSeekSet, nullptr);
        forController.seek (0, sb::IBStream::kIBSeekSet, nullptr);
        component->setState (&forComponent);
        controller->setComponentState (&forController);
    }

    using ModuleExitFunction = bool (*)();
    void* library = nullptr;
    ModuleExitFunction moduleExit = nullptr;
    HostApplication hostApplication;
    ComponentHandler handler;
    sb::IPluginFactory* factory = nullptr;
    sb::Vst::IComponent* component = nullptr;
    sb::Vst::IEditController* controller = nullptr;
    sb::Vst::IAudioProcessor* processor = nullptr;
    sb::Vst::IConnectionPoint* componentPoint = nullptr;
    sb::Vst::IConnectionPoint* controllerPoint = nullptr;
    std::vector<std::vector<std::vector<float>>> inputs, outputs;
    sb::int64 samplesPlayed = 0;
};
} // namespace quav::programhost

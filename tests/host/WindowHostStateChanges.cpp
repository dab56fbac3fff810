// The host learns that QUAV's state changed, so that it marks its session modified and asks
// before it quits, and hears of it on its own thread. A VST3 host learns it through
// IComponentHandler2::setDirty; without it a musician's edits in QUAV's window were lost when
// the host quit without a question. This host records setDirty and every other call QUAV makes
// to it, with the thread each comes on, while:
//  - it restores a state (a session opened) before and after opening QUAV's view, sends a
//    program change and plays a minute of its transport without a touch in the view: no
//    setDirty, the host's session is as it was saved;
//  - a step key and scene pads are clicked in the view (real X events into QUAV's window):
//    each marks the state changed, within a few of QUAV's ticks;
//  - once more after the host saved: a program change to a stored scene, a restore and
//    playback: no setDirty.
// A silence proves something only when QUAV's ticks ran after what should not be told: each
// quiet phase ends with a MIDI controller that moves track 1's volume (through the process
// call, as a host sends one), and waits for QUAV's timer to tell the host the new value. A
// state change owed by then would have been told by the same tick or an earlier one.
// Every call to the host must come on the host's thread (here its main thread, which runs the
// view's run loop).
#include "WindowHostPlugIn.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <public.sdk/source/common/memorystream.h>

#include <X11/extensions/XTest.h>

#include <cmath>
#include <map>
#include <memory>
#include <mutex>

namespace Steinberg
{
DEF_CLASS_IID (Vst::IComponentHandler)
DEF_CLASS_IID (Vst::IComponentHandler2)
DEF_CLASS_IID (Vst::IAudioProcessor)
DEF_CLASS_IID (Vst::IParameterChanges)
DEF_CLASS_IID (Vst::IParamValueQueue)
DEF_CLASS_IID (Vst::IMidiMapping)
} // namespace Steinberg

namespace quav::windowhost
{
namespace
{
constexpr double kRate = 48000.0;
constexpr int kBlock = 512;
// A minute of the host's transport, played twelve times as fast as a host plays it, so that
// QUAV's timer ticks some 150 times meanwhile.
constexpr int kMinuteOfBlocks = static_cast<int> (60.0 * kRate / kBlock);
constexpr auto kBlockPace = std::chrono::microseconds (static_cast<int> (1.0e6 * kBlock / kRate / 12.0));
constexpr auto kDeadline = std::chrono::seconds (60);
constexpr double kPanelWidth = 1400.0;
// Step key 1 and scene pads A and B on the 1400 x 900 panel.
constexpr int kStepKeyX = 28 + 80 / 2, kStepKeyY = 345 + 36 / 2;
constexpr int kPadY = 818 + 30 / 2;
int padCentreX (int pad)
{
    const double pitch = (kPanelWidth - 177.0) / 16.0;
    return 18 + static_cast<int> (std::lround (pad * (pitch + 3.0))) + static_cast<int> (std::lround (pitch / 2));
}

struct Change
{
    sb::Vst::ParamID id;
    double value;
};
using Changes = std::vector<Change>;

// The host's component handler: what QUAV tells the host, and on which thread.
class Handler final : public sb::Vst::IComponentHandler, public sb::Vst::IComponentHandler2
{
public:
    sb::tresult PLUGIN_API queryInterface (const sb::TUID wanted, void** obj) override
    {
        if (sb::FUnknownPrivate::iidEqual (wanted, sb::Vst::IComponentHandler::iid) ||
            sb::FUnknownPrivate::iidEqual (wanted, sb::FUnknown::iid))
            *obj = static_cast<sb::Vst::IComponentHandler*> (this);
        else if (sb::FUnknownPrivate::iidEqual (wanted, sb::Vst::IComponentHandler2::iid))
            *obj = static_cast<sb::Vst::IComponentHandler2*> (this);
        else
        {
            *obj = nullptr;
            return sb::kNoInterface;
        }
        return sb::kResultOk;
    }
    sb::uint32 PLUGIN_API addRef() override { return 1; }
    sb::uint32 PLUGIN_API release() override { return 1; }

    sb::tresult PLUGIN_API beginEdit (sb::Vst::ParamID) override { return called ("beginEdit"); }
    sb::tresult PLUGIN_API performEdit (sb::Vst::ParamID id, sb::Vst::ParamValue value) override
    {
        {
            const std::lock_guard<std::mutex> lock (mutex);
            values[id] = value;
        }
        return called ("performEdit");
    }
    sb::tresult PLUGIN_API endEdit (sb::Vst::ParamID) override { return called ("endEdit"); }
    sb::tresult PLUGIN_API restartComponent (sb::int32) override { return called ("restartComponent"); }

    sb::tresult PLUGIN_API setDirty (sb::TBool state) override
    {
        if (state != 0)
        {
            ++dirty;
            lastDirtyAt.store (Clock::now().time_since_epoch().count());
        }
        return called ("setDirty");
    }
    sb::tresult PLUGIN_API requestOpenEditor (sb::FIDString) override { return called ("requestOpenEditor"); }
    sb::tresult PLUGIN_API startGroupEdit() override { return called ("startGroupEdit"); }
    sb::tresult PLUGIN_API finishGroupEdit() override { return called ("finishGroupEdit"); }

    // The value QUAV last told through performEdit, or -1.
    double toldValue (sb::Vst::ParamID id)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = values.find (id);
        return found == values.end() ? -1.0 : found->second;
    }

    std::string callsOffTheHostThread()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return offThread;
    }

    std::atomic<int> dirty { 0 };
    std::atomic<Clock::rep> lastDirtyAt { 0 };

private:
    sb::tresult called (const char* what)
    {
        if (std::this_thread::get_id() != hostThread)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            if (offThread.find (what) == std::string::npos)
                offThread += std::string (offThread.empty() ? "" : ", ") + what;
        }
        return sb::kResultOk;
    }

    const std::thread::id hostThread = std::this_thread::get_id();
    std::mutex mutex;
    std::map<sb::Vst::ParamID, double> values;
    std::string offThread;
};

class ValueQueue final : public sb::Vst::IParamValueQueue
{
public:
    explicit ValueQueue (const Change& c)
        : change (c)
    {
    }
    sb::tresult PLUGIN_API queryInterface (const sb::TUID, void** obj) override
    {
        *obj = nullptr;
        return sb::kNoInterface;
    }
    sb::uint32 PLUGIN_API addRef() override { return 1; }
    sb::uint32 PLUGIN_API release() override { return 1; }
    sb::Vst::ParamID PLUGIN_API getParameterId() override { return change.id; }
    sb::int32 PLUGIN_API getPointCount() override { return 1; }
    sb::tresult PLUGIN_API getPoint (sb::int32 index, sb::int32& offset, sb::Vst::ParamValue& value) override
    {
        if (index != 0)
            return sb::kResultFalse;
        offset = 0;
        value = change.value;
        return sb::kResultTrue;
    }
    sb::tresult PLUGIN_API addPoint (sb::int32, sb::Vst::ParamValue, sb::int32&) override { return sb::kResultFalse; }

private:
    Change change;
};

class ParameterChanges final : public sb::Vst::IParameterChanges
{
public:
    explicit ParameterChanges (const Changes& changes)
        : queues (changes.begin(), changes.end())
    {
    }
    sb::tresult PLUGIN_API queryInterface (const sb::TUID, void** obj) override
    {
        *obj = nullptr;
        return sb::kNoInterface;
    }
    sb::uint32 PLUGIN_API addRef() override { return 1; }
    sb::uint32 PLUGIN_API release() override { return 1; }
    sb::int32 PLUGIN_API getParameterCount() override { return static_cast<sb::int32> (queues.size()); }
    sb::Vst::IParamValueQueue* PLUGIN_API getParameterData (sb::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? &queues[static_cast<size_t> (index)] : nullptr;
    }
    sb::Vst::IParamValueQueue* PLUGIN_API addParameterData (const sb::Vst::ParamID&, sb::int32&) override
    {
        return nullptr;
    }

private:
    std::vector<ValueQueue> queues;
};

// What the plug-in hands the host in a process call's output parameter changes: the last
// value of each parameter. Written on the host's audio thread, read on its own.
class OutputChanges final : public sb::Vst::IParameterChanges
{
    class Queue final : public sb::Vst::IParamValueQueue
    {
    public:
        Queue (OutputChanges& ownerIn, sb::Vst::ParamID idIn) : owner (ownerIn), id (idIn) {}
        sb::tresult PLUGIN_API queryInterface (const sb::TUID, void** obj) override
        {
            *obj = nullptr;
            return sb::kNoInterface;
        }
        sb::uint32 PLUGIN_API addRef() override { return 1; }
        sb::uint32 PLUGIN_API release() override { return 1; }
        sb::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
        sb::int32 PLUGIN_API getPointCount() override { return 0; }
        sb::tresult PLUGIN_API getPoint (sb::int32, sb::int32&, sb::Vst::ParamValue&) override { return sb::kResultFalse; }
        sb::tresult PLUGIN_API addPoint (sb::int32, sb::Vst::ParamValue value, sb::int32& index) override
        {
            index = 0;
            const std::lock_guard<std::mutex> lock (owner.mutex);
            owner.values[id] = value;
            return sb::kResultOk;
        }

    private:
        OutputChanges& owner;
        sb::Vst::ParamID id;
    };

public:
    sb::tresult PLUGIN_API queryInterface (const sb::TUID, void** obj) override
    {
        *obj = nullptr;
        return sb::kNoInterface;
    }
    sb::uint32 PLUGIN_API addRef() override { return 1; }
    sb::uint32 PLUGIN_API release() override { return 1; }
    sb::int32 PLUGIN_API getParameterCount() override { return static_cast<sb::int32> (queues.size()); }
    sb::Vst::IParamValueQueue* PLUGIN_API getParameterData (sb::int32 index) override
    {
        return index >= 0 && index < getParameterCount() ? queues[static_cast<size_t> (index)].get() : nullptr;
    }
    sb::Vst::IParamValueQueue* PLUGIN_API addParameterData (const sb::Vst::ParamID& id, sb::int32& index) override
    {
        index = getParameterCount();
        queues.push_back (std::make_unique<Queue> (*this, id));
        return queues.back().get();
    }

    // The audio thread, before each block.
    void clear() { queues.clear(); }

    // The value last handed over, or -1.
    double value (sb::Vst::ParamID id)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        const auto found = values.find (id);
        return found == values.end() ? -1.0 : found->second;
    }

private:
    std::vector<std::unique_ptr<Queue>> queues;
    std::mutex mutex;
    std::map<sb::Vst::ParamID, double> values;
};

// The host's audio side: blocks with its transport playing, on a thread of their own while
// the host's thread runs the view's loop.
class Transport
{
public:
    Transport (sb::Vst::IComponent* componentIn, sb::Vst::IAudioProcessor* processorIn)
        : component (componentIn)
        , processor (processorIn)
    {
        for (const auto direction : { sb::Vst::kInput, sb::Vst::kOutput })
            for (sb::int32 b = 0; b < component->getBusCount (sb::Vst::kAudio, direction); ++b)
            {
                sb::Vst::BusInfo info {};
                component->getBusInfo (sb::Vst::kAudio, direction, b, info);
                (direction == sb::Vst::kInput ? inputs : outputs)
                    .emplace_back (static_cast<size_t> (info.channelCount), std::vector<float> (kBlock));
            }
        sb::Vst::ProcessSetup setup { sb::Vst::kRealtime, sb::Vst::kSample32, kBlock, kRate };
        processor->setupProcessing (setup);
        component->setActive (true);
        processor->setProcessing (true);
    }

    ~Transport()
    {
        processor->setProcessing (false);
        component->setActive (false);
    }

    // `count` blocks, each at most as soon as `pace` after the one before; the changes come
    // with the first.
    void play (int count, const Changes& changes, Clock::duration pace)
    {
        auto due = Clock::now();
        for (int b = 0; b < count; ++b)
        {
            std::this_thread::sleep_until (due);
            due += pace;
            std::vector<std::vector<float*>> pointers;
            pointers.reserve (inputs.size() + outputs.size());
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
            for (size_t i = 0; i < inputs.size(); ++i)
                point (inputs[i], in[i]);
            for (size_t i = 0; i < outputs.size(); ++i)
                point (outputs[i], out[i]);

            sb::Vst::ProcessContext context {};
            context.state = sb::Vst::ProcessContext::kPlaying | sb::Vst::ProcessContext::kTempoValid |
                            sb::Vst::ProcessContext::kProjectTimeMusicValid | sb::Vst::ProcessContext::kTimeSigValid;
            context.sampleRate = kRate;
            context.tempo = 120.0;
            context.timeSigNumerator = 4;
            context.timeSigDenominator = 4;
            context.projectTimeSamples = played;
            context.projectTimeMusic = static_cast<double> (played) / kRate * 2.0;

            ParameterChanges parameterChanges (b == 0 ? changes : Changes {});
            outputChanges.clear();
            sb::Vst::ProcessData data {};
            data.processMode = sb::Vst::kRealtime;
            data.symbolicSampleSize = sb::Vst::kSample32;
            data.numSamples = kBlock;
            data.numInputs = static_cast<sb::int32> (in.size());
            data.numOutputs = static_cast<sb::int32> (out.size());
            data.inputs = in.empty() ? nullptr : in.data();
            data.outputs = out.empty() ? nullptr : out.data();
            data.inputParameterChanges = &parameterChanges;
            data.outputParameterChanges = &outputChanges;
            data.processContext = &context;
            processor->process (data);
            played += kBlock;
        }
    }

    OutputChanges outputChanges;

private:
    sb::Vst::IComponent* component;
    sb::Vst::IAudioProcessor* processor;
    std::vector<std::vector<std::vector<float>>> inputs, outputs;
    sb::int64 played = 0;
};

std::string titleOf (const sb::Vst::ParameterInfo& info)
{
    std::string title;
    for (int i = 0; i < 128 && info.title[i] != 0; ++i)
        title += static_cast<char> (info.title[i]);
    return title;
}

class StateHost
{
public:
    StateHost (const char* bundle, Display* displayIn)
        : display (displayIn)
        , plugIn (bundle)
    {
        plugIn.controller->setComponentHandler (&handler);
        processor = queryFrom<sb::Vst::IAudioProcessor> (plugIn.component);
        if (processor == nullptr)
            giveUp ("the component has no audio processor");
        for (sb::int32 i = 0; i < plugIn.controller->getParameterCount(); ++i)
        {
            sb::Vst::ParameterInfo info {};
            if (plugIn.controller->getParameterInfo (i, info) != sb::kResultOk)
                continue;
            if ((info.flags & sb::Vst::ParameterInfo::kIsProgramChange) != 0)
                program = info.id;
            if (titleOf (info) == "T1 Volume")
                volume = info.id;
        }
        auto* mapping = queryFrom<sb::Vst::IMidiMapping> (plugIn.controller);
        if (mapping == nullptr || mapping->getMidiControllerAssignment (0, 0, 5, volumeController) != sb::kResultTrue)
            giveUp ("the controller maps no MIDI controller 5 on channel 1");
        mapping->release();
        if (program == sb::Vst::kNoParamId || volume == sb::Vst::kNoParamId)
            giveUp ("the controller has no program parameter or no T1 Volume");
        transport = std::make_unique<Transport> (plugIn.component, processor);
    }

    ~StateHost()
    {
        transport.reset();
        plugIn.controller->setComponentHandler (nullptr);
        processor->release();
    }

    // The view's loop on the host's thread until the condition holds or the deadline passes.
    template <typename Condition> bool runLoopUntil (Condition&& condition)
    {
        const auto giveUpAt = Clock::now() + kDeadline;
        while (! condition() && Clock::now() < giveUpAt)
        {
            if (view != nullptr)
                view->frame.pump (std::chrono::milliseconds (10), [] {});
            else
                std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return condition();
    }

    // Blocks on the host's audio thread while its own thread runs the view's loop.
    void play (int blocks, const Changes& changes = {}, Clock::duration pace = {})
    {
        std::atomic<bool> done { false };
        std::thread audio (
            [&]
            {
                transport->play (blocks, changes, pace);
                done = true;
            });
        runLoopUntil ([&] { return done.load(); });
        audio.join();
    }

    void openView()
    {
        view = std::make_unique<HostedView> (plugIn, display);
        check (runLoopUntil ([this] { return onlyChildOf (display, view->hostWindow) != 0; }),
               "QUAV's window shows in the host's window");
    }

    void closeView()
    {
        view->close();
        view.reset();
    }

    std::vector<char> saved()
    {
        sb::MemoryStream stream;
        plugIn.component->getState (&stream);
        return { stream.getData(), stream.getData() + stream.getSize() };
    }

    // As a host opens a session: the component's state, then the controller's.
    void restore (const std::vector<char>& state)
    {
        for (const bool toController : { false, true })
        {
            sb::MemoryStream stream;
            sb::int32 written = 0;
            stream.write (const_cast<char*> (state.data()), static_cast<sb::int32> (state.size()), &written);
            stream.seek (0, sb::IBStream::kIBSeekSet, nullptr);
            if (toController)
                plugIn.controller->setComponentState (&stream);
            else
                plugIn.component->setState (&stream);
        }
    }

    // A program change as a host sends one: the program parameter through the controller
    // and in the next process call.
    void sendProgram (int scene)
    {
        const double value = scene / 15.0;
        plugIn.controller->setParamNormalized (program, value);
        play (4, { { program, value } });
    }

    // Waits for QUAV's ticks to run after everything before: a MIDI controller moves track 1's
    // volume, and QUAV's timer tells the host the new value.
    bool ticksRan (int controllerValue)
    {
        play (2, { { volumeController, controllerValue / 127.0 } });
        const double expected = controllerValue == 0 ? 0.0 : -1.0;
        return runLoopUntil (
            [&]
            {
                const double told = handler.toldValue (volume);
                return expected >= 0.0 ? told >= 0.0 && told < 0.01 : told > 0.5;
            });
    }

    // A click at a point of the 1400 x 900 panel; the milliseconds until the host was told
    // the state changed, or -1 when it was not before the deadline.
    long clickAndWaitForDirty (int x, int y)
    {
        const int before = handler.dirty.load();
        const double scale = view->width / kPanelWidth;
        XTestFakeMotionEvent (display, -1, static_cast<int> (std::lround (x * scale)),
                              static_cast<int> (std::lround (y * scale)), CurrentTime);
        XTestFakeButtonEvent (display, 1, True, CurrentTime);
        XTestFakeButtonEvent (display, 1, False, CurrentTime);
        XFlush (display);
        const auto clicked = Clock::now();
        if (! runLoopUntil ([&] { return handler.dirty.load() > before; }))
            return -1;
        const auto told = Clock::time_point (Clock::duration (handler.lastDirtyAt.load()));
        return static_cast<long> (std::chrono::duration_cast<std::chrono::milliseconds> (told - clicked).count());
    }

    Display* const display;
    PlugIn plugIn;
    Handler handler;
    sb::Vst::IAudioProcessor* processor = nullptr;
    sb::Vst::ParamID program = sb::Vst::kNoParamId, volume = sb::Vst::kNoParamId, volumeController = 0;
    std::unique_ptr<Transport> transport;
    std::unique_ptr<HostedView> view;
};
} // namespace

void tellTheHostOfStateChanges (const char* bundle, Display* display)
{
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (! XTestQueryExtension (display, &eventBase, &errorBase, &major, &minor))
        giveUp ("the X server has no XTEST");
    XSetErrorHandler (endTheHost);
    StateHost host (bundle, display);

    std::printf ("a session opened and left alone\n");
    const auto session = host.saved();
    host.restore (session);
    host.play (8);
    // Before any view opens QUAV's timer runs on a thread of the framework's: a value it moved
    // itself goes to the host with a process call.
    host.play (1, { { host.volumeController, 64 / 127.0 } });
    const bool handedOver = host.runLoopUntil (
        [&]
        {
            host.play (1);
            return std::abs (host.transport->outputChanges.value (host.volume) - 64 / 127.0) < 0.01;
        });
    check (handedOver, "with no view open, a value QUAV moved itself reaches the host in a process call");
    host.openView();
    host.restore (session);
    host.sendProgram (1);
    const auto idleStart = Clock::now();
    host.play (kMinuteOfBlocks, {}, kBlockPace);
    std::printf ("  a minute of the transport (%d blocks) played in %.1f s\n", kMinuteOfBlocks,
                 std::chrono::duration<double> (Clock::now() - idleStart).count());
    check (host.ticksRan (0), "QUAV's timer told the host a value a MIDI controller moved, after all of it");
    check (host.handler.dirty.load() == 0,
           "a restored session, a program change and a minute of playback leave the session as saved (setDirty " +
               std::to_string (host.handler.dirty.load()) + " times)");

    std::printf ("edits in QUAV's window\n");
    // The undo history counts changes from its first baseline on, which it takes 800 ms after
    // the window opens: the playback above outlasts that.
    const struct
    {
        const char* what;
        int x, y;
    } edits[] = {
        { "a step key clicked", kStepKeyX, kStepKeyY },
        { "scene pad A clicked (stored and lit)", padCentreX (0), kPadY },
        { "scene pad B clicked (lit, A kept)", padCentreX (1), kPadY },
    };
    for (const auto& edit : edits)
    {
        const long ms = host.clickAndWaitForDirty (edit.x, edit.y);
        check (ms >= 0, std::string (edit.what) + ": the host is told the state changed (" +
                            (ms >= 0 ? std::to_string (ms) + " ms after the click)" : "never)"));
    }

    std::printf ("after the host saved\n");
    const auto savedWithEdits = host.saved();
    const int dirtyWhenSaved = host.handler.dirty.load();
    host.sendProgram (0);
    host.restore (savedWithEdits);
    host.play (kMinuteOfBlocks / 4, {}, kBlockPace);
    check (host.ticksRan (127), "QUAV's timer told the host a value a MIDI controller moved, after all of it");
    check (host.handler.dirty.load() == dirtyWhenSaved,
           "a program change to a stored scene, a restore and playback tell the host nothing (setDirty " +
               std::to_string (host.handler.dirty.load() - dirtyWhenSaved) + " times)");

    host.closeView();
    const auto offThread = host.handler.callsOffTheHostThread();
    check (offThread.empty(), "every call QUAV made to the host came on the host's thread" +
                                  (offThread.empty() ? std::string() : " (not: " + offThread + ")"));
}
} // namespace quav::windowhost

// A VST3 host that sends QUAV program changes the ways hosts do: VST3 has no program change
// event, so a host turns a MIDI program change (or its automation) into a value of the
// parameter the plug-in flags kIsProgramChange and sends it through the controller
// (setParamNormalized, on whatever thread it likes), through the process call's parameter
// changes, or both. Guards against a plug-in with no such parameter (every program change
// a musician's host sends is lost without a word), against a program sent one way only
// changing nothing, against one recalling an unused or the lit scene, against a host's
// restore being recalled over, and against the MIDI mapping query reading past the
// wrapper's table (run it under AddressSanitizer too).
//
// The bundle is loaded and driven through the VST3 interfaces alone. The instrument's own
// code is linked only to make the fixture state (scenes A to D stored, A lit) and to read
// the states the bundle saves, so what the checks see is what the bundle does.
//
// Usage: quav_host_program_test PATH_TO_QUAV.so

#include "tests/SceneLetters.h"
#include "shells/PluginChunkTail.h"

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstmidicontrollers.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
#include <pluginterfaces/vst/ivstprocesscontext.h>
#include <pluginterfaces/vst/ivstunits.h>
#include <public.sdk/source/common/memorystream.h>

#include "HostChecks.h"
#include "ProgramHostParts.h"
#include "tests/support/RunUntil.h"

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace Steinberg
{
DEF_CLASS_IID (Vst::IComponent)
DEF_CLASS_IID (Vst::IAudioProcessor)
DEF_CLASS_IID (Vst::IEditController)
DEF_CLASS_IID (Vst::IComponentHandler)
DEF_CLASS_IID (Vst::IConnectionPoint)
DEF_CLASS_IID (Vst::IHostApplication)
DEF_CLASS_IID (Vst::IUnitInfo)
DEF_CLASS_IID (Vst::IMidiMapping)
DEF_CLASS_IID (Vst::IParameterChanges)
DEF_CLASS_IID (Vst::IParamValueQueue)
} // namespace Steinberg

using hostcheck::check;
using hostcheck::section;
using namespace quav::programhost;

namespace
{
constexpr int kScenes = quav::kNumScenes;
constexpr int kUnusedScene = 9;
constexpr float kEditedVolume = 0.2f;

double programValue (int program)
{
    return static_cast<double> (program) / (kScenes - 1);
}

// What a state the bundle saved holds, read by the instrument's own reader.
struct Seen
{
    int lit = -1;
    juce::String live;
    juce::String storedA;
    float liveVolume = 0.0f;
    float storedVolumeA = 0.0f;
    float spaceSendOfTrack4 = 0.0f;
};

Seen read (const juce::MemoryBlock& chunk)
{
    const auto tail = quav::readPluginChunkTail (chunk.getData(), chunk.getSize());
    QUAVAudioProcessor reader;
    reader.setStateInformation (chunk.getData(), static_cast<int> (tail.processorBytes));
    Seen seen;
    seen.lit = reader.selectedScene.load();
    seen.live = quav::test::liveLetters (reader);
    seen.storedA = quav::test::storedLetters (reader, 0);
    seen.liveVolume = reader.volume[0].load();
    seen.spaceSendOfTrack4 = reader.getTrackParam (3, quav::tpSendSpace);
    reader.scenes.read (0, [&seen] (const quav::Scene& s) { seen.storedVolumeA = s.tracks[0].volume; });
    return seen;
}

juce::String lettersOf (int scene)
{
    return juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) ('A' + scene)), kScenes);
}

// Scenes A to D stored, A's tracks live and A lit, the state a host would hand back.
juce::MemoryBlock fixtureState()
{
    QUAVAudioProcessor p;
    quav::test::storeLetterScenes (p);
    quav::test::makeLiveTracksOf (p, 0);
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

bool checkProgramList (PlugIn& plugin)
{
    section ("the program parameter and its program list");
    sb::Vst::ParameterInfo info {};
    const bool found = plugin.findProgramParameter (info);
    if (! check (found, "a parameter is flagged kIsProgramChange"))
        return false;
    check (info.stepCount == kScenes - 1, "its steps are the sixteen programs (stepCount " + juce::String (info.stepCount) + ")");
    check ((info.flags & sb::Vst::ParameterInfo::kCanAutomate) != 0, "it can be automated");

    auto* units = plugin.query<sb::Vst::IUnitInfo> (plugin.controller);
    if (! check (units != nullptr && units->getProgramListCount() == 1, "the controller lists one program list"))
        return false;
    sb::Vst::ProgramListInfo list {};
    units->getProgramListInfo (0, list);
    sb::Vst::UnitInfo unit {};
    check (units->getUnitInfo (0, unit) == sb::kResultOk && unit.programListId == list.id && unit.id == info.unitId,
           "the parameter's unit names that list");
    juce::String names;
    for (int p = 0; p < list.programCount; ++p)
    {
        sb::Vst::String128 name {};
        units->getProgramName (list.id, p, name);
        names << juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (name)))
              << (p + 1 < list.programCount ? " " : "");
    }
    check (names == "A B C D E F G H I J K L M N O P", "sixteen programs named by scene letter: " + names);
    units->release();
    return true;
}

void checkRecalls (PlugIn& plugin, sb::Vst::ParamID program, sb::Vst::ParamID volume)
{
    section ("program changes while the pattern plays");
    plugin.runBlocks (2, { { volume, kEditedVolume } });
    auto seen = read (plugin.state());
    check (seen.lit == 0 && seen.live == lettersOf (0), "the fixture plays with A lit (" + seen.live + ")");
    check (std::abs (seen.liveVolume - seen.storedVolumeA) > 0.01f, "track 1's volume was edited since A was lit");
    const float storedVolumeA = seen.storedVolumeA;

    struct Step
    {
        const char* how;
        int program;
        bool controller;
        bool processCall;
        int litAfter;
    };
    const Step steps[] = {
        { "in the process call's parameter changes only", 3, false, true, 3 },
        { "through the controller only, from a host's own thread", 1, true, false, 1 },
        { "both ways in one block", 2, true, true, 2 },
        { "an unused scene, both ways", kUnusedScene, true, true, 2 },
    };
    for (const auto& s : steps)
    {
        if (s.controller)
            plugin.setFromHostThread (program, programValue (s.program));
        Changes changes;
        if (s.processCall)
            changes.push_back ({ program, programValue (s.program) });
        plugin.runBlocks (2, changes);
        seen = read (plugin.state());
        check (seen.lit == s.litAfter && seen.live == lettersOf (s.litAfter),
               juce::String ("program ") + juce::String (s.program) + " " + s.how + ": scene "
                   + juce::String::charToString ((juce::juce_wchar) ('A' + s.litAfter)) + " lit and live (lit "
                   + juce::String (seen.lit) + ", live " + seen.live + ")");
        check (seen.storedA == lettersOf (0) && std::abs (seen.storedVolumeA - storedVolumeA) < 1.0e-4f,
               "  and scene A still holds what was stored into it, not the edit");
    }

    // The lit scene's program: an edit made since it was lit stays.
    plugin.runBlocks (2, { { volume, kEditedVolume } });
    const float edited = read (plugin.state()).liveVolume;
    plugin.setFromHostThread (program, programValue (2));
    plugin.runBlocks (2, { { program, programValue (2) } });
    seen = read (plugin.state());
    check (seen.lit == 2 && std::abs (seen.liveVolume - edited) < 1.0e-4f,
           "the lit scene's program changes nothing: the edit stays");

    // The host learns the lit scene as the program, however it came to be lit: here by a
    // restore of a state whose lit scene is D, while the host still holds C.
    auto litD = plugin.state();
    {
        plugin.runBlocks (2, { { program, programValue (3) } });
        litD = plugin.state();
        plugin.runBlocks (2, { { program, programValue (2) } });
    }
    plugin.restore (litD);
    const auto isD = [] (double v) { return std::lround (v * (kScenes - 1)) == 3; };
    const bool told = quav::test::runUntil (
        [&] { return isD (plugin.controller->getParamNormalized (program)) && isD (plugin.hostValues.get (program)); },
        [] { std::this_thread::sleep_for (std::chrono::milliseconds (2)); });
    check (told, "after a restore with D lit, the controller's program parameter and the host's value read D");
}

void checkRestore (PlugIn& plugin, sb::Vst::ParamID program, sb::Vst::ParamID volume)
{
    section ("a restored state is not recalled over");
    for (const bool programFirst : { false, true })
    {
        // Lit B with an edit, saved with the program value as the host stores it.
        plugin.runBlocks (2, { { program, programValue (1) } });
        plugin.runBlocks (2, { { volume, kEditedVolume } });
        const auto saved = plugin.state();
        const double storedProgram = plugin.hostValues.get (program);
        const auto before = read (saved);
        check (before.lit == 1 && std::lround (storedProgram * (kScenes - 1)) == 1,
               "saved with B lit and the program parameter at B");

        plugin.runBlocks (2, { { program, programValue (3) } });
        if (programFirst)
            plugin.setFromHostThread (program, storedProgram);
        plugin.restore (saved);
        if (! programFirst)
            plugin.setFromHostThread (program, storedProgram);
        plugin.runBlocks (4, { { program, storedProgram } });
        const auto after = read (plugin.state());
        check (after.lit == 1 && after.live == before.live && std::abs (after.liveVolume - before.liveVolume) < 1.0e-4f,
               juce::String ("restored with the stored program value sent ") + (programFirst ? "before" : "after")
                   + " the state: the restored tracks play, edit included (lit " + juce::String (after.lit) + ")");
    }
}

// Scenes A to D stored and none lit, B's tracks live with track 1's volume edited.
juce::MemoryBlock noSceneLitState()
{
    QUAVAudioProcessor p;
    quav::test::storeLetterScenes (p);
    quav::test::makeLiveTracksOf (p, 1);
    p.volume[0].store (kEditedVolume);
    p.selectedScene.store (-1);
    juce::MemoryBlock state;
    p.getStateInformation (state);
    return state;
}

void checkValuesThatNameNoNewProgram (PlugIn& plugin, sb::Vst::ParamID program)
{
    section ("program values that change nothing");
    plugin.runBlocks (2, { { program, programValue (1) } });
    plugin.runBlocks (2, { { program, std::nan ("") } });
    auto seen = read (plugin.state());
    check (seen.lit == 1 && seen.live == lettersOf (1),
           "a program value that is not a number in the process call: B stays lit and live (lit " +
               juce::String (seen.lit) + ", live " + seen.live + ")");

    // A state with no scene lit: the controller reports a program all the same, which the
    // host sends back in the process call.
    plugin.restore (noSceneLitState());
    const double reported = plugin.controller->getParamNormalized (program);
    plugin.runBlocks (2, { { program, reported } });
    seen = read (plugin.state());
    check (
        seen.lit == -1 && seen.live == lettersOf (1) && std::abs (seen.liveVolume - kEditedVolume) < 1.0e-4f,
        "restored with no scene lit, the reported program sent back recalls nothing: the restored tracks play (lit " +
            juce::String (seen.lit) + ", live " + seen.live + ")");
}

// As Ardour plays a program change from a MIDI region: a bank select (controllers 0 and 32,
// which the wrapper turns into MIDI from their mapped parameters) and the program parameter,
// in one process call. Under the default controller template, controller 32 of channel 1
// is track 4's SPACE send.
void checkBankSelect (PlugIn& plugin, sb::Vst::ParamID program)
{
    section ("a bank select with a program change");
    auto* mapping = plugin.query<sb::Vst::IMidiMapping> (plugin.controller);
    if (! check (mapping != nullptr, "the controller answers MIDI mapping queries"))
        return;
    sb::Vst::ParamID bank = 0, bankFine = 0;
    const bool mapped = mapping->getMidiControllerAssignment (0, 0, 0, bank) == sb::kResultTrue &&
                        mapping->getMidiControllerAssignment (0, 0, 32, bankFine) == sb::kResultTrue;
    mapping->release();
    if (! check (mapped, "controllers 0 and 32 of channel 1 have parameters"))
        return;

    plugin.runBlocks (2, { { program, programValue (0) } });
    const float before = read (plugin.state()).spaceSendOfTrack4;
    plugin.runBlocks (2, { { bank, 0.0 }, { bankFine, 0.0 }, { program, programValue (2) } });
    auto seen = read (plugin.state());
    check (seen.lit == 2 && std::abs (seen.spaceSendOfTrack4 - before) < 1.0e-4f,
           "the program change is taken (lit " + juce::String (seen.lit) +
               ") and the bank select moves no knob (track 4's SPACE send " + juce::String (before) + " -> " +
               juce::String (seen.spaceSendOfTrack4) + ")");
    plugin.runBlocks (2, { { bankFine, 0.0 } });
    seen = read (plugin.state());
    check (std::abs (seen.spaceSendOfTrack4) < 1.0e-4f,
           "controller 32 with no program change moves its knob (" + juce::String (seen.spaceSendOfTrack4) + ")");
}

void checkMidiMapping (PlugIn& plugin)
{
    section ("the MIDI mapping query");
    auto* mapping = plugin.query<sb::Vst::IMidiMapping> (plugin.controller);
    if (! check (mapping != nullptr, "the controller answers MIDI mapping queries"))
        return;
    juce::String wrong;
    for (const int channel : { 0, 15 })
        for (int number = 128; number <= 140; ++number)
        {
            sb::Vst::ParamID id = 0;
            const bool mapped = mapping->getMidiControllerAssignment (0, static_cast<sb::int16> (channel),
                                                                      static_cast<sb::Vst::CtrlNumber> (number), id)
                                == sb::kResultTrue;
            if (mapped != (number < sb::Vst::kCountCtrlNumber))
                wrong << " channel " << (channel + 1) << " number " << number;
        }
    for (const int channel : { -1, 16, 300 })
    {
        sb::Vst::ParamID id = 0;
        if (mapping->getMidiControllerAssignment (0, static_cast<sb::int16> (channel), 7, id) == sb::kResultTrue)
            wrong << " channel " << (channel + 1) << " number 7";
    }
    check (wrong.isEmpty(), "aftertouch and pitch bend map; 130 to 140 and channels outside 1..16 have no mapping"
                                + (wrong.isEmpty() ? juce::String() : " (wrong:" + wrong + ")"));
    mapping->release();
}
} // namespace

int main (int argc, char* argv[])
{
    if (argc < 2)
    {
        std::cout << "usage: quav_host_program_test PATH_TO_QUAV.so" << std::endl;
        return 2;
    }
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto fixture = fixtureState();
    {
        PlugIn plugin (argv[1]);
        if (checkProgramList (plugin))
        {
            sb::Vst::ParameterInfo info {};
            plugin.findProgramParameter (info);
            const auto volume = plugin.findParameter ("T1 Volume");
            plugin.startProcessing();
            plugin.restore (fixture);
            checkRecalls (plugin, info.id, volume);
            checkRestore (plugin, info.id, volume);
            checkValuesThatNameNoNewProgram (plugin, info.id);
            plugin.restore (fixture);
            checkBankSelect (plugin, info.id);
            plugin.stopProcessing();
        }
        checkMidiMapping (plugin);
    }
    std::cout << hostcheck::passed << " passed, " << hostcheck::failed << " failed" << std::endl;
    return hostcheck::failed == 0 ? 0 : 1;
}

#include "processor/PluginProcessor.h"
#include "editor/refresh/StatusTexts.h"

using namespace quav;

// The plug-in's programs are its sixteen scenes. A VST3 host has no program change event:
// it turns a MIDI program change into a value of the program parameter, which the wrapper
// hands to setCurrentProgram from the controller (on whatever thread the host calls it) or
// from the process call's parameter changes (on the audio thread). Both only park the
// number, stamped with when it came; the render takes it at its next block's start (or the
// end of a live-tracks hold takes it, in its place among what the hold kept) the way it takes
// a MIDI program change, so the hold and the song list's rule apply alike, and a host that
// sends the same change both ways gets one recall.
//
// The program QUAV reports is the one that will play: a program parked or kept for later,
// else the lit scene. The wrapper passes a program on only when it differs from that, so a
// host that sets D and then the lit scene A before a block gets A: the second park replaces
// the first, and A, being what plays, recalls nothing.

namespace
{
int reportedOf (int lit) noexcept
{
    return lit >= 0 && lit < kNumScenes ? lit : 0;
}
} // namespace

int QUAVAudioProcessor::getCurrentProgram()
{
    if (const auto parked = parkedHostProgram.load(); parked != 0)
        return static_cast<int> (parked & 0xff) - 1;
    if (! deferredInputs.empty())
        if (const auto kept = deferredProgram.load(); kept != 0)
            return static_cast<int> (kept & 0xff) - 1;
    return reportedOf (selectedScene.load());
}

void QUAVAudioProcessor::setCurrentProgram (int program)
{
    if (program >= 0 && program < kNumScenes)
        parkedHostProgram.store ((quav::nextInputStamp() << 8) | static_cast<std::uint64_t> (program + 1));
}

const juce::String QUAVAudioProcessor::getProgramName (int program)
{
    return status::sceneLetter (program);
}

void QUAVAudioProcessor::takeProgramChange (int program) noexcept
{
    // The recall lights and counts the scene itself; one kept behind a hold is counted
    // when it is made.
    if (program >= 0 && program < kNumScenes && ! songListPlaying.load())
        recallSceneFromMidi (program);
}

bool QUAVAudioProcessor::takeParkedProgram() noexcept
{
    auto word = parkedHostProgram.exchange (0);
    const int program = static_cast<int> (word & 0xff) - 1;
    // The program QUAV reports as playing changes nothing: a host repeats the value it holds
    // (an automation lane, a restored session, the value it was told) and must not wipe the
    // edits made since. Compared with the lit scene as the state has it: the program is
    // taken only when no hold lives or at the last one's end, never half way through a read.
    if (program < 0 || program >= kNumScenes || program == reportedOf (selectedScene.load()) || songListPlaying.load())
        return true;
    if (makeRecallNow (program, kRecallLights | kRecallIsProgramChange) != RecallMade::busy)
        return true;
    // The slot is being edited (audio thread): parked again, unless the host set a newer one.
    std::uint64_t none = 0;
    parkedHostProgram.compare_exchange_strong (none, word);
    return false;
}

void QUAVAudioProcessor::tellHostOfLitScene()
{
    // The host stores the program parameter's value with a session and sends it back on
    // reopening: it must be the lit scene, however the scene came to be lit, or the
    // reopened session would recall another scene over the one it restored.
    const int lit = getCurrentProgram();
    if (lit == litSceneToldToHost)
        return;
    litSceneToldToHost = lit;
    updateHostDisplay (juce::AudioProcessorListener::ChangeDetails().withProgramChanged (true));
}

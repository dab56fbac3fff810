#include "processor/PluginProcessor.h"
#include "editor/refresh/StatusTexts.h"

using namespace quav;

// The plug-in's programs are its sixteen scenes. A VST3 host has no program change event:
// it turns a MIDI program change into a value of the program parameter, which the wrapper
// hands to setCurrentProgram from the controller (on whatever thread the host calls it) or
// from the process call's parameter changes (on the audio thread). Both only park the
// number; the render takes it at its next block's start the way it takes a MIDI program
// change, so the live-tracks hold and the song list's rule apply alike, and a host that
// sends the same change both ways gets one recall.

int QUAVAudioProcessor::getCurrentProgram()
{
    const int lit = selectedScene.load();
    return lit >= 0 && lit < kNumScenes ? lit : 0;
}

void QUAVAudioProcessor::setCurrentProgram (int program)
{
    if (program >= 0 && program < kNumScenes)
        parkedProgram.store (program);
}

const juce::String QUAVAudioProcessor::getProgramName (int program)
{
    return status::sceneLetter (program);
}

void QUAVAudioProcessor::takeProgramChange (int program) noexcept
{
    // The recall lights and counts the scene itself; one parked behind a whole-state read
    // is counted when it is made.
    if (program >= 0 && program < kNumScenes && ! songListPlaying.load())
        recallSceneFromMidi (program);
}

void QUAVAudioProcessor::takeParkedProgram() noexcept
{
    const int program = parkedProgram.exchange (-1);
    // The lit scene's program changes nothing: a host repeats the value it holds (an
    // automation lane, a restored session) and must not wipe the edits made since.
    if (program >= 0 && program != selectedScene.load())
        takeProgramChange (program);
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

#pragma once

#include "project/ProjectIdentity.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <optional>

class QUAVAudioProcessor;

// Where the whole state a processor holds came from, for the project it belongs to. The
// instrument's own actions put states back (undo and redo, NEW PROJECT, a kit or sound, a
// pasted pad, an idea undone) and keep the project as the panel says. A state handed in
// from outside through setStateInformation (the host's chunk, preset or program, the
// standalone window's "Load a saved state...") is work of no project file: the project is
// forgotten before SAVE can write that state over the project that was open. The state the
// standalone program restores as it starts is its own and comes back with its project.
//
// What is kept per processor lives here beside it, from its first use until the processor's
// destructor lets it go.
namespace quav::project
{
// An own action's whole state: read as setStateInformation reads it, but no state from
// outside. With `keepLoadedSamples`, a track whose state names the sample it holds keeps that
// audio. `stateNow`, when the caller holds it, is the state as the processor holds it now
// (state::readStateBlob). True when the state was taken; false when the read refused the
// state or failed part way: then the processor holds what it held before. Message thread.
bool restoreOwnState (QUAVAudioProcessor& processor, const juce::MemoryBlock& state, bool keepLoadedSamples,
                      const juce::MemoryBlock* stateNow = nullptr);

// An edit of the work in place (a pasted pad, a sound or kit, an idea taken back): read as
// restoreOwnState reads it with `keepLoadedSamples`, and the scene lit stays lit whatever
// the edited state names. Each track the edit rewrote, and the master section when it
// rewrote that, is counted (inPlaceRewritesOfTrack, inPlaceRewritesOfMaster). False, with
// nothing changed, as restoreOwnState. Message thread.
bool restoreEditedState (QUAVAudioProcessor& processor, const juce::MemoryBlock& state);

// An edit of the work in place from the state as it stands (a pasted pad, a sound or kit):
// takes the state, hands its tree to `edit` and reads back what the edit made of it, as
// restoreEditedState. The live tracks are held from the state taken to its read-back, so a
// scene the render recalls meanwhile (a program change, the song's next part) comes before
// the state is taken or after it is read back, whole: never into a state half written, nor
// between the state taken and the edit read back over it. False, with nothing changed, when
// the state cannot be taken, `edit` refuses it (returns false) or the read-back fails.
// Message thread.
bool editStateInPlace (QUAVAudioProcessor& processor, const std::function<bool (juce::XmlElement& state)>& edit);

// Message thread. How many edits in place (restoreEditedState) so far left track `track`
// 0..15, or the master section (the state's FX), other than they found it. Compared with an
// earlier value, it tells whether values put back into that track or the master would land
// on what they were taken from, or on a sound, kit or pad put there since.
int inPlaceRewritesOfTrack (QUAVAudioProcessor& processor, int track);
int inPlaceRewritesOfMaster (QUAVAudioProcessor& processor);

// Message thread. How many times the live tracks were replaced by other work: every scene
// recall and every whole state taken (a project, NEW PROJECT, the host's state, UNDO and
// REDO), but not the edits in place of restoreEditedState, whose tracks stay the lit
// scene's. Compared with an earlier value, it tells whether the tracks live now are still
// the ones that were live then.
int liveTrackReplacements (QUAVAudioProcessor& processor);

// The processor's setStateInformation: the read, then a state taken is counted as one from
// outside. Any thread but the audio thread.
void takeOutsideState (QUAVAudioProcessor& processor, const void* data, int sizeInBytes);

// Message thread. When a state came from outside since the processor's project last matched
// its state: forgets the project's file and name (its folder stays, where the dialogs start)
// and returns the project as it was. Nothing otherwise.
std::optional<ProjectIdentity> forgetProjectOfOutsideState (QUAVAudioProcessor& processor);

// Message thread. The standalone program's own state at start: the processor's project
// becomes `held` (the one that state was saved with), which the panel names when it has a
// file (takeReopenedProject). `leftOut`, when not empty, is the status line that says what
// of the stored project was not used (takeHeldProjectLeftOut).
void reopenProjectOfHeldState (QUAVAudioProcessor& processor, const ProjectIdentity& held,
                               const juce::String& leftOut = {});

// Message thread. True once after reopenProjectOfHeldState gave the work back a project file.
bool takeReopenedProject (QUAVAudioProcessor& processor);

// Message thread. Once after reopenProjectOfHeldState: the line it was given of what was not
// used; empty otherwise.
juce::String takeHeldProjectLeftOut (QUAVAudioProcessor& processor);

// Message thread. Where the shell knows the file a state from outside came from (the
// standalone window notes it), `name` gives its name; outsideStateName asks it, empty when
// none was given.
void nameOutsideStatesWith (QUAVAudioProcessor& processor, std::function<juce::String()> name);
juce::String outsideStateName (QUAVAudioProcessor& processor);

// The processor's destructor: what was kept for it goes.
void forgetStateOrigins (const QUAVAudioProcessor& processor);
} // namespace quav::project

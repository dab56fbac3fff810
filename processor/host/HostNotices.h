#pragma once

class QUAVAudioProcessor;

// What the host is told besides parameter values: the program it should show (the lit
// scene, QUAVAudioProcessor::tellHostOfLitScene) and that the state a saved session holds
// changed, so that the host marks its session modified and asks before it quits. The count
// of the musician's changes is kept per processor here beside it, from its first change until
// the processor's destructor lets it go.
namespace quav::host
{
// Message thread, the editor: the musician changed something a saved state holds (an undo
// step made, undone or redone, or a change that has no words, such as a name, the lit scene
// or the song list). Counted only; a state the host restores, a program change it sent,
// playback and the meters are no such change.
void noteMusicianEdit (QUAVAudioProcessor& processor);

// Message thread, the processor's timer, only where hostListensHere: tells the host once when
// the count moved since it was last told, however many changes came in between.
void tellHostOfStateChange (QUAVAudioProcessor& processor);

// The processor's destructor.
void forgetStateChanges (const QUAVAudioProcessor& processor);

// Message thread: whether a notice made now reaches the host on its own thread. In a Linux
// plug-in the framework runs the message loop on a thread of its own ("JUCE Plugin Message
// Thread") until a view opens on the host's run loop, and the host's thread runs it from
// then on. On the framework's thread a notice would reach the host where it does not
// listen, possibly while it is still connecting or setting up the plug-in on its own
// thread. The notices are differences (the lit scene against the one told, the count
// against the one told), so the first tick on the host's thread tells what waited.
bool hostListensHere() noexcept;
} // namespace quav::host

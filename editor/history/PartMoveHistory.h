#pragma once

class QUAVAudioProcessorEditor;

// Undo while the song plays. A gesture on the panel (a knob turned, a wheel moved) becomes a
// step a while after it ends; the song may move into its next part before that and rewrite
// the live tracks, and the change would then be lost in the recall, or folded into the step
// before it. So while a gesture's step is due and the song plays, a copy of the state as the
// gesture left it is kept, and the push that takes in the part move makes the gesture's step
// from it first. Message thread.
namespace quav::history
{
// A refresh-tick step, after the part moves were taken into the history: keeps the copy at
// the first tick after a gesture.
void keepChangeBeforePartMove (QUAVAudioProcessorEditor& editor);

// In a push that takes in a part move: the kept copy as a step of its own, named as the
// gesture's step would have been. True when it made a step.
bool recordChangeKeptBeforePartMove (QUAVAudioProcessorEditor& editor);

// After a push or a restored state: the gestures so far are recorded or overwritten.
void forgetChangeKeptBeforePartMove (QUAVAudioProcessorEditor& editor);

// Right after the SONG key started the song: the first part's recall (and the store of the
// scene it left) is the song's own move, no step of the musician's. The state becomes the
// baseline without a step, as the song's later part moves do.
void takeSongStart (QUAVAudioProcessorEditor& editor);
} // namespace quav::history

#pragma once

#include "editor/EditorRecords.h"

class QUAVAudioProcessor;

// One step's eleven fields as the step clipboards hold them, read from and written to the
// processor's step arrays. The record's locks are neither read nor written here: a paste
// leaves the target step's locks as they are. Message thread.
namespace quav
{
// The step's fields; a track outside 0..15 or a step outside 0..63 gives the defaults of
// StepRecord. The ratchet count is clamped to 1..4 on the way out.
StepRecord readStepFields (const QUAVAudioProcessor& processor, int track, int step);

// Writes the record with every field clamped to what the render and the state file accept
// (a hold that is negative or not a number becomes 0, above 64 steps 64). Does nothing
// outside track 0..15 and step 0..63.
void writeStepFields (QUAVAudioProcessor& processor, int track, int step, const StepRecord& fields);

// True when the step holds something a reset can take away: it is on, or holds a slice,
// a pitch, a probability, a micro-timing or a ratchet. An accent, hold, velocity or
// condition alone does not count.
bool stepHoldsSomething (const StepRecord& fields) noexcept;
} // namespace quav

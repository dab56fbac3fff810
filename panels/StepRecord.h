#pragma once

#include "editor/EditorRecords.h"

class QUAVAudioProcessor;

// A whole step for the back panel's row clipboard: the step's fields and its parameter
// locks. Read and written through the processor's atomic step fields one value at a time
// (message thread); the render may see a step half written for one block.
namespace quav
{
// Track 0..15 and step 0..63, locks in slot order; anything else gives the defaults.
StepRecord readStepRecord (const QUAVAudioProcessor& processor, int track, int step);

// Writes every field clamped into its stored range (a clipboard entry is never trusted),
// then replaces the step's locks with the record's, slot 0 first (a ninth is refused).
// Out-of-range indices write nothing.
void writeStepRecord (QUAVAudioProcessor& processor, int track, int step, const StepRecord& record);
} // namespace quav

#pragma once

#include "processor/StateRecords.h"

#include <juce_core/juce_core.h>

// The text of the SCENE elements last written, per scene slot. A state is written whole on
// every undo, redo, autosave and save, and its scenes (most of its bytes) seldom change
// between two writes: a scene whose record has the bytes of the one written last in its slot
// gives that text again. Any thread but the audio thread; one lock, held while a slot is
// compared or written.
namespace quav::state
{
// Appends the SCENE element of slot `index` (0..15) holding `scene`, as
// XmlElement::writeTo writes it on one line without a header.
void writeSceneText (juce::OutputStream& out, int index, const Scene& scene);
} // namespace quav::state

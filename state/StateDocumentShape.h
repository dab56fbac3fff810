#pragma once

#include "state/OnePassXml.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <memory>

// What of a state document the state reader looks at: the root and, inside it, the first
// FX, SONG and POOL, the TRACK and SCENE elements whose index names one of the sixteen, and
// below them the elements their readers walk (LFO with its SLOTs, MOD, the SCENE_TRACKs whose
// index names one of the sixteen, ENTRY, SLOT). A TRACK, SCENE or SCENE_TRACK whose index
// names none (left out, not a number, out of range) is skipped by its reader; of those only
// the first of its kind among its siblings is built, whatever its index, for the readers
// that ask whether there is any. A state from outside (a host chunk, a project file) may hold
// anything else in any amount; that is read and judged as the rest but never built, so it
// costs the load no memory, and a document of another kind is refused at its root's tag.
// Any thread but the audio thread.
namespace quav::state
{
const XmlKeptElement& stateDocumentShape() noexcept;

// The state blob's document element as the state reader needs it (parseStateBlobXml with
// the shape above); nullptr where parseStateBlobXml gives none or the root is another.
std::unique_ptr<juce::XmlElement> parseStateDocument (const void* data, size_t numBytes);
} // namespace quav::state

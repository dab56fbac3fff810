#include "state/StateDocumentShape.h"

#include "state/SafeXml.h"
#include "state/StateWriter.h"

namespace quav::state
{
namespace
{
constexpr XmlKeptElement kLfoSlots[] = { { "SLOT" } };
constexpr XmlKeptElement kLfos[] = { { "LFO", false, kLfoSlots, 1 }, { "MOD" } };
constexpr XmlKeptElement kSceneTracks[] = { { "SCENE_TRACK", false, kLfos, 2 } };
constexpr XmlKeptElement kSongEntries[] = { { "ENTRY" } };
constexpr XmlKeptElement kPoolSlots[] = { { "SLOT" } };

// Of FX, SONG and POOL only the first counts; every TRACK and SCENE is read.
constexpr XmlKeptElement kRootChildren[] = {
    { "FX", true },
    { "TRACK", false, kLfos, 2 },
    { "SCENE", false, kSceneTracks, 1 },
    { "SONG", true, kSongEntries, 1 },
    { "POOL", true, kPoolSlots, 1 },
};
constexpr XmlKeptElement kStateDocument { kStateRootTag, false, kRootChildren, 5 };
} // namespace

const XmlKeptElement& stateDocumentShape() noexcept
{
    return kStateDocument;
}

std::unique_ptr<juce::XmlElement> parseStateDocument (const void* data, size_t numBytes)
{
    return parseStateBlobXml (data, numBytes, &kStateDocument);
}
} // namespace quav::state

#include "state/StateDocumentShape.h"

#include "state/SafeXml.h"
#include "state/StateEncoding.h"
#include "state/StateWriter.h"

namespace quav::state
{
namespace
{
// TRACK, SCENE and SCENE_TRACK elements are read only when their index names one of the
// sixteen (the integer rule of every reader); of those that name none, only the first is
// built, for the readers that ask whether there is any.
bool namesOneOfSixteen (const juce::String* index)
{
    if (index == nullptr)
        return false;
    const int i = readInt (*index);
    return i >= 0 && i < kNumTracks;
}

constexpr XmlKeptElement kLfoSlots[] = { { "SLOT" } };
constexpr XmlKeptElement kLfos[] = { { "LFO", false, kLfoSlots, 1 }, { "MOD" } };
constexpr XmlKeptElement kSceneTracks[] = { { "SCENE_TRACK", false, kLfos, 2, namesOneOfSixteen } };
constexpr XmlKeptElement kSongEntries[] = { { "ENTRY" } };
constexpr XmlKeptElement kPoolSlots[] = { { "SLOT" } };

// Of FX, SONG and POOL only the first counts; of TRACK and SCENE, the first and then those
// whose index names one of the sixteen.
constexpr XmlKeptElement kRootChildren[] = {
    { "FX", true },
    { "TRACK", false, kLfos, 2, namesOneOfSixteen },
    { "SCENE", false, kSceneTracks, 1, namesOneOfSixteen },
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

#include "project/StateOrigins.h"

#include "processor/PluginProcessor.h"
#include "processor/host/HostPushLock.h"
#include "state/SafeXml.h"
#include "state/StateReader.h"

#include <array>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace quav::project
{
namespace
{
struct Origins
{
    int outsideLoads = 0;                           // states taken through setStateInformation
    int outsideLoadsFollowed = 0;                   // how many of them the project has followed
    int editsInPlace = 0;                           // states taken through restoreEditedState
    std::array<int, kNumTracks> tracksRewritten {}; // by those, per track
    int masterRewritten = 0;                        // by those, the master section
    bool reopened = false;
    juce::String heldProjectLeftOut; // what of the project held at start was not used
    std::function<juce::String()> name;
};

// A host may hand a state over on its own thread while the panel reads on the message
// thread: every access holds the lock, briefly, and never on the audio thread.
std::mutex originsLock;
std::map<const QUAVAudioProcessor*, Origins>& allOrigins()
{
    static std::map<const QUAVAudioProcessor*, Origins> origins;
    return origins;
}

template <typename Use> auto withOrigins (const QUAVAudioProcessor& processor, Use&& use)
{
    const std::lock_guard<std::mutex> lock (originsLock);
    return use (allOrigins()[&processor]);
}

// The parts of the state an edit in place may rewrite: each track's TRACK element and the
// master section's FX element.
struct StateParts
{
    std::unique_ptr<juce::XmlElement> root;
    std::array<const juce::XmlElement*, kNumTracks> tracks {};
    const juce::XmlElement* master = nullptr;
};

StateParts partsOf (const juce::MemoryBlock& blob)
{
    StateParts parts;
    parts.root = state::parseStateBlobXml (blob.getData(), blob.getSize());
    if (parts.root == nullptr)
        return parts;
    for (auto* child : parts.root->getChildIterator())
    {
        if (child->hasTagName ("FX") && parts.master == nullptr)
            parts.master = child;
        else if (const int t = child->getIntAttribute ("index", -1);
                 child->hasTagName ("TRACK") && validTrack (t) && parts.tracks[(size_t)t] == nullptr)
            parts.tracks[(size_t)t] = child;
    }
    return parts;
}

bool samePart (const juce::XmlElement* a, const juce::XmlElement* b)
{
    if (a == nullptr || b == nullptr)
        return a == b;
    return a->isEquivalentTo (b, false);
}

bool readWholeState (QUAVAudioProcessor& p, const void* data, int sizeInBytes,
                     const juce::MemoryBlock* stateNow = nullptr)
{
    // An accepted load ends a SONG REC take without turning it into a song list; a refused
    // blob changes nothing, the take included.
    const auto noPush = host::holdOffHostPushes();
    return state::readStateBlob (p, data, sizeInBytes, stateNow);
}
} // namespace

bool restoreOwnState (QUAVAudioProcessor& processor, const juce::MemoryBlock& state, bool keepLoadedSamples,
                      const juce::MemoryBlock* stateNow)
{
    processor.reuseLoadedSamples.store (keepLoadedSamples);
    const bool read = readWholeState (processor, state.getData(), static_cast<int> (state.getSize()), stateNow);
    processor.reuseLoadedSamples.store (false);
    return read;
}

namespace
{
// Under a LiveTracksHold: `before` is the state the processor holds now, written once for
// both uses (the read keeps it to put back after a failure; it is compared with the state
// after, part by part).
bool readEditedState (QUAVAudioProcessor& processor, const juce::MemoryBlock& state, const juce::MemoryBlock& before)
{
    const int lit = processor.selectedScene.load();
    const bool read = restoreOwnState (processor, state, true, &before);
    processor.keepLitSceneOfEdit (lit);
    if (! read)
        return false;

    juce::MemoryBlock after;
    processor.getStateInformation (after);
    const auto was = partsOf (before), now = partsOf (after);
    // A state taken counts one change of the state (a refused one none); this one keeps the
    // lit scene's tracks live, so it is counted apart from the changes that replace them.
    withOrigins (processor,
                 [&] (Origins& o)
                 {
                     ++o.editsInPlace;
                     for (size_t t = 0; t < o.tracksRewritten.size(); ++t)
                         if (! samePart (was.tracks[t], now.tracks[t]))
                             ++o.tracksRewritten[t];
                     if (! samePart (was.master, now.master))
                         ++o.masterRewritten;
                 });
    return true;
}
} // namespace

bool restoreEditedState (QUAVAudioProcessor& processor, const juce::MemoryBlock& state)
{
    // A scene the render recalls during the read is made once the lit scene is kept.
    const QUAVAudioProcessor::LiveTracksHold hold (processor);
    juce::MemoryBlock before;
    processor.getStateInformation (before);
    return readEditedState (processor, state, before);
}

bool editStateInPlace (QUAVAudioProcessor& processor, const std::function<bool (juce::XmlElement& state)>& edit)
{
    const QUAVAudioProcessor::LiveTracksHold hold (processor);
    juce::MemoryBlock before;
    processor.getStateInformation (before);
    const auto tree = state::parseStateBlobXml (before.getData(), before.getSize());
    if (tree == nullptr || ! edit (*tree))
        return false;
    juce::MemoryBlock edited;
    state::stateBlobOfXml (*tree, edited);
    return readEditedState (processor, edited, before);
}

int liveTrackReplacements (QUAVAudioProcessor& processor)
{
    // Recalls and loads raise the processor's state change count; restoreEditedState runs on
    // the message thread like this reader, so no edit can fall between the two reads.
    const int edits = withOrigins (processor, [] (Origins& o) { return o.editsInPlace; });
    return processor.stateChangeCounter.load() - edits;
}

int inPlaceRewritesOfTrack (QUAVAudioProcessor& processor, int track)
{
    if (! validTrack (track))
        return 0;
    return withOrigins (processor, [track] (Origins& o) { return o.tracksRewritten[(size_t)track]; });
}

int inPlaceRewritesOfMaster (QUAVAudioProcessor& processor)
{
    return withOrigins (processor, [] (Origins& o) { return o.masterRewritten; });
}

void takeOutsideState (QUAVAudioProcessor& processor, const void* data, int sizeInBytes)
{
    // A refused blob changed nothing: the project still matches the state.
    if (readWholeState (processor, data, sizeInBytes))
        withOrigins (processor, [] (Origins& o) { ++o.outsideLoads; });
}

std::optional<ProjectIdentity> forgetProjectOfOutsideState (QUAVAudioProcessor& processor)
{
    const bool fresh = withOrigins (processor,
                                    [] (Origins& o)
                                    {
                                        const bool unfollowed = o.outsideLoads != o.outsideLoadsFollowed;
                                        o.outsideLoadsFollowed = o.outsideLoads;
                                        return unfollowed;
                                    });
    if (! fresh)
        return std::nullopt;
    auto was = processor.project;
    processor.project.path = {};
    processor.project.name = {};
    return was;
}

void reopenProjectOfHeldState (QUAVAudioProcessor& processor, const ProjectIdentity& held, const juce::String& leftOut)
{
    processor.project = held;
    withOrigins (processor,
                 [&held, &leftOut] (Origins& o)
                 {
                     o.outsideLoadsFollowed = o.outsideLoads;
                     o.reopened = held.path.isNotEmpty();
                     o.heldProjectLeftOut = leftOut;
                 });
}

bool takeReopenedProject (QUAVAudioProcessor& processor)
{
    return withOrigins (processor, [] (Origins& o) { return std::exchange (o.reopened, false); });
}

juce::String takeHeldProjectLeftOut (QUAVAudioProcessor& processor)
{
    return withOrigins (processor, [] (Origins& o) { return std::exchange (o.heldProjectLeftOut, {}); });
}

void nameOutsideStatesWith (QUAVAudioProcessor& processor, std::function<juce::String()> name)
{
    withOrigins (processor, [&name] (Origins& o) { o.name = std::move (name); });
}

juce::String outsideStateName (QUAVAudioProcessor& processor)
{
    // Asked outside the lock: the shell's function reads settings of its own.
    const auto name = withOrigins (processor, [] (Origins& o) { return o.name; });
    return name ? name() : juce::String();
}

void forgetStateOrigins (const QUAVAudioProcessor& processor)
{
    const std::lock_guard<std::mutex> lock (originsLock);
    allOrigins().erase (&processor);
}
} // namespace quav::project

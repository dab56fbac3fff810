#include "processor/PluginProcessor.h"
#include "processor/host/HostPushLock.h"
#include "processor/host/HostValuePass.h"

#include <cmath>
#include <thread>

using namespace quav;

// The processor's own fields stay the truth. A host change waits in its parameter with
// `pending` set until the render applies it at a block start, or a state save or load
// takes it first; the timer sends every change made inside the instrument the other way,
// marked so that it does not come back.

namespace
{
constexpr float kPushThreshold = 0.0005f;
constexpr int kMasterTableRow = kNumTracks;

juce::String twoDigits (int n)
{
    return juce::String (n).paddedLeft ('0', 2);
}
} // namespace

void QUAVAudioProcessor::createHostParameters()
{
    hostParameters.clear();
    hostParameters.reserve (static_cast<size_t> (kNumHostParams));
    for (auto& row : hostParameterTable)
        row.fill (nullptr);

    auto add = [this] (QuavHostParameter* p, int tableRow) {
        addParameter (p); // the framework base owns it from here
        hostParameters.push_back (p);
        hostParameterTable[static_cast<size_t> (tableRow)][static_cast<size_t> (p->row)] = p;
    };

    for (int t = 0; t < kNumTracks; ++t)
    {
        const auto number = juce::String (t + 1);
        for (const auto& r : trackHostParameterRows)
        {
            const auto& range = trackParamRanges[r.row];
            add (new QuavHostParameter ("t" + twoDigits (t + 1) + "_" + r.id, "T" + number + " " + r.name, t, r.row,
                                        range.minimum, range.maximum, range.defaultValue, false),
                 t);
        }
    }

    // A master parameter's default is its row's value now, the power-on value.
    for (const auto& r : masterHostParameterRows)
        add (new QuavHostParameter (r.id, r.name, -1, r.row, r.minimum, r.maximum, getGlobalParam (r.row), r.logarithmic),
             kMasterTableRow);

    for (auto* p : hostParameters)
        p->value.store (normaliseParameterValue (*p, p->isTrackParameter() ? getTrackParam (p->track, p->row)
                                                                            : getGlobalParam (p->row)));
}

namespace
{
// The pass, its caller counted in hostValuePassesRunning.
void applyCountedPass (QUAVAudioProcessor& processor, std::uint64_t before) noexcept
{
    for (auto* p : processor.hostParameters)
    {
        if (! p->pending.load() || p->stamp.load() >= before)
            continue;
        if (! p->pending.exchange (false))
            continue;
        // Set again since it was looked at: it waits for its own turn.
        if (p->stamp.load() >= before)
        {
            p->pending.store (true);
            continue;
        }
        // The setters clamp; a host that wrote a value the row cannot hold gets the clamped
        // position back from the next push.
        const float v = denormaliseParameterValue (*p, juce::jlimit (0.0f, 1.0f, p->value.load()));
        if (p->isTrackParameter())
            processor.setTrackParam (p->track, p->row, v);
        else
            processor.setGlobalParam (p->row, v);
    }
}
} // namespace

void quav::host::applyHostValues (QUAVAudioProcessor& processor, std::uint64_t before) noexcept
{
    processor.hostValuePassesRunning.fetch_add (1);
    applyCountedPass (processor, before);
    processor.hostValuePassesRunning.fetch_sub (1);
}

void QUAVAudioProcessor::applyPendingHostValues() noexcept
{
    // While a LiveTracksHold lives, its holder may read the live tracks back from a state
    // taken before a value landed: the value waits, and the hold's end applies it over what
    // was read. A hold already seen costs no count (a hold that begins waits for counted
    // passes); one that begins meanwhile is seen after this pass counted itself in. A value
    // that came after an input still kept waits for that input.
    if (liveTracksHolds.load() != 0)
        return;
    hostValuePassesRunning.fetch_add (1);
    if (liveTracksHolds.load() == 0)
        applyCountedPass (*this, std::min (inputStampNow(), firstDeferredStamp()));
    hostValuePassesRunning.fetch_sub (1);
}

void QUAVAudioProcessor::takeParkedHostValues() noexcept
{
    applyPendingHostValues();
    // A render pass that took a value before this pass could is still storing it; the state
    // written or replaced next must not miss it, nor have it land on top of a loaded state.
    while (hostValuePassesRunning.load() != 0)
        std::this_thread::yield();
}

namespace
{
// QuavHostParameter::pushToHost, only while the host's value is still `seen`: the host is
// not told when another thread changed the value since. setValueNotifyingHost less its
// unconditional store.
void pushOver (QuavHostParameter& p, float seen, float normalisedValue)
{
    p.syncingThread.store (juce::Thread::getCurrentThreadId());
    p.syncing.store (true);
    if (p.value.compare_exchange_strong (seen, normalisedValue))
        p.sendValueChangedMessageToListeners (normalisedValue);
    p.syncing.store (false);
    p.syncingThread.store (nullptr);
}
} // namespace

std::mutex& quav::host::hostPushLock() noexcept
{
    static std::mutex lock;
    return lock;
}

std::unique_lock<std::mutex> quav::host::holdOffHostPushes()
{
    std::unique_lock<std::mutex> held (hostPushLock(), std::defer_lock);
    const auto giveUp = std::chrono::steady_clock::now() + kLongestPushWait;
    while (! held.try_lock() && std::chrono::steady_clock::now() < giveUp)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    return held;
}

void QUAVAudioProcessor::pushHostParameters()
{
    // A restore under way is left to finish: the next tick pushes what it left.
    std::unique_lock<std::mutex> pushing (host::hostPushLock(), std::try_to_lock);
    if (! pushing.owns_lock())
        return;
    for (auto* p : hostParameters)
    {
        // Pushing now would overwrite a host edit that no block has applied yet (the host
        // may be stopped); the push after that block reports the applied value.
        if (p->pending.load())
            continue;
        // The host's value is read before the processor's. A state restored on the host's
        // thread meanwhile (a host calls from its own thread while no editor is open) then
        // changes the host's value under this push, which is dropped: a processor value
        // read before the restore never lands over the restored one.
        const float seen = p->value.load();
        const float v = p->isTrackParameter() ? getTrackParam (p->track, p->row) : getGlobalParam (p->row);
        const float n = normaliseParameterValue (*p, v);
        if (std::abs (n - seen) > kPushThreshold)
            pushOver (*p, seen, n);
    }
}

QuavHostParameter* QUAVAudioProcessor::findHostParameter (int track, int row) const noexcept
{
    if (track < 0)
        track = kMasterTableRow;
    if (track > kMasterTableRow || row < 0 || row >= kHostTableCols)
        return nullptr;
    return hostParameterTable[static_cast<size_t> (track)][static_cast<size_t> (row)];
}

void QUAVAudioProcessor::beginHostGesture (int track, int row)
{
    if (auto* p = findHostParameter (track, row))
        p->beginChangeGesture();
}

void QUAVAudioProcessor::endHostGesture (int track, int row)
{
    auto* p = findHostParameter (track, row);
    if (p == nullptr)
        return;
    const float v = p->isTrackParameter() ? getTrackParam (p->track, p->row) : getGlobalParam (p->row);
    p->pushToHost (normaliseParameterValue (*p, v));
    p->endChangeGesture();
}

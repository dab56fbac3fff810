/*
 * Keeps undo and redo lists around a baseline, the state a new snapshot is compared with. A
 * recorded change files the old baseline as an undo step and the snapshot takes its place.
 * moveNewest serves both directions: it swaps the baseline with the newest entry of one list and
 * files the replaced state in the other. The remaining functions word the keys and status lines.
 */
#include "project/UndoHistory.h"

#include <utility>

namespace quav::history
{
namespace
{
void pushStep (Lists& lists, juce::MemoryBlock state, const juce::String& label, juce::int64 timeMs)
{
    lists.undo.push_back ({ std::move (state), label, timeMs });
    if (lists.context != nullptr)
        lists.undo.back().context = *lists.context;
    if (lists.undo.size() > kMaxSteps)
        lists.undo.erase (lists.undo.begin());
    // The redo states continued from the baseline this step leaves, so they no longer follow from
    // the new one.
    lists.redo.clear();
}
} // namespace

Recorded record (Lists lists, juce::MemoryBlock snapshot, juce::int64 timeMs, const Wording& wording)
{
    if (snapshot == lists.baseline)
        return Recorded::unchanged;

    const auto label =
        wording.action.isNotEmpty() ? wording.action : describeStateChange (lists.baseline, snapshot, wording.instrument);
    if (label.isEmpty())
    {
        // The baseline still moves on; otherwise this difference would be compared again and end
        // up inside the next step.
        lists.baseline = std::move (snapshot);
        return Recorded::absorbed;
    }

    // The label had to be worked out first, as the old baseline is moved away here.
    pushStep (lists, std::move (lists.baseline), label, timeMs);
    lists.baseline = std::move (snapshot);
    return Recorded::pushed;
}

Recorded recordReplacement (Lists lists, juce::MemoryBlock snapshot, juce::int64 timeMs, const juce::String& action,
                            const std::optional<project::ProjectIdentity>& before,
                            const project::ProjectIdentity& after)
{
    if (snapshot == lists.baseline && before && *before != after)
    {
        // The same work under another project: the step gives back only the project.
        pushStep (lists, lists.baseline, action, timeMs);
        lists.undo.back().project = before;
        return Recorded::pushed;
    }
    const auto recorded = record (lists, std::move (snapshot), timeMs, { action });
    // Only after a push is the newest undo entry the one just made; otherwise an older step would
    // be given this project.
    if (recorded == Recorded::pushed)
        lists.undo.back().project = before;
    return recorded;
}

// With baseline C and `from` holding A, B, the baseline becomes B, `from` keeps A and `to` gains C
// under B's label.
std::optional<juce::String> moveNewest (std::vector<HistoryEntry>& from, std::vector<HistoryEntry>& to,
                                        juce::MemoryBlock& baseline, project::ProjectIdentity& project,
                                        HistoryContext* context)
{
    if (from.empty())
        return std::nullopt;
    auto entry = std::move (from.back());
    from.pop_back();
    HistoryEntry moved { baseline, entry.label, entry.time };
    // The current project is saved only for a step that replaces it, so the move back can restore
    // it.
    if (entry.project)
        moved.project = project;
    if (context != nullptr)
    {
        moved.context = *context;
        *context = entry.context;
    }
    to.push_back (std::move (moved));
    baseline = std::move (entry.state);
    if (entry.project)
        project = std::move (*entry.project);
    return entry.label;
}

KeyLook undoKeyLook (const std::vector<HistoryEntry>& undo)
{
    if (undo.empty())
        return { "UNDO", "Nothing to undo yet", false, 0.45f };
    // The newest entry is the one moveNewest takes, so its label names the next change undone.
    const auto count = juce::String ((int)undo.size());
    return { "UNDO " + count, "Undo: " + undo.back().label + "  (" + count + " changes you can go back)", true, 1.0f };
}

KeyLook redoKeyLook (const std::vector<HistoryEntry>& redo)
{
    if (redo.empty())
        return { "REDO", "Nothing to redo", false, 0.45f };
    return { "REDO " + juce::String ((int)redo.size()), "Redo: " + redo.back().label, true, 1.0f };
}

juce::String undoneStatus (const juce::String& label, size_t left)
{
    return "UNDO  |  " + label.toUpperCase() + "  |  " + juce::String ((int)left) + " MORE";
}

juce::String redoneStatus (const juce::String& label, size_t left)
{
    return "REDO  |  " + label.toUpperCase() + "  |  " + juce::String ((int)left) + " MORE";
}

juce::String wentBackStatus (size_t count)
{
    return "UNDO  |  WENT BACK " + juce::String ((int)count) + (count == 1 ? " CHANGE" : " CHANGES") +
           "  |  REDO BRINGS THEM BACK";
}
} // namespace quav::history

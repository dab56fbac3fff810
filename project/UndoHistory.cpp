#include "project/UndoHistory.h"

#include <utility>

namespace quav::history
{
Recorded record (Lists lists, juce::MemoryBlock snapshot, juce::int64 timeMs, const juce::String& wordWhenUndescribed)
{
    if (snapshot == lists.baseline)
        return Recorded::unchanged;

    auto label = describeStateChange (lists.baseline, snapshot);
    if (label.isEmpty())
        label = wordWhenUndescribed;
    if (label.isEmpty())
    {
        lists.baseline = std::move (snapshot);
        return Recorded::absorbed;
    }

    lists.undo.push_back ({ std::move (lists.baseline), label, timeMs });
    if (lists.undo.size() > kMaxSteps)
        lists.undo.erase (lists.undo.begin());
    lists.redo.clear();
    lists.baseline = std::move (snapshot);
    return Recorded::pushed;
}

Recorded recordReplacement (Lists lists, juce::MemoryBlock snapshot, juce::int64 timeMs, const juce::String& word,
                            const project::ProjectIdentity& before, const project::ProjectIdentity& after)
{
    if (snapshot == lists.baseline && before != after)
    {
        // The same work under another project: the step gives back only the project.
        lists.undo.push_back ({ lists.baseline, word, timeMs, before });
        if (lists.undo.size() > kMaxSteps)
            lists.undo.erase (lists.undo.begin());
        lists.redo.clear();
        return Recorded::pushed;
    }
    const auto recorded = record (lists, std::move (snapshot), timeMs, word);
    if (recorded == Recorded::pushed)
        lists.undo.back().project = before;
    return recorded;
}

std::optional<juce::String> moveNewest (std::vector<HistoryEntry>& from, std::vector<HistoryEntry>& to,
                                        juce::MemoryBlock& baseline, project::ProjectIdentity& project)
{
    if (from.empty())
        return std::nullopt;
    auto entry = std::move (from.back());
    from.pop_back();
    HistoryEntry moved { baseline, entry.label, entry.time };
    if (entry.project)
        moved.project = project;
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

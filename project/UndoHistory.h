#pragma once

#include "project/HistoryEntry.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// The undo history without the editor: the two lists of whole-state snapshots, the baseline
// they are measured against, the words that describe a change and the texts of the UNDO and
// REDO keys. The editor owns the lists and the baseline; these functions only move them.
// Message thread only, as the editor is.
namespace quav::history
{
// The most undo steps kept; the oldest goes when a push would keep more.
inline constexpr size_t kMaxSteps = 50;

// The first three words joined with ", ", then " +" and the number of the others.
juce::String joinChangeWords (const juce::StringArray& words);

// What changed between two state blobs, in the words the history list shows: "T3: steps,
// accents", "2 tracks: ...", "MASTER: ECHO", joined with "  /  ". "change" when either blob
// is no state; empty when nothing compared differs.
juce::String describeStateChange (const juce::MemoryBlock& oldState, const juce::MemoryBlock& newState);

// The editor's lists and baseline, borrowed for one operation.
struct Lists
{
    std::vector<HistoryEntry>& undo;
    std::vector<HistoryEntry>& redo;
    juce::MemoryBlock& baseline;
};

enum class Recorded
{
    unchanged, // the snapshot has the baseline's bytes
    absorbed,  // it differs in nothing that has a word: it becomes the baseline, no step
    pushed     // the old baseline is a new undo step and the redo list is empty
};

// Records the snapshot against the baseline as one undo step made at timeMs. A change that
// has no words of its own is absorbed, unless `wordWhenUndescribed` is given: then it is a
// step under that word, as a replacement of the whole state must be.
Recorded record (Lists lists, juce::MemoryBlock snapshot, juce::int64 timeMs,
                 const juce::String& wordWhenUndescribed = {});

// Records an action that replaced the whole state, as record does under the action's
// `word`; the step also keeps `before`, the project the replaced state belonged to. When
// the project changed (`before` differs from `after`) it is a step even with the same bytes,
// so that UNDO always gives the work back its own file.
Recorded recordReplacement (Lists lists, juce::MemoryBlock snapshot, juce::int64 timeMs, const juce::String& word,
                            const project::ProjectIdentity& before, const project::ProjectIdentity& after);

// Moves the newest step of `from` onto `to`: `to` gets the baseline with the step's label
// and time, and the step's state becomes the baseline. A step that keeps a project trades
// it with `project` (the one the panel has now) the same way: the moved step keeps the
// current one, and the step's becomes current. The step's label, or nothing when `from`
// is empty. Undo moves from the undo list to the redo list, redo the other way.
std::optional<juce::String> moveNewest (std::vector<HistoryEntry>& from, std::vector<HistoryEntry>& to,
                                        juce::MemoryBlock& baseline, project::ProjectIdentity& project);

// How the UNDO or REDO key shows its list.
struct KeyLook
{
    juce::String text;
    juce::String tooltip;
    bool enabled = false;
    float alpha = 0.45f;
};
KeyLook undoKeyLook (const std::vector<HistoryEntry>& undo);
KeyLook redoKeyLook (const std::vector<HistoryEntry>& redo);

// Status lines: one step undone or redone with `left` steps remaining in its list, and
// `count` steps undone at once.
juce::String undoneStatus (const juce::String& label, size_t left);
juce::String redoneStatus (const juce::String& label, size_t left);
juce::String wentBackStatus (size_t count);
inline const char* const kNothingToUndo = "UNDO  |  NOTHING TO UNDO";
inline const char* const kNothingToRedo = "REDO  |  NOTHING TO REDO";
} // namespace quav::history

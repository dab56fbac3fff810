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

// What of the live tracks the instrument rewrote by itself since the baseline. A difference
// there is not the musician's: it gets no word, so on its own it makes no step.
enum class InstrumentChanges
{
    none,
    // A scene recall from outside the panel (the song moving on, a program change) rewrote
    // everything a scene holds.
    sceneTracks
};

// What changed between two state blobs, in the words the history list shows: "T3: steps,
// accents", "2 tracks: ...", "MASTER: ECHO", joined with "  /  ". "change" when either blob
// is no state; empty when nothing compared differs (leaving out what `instrument` names).
juce::String describeStateChange (const juce::MemoryBlock& oldState, const juce::MemoryBlock& newState,
                                  InstrumentChanges instrument = InstrumentChanges::none);

// The editor's lists and baseline, borrowed for one operation. `context` is the baseline's,
// when the caller keeps one: a pushed step takes it with the baseline's bytes.
struct Lists
{
    std::vector<HistoryEntry>& undo;
    std::vector<HistoryEntry>& redo;
    juce::MemoryBlock& baseline;
    HistoryContext* context = nullptr;
};

// How a recorded change is named.
struct Wording
{
    // An action that replaced the whole state ("OPEN beat1", "NEW PROJECT"): the step is
    // named for it, whatever the states' words are, and is a step even without any.
    juce::String action;
    InstrumentChanges instrument = InstrumentChanges::none;
};

enum class Recorded
{
    unchanged, // the snapshot has the baseline's bytes
    absorbed,  // it differs in nothing that has a word: it becomes the baseline, no step
    pushed     // the old baseline is a new undo step and the redo list is empty
};

// Records the snapshot against the baseline as one undo step made at timeMs, named as
// `wording` says. A change that has no words of its own (and no action) is absorbed.
Recorded record (Lists lists, juce::MemoryBlock snapshot, juce::int64 timeMs, const Wording& wording = {});

// Records an action that replaced the whole state as one step named `action`. A kit, sound
// or template load leaves the project as it is and passes no `before`; an open or NEW
// PROJECT passes the project the replaced state belonged to, and the step keeps it. When
// the project changed (`before` differs from `after`) it is a step even with the same
// bytes, so that UNDO always gives the work back its own file.
Recorded recordReplacement (Lists lists, juce::MemoryBlock snapshot, juce::int64 timeMs, const juce::String& action,
                            const std::optional<project::ProjectIdentity>& before,
                            const project::ProjectIdentity& after);

// Moves the newest step of `from` onto `to`: `to` gets the baseline with the step's label
// and time, and the step's state becomes the baseline. A step that keeps a project trades
// it with `project` (the one the panel has now) the same way: the moved step keeps the
// current one, and the step's becomes current; the baseline's `context`, when given, is
// traded likewise. The step's label, or nothing when `from` is empty. Undo moves from the
// undo list to the redo list, redo the other way.
std::optional<juce::String> moveNewest (std::vector<HistoryEntry>& from, std::vector<HistoryEntry>& to,
                                        juce::MemoryBlock& baseline, project::ProjectIdentity& project,
                                        HistoryContext* context = nullptr);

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

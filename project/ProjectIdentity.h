#pragma once

#include <juce_core/juce_core.h>

// Which project the work on the panel belongs to: the file SAVE writes (empty: none yet,
// so SAVE asks where), the folder the project dialogs start in and the name SAVE AS
// offers. An action that replaces the whole state may change it; its undo step keeps the
// one it replaced, so undoing an open gives the earlier work back its own file.
namespace quav::project
{
struct ProjectIdentity
{
    juce::String path, folder, name;

    bool operator== (const ProjectIdentity& other) const
    {
        return path == other.path && folder == other.folder && name == other.name;
    }
    bool operator!= (const ProjectIdentity& other) const { return ! (*this == other); }
};
} // namespace quav::project

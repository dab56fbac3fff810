#include "platform/RefusedFiles.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>

namespace quav::platform
{
namespace
{
// Far more than one folder ever holds of one file's refused copies in one second.
constexpr int kNameAttempts = 100;

struct Notes
{
    std::mutex lock;
    juce::StringArray lines;
    // Refused files that could not be moved: named once, not at every look.
    juce::StringArray inPlace;
    // Files not read for a reason of the moment: named once, however often they are tried.
    juce::StringArray notReadNow;
};

Notes& notes()
{
    static Notes n;
    return n;
}

bool exists (const juce::String& path)
{
    struct stat info
    {
    };
    return ::lstat (path.toRawUTF8(), &info) == 0;
}

// Renames without ever replacing what the new name already holds.
bool renameNoReplace (const juce::String& from, const juce::String& to)
{
    if (::renameat2 (AT_FDCWD, from.toRawUTF8(), AT_FDCWD, to.toRawUTF8(), RENAME_NOREPLACE) == 0)
        return true;
    // A file system that cannot refuse to replace: look first.
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    return ! exists (to) && ::rename (from.toRawUTF8(), to.toRawUTF8()) == 0;
}
} // namespace

juce::File moveRefusedFileAside (const juce::File& file, juce::Time now)
{
    const auto path = file.getFullPathName();
    if (file == juce::File() || ! exists (path))
        return {};
    const auto stem = path + ".refused-" + now.formatted ("%Y-%m-%d-%H%M%S");
    for (int attempt = 1; attempt <= kNameAttempts; ++attempt)
    {
        const auto aside = attempt == 1 ? stem : stem + "-" + juce::String (attempt);
        if (renameNoReplace (path, aside))
            return juce::File (aside);
        if (errno != EEXIST)
            return {};
    }
    return {};
}

juce::File setRefusedFileAside (const juce::File& file, const juce::String& what, const juce::String& why,
                                const juce::String& verdict)
{
    const auto aside = moveRefusedFileAside (file);
    const auto outcome =
        aside != juce::File() ? "KEPT AS " + aside.getFileName().toUpperCase() : juce::String ("NOTHING WILL BE SAVED");
    const auto line =
        what + "  |  " + file.getFileName().toUpperCase() + " " + verdict + "  |  " + why + "  |  " + outcome;
    const std::lock_guard<std::mutex> guard (notes().lock);
    if (aside == juce::File())
    {
        if (notes().inPlace.contains (file.getFullPathName()))
            return aside;
        notes().inPlace.add (file.getFullPathName());
    }
    notes().lines.add (line);
    return aside;
}

void noteFileNotReadNow (const juce::File& file, const juce::String& what, const juce::String& why)
{
    const std::lock_guard<std::mutex> guard (notes().lock);
    if (notes().notReadNow.contains (file.getFullPathName()))
        return;
    notes().notReadNow.add (file.getFullPathName());
    notes().lines.add (what + "  |  " + file.getFileName().toUpperCase() + " NOT READ  |  " + why +
                       "  |  LEFT AS IT IS, DEFAULTS FOR NOW");
}

bool wasNotReadNow (const juce::File& file)
{
    const std::lock_guard<std::mutex> guard (notes().lock);
    return notes().notReadNow.contains (file.getFullPathName());
}

bool isRefusedInPlace (const juce::File& file)
{
    const std::lock_guard<std::mutex> guard (notes().lock);
    return notes().inPlace.contains (file.getFullPathName());
}

juce::StringArray takeRefusedFileNotes()
{
    const std::lock_guard<std::mutex> guard (notes().lock);
    juce::StringArray taken;
    taken.swapWith (notes().lines);
    return taken;
}
} // namespace quav::platform

#include "Folders.h"

#include "platform/PlatformFiles.h"

namespace quav
{
namespace
{
// An older generation's settings, skins, autosaves and recordings; far above any of them.
constexpr juce::int64 kMaxMigratedFileBytes = 4ll << 30;

// Copies an ordinary file of a plausible size; anything else is left behind. A copy is
// dated now, but the autosave list sorts by modification time: each copy takes its
// original's time, or the first prune removes arbitrary files.
void copyPlainFile (const juce::File& source, const juce::File& target)
{
    if (platform::isRegularFile (source) && source.getSize() <= kMaxMigratedFileBytes &&
        target.getParentDirectory().createDirectory() && source.copyFileTo (target))
        target.setLastModificationTime (source.getLastModificationTime());
}

// A ".." segment would take getChildFile above the factory folder, to any file of the
// machine a stored path cares to name.
bool climbsOut (const juce::String& relativePath)
{
    return juce::StringArray::fromTokens (relativePath, "/", "").contains ("..");
}

juce::File musicFolder()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory);
}
} // namespace

bool pathPastLimit (const juce::String& storedPath)
{
    return storedPath.getNumBytesAsUTF8() > static_cast<size_t> (kMaxPathBytes);
}

// juce::File asserts on, and then misreads, a path that is not absolute here (for instance
// "C:\..." on Linux), so stored text becomes a File only after this test.
juce::File storedAbsoluteFile (const juce::String& storedPath)
{
    if (storedPath.isEmpty() || pathPastLimit (storedPath) || ! juce::File::isAbsolutePath (storedPath))
        return {};
    return juce::File (storedPath);
}

juce::File storedFileIn (const juce::File& folder, const juce::String& storedPath)
{
    if (storedPath.isEmpty() || pathPastLimit (storedPath))
        return {};
    return folder.getChildFile (storedPath);
}

juce::File getFactoryFolder()
{
    const auto configured = platform::readEnvironmentVariable (kFactoryDirVariable);
    if (configured.isNotEmpty())
    {
        if (juce::File::isAbsolutePath (configured))
            return juce::File (configured);
        return juce::File::getCurrentWorkingDirectory().getChildFile (configured);
    }

    return juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
        .getChildFile ("TRELK")
        .getChildFile ("QUAV")
        .getChildFile ("Factory");
}

juce::File resolveStoredSamplePath (const juce::String& storedPath)
{
    if (pathPastLimit (storedPath))
        return {};
    const auto stored = storedAbsoluteFile (storedPath);
    if (platform::isRegularFile (stored))
        return stored;

    const auto normalised = storedPath.replaceCharacter ('\\', '/');
    const int marker = normalised.indexOf (kFactoryPathMarker);
    if (marker >= 0)
    {
        // getChildFile takes a rest that looks absolute ("/x", "~x") as a path of its own and
        // would leave the factory folder; anchoring it with "./" keeps it inside.
        auto rest = normalised.substring (marker + juce::String (kFactoryPathMarker).length());
        while (rest.startsWithChar ('/'))
            rest = rest.substring (1);
        if (rest.startsWithChar ('~'))
            rest = "./" + rest;
        if (rest.isNotEmpty() && ! climbsOut (rest))
        {
            const auto factoryFile = getFactoryFolder().getChildFile (rest);
            if (platform::isRegularFile (factoryFile))
                return factoryFile;
        }
    }

    return stored;
}

juce::File resolveSampleFile (const juce::String& storedPath)
{
    const auto file = resolveStoredSamplePath (storedPath);
    return platform::isRegularFile (file) ? file : juce::File();
}

void migrateOldLocation (const juce::File& oldLocation, const juce::File& newLocation)
{
    if (newLocation.getFullPathName().isEmpty() || newLocation.exists())
        return;
    if (oldLocation.getFullPathName().isEmpty() || ! oldLocation.exists())
        return;

    newLocation.getParentDirectory().createDirectory();
    // A half-finished copy is not retried: once the new folder exists it is the user's.
    if (! oldLocation.isDirectory())
    {
        copyPlainFile (oldLocation, newLocation);
        return;
    }
    if (! newLocation.createDirectory())
        return;
    // Only ordinary files are copied, links are not followed: a FIFO or device in the old
    // folder would block the copy, a link to a parent would never end it.
    for (const auto& entry : juce::RangedDirectoryIterator (oldLocation, true, "*", juce::File::findFilesAndDirectories,
                                                            juce::File::FollowSymlinks::no))
    {
        const auto& item = entry.getFile();
        if (item.isSymbolicLink())
            continue;
        const auto target = newLocation.getChildFile (item.getRelativePathFrom (oldLocation));
        if (entry.isDirectory())
            target.createDirectory();
        else
            copyPlainFile (item, target);
    }
}

juce::File getUserFolder()
{
    const auto music = musicFolder();
    const auto folder = music.getChildFile ("Trelk").getChildFile ("QUAV");
    migrateOldLocation (music.getChildFile ("QUAV 2"), folder);
    return folder;
}

juce::File getUserLibraryFolder()
{
    const auto folder = getUserFolder();
    folder.getChildFile ("Sounds").createDirectory();
    folder.getChildFile ("Kits").createDirectory();
    return folder;
}
} // namespace quav

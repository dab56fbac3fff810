/*
 * Asks the operating system about environment variables and paths, mostly with a Windows and a
 * POSIX branch per function. Nothing is cached and no file is opened, so an answer holds only for
 * the moment of the call. Failures come back as plain values: an empty string, false, missing or a
 * zero stamp.
 */
#include "PlatformFiles.h"

#include <cstdlib>

#if JUCE_WINDOWS
 #include <windows.h>
#else
 #include <sys/stat.h>
#endif

namespace quav::platform
{
juce::String readEnvironmentVariable (const char* name)
{
    if (name == nullptr || *name == 0)
        return {};

#if JUCE_WINDOWS
    const juce::String wideName (name);
    const auto needed = GetEnvironmentVariableW (wideName.toWideCharPointer(), nullptr, 0);
    if (needed == 0)
        return {};
    juce::HeapBlock<wchar_t> buffer (needed + 1, true);
    const auto written = GetEnvironmentVariableW (wideName.toWideCharPointer(), buffer.get(), needed);
    // The first call counts the terminating zero and a successful second call does not: for
    // "hello" needed is 6 and written is 5. A written of 6 or more means the value grew between
    // the two calls and did not fit.
    if (written == 0 || written >= needed)
        return {};
    return juce::String (buffer.get(), written);
#else
    const char* value = std::getenv (name);
    return value == nullptr ? juce::String() : juce::String::fromUTF8 (value);
#endif
}

bool isRegularFile (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return false;

#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (path.toWideCharPointer());
    return attributes != INVALID_FILE_ATTRIBUTES
           && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
#else
    // stat follows links, so a link to an ordinary file counts as one.
    struct stat info {};
    return ::stat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode);
#endif
}

FileKind fileKind (const juce::File& file)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return FileKind::missing;

#if JUCE_WINDOWS
    const auto attributes = GetFileAttributesW (path.toWideCharPointer());
    // The failure value has all its bits set, so without this test it would pass for a folder.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return FileKind::missing;
    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return FileKind::folder;
    return (attributes & FILE_ATTRIBUTE_DEVICE) != 0 ? FileKind::device : FileKind::regular;
#else
    struct stat info {};
    // Any failure of stat counts as missing, including a link whose target is gone or a parent
    // folder that may not be searched.
    if (::stat (path.toRawUTF8(), &info) != 0)
        return FileKind::missing;
    if (S_ISREG (info.st_mode))
        return FileKind::regular;
    if (S_ISDIR (info.st_mode))
        return FileKind::folder;
    if (S_ISFIFO (info.st_mode))
        return FileKind::pipe;
    if (S_ISCHR (info.st_mode) || S_ISBLK (info.st_mode))
        return FileKind::device;
    return FileKind::other;
#endif
}

FileStamp fileStamp (const juce::String& path)
{
    // juce::File misreads a path that is not absolute here ("C:\..." on Linux).
    if (path.isEmpty() || ! juce::File::isAbsolutePath (path))
        return {};
    const juce::File file (path);
    return { file.getSize(), file.getLastModificationTime().toMilliseconds() };
}
} // namespace quav::platform

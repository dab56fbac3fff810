#include "WholeFileReads.h"

#include "PlatformFiles.h"
#include "Utf16Text.h"

#include <new>

#if ! JUCE_WINDOWS
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quav::platform
{
namespace
{
constexpr size_t kChunkBytes = 1u << 20;

#if ! JUCE_WINDOWS
// An open descriptor that closes itself.
struct Descriptor
{
    int fd = -1;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close (fd);
    }
};

ReadRefusal readOpened (int fd, juce::int64 size, juce::MemoryBlock& out, const std::function<bool()>& shouldStop)
{
    out.setSize (static_cast<size_t> (size), false);
    auto* data = static_cast<char*> (out.getData());
    juce::int64 done = 0;
    while (done < size)
    {
        if (shouldStop != nullptr && shouldStop())
            return ReadRefusal::stopped;
        const auto want = static_cast<size_t> (juce::jmin<juce::int64> (size - done, (juce::int64)kChunkBytes));
        const auto got = ::read (fd, data + done, want);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return ReadRefusal::unreadable; // cut short while it was read
        done += got;
    }
    // A file that grew while it was read is not the file that was measured.
    char extra = 0;
    ssize_t more = 0;
    do
        more = ::read (fd, &extra, 1);
    while (more < 0 && errno == EINTR);
    return more == 0 ? ReadRefusal::none : ReadRefusal::unreadable;
}
#endif

ReadRefusal readChecked (const juce::File& file, const ReadCap& cap, juce::MemoryBlock& out,
                         const std::function<bool()>& shouldStop)
{
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return ReadRefusal::missing;

#if JUCE_WINDOWS
    if (const auto refusal = checkWholeFileRead (file, cap); refusal != ReadRefusal::none)
        return refusal;
    juce::FileInputStream in (file);
    if (! in.openedOk())
        return ReadRefusal::unreadable;
    const auto size = in.getTotalLength();
    if (size > cap.bytes)
        return ReadRefusal::tooLarge;
    out.setSize (static_cast<size_t> (size), false);
    juce::int64 done = 0;
    while (done < size)
    {
        if (shouldStop != nullptr && shouldStop())
            return ReadRefusal::stopped;
        const int want = static_cast<int> (juce::jmin<juce::int64> (size - done, (juce::int64)kChunkBytes));
        const int got = in.read (static_cast<char*> (out.getData()) + done, want);
        if (got <= 0)
            return ReadRefusal::unreadable;
        done += got;
    }
    return in.isExhausted() ? ReadRefusal::none : ReadRefusal::unreadable;
#else
    // Opened without waiting: a FIFO with no writer would otherwise block the open itself.
    // What was opened is judged by its own handle, whatever the path named a moment ago.
    Descriptor d;
    d.fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (d.fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadRefusal::missing : ReadRefusal::unreadable;
    struct stat info = {};
    if (::fstat (d.fd, &info) != 0)
        return ReadRefusal::unreadable;
    if (! S_ISREG (info.st_mode))
        return ReadRefusal::notAFile;
    if (info.st_size > cap.bytes)
        return ReadRefusal::tooLarge;
    return readOpened (d.fd, static_cast<juce::int64> (info.st_size), out, shouldStop);
#endif
}
} // namespace

juce::String refusalWords (ReadRefusal refusal, const ReadCap& cap)
{
    switch (refusal)
    {
        case ReadRefusal::none: return {};
        case ReadRefusal::missing: return "FILE MISSING";
        case ReadRefusal::notAFile: return "NOT A PLAIN FILE";
        case ReadRefusal::tooLarge: return "FILE OVER " + juce::String (cap.words);
        case ReadRefusal::unreadable: return "FILE UNREADABLE";
        case ReadRefusal::stopped: return "STOPPED";
    }
    return {};
}

juce::String refusalSuffix (ReadRefusal refusal, const ReadCap& cap)
{
    if (refusal != ReadRefusal::tooLarge && refusal != ReadRefusal::notAFile)
        return {};
    return "  |  " + refusalWords (refusal, cap);
}

ReadRefusal checkWholeFileRead (const juce::File& file, const ReadCap& cap)
{
    if (file.getFullPathName().isEmpty() || ! file.exists())
        return ReadRefusal::missing;
    if (! isRegularFile (file))
        return ReadRefusal::notAFile;
    return file.getSize() > cap.bytes ? ReadRefusal::tooLarge : ReadRefusal::none;
}

ReadRefusal readWholeFile (const juce::File& file, const ReadCap& cap, juce::MemoryBlock& out,
                           const std::function<bool()>& shouldStop)
{
    out.reset();
    ReadRefusal refusal = ReadRefusal::unreadable;
    try
    {
        refusal = readChecked (file, cap, out, shouldStop);
    }
    catch (const std::bad_alloc&)
    {
        // A file under its cap that does not fit in what memory is left now: the want of
        // memory passes, the file may be sound.
        refusal = ReadRefusal::unreadable;
    }
    if (refusal != ReadRefusal::none)
        out.reset();
    return refusal;
}

ReadRefusal readWholeText (const juce::File& file, const ReadCap& cap, juce::String& out,
                           const std::function<bool()>& shouldStop)
{
    out = {};
    juce::MemoryBlock bytes;
    const auto refusal = readWholeFile (file, cap, bytes, shouldStop);
    if (refusal != ReadRefusal::none)
        return refusal;
    try
    {
        if (auto wide = decodeUtf16WithMark (bytes.getData(), bytes.getSize()))
        {
            out = std::move (*wide);
            return ReadRefusal::none;
        }
        // The framework's conversion looks at the first byte after a UTF-8 byte-order mark
        // even when nothing follows it: a file of the mark alone was read one byte past its
        // block. A zero byte after the bytes keeps that look inside.
        const auto size = bytes.getSize();
        bytes.ensureSize (size + 1, true);
        out = juce::String::createStringFromData (bytes.getData(), static_cast<int> (size));
    }
    catch (const std::bad_alloc&)
    {
        out = {};
        return ReadRefusal::unreadable;
    }
    return ReadRefusal::none;
}
} // namespace quav::platform

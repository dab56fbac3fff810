/*
 * Hands out a file's bytes front to back from one chunk buffer. After a successful open, the
 * unread bytes lie between position and filled, and refill loads the next chunk when the two meet.
 * A read error sticks until the next open, so failed() is needed to tell it from the end of the
 * file.
 */
#include "platform/StreamedFileReads.h"

#include "platform/PlatformFiles.h"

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
} // namespace

#if JUCE_WINDOWS
struct StreamedFileRead::Handle
{
    std::unique_ptr<juce::FileInputStream> in;
};
#else
struct StreamedFileRead::Handle
{
    int fd = -1;
    ~Handle()
    {
        if (fd >= 0)
            ::close (fd);
    }
};
#endif

StreamedFileRead::StreamedFileRead() = default;
StreamedFileRead::~StreamedFileRead() = default;

ReadRefusal StreamedFileRead::open (const juce::File& file)
{
    // The earlier file is dropped even when the new one is refused. A refusal leaves handle null,
    // and refill then returns false.
    handle.reset();
    position = filled = 0;
    readFailed = false;
    const auto path = file.getFullPathName();
    if (path.isEmpty())
        return ReadRefusal::missing;
    auto opened = std::make_unique<Handle>();
#if JUCE_WINDOWS
    if (! file.exists())
        return ReadRefusal::missing;
    if (! isRegularFile (file))
        return ReadRefusal::notAFile;
    opened->in = std::make_unique<juce::FileInputStream> (file);
    if (! opened->in->openedOk())
        return ReadRefusal::unreadable;
#else
    // Without waiting: a FIFO with no writer would otherwise block the open itself.
    opened->fd = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (opened->fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? ReadRefusal::missing : ReadRefusal::unreadable;
    // From here an early return destroys opened, whose destructor closes the descriptor.
    struct stat info = {};
    if (::fstat (opened->fd, &info) != 0)
        return ReadRefusal::unreadable;
    if (! S_ISREG (info.st_mode))
        return ReadRefusal::notAFile;
#endif
    try
    {
        buffer.resize (kChunkBytes);
    }
    catch (const std::bad_alloc&)
    {
        return ReadRefusal::unreadable;
    }
    handle = std::move (opened);
    return ReadRefusal::none;
}

bool StreamedFileRead::refill()
{
    if (handle == nullptr || readFailed)
        return false;
    position = filled = 0;
#if JUCE_WINDOWS
    const int got = handle->in->read (buffer.data(), (int)buffer.size());
    // Zero bytes from a stream that is not exhausted count as an error, not as the end.
    if (got < 0 || (got == 0 && ! handle->in->isExhausted()))
        readFailed = true;
    if (got <= 0)
        return false;
#else
    ssize_t got = 0;
    // A signal can interrupt read before any byte arrives; that is retried, not taken for an
    // error.
    do
        got = ::read (handle->fd, buffer.data(), buffer.size());
    while (got < 0 && errno == EINTR);
    if (got < 0)
        readFailed = true;
    if (got <= 0)
        return false;
#endif
    filled = (size_t)got;
    return true;
}

bool StreamedFileRead::takeUntil (std::string* out, const char* stops, size_t limit)
{
    bool stop[256] = {};
    // The list in stops ends at its own zero and so cannot name it.
    stop[0] = true;
    for (const char* s = stops; *s != 0; ++s)
        stop[(unsigned char)*s] = true;
    for (;;)
    {
        // On false, out may already hold the file's last run of bytes.
        if (position == filled && ! refill())
            return false;
        const char* const start = buffer.data() + position;
        const char* const end = buffer.data() + filled;
        const char* p = start;
        while (p < end && ! stop[(unsigned char)*p])
            ++p;
        if (out != nullptr)
            out->append (start, (size_t)(p - start));
        position += (size_t)(p - start);
        // The limit is tested after a whole run is appended: with limit 10, an empty out and 5000
        // plain bytes buffered, out returns holding 5000. The caller has to compare the size to
        // tell this from a stop byte.
        if (p < end || (out != nullptr && out->size() > limit))
            return true;
    }
}
} // namespace quav::platform

#include "project/SafeFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace quav::files
{
namespace
{
constexpr size_t kChunkBytes = 1 << 20;
constexpr const char* kTemporarySuffix = ".partial";
constexpr int kNameAttempts = 8;
// The kernel's own limit on links followed in one path lookup.
constexpr int kMaxLinkHops = 40;

std::mutex& hookMutex()
{
    static std::mutex m;
    return m;
}

std::function<bool (WriteStage)>& faultHook()
{
    static std::function<bool (WriteStage)> hook;
    return hook;
}

bool faultAt (WriteStage stage)
{
    const std::lock_guard<std::mutex> lock (hookMutex());
    return faultHook() && faultHook() (stage);
}

// 0 when every byte went out, else the errno that stopped it (-1 for a fault a test made).
int writeAll (int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        if (faultAt (WriteStage::write))
            return -1;
        const size_t chunk = std::min (kChunkBytes, size - done);
        const auto n = ::write (fd, data + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write is retried for the rest; 0 or an error (a full disk, a file size
        // limit) ends the write as failed.
        if (n < 0)
            return errno;
        if (n == 0)
            return ENOSPC;
        done += (size_t)n;
    }
    return 0;
}

// The new file keeps the old one's permission bits, so saving never widens or narrows who
// may read a project.
void keepPermissions (int fd, const juce::File& target)
{
    struct stat old
    {
    };
    if (::stat (target.getFullPathName().toRawUTF8(), &old) == 0)
        (void)::fchmod (fd, old.st_mode & 07777);
}

// The process id in a name temporaryNameFor made, or 0 when the name is not one of them.
pid_t writerOf (const juce::String& fileName)
{
    if (! isTemporaryName (fileName))
        return 0;
    const auto middle = fileName.substring (1, fileName.length() - (int)std::strlen (kTemporarySuffix));
    const int dot = middle.lastIndexOfChar ('.');
    if (dot <= 0)
        return 0;
    const auto tail = middle.substring (dot + 1);
    const auto pid = tail.upToFirstOccurrenceOf ("-", false, false);
    const auto random = tail.fromFirstOccurrenceOf ("-", false, false);
    if (pid.isEmpty() || pid.length() > 9 || ! pid.containsOnly ("0123456789") || random.isEmpty() ||
        random.length() > 16 || ! random.containsOnly ("0123456789abcdef"))
        return 0;
    return (pid_t)pid.getIntValue();
}

bool processRuns (pid_t pid)
{
    // EPERM: it runs, under another user.
    return ::kill (pid, 0) == 0 || errno != ESRCH;
}

void syncFolder (const juce::File& folder)
{
    const int fd = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY);
    if (fd < 0)
        return;
    (void)::fsync (fd);
    ::close (fd);
}
} // namespace

juce::String temporaryNameFor (const juce::File& target)
{
    // The process id keeps two processes apart even when they share a random sequence (a
    // forked child starts with its parent's).
    return "." + target.getFileName() + "." + juce::String ((int)::getpid()) + "-" +
           juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + kTemporarySuffix;
}

bool isTemporaryName (const juce::String& fileName)
{
    return fileName.startsWithChar ('.') && fileName.endsWith (kTemporarySuffix);
}

juce::File writtenFileFor (const juce::File& target)
{
    auto file = target;
    for (int hop = 0; hop < kMaxLinkHops; ++hop)
    {
        const auto path = file.getFullPathName();
        struct stat info
        {
        };
        if (::lstat (path.toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return file;
        char buffer[4096];
        const auto n = ::readlink (path.toRawUTF8(), buffer, sizeof (buffer) - 1);
        if (n <= 0)
            return file;
        const auto linked = juce::String::fromUTF8 (buffer, (int)n);
        file =
            juce::File::isAbsolutePath (linked) ? juce::File (linked) : file.getParentDirectory().getChildFile (linked);
    }
    // A loop of links: writing through it fails at open, and the link is not replaced.
    return target;
}

int removeStaleTemporaryFiles (const juce::File& folder)
{
    auto* dir = ::opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return 0;
    juce::StringArray stale;
    while (const auto* entry = ::readdir (dir))
    {
        const auto name = juce::String::fromUTF8 (entry->d_name);
        const auto pid = writerOf (name);
        // A write of this process may be under way on another thread.
        if (pid <= 0 || pid == ::getpid() || processRuns (pid))
            continue;
        struct stat info
        {
        };
        const auto path = folder.getChildFile (name).getFullPathName();
        if (::lstat (path.toRawUTF8(), &info) == 0 && S_ISREG (info.st_mode))
            stale.add (path);
    }
    ::closedir (dir);
    int removed = 0;
    for (const auto& path : stale)
        removed += ::unlink (path.toRawUTF8()) == 0 ? 1 : 0;
    return removed;
}

WriteFailure failureFromErrno (int error)
{
    switch (error)
    {
        case 0: return WriteFailure::none;
        case ENOENT:
        case ENOTDIR: return WriteFailure::folderMissing;
        case EACCES:
        case EPERM:
        case EROFS: return WriteFailure::notWritable;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return WriteFailure::diskFull;
        case EISDIR: return WriteFailure::isFolder;
        default: return WriteFailure::other;
    }
}

WriteFailure writeFileContents (const juce::File& requested, const void* data, size_t size)
{
    if (requested == juce::File() || (data == nullptr && size > 0))
        return WriteFailure::other;
    // Through a link the file it points at is replaced, beside itself: a rename over the
    // link would put a plain file in the link's place and leave the linked file old.
    const auto target = writtenFileFor (requested);
    if (target.isDirectory())
        return WriteFailure::isFolder;
    const auto folder = target.getParentDirectory();
    if (faultAt (WriteStage::open))
        return WriteFailure::other;
    removeStaleTemporaryFiles (folder);
    // A name that is taken (a leftover of a crash) is never written into: another is tried.
    juce::String tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt)
    {
        tempPath = folder.getChildFile (temporaryNameFor (target)).getFullPathName();
        fd = ::open (tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return failureFromErrno (errno);
    }
    if (fd < 0)
        return WriteFailure::other;
    keepPermissions (fd, target);

    int error = writeAll (fd, static_cast<const char*> (data), size);
    if (error == 0)
        error = faultAt (WriteStage::flush) ? -1 : ::fsync (fd) == 0 ? 0 : errno;
    if (::close (fd) != 0 && error == 0)
        error = errno;
    if (error == 0)
        error = faultAt (WriteStage::rename)                                                 ? -1
                : ::rename (tempPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0 ? 0
                                                                                             : errno;
    if (error != 0)
    {
        ::unlink (tempPath.toRawUTF8());
        return error < 0 ? WriteFailure::other : failureFromErrno (error);
    }
    // The rename itself reaches the disk with the folder.
    syncFolder (folder);
    return WriteFailure::none;
}

WriteFailure writeFileContents (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return writeFileContents (target, bytes.getData(), bytes.getSize());
}

bool replaceFileContents (const juce::File& target, const void* data, size_t size)
{
    return writeFileContents (target, data, size) == WriteFailure::none;
}

bool replaceFileContents (const juce::File& target, const juce::MemoryBlock& bytes)
{
    return replaceFileContents (target, bytes.getData(), bytes.getSize());
}

bool replaceFileText (const juce::File& target, const juce::String& text)
{
    const auto* utf8 = text.toRawUTF8();
    return replaceFileContents (target, utf8, std::strlen (utf8));
}

void setWriteFaultHook (std::function<bool (WriteStage)> hook)
{
    const std::lock_guard<std::mutex> lock (hookMutex());
    faultHook() = std::move (hook);
}
} // namespace quav::files

#include "project/SafeFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quav::files
{
namespace
{
constexpr size_t kChunkBytes = 1 << 20;
constexpr const char* kTemporarySuffix = ".partial";
// Between the target's name and the process id: what makes the name QUAV's own.
constexpr const char* kTemporaryMark = ".QUAV-";
constexpr int kRandomDigits = 16;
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

// Whether two descriptors or paths name the same file.
bool sameFile (const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A descriptor that closes itself.
struct Descriptor
{
    int fd = -1;
    Descriptor() = default;
    explicit Descriptor (int f)
        : fd (f)
    {
    }
    Descriptor (const Descriptor&) = delete;
    Descriptor& operator= (const Descriptor&) = delete;
    ~Descriptor() { reset(); }
    void reset()
    {
        if (fd >= 0)
            ::close (fd);
        fd = -1;
    }
};

enum class LockResult
{
    locked,
    busy,       // another descriptor holds it
    unsupported // the file system keeps no locks
};

// Takes the lock a live writer holds on its temporary file, without waiting.
LockResult tryLock (int fd)
{
    int result = 0;
    do
        result = ::flock (fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result == 0)
        return LockResult::locked;
    return errno == EWOULDBLOCK ? LockResult::busy : LockResult::unsupported;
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
    return "." + target.getFileName() + kTemporaryMark + juce::String ((int)::getpid()) + "-" +
           juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()).paddedLeft ('0', kRandomDigits) +
           kTemporarySuffix;
}

bool isTemporaryName (const juce::String& fileName)
{
    if (! fileName.startsWithChar ('.') || ! fileName.endsWith (kTemporarySuffix))
        return false;
    const auto middle = fileName.substring (1, fileName.length() - (int)std::strlen (kTemporarySuffix));
    const int mark = middle.lastIndexOf (kTemporaryMark);
    if (mark <= 0)
        return false;
    const auto tail = middle.substring (mark + (int)std::strlen (kTemporaryMark));
    const auto pid = tail.upToFirstOccurrenceOf ("-", false, false);
    const auto random = tail.fromFirstOccurrenceOf ("-", false, false);
    return pid.isNotEmpty() && pid.length() <= 10 && pid.containsOnly ("0123456789") &&
           random.length() == kRandomDigits && random.containsOnly ("0123456789abcdef");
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
            return {};
        const auto linked = juce::String::fromUTF8 (buffer, (int)n);
        file =
            juce::File::isAbsolutePath (linked) ? juce::File (linked) : file.getParentDirectory().getChildFile (linked);
    }
    // A loop of links (or a chain longer than the system follows) names no file to write:
    // renaming over the first link would put a plain file in its place.
    return {};
}

int removeStaleTemporaryFiles (const juce::File& folder)
{
    auto* dir = ::opendir (folder.getFullPathName().toRawUTF8());
    if (dir == nullptr)
        return 0;
    juce::StringArray candidates;
    while (const auto* entry = ::readdir (dir))
    {
        const auto name = juce::String::fromUTF8 (entry->d_name);
        if (isTemporaryName (name))
            candidates.add (folder.getChildFile (name).getFullPathName());
    }
    ::closedir (dir);

    int removed = 0;
    for (const auto& path : candidates)
    {
        // Opened without following a link and without waiting on a FIFO; only a plain file
        // is ever a leftover.
        const Descriptor fd (::open (path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat opened
        {
        };
        if (fd.fd < 0 || ::fstat (fd.fd, &opened) != 0 || ! S_ISREG (opened.st_mode))
            continue;
        // A writer holds the lock from the moment its file exists until it is renamed: a
        // file that can be locked has no writer any more, whatever namespace it ran in.
        if (tryLock (fd.fd) != LockResult::locked)
            continue;
        struct stat named
        {
        };
        // Still the file that was locked (not one put in its place since).
        if (::lstat (path.toRawUTF8(), &named) == 0 && sameFile (opened, named))
            removed += ::unlink (path.toRawUTF8()) == 0 ? 1 : 0;
    }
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
        case ELOOP: return WriteFailure::linkLoop;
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
    if (target == juce::File())
        return WriteFailure::linkLoop;
    if (target.isDirectory())
        return WriteFailure::isFolder;
    const auto folder = target.getParentDirectory();
    if (faultAt (WriteStage::open))
        return WriteFailure::other;
    removeStaleTemporaryFiles (folder);
    // A name that is taken (a leftover of a crash) is never written into: another is tried.
    // The file is locked on a second descriptor that stays open until after the rename, so
    // the writing one can be closed (and its error seen) first.
    juce::String tempPath;
    int fd = -1;
    Descriptor lock;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt)
    {
        tempPath = folder.getChildFile (temporaryNameFor (target)).getFullPathName();
        fd = ::open (tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return failureFromErrno (errno);
        if (fd < 0)
            continue;
        // Another write's clean-up may have taken the new file for a leftover in the moment
        // before it was locked; then it is gone or no longer ours, and another name is tried.
        lock.reset();
        lock.fd = ::open (tempPath.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        // On a file system without locks the write goes ahead unlocked; no clean-up ever
        // removes a file it cannot lock, so nothing is lost there either.
        struct stat mine
        {
        }, locked {}, named {};
        const bool held = lock.fd >= 0 && tryLock (lock.fd) != LockResult::busy && ::fstat (fd, &mine) == 0 &&
                          ::fstat (lock.fd, &locked) == 0 && sameFile (mine, locked) &&
                          ::lstat (tempPath.toRawUTF8(), &named) == 0 && sameFile (mine, named);
        if (! held)
        {
            ::close (fd);
            fd = -1;
            lock.reset();
        }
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

#include "project/SafeFileWriter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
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

bool writeAll (int fd, const char* data, size_t size)
{
    size_t done = 0;
    while (done < size)
    {
        if (faultAt (WriteStage::write))
            return false;
        const size_t chunk = std::min (kChunkBytes, size - done);
        const auto n = ::write (fd, data + done, chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // A short write is retried for the rest; 0 or an error (a full disk, a file size
        // limit) ends the write as failed.
        if (n <= 0)
            return false;
        done += (size_t)n;
    }
    return true;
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

bool replaceFileContents (const juce::File& target, const void* data, size_t size)
{
    if (target == juce::File() || target.isDirectory() || (data == nullptr && size > 0))
        return false;
    const auto folder = target.getParentDirectory();
    if (faultAt (WriteStage::open))
        return false;
    // A name that is taken (a leftover of a crash) is never written into: another is tried.
    juce::String tempPath;
    int fd = -1;
    for (int attempt = 0; attempt < kNameAttempts && fd < 0; ++attempt)
    {
        tempPath = folder.getChildFile (temporaryNameFor (target)).getFullPathName();
        fd = ::open (tempPath.toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            return false;
    }
    if (fd < 0)
        return false;
    keepPermissions (fd, target);

    bool ok = writeAll (fd, static_cast<const char*> (data), size);
    ok = ok && ! faultAt (WriteStage::flush) && ::fsync (fd) == 0;
    ok = ::close (fd) == 0 && ok;
    ok = ok && ! faultAt (WriteStage::rename) &&
         ::rename (tempPath.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (! ok)
    {
        ::unlink (tempPath.toRawUTF8());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    syncFolder (folder);
    return true;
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

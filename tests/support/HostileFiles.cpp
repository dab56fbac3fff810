#include "tests/support/HostileFiles.h"

#include "tests/support/TestAudioFiles.h"

#include <chrono>
#include <filesystem>
#include <future>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quav::test
{
bool makeFifo (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0600) == 0;
}

bool makeLinkToZeroDevice (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    return ::symlink ("/dev/zero", file.getFullPathName().toRawUTF8()) == 0;
}

bool writeAudioUnderWrongName (const juce::File& file, const juce::String& realExtension, int channels, double rate,
                               int frames, const std::function<float (int, int)>& sample)
{
    file.getParentDirectory().createDirectory();
    const auto real = file.getParentDirectory().getNonexistentChildFile ("written", realExtension, false);
    if (! writeAudioFile (real, channels, rate, frames, sample, 16))
        return false;
    file.deleteFile();
    return real.moveFileTo (file);
}

void releaseFifoReaders (const juce::File& folder)
{
    std::error_code error;
    const std::filesystem::path root (folder.getFullPathName().toStdString());
    for (std::filesystem::recursive_directory_iterator it (root, error), end; ! error && it != end;
         it.increment (error))
        if (it->is_fifo (error))
        {
            // Non-blocking: with no reader waiting this fails at once and nothing happens.
            const int fd = ::open (it->path().c_str(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close (fd);
        }
}

bool finishesWithin (int limitMs, const juce::File& folder, const std::function<void()>& work,
                     std::atomic<bool>* giveUp)
{
    auto done = std::async (std::launch::async, work);
    if (done.wait_for (std::chrono::milliseconds (limitMs)) == std::future_status::ready)
        return true;
    if (giveUp != nullptr)
        giveUp->store (true);
    // Stuck (most likely opening a FIFO): free it so that the test can end and fail.
    while (done.wait_for (std::chrono::milliseconds (100)) != std::future_status::ready)
        releaseFifoReaders (folder);
    return false;
}

juce::StringArray snapshotTree (const juce::File& folder)
{
    juce::StringArray lines;
    std::error_code error;
    const std::filesystem::path root (folder.getFullPathName().toStdString());
    for (std::filesystem::recursive_directory_iterator it (root, error), end; ! error && it != end;
         it.increment (error))
    {
        const auto relative = std::filesystem::relative (it->path(), root, error).string();
        const auto status = it->symlink_status (error);
        juce::String line (relative);
        if (std::filesystem::is_symlink (status))
            line << "  link -> " << std::filesystem::read_symlink (it->path(), error).string();
        else if (std::filesystem::is_fifo (status))
            line << "  fifo";
        else if (std::filesystem::is_directory (status))
            line << "  folder";
        else if (std::filesystem::is_regular_file (status))
        {
            juce::MemoryBlock bytes;
            juce::File (juce::String (it->path().string())).loadFileAsData (bytes);
            line << "  " << bytes.toBase64Encoding();
        }
        lines.add (line);
    }
    lines.sort (false);
    return lines;
}
} // namespace quav::test

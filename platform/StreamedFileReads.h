#pragma once

#include "platform/WholeFileReads.h"

#include <juce_core/juce_core.h>

#include <memory>
#include <string>
#include <vector>

// Reading a file front to back in chunks, for a reader that takes the file apart as it goes
// and so needs no cap on the whole file, only on each piece it keeps. The file is opened as
// the whole-file reads open it: only an ordinary file, judged by the opened handle, opened
// without waiting. Any thread but the audio thread; one object per read.
namespace quav::platform
{
class StreamedFileRead
{
public:
    StreamedFileRead();
    ~StreamedFileRead();

    StreamedFileRead (const StreamedFileRead&) = delete;
    StreamedFileRead& operator= (const StreamedFileRead&) = delete;

    // none, missing, notAFile or unreadable (no descriptor left, no permission, ...).
    ReadRefusal open (const juce::File& file);

    // The next byte; false at the end of the file or when a read failed (failed() says
    // which).
    bool next (char& c)
    {
        if (position == filled && ! refill())
            return false;
        c = buffer[position++];
        return true;
    }

    // Appends to `out` the bytes up to the next zero byte or byte of `stops` (which stays
    // unread), or until `out` holds more than `limit` bytes; `out` may be null to skip them.
    // A run of plain bytes in a few instructions each, where next() takes a call per byte.
    // False at the end of the file or when a read failed.
    bool takeUntil (std::string* out, const char* stops, size_t limit);

    // True when a read failed for a reason of the moment (an I/O error, no memory): what
    // was read so far is not the whole file.
    bool failed() const noexcept { return readFailed; }

private:
    bool refill();

    struct Handle;
    std::unique_ptr<Handle> handle;
    std::vector<char> buffer;
    size_t position = 0;
    size_t filled = 0;
    bool readFailed = false;
};
} // namespace quav::platform

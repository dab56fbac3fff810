#pragma once

#include <juce_core/juce_core.h>

namespace quav::platform
{
// Asks the system to start writing a file's new data to disk while the file is still being
// written, without waiting for it, so that the flush that completes the file has little
// left to wait for. A long export of many files otherwise leaves hundreds of megabytes for
// the closing flushes. Where the system has no such call, it does nothing.
class EarlyWriteback
{
public:
    explicit EarlyWriteback (const juce::File& file);
    ~EarlyWriteback();
    EarlyWriteback (const EarlyWriteback&) = delete;
    EarlyWriteback& operator= (const EarlyWriteback&) = delete;

    // The writer's thread: `bytes` more were handed to the file's stream; every few
    // megabytes the data written so far is sent on its way.
    void written (juce::int64 bytes) noexcept;

private:
    int descriptor = -1;
    juce::int64 pending = 0;
};
} // namespace quav::platform

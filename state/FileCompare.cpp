#include "state/FileCompare.h"

#include "platform/PlatformFiles.h"

#include <cstring>

namespace quav::files
{
namespace
{
constexpr int kCompareChunkBytes = 65536;
} // namespace

bool sameBytes (const juce::File& a, const juce::File& b)
{
    // A folder opens for reading on Linux and reads as nothing, as a missing file has no size;
    // a FIFO or device would block the open or read forever.
    if (! platform::isRegularFile (a) || ! platform::isRegularFile (b) || a.getSize() != b.getSize())
        return false;
    juce::FileInputStream sa (a), sb (b);
    if (sa.failedToOpen() || sb.failedToOpen())
        return false;
    juce::HeapBlock<char> ba (kCompareChunkBytes), bb (kCompareChunkBytes);
    for (;;)
    {
        const int na = sa.read (ba.get(), kCompareChunkBytes);
        const int nb = sb.read (bb.get(), kCompareChunkBytes);
        if (na != nb || (na > 0 && std::memcmp (ba.get(), bb.get(), static_cast<size_t> (na)) != 0))
            return false;
        if (na <= 0)
            return true;
    }
}
} // namespace quav::files

#include "platform/EarlyWriteback.h"

#if JUCE_LINUX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace quav::platform
{
namespace
{
constexpr juce::int64 kWritebackBytes = juce::int64 { 2 } << 20;
} // namespace

EarlyWriteback::EarlyWriteback ([[maybe_unused]] const juce::File& file)
{
#if JUCE_LINUX
    // A descriptor of its own: the writeback request acts on the file's cached pages,
    // whichever descriptor names them, so the writer's stream stays as it is.
    descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_CLOEXEC);
#endif
}

EarlyWriteback::~EarlyWriteback()
{
#if JUCE_LINUX
    if (descriptor >= 0)
        ::close (descriptor);
#endif
}

void EarlyWriteback::written (juce::int64 bytes) noexcept
{
    pending += bytes;
    if (descriptor < 0 || pending < kWritebackBytes)
        return;
    pending = 0;
#if JUCE_LINUX
    // Only starts the writing (a failure here changes nothing: the final flush still
    // writes and checks everything).
    ::sync_file_range (descriptor, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}
} // namespace quav::platform

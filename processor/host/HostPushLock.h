#pragma once

#include <chrono>
#include <mutex>

// Keeps the processor's push of its own values to the host apart from a state the host
// restores. Without an open editor, a Linux host calls a plug-in's state functions on its
// own thread while the plug-in's timer runs on a message thread of the framework's: a push
// taken half-way through a restore would tell the host a value the restore then replaces,
// after the host read the restored ones. One lock for every instance in the process: a
// push or a restore holds it for a short, bounded while.
namespace quav::host
{
std::mutex& hostPushLock() noexcept;

// How long a restore waits for a push under way. A host that blocks the push (its own
// lock held by the thread that restores) only costs the restore this wait; the restore
// then goes ahead without the lock.
inline constexpr std::chrono::milliseconds kLongestPushWait { 200 };

// The lock for a restore, taken within kLongestPushWait, or not held after that wait.
std::unique_lock<std::mutex> holdOffHostPushes();
} // namespace quav::host

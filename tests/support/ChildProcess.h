#pragma once

// Forked children for tests that must break the process they run in: a file size limit
// standing in for a full disk, a crash at a chosen write.
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quav::test
{
// Runs `child` in a forked process and returns its exit status (minus the signal's number
// when a signal ended it). The child never returns into the test runner.
template <typename Child> int inChild (Child child)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        child();
        ::_exit (0);
    }
    int status = 0;
    ::waitpid (pid, &status, 0);
    return WIFEXITED (status) ? WEXITSTATUS (status) : -(WIFSIGNALED (status) ? WTERMSIG (status) : 1);
}

// In a child: files may grow to `bytes` and no further; a write past it fails instead of
// ending the process, as on a full disk.
inline void limitFileSize (rlim_t bytes)
{
    std::signal (SIGXFSZ, SIG_IGN);
    const rlimit limit { bytes, bytes };
    ::setrlimit (RLIMIT_FSIZE, &limit);
}
} // namespace quav::test

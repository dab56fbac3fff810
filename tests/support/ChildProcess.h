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

// Runs `body` in a forked child that is ended after `alarmSeconds`; the child's exit code is
// the body's (0 when all held), 99 when it threw. A crash or a hang gives another code.
template <typename Body> int exitCodeInChild (Body body, unsigned alarmSeconds)
{
    return inChild (
        [&body, alarmSeconds]
        {
            ::alarm (alarmSeconds);
            int code = 0;
            try
            {
                code = body();
            }
            catch (...)
            {
                code = 99;
            }
            ::_exit (code);
        });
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

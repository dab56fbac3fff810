#pragma once

// Child processes for tests that must break the process they run in: a file size limit
// standing in for a full disk, a crash at a chosen write, a read that may hang.
//
// A forked child is a copy of the test runner as earlier tests left it: their threads are
// gone from it but their locks and queues are not, and it shares the runner's X display
// connection and message queue. So a forked child does file, state and processor work only,
// never opens a window, pumps messages or touches the desktop, and ends with _exit (exit
// would run the runner's static destructors, closing the shared connection). A child that
// needs the editor or a message loop runs in a fresh process instead (FreshProcess.h).
#include <csignal>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace quav::test
{
// The exit status of the child `pid`: its code, minus the signal's number when a signal
// ended it, -255 when there is no such child to wait for.
inline int statusOf (pid_t pid)
{
    int status = 0;
    if (pid <= 0 || ::waitpid (pid, &status, 0) != pid)
        return -255;
    return WIFEXITED (status) ? WEXITSTATUS (status) : -(WIFSIGNALED (status) ? WTERMSIG (status) : 1);
}

// Runs `child` in a forked process and returns its exit status (statusOf). The child never
// returns into the test runner: a child that throws ends with 99.
template <typename Child> int inChild (Child child)
{
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        try
        {
            child();
        }
        catch (...)
        {
            ::_exit (99);
        }
        ::_exit (0);
    }
    return statusOf (pid);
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

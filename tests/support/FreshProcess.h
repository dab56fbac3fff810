#pragma once

// A child process for a test that needs a clean process of its own: one that opens the editor
// or pumps messages, which a forked copy of the test runner cannot do safely (ChildProcess.h).
#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <vector>

extern char** environ;

namespace quav::test
{
// The environment variable that tells a test it runs as the child of inFreshProcess.
inline constexpr const char* kFreshChildVariable = "QUAV_TEST_FRESH_CHILD";

// In a process started by inFreshProcess: the text the test gave it. Empty elsewhere.
inline std::string freshChildArgument()
{
    const char* value = std::getenv (kFreshChildVariable);
    return value != nullptr ? value : "";
}

// Runs the current test again, alone, in a new process of this test executable, with
// `argument` (not empty) in kFreshChildVariable. Nothing of this process is shared with it:
// not what earlier tests left, not the display connection. The test must begin by looking
// for freshChildArgument() and, when there is one, do only the child's work and end the
// process with _exit (its code); a test that does not would start itself again, so a fresh
// child that asks for one more ends with 98 at once. Returns the child's exit status as
// inChild does.
inline int inFreshProcess (const std::string& argument)
{
    if (! freshChildArgument().empty())
        ::_exit (98);
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr || argument.empty())
        return -SIGABRT;
    const std::string filter = std::string ("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // The runner's own settings (output file, sharding, repeats) are not the child's.
    std::vector<std::string> variables { std::string (kFreshChildVariable) + "=" + argument };
    const auto named = [] (const char* variable, const char* name)
    { return std::strncmp (variable, name, std::strlen (name)) == 0; };
    for (char** v = environ; *v != nullptr; ++v)
        if (! named (*v, "GTEST_") && ! named (*v, kFreshChildVariable))
            variables.emplace_back (*v);
    std::vector<char*> envp;
    for (auto& v : variables)
        envp.push_back (v.data());
    envp.push_back (nullptr);
    std::string program = "/proc/self/exe", brief = "--gtest_brief=1";
    std::vector<char*> argv { program.data(), const_cast<char*> (filter.c_str()), brief.data(), nullptr };
    pid_t pid = -1;
    if (::posix_spawn (&pid, program.c_str(), nullptr, nullptr, argv.data(), envp.data()) != 0)
        return -SIGABRT;
    return statusOf (pid);
}
} // namespace quav::test

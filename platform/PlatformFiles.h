#pragma once

#include <juce_core/juce_core.h>

// The few operating-system calls the state and file code needs beyond what juce::File
// offers. Each keeps the behaviour the instrument relies on on every platform.
namespace quav::platform
{
// The value of an environment variable, empty when it is unset. Any thread.
juce::String readEnvironmentVariable (const char* name);

// True only for an ordinary file. juce::File::existsAsFile also accepts FIFOs, sockets and
// devices, and opening one of those as a sample would block the loader or read forever.
// Any thread.
bool isRegularFile (const juce::File& file);
} // namespace quav::platform

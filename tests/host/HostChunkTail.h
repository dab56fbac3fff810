#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <string>

// The option that makes the host test load one chunk case in a process of its own:
// quav_host_test --chunk-case NAME BUNDLE.
inline constexpr const char* kChunkCaseOption = "--chunk-case";

// Every chunk whose framework tail is hostile (a size past the chunk, a block too deep or
// with huge counts) leaves the host running with the instrument's state loaded or kept,
// and the framework's own tail still restores bypass, on and off. Each case runs in a fresh
// process.
void checkChunkTails (const juce::File& bundle);

// One case, in the process started for it: the exit code is 0 when every check held.
int runChunkCase (const std::string& name, const juce::File& bundle);

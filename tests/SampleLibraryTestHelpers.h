#pragma once

#include "browser/SampleLibrary.h"

#include "support/TestAudioFiles.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

// Shared by the sample library tests: audio files whose names say nothing. Their waits keep
// the message loop turning (change messages and timers arrive through it): WaitUntil.h.
namespace quav::test
{
// A mono 44.1 kHz file of `seconds` of a sine, its parent folders created.
inline juce::File writeTone (const juce::File& file, double seconds = 0.5, double frequency = 100.0)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (
        writeAudioFile (file, 1, 44100.0, static_cast<int> (seconds * 44100.0), sine (frequency, 44100.0, 0.5f), 16));
    return file;
}

// Where the tests put their audio: two folders whose names hold no keyword, so that the
// random name of the temporary folder above them can never type a file.
inline juce::File plainFolder (const TempFolder& folder)
{
    return folder.file ("samples").getChildFile ("plain");
}
} // namespace quav::test

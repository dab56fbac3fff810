/*
 * Checks that the processor can be constructed and reports its name.
 */
#include "processor/PluginProcessor.h"

#include <gtest/gtest.h>

TEST (ProcessorSmoke, Builds)
{
    QUAVAudioProcessor p;
    EXPECT_EQ (p.getName(), juce::String ("QUAV"));
}

#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// Tests run with a message manager on the main thread so that timers and the message
// thread checks behave as in the program.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    const juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}

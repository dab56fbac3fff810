#include "processor/PluginProcessor.h"

#include <chrono>
#include <cstdio>

// Prints how long a processor takes to build and how long a second of audio takes to
// render, as a fraction of real time. Figures only; nothing here passes or fails.
int main()
{
    const juce::ScopedJuceInitialiser_GUI juce;
    constexpr double rate = 48000.0;
    constexpr int block = 512;

    const auto t0 = std::chrono::steady_clock::now();
    QUAVAudioProcessor processor;
    const auto t1 = std::chrono::steady_clock::now();
    processor.prepareToPlay (rate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    const int blocks = static_cast<int> (rate * 10.0 / block);
    const auto t2 = std::chrono::steady_clock::now();
    for (int i = 0; i < blocks; ++i)
        processor.processBlock (buffer, midi);
    const auto t3 = std::chrono::steady_clock::now();

    const double constructMs = std::chrono::duration<double, std::milli> (t1 - t0).count();
    const double renderSeconds = std::chrono::duration<double> (t3 - t2).count();
    std::printf ("construct: %.2f ms\n", constructMs);
    std::printf ("render 10 s at %.0f Hz / %d frames: %.5f of real time\n", rate, block, renderSeconds / 10.0);
    return 0;
}

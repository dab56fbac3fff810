#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

// Prints what one full repaint of the panel costs: the editor and every child painted into
// a 1400 x 900 image, as the window does when all of it is invalid. The first paint of a
// skin builds the cached face; later ones reuse it. Figures only (target: under 4 ms for a
// repaint with the cache warm); nothing here passes or fails. Needs no window.
namespace
{
double paintOnceMs (QUAVAudioProcessorEditor& editor, juce::Image& target)
{
    const auto start = std::chrono::steady_clock::now();
    {
        juce::Graphics g (target);
        editor.paintEntireComponent (g, true);
    }
    return std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start).count();
}

void report (const char* label, std::vector<double> times)
{
    std::sort (times.begin(), times.end());
    std::printf ("%-34s median %6.2f ms   best %6.2f ms   worst %6.2f ms   (%zu paints)\n", label, times[times.size() / 2], times.front(),
                 times.back(), times.size());
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI gui;
    QUAVAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto& editor = dynamic_cast<QUAVAudioProcessorEditor&> (*created);
    juce::Image target (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);

    for (const auto& [label, skin] : {std::pair{"DARK (textured face, grain)", 0}, std::pair{"NOSTALGIA (flat face)", 9}})
    {
        editor.lookAndFeel.skinIndex = skin;
        editor.invalidatePanelCaches();
        std::printf ("%s\n", label);
        std::printf ("  first paint, face cache built:   %6.2f ms\n", paintOnceMs (editor, target));
        std::vector<double> times;
        for (int i = 0; i < 200; ++i)
            times.push_back (paintOnceMs (editor, target));
        report ("  full repaint, cache warm:", times);
    }
    processor.editorBeingDeleted (&editor);
    return 0;
}

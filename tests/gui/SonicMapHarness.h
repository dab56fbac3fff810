#pragma once

// A sonic map in a real window for the map tests: a fresh HOME (so the sample library
// reads and writes only there), a window that can carry drags, an injected clock, fake
// callbacks that log what they were asked, dots the test lays down itself, and mouse and
// key events sent through the window's peer. Needs a display: run under xvfb-run.

#include "browser/SonicMap.h"
#include "editor/shell/EditorClock.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <memory>
#include <vector>

namespace quav::test
{
class SonicMapWindow;

class SonicMapHarness
{
public:
    explicit SonicMapHarness (int width = 800, int height = 500);
    ~SonicMapHarness();

    QuavSonicMap& map() { return *made; }
    juce::ComponentPeer& peer();
    void pump (int milliseconds = 10);

    // Lays down dots as a finished analysis would have (types and paths as given).
    void setDots (std::vector<QuavSonicMap::MapDot> dots);
    // A dot at a rank position; its path names `name` in the temp home.
    QuavSonicMap::MapDot dot (float x, float y, const juce::String& name, float duration = 0.5f, int type = 0);
    // The dot's centre in map pixels.
    juce::Point<int> centreOf (int index);

    // Mouse events in map coordinates, through the peer.
    void mouseDown (juce::Point<int> at, bool rightButton = false);
    void mouseDrag (juce::Point<int> at);
    void mouseUp (juce::Point<int> at);
    void mouseMove (juce::Point<int> at);
    bool pressKey (const juce::KeyPress& key);

    // What the map queued for the render since the last call.
    std::vector<quav::PlayQueueEvent> takeQueued();
    // Writes a short tone file (parents made) and returns it.
    juce::File writeTone (const juce::String& name, int frames, double frequency);

    ScopedTempHome tempHome;
    double now = 10000.0;
    ScopedEditorClock clock { [this] { return now; } };
    juce::StringArray calls;
    int targetTrack = 0;
    QUAVAudioProcessor processor;

private:
    std::unique_ptr<QuavSonicMap> made;
    std::unique_ptr<SonicMapWindow> window;
};
} // namespace quav::test

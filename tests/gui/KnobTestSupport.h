#pragma once

// What the knob-lock tests share: a knob dragged by the mouse through the window, a host
// listener that logs change gestures in the order they arrive, and a record clock the test
// moves by hand.
#include "processor/host/QuavHostParameter.h"
#include "tests/gui/EditorHarness.h"

#include <algorithm>

#include <vector>

namespace quav::test
{
// Drags a knob upwards by `pixels` from its centre, in two moves, and lets it go.
inline void dragKnobUp (EditorHarness& h, juce::Component& knob, int pixels)
{
    auto& e = h.editor();
    const auto centre = e.getLocalArea (&knob, knob.getLocalBounds()).getCentre();
    h.mouseDown (centre);
    h.mouseDrag (centre.translated (0, -pixels / 2));
    h.mouseDrag (centre.translated (0, -pixels));
    h.mouseUp (centre.translated (0, -pixels));
    h.pump (5);
}

// A panel closed mid-drag leaves the desktop's mouse with its button down; the next test's
// press would arrive as a drag. Lets go of it through a window of its own.
inline void releaseMouseButton()
{
    QUAVAudioProcessor other;
    EditorHarness h (other);
    h.mouseUp ({ 5, 5 });
    h.pump (5);
}

inline juce::Point<int> centreOf (QUAVAudioProcessorEditor& e, juce::Component& c)
{
    return e.getLocalArea (&c, c.getLocalBounds()).getCentre();
}

// The words a slider's value box shows, as drawn ("(no value box)" without one).
inline juce::String valueBoxText (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* box = dynamic_cast<juce::Label*> (child))
            return box->getText();
    return "(no value box)";
}

// Every gesture begin (+index) and end (-index - 1) the host is told of, in order.
struct GestureLog : juce::AudioProcessorListener
{
    std::vector<int> events;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back (index);
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back (-index - 1);
    }

    // True when every end closes an open begin of its parameter and nothing stays open.
    bool paired() const
    {
        std::vector<int> open;
        for (const int e : events)
        {
            if (e >= 0)
            {
                open.push_back (e);
                continue;
            }
            const auto found = std::find (open.begin(), open.end(), -e - 1);
            if (found == open.end())
                return false;
            open.erase (found);
        }
        return open.empty();
    }
};

inline int hostIndexOf (QUAVAudioProcessor& p, int track, int row)
{
    auto* parameter = p.findHostParameter (track, row);
    return parameter != nullptr ? parameter->getParameterIndex() : -1;
}

// The clock lane recording reads; a test moves it with the editor's clock.
inline double& laneClockNow()
{
    static double now = 0.0;
    return now;
}

// REC and PLAY on, the last block at `step`, its time now on the test's record clock.
inline void recordWithTestClock (QUAVAudioProcessor& p, double step = 0.0)
{
    laneClockNow() = 5000.0;
    p.laneClock = [] { return laneClockNow(); };
    p.recording.store (true);
    p.transportRunning.store (true);
    p.lastBlockRan.store (true);
    p.lastBlockStep.store (step);
    p.lastBlockTimeMs.store (laneClockNow());
    p.sampleRate.store (44100.0);
    p.lastBlockSamplesPerStep.store (5512.5); // 125 ms per step
}
} // namespace quav::test

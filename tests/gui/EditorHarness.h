#pragma once

// A real editor in a real window for the editor tests: the processor's own createEditor,
// a desktop window that follows the editor's scaled size as a host's wrapper does, mouse
// and key events sent through the window's peer, a clock the test steps by hand and a
// fresh HOME and XDG_CONFIG_HOME, so no settings of a person or an earlier test leak in.
// Needs a display: run under xvfb-run.

#include "editor/PluginEditor.h"
#include "editor/shell/EditorClock.h"
#include "processor/PluginProcessor.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <atomic>
#include <memory>
#include <thread>

namespace quav::test
{
class EditorWindow;

// Hosts and JUCE's own standalone programs install an X error handler that logs and goes
// on; a test program has none, and Xlib's default ends the process on the first harmless
// error (a window property named by an atom that a server without a window manager lacks).
// Installs the forgiving one, once.
void installHostXErrorHandler();

class EditorHarness
{
public:
    explicit EditorHarness (QUAVAudioProcessor& processor);
    ~EditorHarness();

    QUAVAudioProcessorEditor& editor() { return *ed; }
    juce::ComponentPeer& peer();

    // Runs the message loop for a while. Not a wait: to wait for something the panel posts,
    // shows or paints, or a timer or thread delivers, use waitUntil / WAIT_UNTIL.
    void pump (int milliseconds = 20);

    // The window's content as it paints, at one image pixel per logical pixel of the panel.
    juce::Image windowImage();

    // Mouse and key events as the window system delivers them, through the peer.
    void mouseDown (juce::Point<int> panelPoint, bool rightButton = false);
    void mouseUp (juce::Point<int> panelPoint);
    void wheel (juce::Point<int> panelPoint, float deltaY = 0.1f);
    void click (juce::Component& target, bool rightButton = false);
    // The same press and release with no turn of the loop after them: a menu the click opened
    // is still there to be seen (its own timer closes it at its first tick while the window
    // lacks the focus, and a loaded machine may reach that tick within any turn).
    void clickOnly (juce::Component& target, bool rightButton = false);
    // A left click with modifier keys held, as the window system reports them: the keys are
    // down (ModifierKeys::currentModifiers) from the press to the release, then let go.
    void click (juce::Component& target, juce::ModifierKeys keys);
    // Moves the mouse with the left button held, as during a drag.
    void mouseDrag (juce::Point<int> panelPoint);
    // True when the panel (or a child) used the key; false lets it go on to the host.
    bool pressKey (const juce::KeyPress& key);

    // Ticks of the panel's refresh timer, run as the message loop would run them. The real
    // timer is stopped once the panel is built: only these ticks happen.
    void tick (int count = 1);

    // The editor's clock: starts at 1000 ms and moves only when the test says so.
    double nowMs = 1000.0;
    void advance (double ms) { nowMs += ms; }

private:
    juce::Point<float> toPeer (juce::Point<int> panelPoint);

    ScopedTempHome home;
    ScopedEditorClock clock { [this] { return nowMs; } };
    QUAVAudioProcessor& processor;
    std::unique_ptr<QUAVAudioProcessorEditor> ed;
    std::unique_ptr<EditorWindow> window;
};

// A processor as one shell makes it (standalone program or VST3 plug-in).
std::unique_ptr<QUAVAudioProcessor> makeProcessorAs (juce::AudioProcessor::WrapperType shell);

// Sixteen tracks with short generated hits on every other step, playing on a thread that
// renders 512-frame blocks until the object goes.
class PlayingPattern
{
public:
    explicit PlayingPattern (QUAVAudioProcessor& processor);
    ~PlayingPattern();

    int blocksRendered() const { return blocks.load(); }

private:
    QUAVAudioProcessor& p;
    std::atomic<bool> running { true };
    std::atomic<int> blocks { 0 };
    std::thread render;
};
} // namespace quav::test

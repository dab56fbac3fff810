#include "tests/gui/EditorHarness.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <dlfcn.h>

namespace quav::test
{
void installHostXErrorHandler()
{
    static const bool installed = []
    {
        using Handler = int (*) (void*, void*);
        using SetHandler = Handler (*) (Handler);
        auto* lib = dlopen ("libX11.so.6", RTLD_LAZY);
        if (lib == nullptr)
            return false;
        auto set = reinterpret_cast<SetHandler> (dlsym (lib, "XSetErrorHandler"));
        if (set == nullptr)
            return false;
        set ([] (void*, void*) { return 0; });
        return true;
    }();
    juce::ignoreUnused (installed);
}

// The window: a plain desktop component that holds the editor and takes its scaled size,
// as the standalone window and the plug-in wrappers do.
class EditorWindow : public juce::Component, private juce::ComponentListener
{
public:
    explicit EditorWindow (QUAVAudioProcessorEditor& e)
        : editor (e)
    {
        addAndMakeVisible (editor);
        editor.addComponentListener (this);
        followEditor();
        // With a title bar: a window without one takes a path of the X11 peer that fails on a
        // bare virtual server (no window manager atoms).
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    ~EditorWindow() override
    {
        editor.removeComponentListener (this);
        removeChildComponent (&editor);
    }

private:
    void followEditor() { setSize (editor.getBoundsInParent().getWidth(), editor.getBoundsInParent().getHeight()); }
    void componentMovedOrResized (juce::Component&, bool, bool) override { followEditor(); }

    QUAVAudioProcessorEditor& editor;
};

EditorHarness::EditorHarness (QUAVAudioProcessor& p)
    : processor (p)
{
    installHostXErrorHandler();
    auto* created = dynamic_cast<QUAVAudioProcessorEditor*> (processor.createEditor());
    if (created == nullptr)
    {
        ADD_FAILURE() << "createEditor did not build the panel";
        throw std::runtime_error ("no editor");
    }
    ed.reset (created);
    // The test runs the refresh ticks itself (tick()), so what a tick shows never depends on
    // how many real 33 ms periods a slow machine lets pass while the loop is pumped.
    ed->stopTimer();
    // Likewise the history's first picture, due 800 ms (real time) after opening, is taken
    // when a test arms the history, never at a moment a slow machine chooses.
    ed->historyArmTimer.cancel();
    // The real pointer rests off the panel (a virtual server starts with it in the middle of
    // the screen, over the window): the window system would tell the panel of it as the
    // window opens, and the control under it would show its help. Tests that want the
    // pointer on the panel put it there.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
        juce::Desktop::setMousePosition (display->totalArea.getBottomRight() - juce::Point<int> (1, 1));
    window = std::make_unique<EditorWindow> (*ed);
    pump();
}

EditorHarness::~EditorHarness()
{
    // As a host closes the view: the window lets go of the editor, then the editor goes
    // while the processor lives on.
    window.reset();
    processor.editorBeingDeleted (ed.get());
    ed.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    // A drag dropped nowhere leaves its image flying back on the desktop's animator, in a
    // window of its own; left running, that window is destroyed at exit after the X display
    // has gone. Let the animation finish (it lasts a quarter of a second).
    auto& animator = juce::Desktop::getInstance().getAnimator();
    if (! runMessagesUntil ([&animator] { return ! animator.isAnimating(); }))
        ADD_FAILURE() << "a drag image was still flying back when the panel closed";
}

juce::ComponentPeer& EditorHarness::peer()
{
    auto* p = window->getPeer();
    if (p == nullptr)
        throw std::runtime_error ("the editor window has no peer");
    return *p;
}

void EditorHarness::tick (int count)
{
    for (int i = 0; i < count; ++i)
        static_cast<juce::Timer&> (*ed).timerCallback();
}

void EditorHarness::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

juce::Image EditorHarness::windowImage()
{
    const float scale = ed->appliedScale();
    return window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f / scale);
}

juce::Point<float> EditorHarness::toPeer (juce::Point<int> panelPoint)
{
    return window->getLocalPoint (ed.get(), panelPoint.toFloat());
}

void EditorHarness::mouseDown (juce::Point<int> panelPoint, bool rightButton)
{
    const auto button = rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (panelPoint),
                             juce::ModifierKeys (button), juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::Time::currentTimeMillis());
}

void EditorHarness::mouseUp (juce::Point<int> panelPoint)
{
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (panelPoint), juce::ModifierKeys(),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::Time::currentTimeMillis());
}

void EditorHarness::wheel (juce::Point<int> panelPoint, float deltaY)
{
    juce::MouseWheelDetails details;
    details.deltaX = 0.0f;
    details.deltaY = deltaY;
    details.isReversed = false;
    details.isSmooth = false;
    details.isInertial = false;
    peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, toPeer (panelPoint),
                             juce::Time::currentTimeMillis(), details);
}

void EditorHarness::click (juce::Component& target, bool rightButton)
{
    clickOnly (target, rightButton);
    pump (5);
}

void EditorHarness::clickOnly (juce::Component& target, bool rightButton)
{
    const auto centre = ed->getLocalArea (&target, target.getLocalBounds()).getCentre();
    mouseDown (centre, rightButton);
    mouseUp (centre);
}

void EditorHarness::click (juce::Component& target, juce::ModifierKeys keys)
{
    const auto centre = toPeer (ed->getLocalArea (&target, target.getLocalBounds()).getCentre());
    const auto send = [this, centre] (juce::ModifierKeys mods)
    {
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, centre, mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                 juce::Time::currentTimeMillis());
    };
    const auto held = keys.withoutMouseButtons();
    juce::ModifierKeys::currentModifiers = held.withFlags (juce::ModifierKeys::leftButtonModifier);
    send (juce::ModifierKeys::currentModifiers);
    juce::ModifierKeys::currentModifiers = held;
    send (held);
    juce::ModifierKeys::currentModifiers = juce::ModifierKeys();
    pump (5);
}

std::unique_ptr<QUAVAudioProcessor> makeProcessorAs (juce::AudioProcessor::WrapperType shell)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (shell);
    auto made = std::make_unique<QUAVAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return made;
}

void EditorHarness::mouseDrag (juce::Point<int> panelPoint)
{
    peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, toPeer (panelPoint),
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier),
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::Time::currentTimeMillis());
}

bool EditorHarness::pressKey (const juce::KeyPress& key)
{
    return quav::test::sendKey (peer(), key, 5);
}

PlayingPattern::PlayingPattern (QUAVAudioProcessor& processor)
    : p (processor)
{
    constexpr double rate = 48000.0;
    p.prepareToPlay (rate, 512);
    for (int t = 0; t < kNumTracks; ++t)
    {
        juce::AudioBuffer<float> hit (1, 2400);
        for (int i = 0; i < hit.getNumSamples(); ++i)
            hit.setSample (0, i, std::exp (-0.004f * (float)i) * std::sin (0.03f * (float)(i * (t + 1))));
        {
            const juce::ScopedLock lock (p.sampleLock);
            auto& ts = p.trackSamples[(size_t)t];
            ts.audio = std::move (hit);
            ts.sampleRate = rate;
        }
        for (int s = 0; s < kNumSteps; s += 2)
            p.pattern[(size_t)stepIndex (t, s)].store (true);
    }
    p.setPlaying (true);
    render = std::thread (
        [this]
        {
            juce::AudioBuffer<float> buffer (std::max (2, p.getTotalNumOutputChannels()), 512);
            juce::MidiBuffer midi;
            while (running.load())
            {
                buffer.clear();
                p.processBlock (buffer, midi);
                midi.clear();
                blocks.fetch_add (1);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });
}

PlayingPattern::~PlayingPattern()
{
    running.store (false);
    render.join();
}
} // namespace quav::test

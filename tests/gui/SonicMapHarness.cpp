/*
 * Puts a sonic map into a desktop window of its own and drives it with mouse and key events sent
 * through the window's peer. Dots are laid straight into the map under its lock, and the callbacks
 * write to a log that tests read back; the pool callback also loads the file into the processor.
 * The map refers to the processor and the window to the map, so they are built in that order and
 * torn down in reverse.
 */
#include "tests/gui/SonicMapHarness.h"

#include "browser/SonicMapGeometry.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/WindowFocus.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

namespace quav::test
{
// JUCE finds the container for a drag by walking up the parents, so the map needs this one above
// it. The map is only borrowed: the destructor detaches it, and it must outlive the window.
class SonicMapWindow : public juce::Component, public juce::DragAndDropContainer
{
public:
    explicit SonicMapWindow (QuavSonicMap& m)
        : map (m)
    {
        addAndMakeVisible (map);
        setSize (map.getWidth(), map.getHeight());
        addToDesktop (juce::ComponentPeer::windowHasTitleBar);
        setVisible (true);
    }
    ~SonicMapWindow() override { removeChildComponent (&map); }

private:
    QuavSonicMap& map;
};

SonicMapHarness::SonicMapHarness (int width, int height)
{
    installHostXErrorHandler();
    made = std::make_unique<QuavSonicMap> (processor);
    made->setBounds (0, 0, width, height);
    auto& m = *made;
    // Read at each call, so a test may change targetTrack at any time after construction.
    m.getTargetTrack = [this] { return targetTrack; };
    m.onLoadSample = [this] (const juce::File& f) { calls.add ("sample " + f.getFullPathName()); };
    m.onTrackSoundChanged = [this] { calls.add ("trackSoundChanged"); };
    m.onStepsChanged = [this] { calls.add ("stepsChanged"); };
    m.addFileToPool = [this] (const juce::File& f)
    {
        calls.add ("pool " + f.getFileName());
        // Pool slots count from 1, so a result of zero or less is reported as a refusal.
        return processor.getOrLoadPoolSlot (f.getFullPathName()) > 0;
    };
    window = std::make_unique<SonicMapWindow> (m);
    pump();
}

SonicMapHarness::~SonicMapHarness()
{
    window.reset();
    made.reset();
    // Messages left over from the teardown run now, while the processor and the clock still exist
    // as members.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
}

juce::ComponentPeer& SonicMapHarness::peer()
{
    auto* p = window->getPeer();
    EXPECT_NE (p, nullptr);
    return *p;
}

void SonicMapHarness::pump (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}

void SonicMapHarness::setDots (std::vector<QuavSonicMap::MapDot> dots)
{
    auto& m = map();
    m.mapFolder = tempHome.home;
    {
        // The lock covers only the swap. The analysis is marked done afterwards, so the flag never
        // announces dots that are not there yet.
        const juce::ScopedLock lock (m.dotLock);
        m.dots = std::move (dots);
    }
    m.analysisDone = true;
    m.repaint();
}

QuavSonicMap::MapDot SonicMapHarness::dot (float x, float y, const juce::String& name, float duration, int type)
{
    QuavSonicMap::MapDot d;
    // The file need not exist. A test that loads the dot must first call writeTone with the same
    // name.
    d.path = tempHome.home.getChildFile (name).getFullPathName();
    d.x = x;
    d.y = y;
    d.duration = duration;
    d.type = type;
    return d;
}

juce::Point<int> SonicMapHarness::centreOf (int index)
{
    const auto dots = map().copyDots();
    const quav::sonic::MapGeometry geometry (map().getWidth(), map().getHeight());
    // A bad index throws in at(); a negative one becomes a huge size_t and throws as well.
    return geometry.centreOf (dots.at (static_cast<size_t> (index))).roundToInt();
}

namespace
{
void send (juce::ComponentPeer& peer, juce::Point<int> at, juce::ModifierKeys mods)
{
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                           juce::Time::currentTimeMillis());
}
} // namespace

void SonicMapHarness::mouseDown (juce::Point<int> at, bool rightButton)
{
    // A move without buttons brings the pointer to the spot before the press arrives there.
    send (peer(), at, juce::ModifierKeys());
    send (peer(), at,
          juce::ModifierKeys (rightButton ? juce::ModifierKeys::rightButtonModifier
                                          : juce::ModifierKeys::leftButtonModifier));
}

void SonicMapHarness::mouseDrag (juce::Point<int> at)
{
    // The left button stays held, so this continues a left press, not a right one.
    send (peer(), at, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
}

void SonicMapHarness::mouseUp (juce::Point<int> at)
{
    // The same event as in mouseMove: it counts as a release only because a button was down before
    // it.
    send (peer(), at, juce::ModifierKeys());
}

void SonicMapHarness::mouseMove (juce::Point<int> at)
{
    send (peer(), at, juce::ModifierKeys());
}

bool SonicMapHarness::pressKey (const juce::KeyPress& key)
{
    giveKeyboardFocus (map());
    return sendKey (peer(), key, 5);
}

std::vector<quav::PlayQueueEvent> SonicMapHarness::takeQueued()
{
    std::vector<quav::PlayQueueEvent> events;
    // Draining empties the queue, so a call whose result is ignored serves to discard earlier
    // events.
    processor.playQueue.drain ([&events] (const quav::PlayQueueEvent& e) { events.push_back (e); });
    return events;
}

juce::File SonicMapHarness::writeTone (const juce::String& name, int frames, double frequency)
{
    const auto file = tempHome.home.getChildFile (name);
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (writeAudioFile (file, 1, 44100.0, frames, sine (frequency, 44100.0)));
    return file;
}
} // namespace quav::test

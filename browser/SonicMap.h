#pragma once

#include "browser/PreviewOpener.h"
#include "browser/SampleLibrary.h"
#include "browser/SonicMapAnalysis.h"
#include "processor/TrackSampleCapture.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QUAVAudioProcessor;

// The browser's MAP mode: every sound of a folder and its subfolders is a dot, dark to
// bright from left to right and soft to punchy from bottom to top. A low-priority thread
// ("QUAV SONIC MAP") measures the files and publishes the dots, laid out by rank, every 24
// files; the user presses and drags over them to hear each on the target track, walks to
// neighbours with the arrows, keeps or takes back a trial, and while REC and PLAY run
// writes what is surfed into the pattern as pool-slot locks (MAP REC).
//
// Threads: the analysis thread touches only `dots` (swapped whole under `dotLock`) and the
// progress atomics; everything else runs on the message thread. The thread is never
// stopped from the message thread's side by waiting: a new folder only tells the running
// analysis to give up (it checks between files and between reads, and opens only regular
// files of a plausible size), and the thread then takes up the newest folder itself. Members are public so
// tests can reach them, as on the browser.
class QuavSonicMap : public juce::Component, public juce::Timer, public juce::Thread
{
public:
    using MapDot = quav::sonic::MapDot;
    using TypeChip = quav::sonic::TypeChip;

    // Marks one direction key as hovered, so the map can preview where it leads.
    class KeyHover : public juce::MouseListener
    {
    public:
        KeyHover (QuavSonicMap& map, int keyIndex)
            : owner (map)
            , key (keyIndex)
        {
        }
        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;

        QuavSonicMap& owner;
        int key;
    };

    static constexpr int kMaxTried = 24;
    static constexpr int kStopWaitMs = 4000;
    static constexpr int kTimerMs = 50;
    static constexpr double kFlashMs = 800.0;
    static constexpr double kMessageMs = 3000.0;
    static constexpr double kRetypeEveryMs = 2000.0;
    static constexpr double kSurfGapMs = 70.0;

    explicit QuavSonicMap (QUAVAudioProcessor& processor);
    ~QuavSonicMap() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void visibilityChanged() override;
    void paint (juce::Graphics& g) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void resized() override;
    void timerCallback() override;
    void run() override;

    // Shows a folder: a new one (or the same one without dots) tells the running analysis to
    // give up, forgets the dots and has the thread start again on the new folder. Returns at
    // once: the message thread never waits for the analysis.
    void setFolder (const juce::File& folder);
    void setMessage (const juce::String& text);
    // The dot nearest a point in map pixels, closer than `maxDistance`, of the shown type.
    int dotAt (juce::Point<float> point, float maxDistance) const;
    int findNeighbourInDirection (float dx, float dy) const;
    void findMoreLikeThis();
    // Plays `pendingDot`: a trial on the target track, or a MAP REC step while recording.
    void goToPendingDot();
    void keepTrial();
    void undoTrial();
    // Sets the pending dot and plays it; a step with ring also flashes the dot.
    void stepTo (int dot, bool ring);
    // A step made outside a press (a key or the menu): a MAP REC slot it sets is let go
    // again at once, so it records one step, not everything until the next press ends.
    void stepOnce (int dot, bool ring);
    // Ends a MAP REC hold: the slot goes back to -1 and, when steps were written, the
    // editor hears of it once.
    void releaseMapRec();
    // + POOL and the dot menu's ADD TO THE POOL.
    void addDotToPool (int dot);
    void plusPool();
    // The dot menu of a right-click, and what its items do.
    juce::PopupMenu makeDotMenu (int dot) const;
    void applyDotMenuResult (int result, int dot);
    // The copy of the dots every reader works on.
    std::vector<MapDot> copyDots() const;
    juce::String dotPath (int dot) const;
    int targetTrack() const;
    juce::Colour skin (juce::uint32 design) const;
    // The title line: folder, progress or sound count, what was skipped, the target track.
    juce::String titleText (int numDots) const;
    juce::String titleText (int numDots, const juce::String& folderName, bool withHint) const;
    // The title as drawn, fitted into the room left of PUNCHY: without the surf hint and
    // with a shortened folder name when it must be, the target track kept.
    juce::String fittedTitleText (int numDots) const;
    // The timer's repaint rule: still only when nothing is listening, flashing or showing a
    // message.
    bool needsRepaint() const;

    //==============================================================================
    std::function<int()> getTargetTrack;
    std::function<void (const juce::File&)> onLoadSample;
    std::function<void()> onTrackSoundChanged;
    std::function<juce::Colour (juce::uint32)> getSkinColour;
    std::function<bool (const juce::File&)> addFileToPool;
    std::function<void()> onStepsChanged;

    QUAVAudioProcessor& processor;
    juce::File mapFolder;
    juce::CriticalSection dotLock;
    std::vector<MapDot> dots;
    std::atomic<int> filesDone { 0 }, filesTotal { 0 };
    // Files named like sounds that the analysis left alone: FIFOs, devices, links to them
    // and files of an implausible size. The title says how many.
    std::atomic<int> filesSkipped { 0 };
    // Files the analysis read but could place no dot for: unreadable, empty or silent, or
    // not downloaded yet. The title counts them with the skipped ones, so that every file
    // left off the map is accounted for.
    std::atomic<int> filesNotMapped { 0 };
    std::atomic<bool> analysisDone { true };
    // True while the thread works on a folder (it idles between folders).
    std::atomic<bool> analysing { false };
    int hoveredDot = -1, currentDot = -1, pendingDot = -1;
    double lastStepMs = 0.0, lastSlotTriggerMs = 0.0;
    bool mapRecorded = false;
    // The track whose MAP REC slot is held, -1 for none.
    int mapRecTrack = -1;
    juce::String pathBeforeTrial;
    int trialTrack = -1;
    bool trialActive = false;
    // The trial track as it was before the trial, for BACK.
    std::optional<quav::TrackSampleSnapshot> beforeTrial;
    std::vector<int> triedDots;
    juce::TextButton darkerKey { "< DARKER" }, brighterKey { "BRIGHTER >" }, punchierKey { "PUNCHIER" },
        softerKey { "SOFTER" }, moreLikeThisKey { "MORE LIKE THIS" }, keepKey { "KEEP" }, backKey { "BACK" },
        plusPoolKey { "+ POOL" };
    bool pressedCurrent = false, draggingOut = false;
    juce::String mapMessage;
    double mapMessageUntilMs = 0.0;
    std::shared_ptr<quav::SampleLibrary> library;
    int onlyType = 0;
    std::vector<TypeChip> typeChips;
    double lastRetypeMs = 0.0;
    int hoveredKey = -1;
    int flashDot = -1;
    double flashUntilMs = 0.0;
    std::array<KeyHover, 4> keyHovers { { { *this, 0 }, { *this, 1 }, { *this, 2 }, { *this, 3 } } };
    // Opens what is to be heard off the message thread: the surfed dots, and the browser's
    // auditions and kit card pads (quav::browser::previewOpenerOf), which share the
    // processor's one preview voice with the map.
    quav::PreviewOpener previewOpener { processor };

private:
    void showDotMenu (int dot);
    void setupKeys();
    void retypeDots();
    void surfPacing();
    void mapRecStep (const MapDot& dot);
    void trialStep (const MapDot& dot);
    void dragDotOut();
    // Replaces the dots, unless a newer folder has been asked for since `generation`.
    void publish (std::vector<MapDot> list, int generation);
    // The analysis of one folder; gives up when the thread must exit or a newer folder is
    // asked for.
    void analyseFolder (const juce::File& folder, int generation);
    bool isCurrent (int generation) const;
    // The folder the thread is to analyse next and its number; a new request raises the
    // number, which is what tells a running analysis to give up. Guarded by `dotLock`.
    juce::File requestedFolder;
    int requestedGeneration = 0;
    int handledGeneration = 0; // the analysis thread's own
    void paintFrame (juce::Graphics& g);
    void paintTitle (juce::Graphics& g, int numDots);
    void paintDots (juce::Graphics& g, const std::vector<MapDot>& list);
    void paintDirectionPreview (juce::Graphics& g, const std::vector<MapDot>& list, int target);
    void paintTypeChips (juce::Graphics& g, const std::vector<MapDot>& list);
    void paintInfoBox (juce::Graphics& g, const std::vector<MapDot>& list, int target);
    void paintTrialAndMessage (juce::Graphics& g);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavSonicMap)
};

#pragma once

#include "panels/ExportRecords.h"
#include "processor/PluginProcessor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

// The export window's content: the choices (song or loop and its cycles, stems dry or with
// FX, the rate), EXPORT / CANCEL, progress, the outcome and the file drag out of the program.
// The panel is also the export thread: every pass renders a fresh processor loaded with the
// live state, while the live processor plays on undisturbed.
//
// Threads: everything runs on the message thread except `run`, which reads only `job` and
// the render processor and hands its outcome back through `threadResult` and `renderDone`.
class QuavExportPanel : public juce::Component, public juce::Timer, public juce::Thread
{
public:
    QuavExportPanel (QUAVAudioProcessor& processor, juce::String defaultName);
    ~QuavExportPanel() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void timerCallback() override;
    void run() override;

    void refreshButtons();
    // Starts one pass: −1 the mix, 0..15 one stem with FX.
    void startRender (int stemTrack);
    // The EXPORT key while idle.
    void startExport();
    // Whether a pass runs, waits to be collected, or stems wait in the queue.
    bool isBusy() const;
    // The files a drag started at the panel point carries (empty: none).
    juce::StringArray filesForDragAt (juce::Point<int> at) const;
    juce::File stemFileName (int track) const;

    std::function<void()> onClose;
    std::function<juce::Colour (juce::uint32)> colourFor;
    // Marks the panel as an editor's, so the editor can close it when it goes.
    const void* owner = nullptr;
    // Where the dated export folders go ("Exports" in the user folder).
    juce::File exportsRoot;

    QUAVAudioProcessor& processor;
    const juce::String defaultName;

    juce::TextButton songKey { "SONG" }, loopKey { "LOOP" }, stemsKey { "+ STEMS" }, withFxKey { "WITH FX" },
        dryKey { "DRY" }, rate44Key { "44.1 kHz" }, rate48Key { "48 kHz" }, exportKey { "EXPORT" },
        showKey { "SHOW IN FILES" }, closeKey { "CLOSE" };
    juce::ComboBox cyclesBox;

    quav::ExportSettings settings, job;
    std::unique_ptr<QUAVAudioProcessor> renderProcessor;
    std::atomic<float> progress { 0.0f };
    std::atomic<bool> cancelRequested { false }, renderDone { false };
    quav::ExportResult threadResult, shownResult;
    std::vector<int> stemQueue;
    int stemsStarted = 0;
    int rendersTotal = 1;
    juce::String statusText;
    bool dragStarted = false;
    // A pass was started and has not been collected yet (its thread may already have ended).
    bool passUncollected = false;

private:
    juce::Colour colour (juce::uint32 design) const;
    void collectPass();
    void styleChoice (juce::TextButton& key, bool selected);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuavExportPanel)
};

#include "bench/BenchClock.h"
#include "editor/PluginEditor.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

// Prints what the panel costs the message thread: one full repaint (the editor and every
// child painted into a 1400 x 900 image, as the window does when all of it is invalid; the
// first paint of a skin builds the cached face, later ones reuse it) and one tick of the
// 33 ms refresh timer, idle and while a pattern plays (the playing step recolours the step
// keys and the voice starts keep them redrawn; every tick also moves the meters and pad
// pulses and checks the waveform), a page tab, a refresh of the sound pages and a track
// selection, and the SAMPLE page refreshes that the tick and FOLLOW run. Then the full
// repaint with the pictures of the selected track's sample: pattern map, waveform overview
// of a 20 s stereo sample, grain cloud and slice pads, and the cost of making the
// overview's columns. Figures only (targets: under 4 ms
// for a warm repaint, under 1 ms for a tick); nothing here passes or fails. Needs no window.
// QUAV_BENCH_CPU_TIME=1 times the thread's CPU time instead of the wall clock.
namespace
{
// The skins the page repaints are timed in: the textured face with its grain, and the flat one.
constexpr std::pair<const char*, int> kPageSkins[] = { { "DARK", 0 }, { "NOSTALGIA", 9 } };

double paintOnceMs (QUAVAudioProcessorEditor& editor, juce::Image& target)
{
    const auto start = benchNowMs();
    {
        juce::Graphics g (target);
        editor.paintEntireComponent (g, true);
    }
    return benchNowMs() - start;
}

// With QUAV_BENCH_DUMP naming a folder, the panel image as each figure's last paint left it
// is written there as raw rows of RGB bytes, named for the figure, so that two builds'
// pixels can be compared byte for byte.
const juce::Image* dumpedTarget = nullptr;

void dumpTarget (const char* label)
{
    const auto* folder = std::getenv ("QUAV_BENCH_DUMP");
    if (folder == nullptr || dumpedTarget == nullptr)
        return;
    static int dumped = 0;
    auto name = juce::String (label).trim().retainCharacters (
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ,");
    name = juce::String (++dumped).paddedLeft ('0', 2) + "_" + name.replaceCharacters (" ,", "__");
    const auto file = juce::File (folder).getChildFile (name + ".rgb");
    file.deleteFile();
    juce::FileOutputStream out (file);
    const juce::Image::BitmapData data (*dumpedTarget, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < data.height; ++y)
        for (int x = 0; x < data.width; ++x)
        {
            const auto colour = data.getPixelColour (x, y);
            const juce::uint8 rgb[] = { colour.getRed(), colour.getGreen(), colour.getBlue() };
            out.write (rgb, 3);
        }
}

void report (const char* label, std::vector<double> times, const char* unit = "paints")
{
    dumpTarget (label);
    std::sort (times.begin(), times.end());
    std::printf ("%-34s median %6.3f ms   best %6.3f ms   worst %6.3f ms   (%zu %s)\n", label, times[times.size() / 2],
                 times.front(), times.back(), times.size(), unit);
}

double tickOnceMs (QUAVAudioProcessorEditor& editor)
{
    const auto start = benchNowMs();
    static_cast<juce::Timer&> (editor).timerCallback();
    return benchNowMs() - start;
}

// The controls the look-and-feel draws most, shown as the panel shows them: a page of step
// keys carrying lock, ratchet and probability marks, the sixteen pads with their row keys,
// the level faders, the page tabs and the FILTER knobs. Controls already shown stay as
// they are.
void showPaintedControls (QUAVAudioProcessorEditor& e)
{
    std::vector<juce::Component*> shown;
    for (int i = 0; i < 16; ++i)
    {
        const auto t = (size_t)i;
        for (juce::Component* c :
             { (juce::Component*)&e.stepKeys[t], (juce::Component*)&e.trackPads[t], (juce::Component*)&e.muteButtons[t],
               (juce::Component*)&e.soloButtons[t], (juce::Component*)&e.volumeSliders[t] })
            shown.push_back (c);
        auto& props = e.stepKeys[t].getProperties();
        props.set ("quavIsStep", true);
        props.set ("quavBeatRole", i % 4 == 0 ? 1 : 0);
        props.set ("quavShowGrooveDNA", true);
        props.set ("quavLockCount", i % 3);
        props.set ("quavLockMask", i % 3 == 0 ? 0 : 6);
        props.set ("quavRatchet", 1 + i % 4);
        props.set ("quavProbability", i % 2 == 0 ? 1.0 : 0.5);
        e.stepKeys[t].setToggleState (i % 2 == 0, juce::dontSendNotification);
    }
    for (auto& tab : e.pageTabs)
    {
        tab.getProperties().set ("quavRole", "tab");
        shown.push_back (&tab);
    }
    for (auto* knob : { &e.cutoffSlider, &e.resoSlider, &e.driveSlider })
    {
        knob->setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        shown.push_back (knob);
    }
    for (auto* c : shown)
        if (c->getParentComponent() != &e || ! c->isVisible())
            e.addAndMakeVisible (*c);
    e.refreshPadColours();
    e.resized();
}

// Sixteen tracks with a short generated hit on every other step, as a busy pattern plays.
void loadPattern (QUAVAudioProcessor& processor, double rate)
{
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        juce::AudioBuffer<float> hit (1, 2400);
        for (int i = 0; i < hit.getNumSamples(); ++i)
            hit.setSample (0, i, std::exp (-0.004f * (float)i) * std::sin (0.03f * (float)(i * (t + 1))));
        {
            const juce::ScopedLock lock (processor.sampleLock);
            auto& sample = processor.trackSamples[(size_t)t];
            sample.audio = std::move (hit);
            sample.sampleRate = rate;
        }
        for (int s = 0; s < quav::kNumSteps; s += 2)
            processor.pattern[(size_t)quav::stepIndex (t, s)].store (true);
    }
}

// The selected track as a musician has it on screen: a long stereo sample with its
// overview, a pattern with accents, grains sounding and sixteen slices flashing.
void benchSamplePictures (QUAVAudioProcessor& processor, QUAVAudioProcessorEditor& editor, juce::Image& target)
{
    constexpr int frames = 20 * 48000;
    juce::AudioBuffer<float> audio (2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, std::sin (0.01f * (float)i) * std::exp (-0.00001f * (float)(i % 48000)));
    {
        const juce::ScopedLock lock (processor.sampleLock);
        auto& sample = processor.trackSamples[0];
        sample.audio = std::move (audio);
        sample.sampleRate = 48000.0;
        sample.sampleGeneration = quav::nextSampleGeneration();
        ++sample.audioGeneration;
        sample.transients = { 0.1f, 0.3f, 0.5f, 0.7f };
    }
    for (int s = 0; s < quav::kNumSteps; s += 3)
    {
        processor.pattern[(size_t)quav::stepIndex (0, s)].store (true);
        processor.accents[(size_t)quav::stepIndex (0, s)].store (s % 2 == 0);
    }
    for (int j = 0; j < quav::kGrainsPerTrack; ++j)
    {
        processor.grainDisplayPos[(size_t)j].store (0.1f * (float)j);
        processor.grainDisplayWindow[(size_t)j].store (0.8f);
    }
    processor.grainOn[0].store (true);
    processor.grainMix[0].store (0.7f);

    std::vector<double> times;
    for (int i = 0; i < 20; ++i)
    {
        editor.waveformOverview.track = -1; // forces the columns to be made again
        const auto start = benchNowMs();
        editor.refreshWaveformOverview();
        times.push_back (benchNowMs() - start);
    }
    report ("overview columns, 20 s stereo:", times, "passes");

    processor.setEvenSliceCount (0, 16);
    editor.sliceFlash.fill (0.6f);
    for (const auto& [skinName, skin] : kPageSkins)
    {
        editor.lookAndFeel.skinIndex = skin;
        editor.invalidatePanelCaches();
        paintOnceMs (editor, target);
        for (const auto& [label, page] : { std::pair { "  full repaint, SAMPLE page, ", (int)quav::pageSample },
                                           std::pair { "  full repaint, TEXTURE page, ", (int)quav::pageTexture },
                                           std::pair { "  full repaint, SLICER page, ", (int)quav::pageSlicer } })
        {
            editor.currentPage = page;
            times.clear();
            for (int i = 0; i < 200; ++i)
                times.push_back (paintOnceMs (editor, target));
            report ((juce::String (label) + skinName + ":").toRawUTF8(), times);
        }
    }
    editor.lookAndFeel.skinIndex = 0;
    editor.invalidatePanelCaches();
    editor.currentPage = quav::pageSample;
}

// Ticks timed alone; while playing, a 512-frame block renders before each tick, so every
// tick sees the counters and play positions move as it would at 48 kHz.
void benchTicks (QUAVAudioProcessor& processor, QUAVAudioProcessorEditor& editor)
{
    constexpr double rate = 48000.0;
    constexpr int frames = 512;
    std::vector<double> times;
    for (int i = 0; i < 2000; ++i)
        times.push_back (tickOnceMs (editor));
    report ("timer tick, idle:", times, "ticks");

    processor.prepareToPlay (rate, frames);
    loadPattern (processor, rate);
    processor.setPlaying (true);
    juce::AudioBuffer<float> buffer (std::max (2, processor.getTotalNumOutputChannels()), frames);
    juce::MidiBuffer midi;
    times.clear();
    for (int i = 0; i < 2000; ++i)
    {
        buffer.clear();
        processor.processBlock (buffer, midi);
        midi.clear();
        times.push_back (tickOnceMs (editor));
    }
    report ("timer tick, pattern playing:", times, "ticks");
    processor.setPlaying (false);
    processor.releaseResources();
}
// What the sound pages cost a click: a tab (showPage places and shows the page's controls),
// a refresh of the sound pages' knobs alone, and a track pad (a new track on every control).
void benchSoundPages (QUAVAudioProcessorEditor& editor)
{
    const auto timed = [] (auto&& action)
    {
        const auto start = benchNowMs();
        action();
        return benchNowMs() - start;
    };
    std::vector<double> tabs, refreshes, selections;
    for (int i = 0; i < 500; ++i)
    {
        tabs.push_back (timed ([&] { editor.clickPageTab (i % quav::kNumEditorPages); }));
        refreshes.push_back (timed ([&] { editor.refreshSamplePage(); }));
        selections.push_back (timed ([&] { editor.selectTrack (i % quav::kNumTracks); }));
    }
    report ("page tab click:", tabs, "clicks");
    report ("sound page refresh:", refreshes, "refreshes");
    report ("track selection:", selections, "selections");
    editor.clickPageTab (quav::pageSample);
    editor.selectTrack (0);
}
// The SAMPLE page refreshes that run on their own: the warp keys and tempo line (two ticks
// of eight while the WARP key shows; the readiness check takes the warp and sample locks)
// with a warped loop on the selected track, and a step page turn (FOLLOW turns the page
// while a long pattern plays: a relayout and the sixteen keys recoloured).
void benchSampleKeys (QUAVAudioProcessor& processor, QUAVAudioProcessorEditor& editor)
{
    constexpr double rate = 48000.0;
    juce::AudioBuffer<float> loop (2, (int)(rate * 2.0));
    for (int i = 0; i < loop.getNumSamples(); ++i)
        for (int c = 0; c < 2; ++c)
            loop.setSample (c, i, std::exp (-0.001f * (float)(i % 12000)) * std::sin (0.05f * (float)i));
    {
        const juce::ScopedLock lock (processor.sampleLock);
        auto& sample = processor.trackSamples[0];
        sample.audio = std::move (loop);
        sample.sampleRate = rate;
    }
    processor.setWarpBeats (0, 4.0f);
    processor.setWarp (0, 1);
    editor.selectTrack (0);

    std::vector<double> times;
    for (int i = 0; i < 2000; ++i)
    {
        const auto start = benchNowMs();
        editor.refreshWarpButton();
        times.push_back (benchNowMs() - start);
    }
    report ("warp keys and tempo line:", times, "refreshes");

    times.clear();
    for (int i = 0; i < 400; ++i)
    {
        const auto start = benchNowMs();
        editor.setStepPage (i % 4);
        times.push_back (benchNowMs() - start);
    }
    report ("step page turn:", times, "turns");
    processor.setWarp (0, 0);
}

double paintAreaOnceMs (QUAVAudioProcessorEditor& editor, juce::Image& target, juce::Rectangle<int> area)
{
    const auto start = benchNowMs();
    {
        juce::Graphics g (target);
        g.reduceClipRegion (area);
        editor.paintEntireComponent (g, true);
    }
    return benchNowMs() - start;
}

// One skin's figures for the EQ and MASTER pages (see below).
template <typename Feed> void benchEqPagesInSkin (QUAVAudioProcessorEditor& editor, juce::Image& target, Feed& feed)
{
    const struct
    {
        const char *full, *area, *tick;
        int page;
        juce::Rectangle<int> graph;
    } pages[] = {
        { "  full repaint, SAMPLE page:", nullptr, nullptr, quav::pageSample, {} },
        { "  full repaint, EQ page:",
          "  graph area repaint, EQ page:",
          "  timer tick, EQ page:",
          quav::pageEq,
          { 28, 540, 1080, 92 } },
        { "  full repaint, MASTER page:",
          "  graph area repaint, MASTER:",
          "  timer tick, MASTER page:",
          quav::pageMaster,
          { 600, 558, 508, 76 } },
    };
    for (const auto& page : pages)
    {
        editor.clickPageTab (page.page);
        editor.refreshEqPage();
        paintOnceMs (editor, target);
        std::vector<double> times;
        for (int i = 0; i < 200; ++i)
        {
            feed();
            static_cast<juce::Timer&> (editor).timerCallback();
            times.push_back (paintOnceMs (editor, target));
        }
        report (page.full, times);
        if (page.area == nullptr)
            continue;
        times.clear();
        for (int i = 0; i < 200; ++i)
        {
            feed();
            static_cast<juce::Timer&> (editor).timerCallback();
            times.push_back (paintAreaOnceMs (editor, target, page.graph));
        }
        report (page.area, times);
        times.clear();
        for (int i = 0; i < 2000; ++i)
        {
            if (i % 4 == 0)
                feed();
            times.push_back (tickOnceMs (editor));
        }
        report (page.tick, times, "ticks");
    }
}

// The EQ and MASTER pages with the analyser running on a noisy signal and an EQ that cuts
// and boosts: a full repaint beside the SAMPLE page's (the difference is what these pages
// add), the repaint of the graph area each tick asks for, and the tick with its FFT.
void benchEqPages (QUAVAudioProcessor& processor, QUAVAudioProcessorEditor& editor, juce::Image& target)
{
    juce::Random noise (11);
    const auto feed = [&]
    {
        for (auto& sample : processor.analyserRing)
            sample.store (noise.nextFloat() * 0.5f - 0.25f);
        processor.analyserWrite.store (processor.analyserWrite.load() + 512);
    };
    for (int k : { 1, 3, 5, 7 })
        processor.setTrackParam (0, quav::tpEqLowFreq + k, (float)(k * 3 - 10));
    processor.setTrackParam (0, quav::tpEqLcutSlope, 3.0f);
    processor.setTrackParam (0, quav::tpEqHcutSlope, 2.0f);
    processor.setGlobalParam (quav::gpMasterEqFirst + 3, 6.0f);
    editor.outputMeter = { 0.5f, 0.4f, 0.7f, 0.6f };
    for (const auto& [skinName, skin] : kPageSkins)
    {
        editor.lookAndFeel.skinIndex = skin;
        editor.invalidatePanelCaches();
        std::printf ("EQ and MASTER pages with the analyser running (%s):\n", skinName);
        benchEqPagesInSkin (editor, target, feed);
    }
    editor.lookAndFeel.skinIndex = 0;
    editor.invalidatePanelCaches();
    editor.clickPageTab (quav::pageSample);
}

// The scene strip as a song plays: sixteen stored scenes with their miniatures, twenty song
// parts (the strip shows seventeen and the scroll hint), the playing chip's progress and
// SONG REC's box. A full repaint (the strip is drawn on every one) and the strip's own area.
void benchSceneStrip (QUAVAudioProcessor& processor, QUAVAudioProcessorEditor& editor, juce::Image& target)
{
    for (int s = 0; s < quav::kNumScenes; ++s)
    {
        processor.pattern[(size_t)quav::stepIndex (0, s)].store (true);
        processor.storeScene (s);
    }
    std::vector<quav::SongEntry> song;
    for (int i = 0; i < 20; ++i)
        song.push_back ({ i % quav::kNumScenes, 1 + i % 4, i % 3 == 0 });
    processor.setSongEntries (song);
    processor.songLoop.store (true);
    processor.songPlaying.store (true);
    processor.songCurrentEntry.store (3);
    processor.songProgress.store (0.4f);
    editor.songRunning = true;
    editor.selectedScene = 3;
    editor.lookAndFeel.skinIndex = 0;
    editor.invalidatePanelCaches();
    paintOnceMs (editor, target);

    std::printf ("scene strip with 16 scenes and a 20-part song playing (DARK):\n");
    std::vector<double> times;
    for (int i = 0; i < 200; ++i)
        times.push_back (paintOnceMs (editor, target));
    report ("  full repaint, SAMPLE page:", times);
    times.clear();
    for (int i = 0; i < 200; ++i)
        times.push_back (paintAreaOnceMs (editor, target, { 0, 800, editor.getWidth(), editor.getHeight() - 800 }));
    report ("  scene strip area repaint:", times);
    editor.songRunning = false;
    processor.songPlaying.store (false);
}

// The XY page while lanes play the pad's targets and another pad drives: the drive follow
// tick (every 16 ms), the refresh tick on the XY page (trail, lanes, knob following) and a
// full repaint with a full trail.
void benchXyPage (QUAVAudioProcessor& processor, QUAVAudioProcessorEditor& editor, juce::Image& target)
{
    std::array<float, quav::kLaneCells> cells {};
    for (size_t c = 0; c < cells.size(); ++c)
        cells[c] = 200.0f + 15000.0f * (float)c / (float)cells.size();
    processor.setTrackLane (0, 0, quav::tpCutoff, cells.data());
    processor.setTrackLane (0, 1, quav::tpReso, cells.data());
    processor.startXyDrive (5, 0.5f, 0.5f, 0);
    processor.transportRunning.store (true);
    processor.sampleRate.store (48000.0);
    processor.lastBlockSamplesPerStep.store (6000.0);
    editor.clickPageTab (quav::pageXy);
    editor.lookAndFeel.skinIndex = 0;
    editor.invalidatePanelCaches();
    for (int i = 0; i < quav::kXyTrailPoints; ++i)
        editor.xyEditPad.trail[(size_t)i] = { (float)i / 32.0f, 0.5f, (float)i / 40.0f };
    paintOnceMs (editor, target);

    std::printf ("XY page, lanes playing two targets, another pad driving:\n");
    std::vector<double> times;
    for (int i = 0; i < 2000; ++i)
    {
        processor.lastBlockStep.store ((double)(i % 64));
        processor.lastBlockTimeMs.store (juce::Time::getMillisecondCounterHiRes());
        const auto start = benchNowMs();
        editor.followXyDrives();
        times.push_back (benchNowMs() - start);
    }
    report ("  16 ms drive follow tick:", times, "ticks");
    times.clear();
    for (int i = 0; i < 2000; ++i)
    {
        processor.lastBlockStep.store ((double)(i % 64));
        processor.lastBlockTimeMs.store (juce::Time::getMillisecondCounterHiRes());
        times.push_back (tickOnceMs (editor));
    }
    report ("  timer tick, XY page:", times, "ticks");
    for (const auto& [skinName, skin] : kPageSkins)
    {
        editor.lookAndFeel.skinIndex = skin;
        editor.invalidatePanelCaches();
        paintOnceMs (editor, target);
        times.clear();
        for (int i = 0; i < 200; ++i)
        {
            static_cast<juce::Timer&> (editor).timerCallback();
            times.push_back (paintOnceMs (editor, target));
        }
        report ((juce::String ("  full repaint, XY page, ") + skinName + ":").toRawUTF8(), times);
    }
    editor.lookAndFeel.skinIndex = 0;
    editor.invalidatePanelCaches();
    processor.stopXyDrive (5);
    processor.transportRunning.store (false);
    editor.clickPageTab (quav::pageSample);
}
} // namespace

int main()
{
    const juce::ScopedJuceInitialiser_GUI gui;
    QUAVAudioProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    auto& editor = dynamic_cast<QUAVAudioProcessorEditor&> (*created);
    juce::Image target (juce::Image::RGB, editor.getWidth(), editor.getHeight(), true);
    dumpedTarget = &target;

    for (const bool controls : { false, true })
    {
        if (controls)
        {
            std::printf ("with step keys, pads, row keys, faders, tabs and knobs drawn:\n");
            showPaintedControls (editor);
        }
        for (const auto& [label, skin] :
             { std::pair { "DARK (textured face, grain)", 0 }, std::pair { "NOSTALGIA (flat face)", 9 } })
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
    }
    std::printf ("with the map, a 20 s sample's waveform, the grain cloud and slice pads:\n");
    benchSamplePictures (processor, editor, target);
    benchTicks (processor, editor);
    benchSoundPages (editor);
    benchSampleKeys (processor, editor);
    benchEqPages (processor, editor, target);
    benchSceneStrip (processor, editor, target);
    benchXyPage (processor, editor, target);
    processor.editorBeingDeleted (&editor);
    return 0;
}

// Guards the panel's kept pictures and shapes (the waveform with the face under it, the
// MASTER page's frame and captions, the EQ graph's grid and curve): a warm paint after
// something they are made from changed must show what a paint with nothing kept shows. A
// picture or shape kept past a change of its sample, gain, play position, effect type, knob
// or sample rate shows the old one.
#include "editor/shell/PaintCaches.h"
#include "tests/gui/EditorHarness.h"

#include <gtest/gtest.h>

#include <functional>

using quav::test::EditorHarness;

namespace
{
juce::Image painted (QUAVAudioProcessorEditor& e)
{
    juce::Image image (juce::Image::RGB, e.getWidth(), e.getHeight(), false);
    image.clear (image.getBounds(), juce::Colours::magenta);
    juce::Graphics g (image);
    e.paintEntireComponent (g, true);
    return image;
}

// How many pixels of `area` differ between two images, and the first as text.
std::string differences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int count = 0;
    std::string first;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y) && count++ == 0)
                first = " first at (" + std::to_string (x) + "," + std::to_string (y) + ")";
    return count == 0 ? std::string() : std::to_string (count) + " pixels differ" + first;
}

void loadSample (QUAVAudioProcessor& p, EditorHarness& h, float frequency)
{
    constexpr int frames = 2 * 48000;
    juce::AudioBuffer<float> audio (2, frames);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, 0.8f * std::sin (frequency * (float)i) * std::exp (-0.00003f * (float)i));
    {
        const juce::ScopedLock lock (p.sampleLock);
        auto& sample = p.trackSamples[0];
        sample.audio = std::move (audio);
        sample.sampleRate = 48000.0;
        sample.sampleGeneration = quav::nextSampleGeneration();
        ++sample.audioGeneration;
    }
    h.editor().selectTrack (0);
    h.editor().refreshWaveformOverview();
}

struct Change
{
    const char* what;
    int page;
    juce::Rectangle<int> shows; // where the change must show
    std::function<void (QUAVAudioProcessor&, EditorHarness&)> apply;
};
} // namespace

TEST (EditorPaintCaches, WarmPaintsFollowWhatThePicturesAreMadeFrom)
{
    const juce::Rectangle<int> wave (42, 678, 1316, 92), master (20, 470, 1360, 166), eq (28, 540, 1080, 92);
    const Change changes[] = {
        { "sample gain", quav::pageSample, wave, [] (auto& p, auto&) { p.sampleGainDb[0].store (-12.0f); } },
        { "another sample", quav::pageSample, wave, [] (auto& p, auto& h) { loadSample (p, h, 0.0005f); } },
        { "play position", quav::pageSample, wave, [] (auto& p, auto&) { p.playheadDisplay[0].store (0.6f); } },
        { "play position on", quav::pageSample, wave, [] (auto& p, auto&) { p.playheadDisplay[0].store (0.9f); } },
        { "played to the end", quav::pageSample, wave, [] (auto& p, auto&) { p.playheadDisplay[0].store (-1.0f); } },
        { "echo type", quav::pageMaster, master,
          [] (auto& p, auto&)
          {
              auto fx = p.getFxSettings();
              fx.echoType = (fx.echoType + 1) % 3;
              fx.echoSync = ! fx.echoSync;
              p.setFxSettings (fx);
          } },
        { "master insert type", quav::pageMaster, master, [] (auto& p, auto&) { p.masterFxType[1].store (3); } },
        { "EQ knob", quav::pageEq, eq,
          [] (auto& p, auto& h)
          {
              p.setTrackParam (0, quav::tpEqLowFreq + 1, 9.0f);
              h.editor().refreshEqPage();
          } },
        { "master EQ knob", quav::pageMaster, master,
          [] (auto& p, auto& h)
          {
              p.setGlobalParam (quav::gpMasterEqFirst + 3, -9.0f);
              h.editor().refreshEqPage();
          } },
    };

    for (const int skin : { 0, 9 })
    {
        QUAVAudioProcessor p;
        EditorHarness h (p);
        auto& e = h.editor();
        e.lookAndFeel.skinIndex = skin;
        e.invalidatePanelCaches();
        loadSample (p, h, 0.01f);
        for (const auto& change : changes)
        {
            SCOPED_TRACE (std::string (change.what) + ", skin " + std::to_string (skin));
            e.clickPageTab (change.page);
            painted (e);
            const auto before = painted (e);
            change.apply (p, h);
            const auto warm = painted (e);
            quav::painting::paintCaches().clear();
            const auto cold = painted (e);
            EXPECT_NE (differences (warm, before, change.shows), "") << "the change does not show";
            EXPECT_EQ (differences (warm, cold, cold.getBounds()), "");
        }
    }
}

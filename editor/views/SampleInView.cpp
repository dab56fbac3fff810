#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"
#include "processor/TrackSampleCapture.h"

// The sample input panel's links to the editor, and where a written take goes. A take
// carries its own destination (fixed when it was armed), so it lands where it was meant to
// even when the panel that armed it has been rebuilt since.

void QUAVAudioProcessorEditor::connectSampleIn (QuavSampleIn& panel)
{
    panel.isStandalone = audioProcessor.isStandaloneShell();
    panel.getSelectedTrack = [this] { return selectedTrack; };
    panel.colourFor = [this] (juce::uint32 design) { return lookAndFeel.skinColour (juce::Colour (design), false); };
    panel.onStatus = [this] (const juce::String& text) { showStatusLine (text); };
    panel.onTake = [this] (const juce::File& file, int track, bool toPool, bool slice16, bool alsoPool)
    { fileSampleInTake (file, track, toPool, slice16, alsoPool); };
}

void QUAVAudioProcessorEditor::fileSampleInTake (const juce::File& file, int track, bool toPool, bool slice16,
                                                 bool alsoPool)
{
    const auto name = file.getFileNameWithoutExtension().toUpperCase();
    const auto path = file.getFullPathName();
    // A slot the pool could not give: full, or the file would not load.
    auto poolFailure = [this]
    {
        return audioProcessor.countUsedPoolSlots() >= quav::kNumPoolSlots ? juce::String ("POOL FULL (64)")
                                                                          : juce::String ("POOL COULD NOT LOAD IT");
    };

    if (toPool)
    {
        const int slot = audioProcessor.getOrLoadPoolSlot (path);
        pushHistory();
        if (browser != nullptr)
            browser->applyMode();
        showStatusLine ("SAMPLE IN  |  " + name +
                        (slot >= 1 ? " -> POOL " + juce::String (slot) : "  |  " + poolFailure()));
        return;
    }

    const int t = juce::jlimit (0, quav::kNumTracks - 1, track);
    int slot = 0;
    juce::String poolText;
    if (alsoPool)
    {
        slot = audioProcessor.getOrLoadPoolSlot (path);
        pushHistory();
        if (browser != nullptr)
            browser->applyMode();
        poolText = slot >= 1 ? "  |  + POOL " + juce::String (slot) : "  |  " + poolFailure();
    }

    // A load can "succeed" with nothing decoded; such a take must neither stay on the track
    // nor be sliced, so the track's sample is kept aside to be put back.
    auto before = quav::captureTrackSample (audioProcessor, t);
    const bool loaded = loadFileOntoTrack (file, t) && [this, t]
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        return audioProcessor.trackSamples[(size_t)t].audio.getNumSamples() > 0;
    }();
    if (! loaded)
    {
        if (quav::restoreTrackSample (audioProcessor, t, std::move (before)))
        {
            refreshAll();
            pushHistory();
        }
        showStatusLine ("SAMPLE IN  |  " + name + "  |  COULD NOT LOAD ONTO T" + juce::String (t + 1) + poolText);
        return;
    }

    if (slice16)
    {
        {
            const juce::ScopedLock lock (audioProcessor.sampleLock);
            auto& sample = audioProcessor.trackSamples[(size_t)t];
            sample.sliceMap = true;
            sample.sliceCount = 16;
            audioProcessor.rebuildSlices (t, true);
        }
        refreshAll();
        pushHistory();
    }
    showStatusLine ("SAMPLE IN  |  " + name + " -> T" + juce::String (t + 1) + (slice16 ? "  |  16 SLICES" : "") +
                    poolText + "  |  UNDO = THE OLD SAMPLE");
}

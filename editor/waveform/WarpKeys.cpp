/*
 * Turns clicks and menu choices on the warp controls into a mode and a beat count stored on the
 * processor for the selected track. Mode and beats are read with plain per-track loads, while the
 * sample's length and transient count are read under the sample lock. The handlers that change
 * something return early without a selected track. They write to the processor first, then refresh
 * the button, then push history. Setting a beat count while the mode is 0 also turns warp on,
 * using the same automatic choice that cycling makes from OFF.
 */
#include "editor/PluginEditor.h"

#include "processor/PluginProcessor.h"

#include <algorithm>

// WARP, "/2", "x2" and the beats menu: the selected track's sample follows the tempo and
// keeps its pitch. Each action is one undo step; the warp worker picks up the new request
// on its next pass.

namespace
{
constexpr float kMinBeats = 0.25f, kMaxBeats = 256.0f;
constexpr int kAutoItem = 1, kCountItemBase = 100;

const char* modeName (int mode)
{
    return mode == 1 ? "BEATS" : mode == 2 ? "TONES" : "OFF";
}
} // namespace

int QUAVAudioProcessorEditor::chooseAutoWarpMode (int track) const
{
    // Both figures are copied out under the lock and judged after it is released. For an invalid
    // track they stay 0 and the choice is made from those.
    double seconds = 0.0;
    int transients = 0;
    if (quav::validTrack (track))
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        const auto& ts = audioProcessor.trackSamples[(size_t)track];
        seconds = ts.audio.getNumSamples() / std::max (ts.sampleRate, 1.0);
        transients = (int)ts.transients.size();
    }
    return quav::samplekeys::autoWarpMode (seconds, transients);
}

void QUAVAudioProcessorEditor::cycleWarpMode()
{
    if (! trackSelected())
        return;
    const int t = selectedTrack;
    const int current = audioProcessor.warp[(size_t)t].load();
    // Mode 1 leads to 2, mode 0 to the automatic choice, and anything else to 0. If the automatic
    // choice is 2, the next click goes straight to OFF without passing 1.
    const int next = current == 1 ? 2 : current == 0 ? chooseAutoWarpMode (t) : 0;
    audioProcessor.setWarp (t, next);
    refreshWarpButton();
    pushHistory();

    auto text = "TRACK " + juce::String (t + 1) + "  |  WARP " + modeName (next);
    if (next == 0)
    {
        showStatusLine (text + "  |  THE SAMPLE PLAYS AS IT IS");
        return;
    }
    const float beats = audioProcessor.warpBeats[(size_t)t].load();
    double seconds = 0.0;
    {
        const juce::ScopedLock lock (audioProcessor.sampleLock);
        const auto& ts = audioProcessor.trackSamples[(size_t)t];
        // The floor of 1.0 keeps an unset sample rate from dividing by zero; 96000 samples at
        // 48000 make 2.0 seconds.
        seconds = ts.audio.getNumSamples() / std::max (ts.sampleRate, 1.0);
    }
    // Tempo implied by the length: 8 beats in 4 seconds give 8 * 60 / 4 = 120 BPM. It stays 0 when
    // either figure is missing.
    const double source = beats > 0.0f && seconds > 0.0 ? beats * 60.0 / seconds : 0.0;
    text << "  |  " << quav::samplekeys::beatsCaption (beats) << " BEATS = " << juce::String (source, 1)
         << " BPM, PLAYED AT " << juce::String (audioProcessor.currentBpm.load(), 1)
         << "  |  /2 x2 = DOUBLE / HALF TIME";
    showStatusLine (text);
}

void QUAVAudioProcessorEditor::scaleWarpBeats (float factor)
{
    if (! trackSelected())
        return;
    const int t = selectedTrack;
    float current = audioProcessor.warpBeats[(size_t)t].load();
    // Written as a negated comparison so that NaN, like zero or less, also falls back to the
    // estimate.
    if (! (current > 0.0f))
        current = audioProcessor.estimateSampleBeats (t);
    // At the limits the key has no further effect: 256 beats doubled stay 256.
    const float beats = std::clamp (current * factor, kMinBeats, kMaxBeats);
    audioProcessor.setWarpBeats (t, beats);
    if (audioProcessor.warp[(size_t)t].load() == 0)
        audioProcessor.setWarp (t, chooseAutoWarpMode (t));
    refreshWarpButton();
    pushHistory();
    showStatusLine ("TRACK " + juce::String (t + 1) + "  |  WARP  |  " +
                    quav::samplekeys::trimmedBeats (audioProcessor.warpBeats[(size_t)t].load()) + " BEATS" +
                    (factor > 1.0f ? "  |  HALF TIME (TWICE AS LONG)" : "  |  DOUBLE TIME (HALF AS LONG)"));
}

juce::PopupMenu QUAVAudioProcessorEditor::warpBeatsMenu()
{
    const float current = trackSelected() ? audioProcessor.warpBeats[(size_t)selectedTrack].load() : 0.0f;
    const float estimate = trackSelected() ? audioProcessor.estimateSampleBeats (selectedTrack) : 0.0f;
    juce::PopupMenu menu;
    menu.addSectionHeader ("THE SAMPLE IS ... BEATS LONG");
    menu.addItem (kAutoItem, "AUTO  (QUAV: " + juce::String (estimate) + ")");
    menu.addSeparator();
    // The id carries the count, so 8 beats become item 108, and the base keeps the counts apart
    // from AUTO's id of 1. applyWarpBeatsChoice subtracts the same base.
    for (const int count : quav::samplekeys::beatsMenuCounts())
        menu.addItem (kCountItemBase + count, quav::samplekeys::beatsMenuItemText (count), true,
                      std::abs (current - (float)count) < 0.01f);
    return menu;
}

void QUAVAudioProcessorEditor::showWarpBeatsMenu()
{
    // The menu answers asynchronously, possibly after the editor is gone, so the callback holds a
    // pointer that turns null with it.
    juce::Component::SafePointer<QUAVAudioProcessorEditor> safe (this);
    warpBeatsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&warpBeatsKey),
                                   [safe] (int id)
                                   {
                                       if (safe != nullptr)
                                           safe->applyWarpBeatsChoice (id);
                                   });
}

void QUAVAudioProcessorEditor::applyWarpBeatsChoice (int id)
{
    const auto& counts = quav::samplekeys::beatsMenuCounts();
    // JUCE reports a dismissed menu as 0, which is neither AUTO nor an offered count, so nothing
    // changes.
    const bool offered =
        id == kAutoItem || std::find (counts.begin(), counts.end(), id - kCountItemBase) != counts.end();
    if (! offered || ! trackSelected())
        return;
    const int t = selectedTrack;
    const float beats = id == kAutoItem ? audioProcessor.estimateSampleBeats (t) : (float)(id - kCountItemBase);
    audioProcessor.setWarpBeats (t, beats);
    // Choosing a length means the user wants it heard: warp comes on.
    if (audioProcessor.warp[(size_t)t].load() == 0)
        audioProcessor.setWarp (t, chooseAutoWarpMode (t));
    refreshWarpButton();
    pushHistory();
}

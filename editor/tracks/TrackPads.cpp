#include "editor/PluginEditor.h"

#include "editor/tracks/TrackPadText.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/DecodeFailure.h"

// The sixteen track pads (caption, help text, colours) and the selected track's sample
// line in the status line. Nothing here writes the processor.

namespace
{
constexpr juce::uint32 kDropTarget = 0xffef6c35;
constexpr juce::uint32 kSelected = 0xffd9ff43;
constexpr juce::uint32 kUnselected = 0xff2a2a26; // fixed: pads stay dark on every skin

bool isTrack (int t)
{
    return t >= 0 && t < quav::kNumTracks;
}
} // namespace

void QUAVAudioProcessorEditor::refreshTrackPad (int track)
{
    if (! isTrack (track))
        return;
    auto& p = audioProcessor;
    quav::PadSource source;
    source.track = track;
    source.liveMode = p.liveMode[(size_t)track].load();
    source.poolSlot = quav::poolSlotOf (p.getTrackParam (track, quav::tpPool));
    if (source.liveMode == 0)
    {
        if (source.poolSlot >= 1)
        {
            source.poolName = p.getPoolSlotName (source.poolSlot);
            if (const auto sample = p.getPoolSample (source.poolSlot))
                source.poolPath = sample->path;
        }
        // One look at the file: the pads are read in turn on every tick.
        const auto held = p.getTrackSampleFile (track);
        source.samplePath = held.path;
        source.sampleName = held.path.isEmpty() ? juce::String() : juce::File (held.path).getFileNameWithoutExtension();
        source.sampleFileGone = held.gone;
        {
            const juce::ScopedLock lock (p.sampleLock);
            source.missingPath = p.missingSamplePath[(size_t)track];
        }
        source.role = p.getTrackRole (track);
    }
    const auto text = quav::padText (source);
    auto& pad = trackPads[(size_t)track];
    pad.setButtonText (text.caption);
    pad.setTooltip (text.help);
}

void QUAVAudioProcessorEditor::refreshTrackPads()
{
    for (int t = 0; t < quav::kNumTracks; ++t)
        refreshTrackPad (t);
}

void QUAVAudioProcessorEditor::followPadCaptions()
{
    // Nothing tells the panel that a file went from under a sample a track holds, so the
    // pads are read again in turn: one a tick keeps the file checks to those of the track
    // bar. The selected track's pad follows at once with the track bar (refreshTrackSummary).
    padCaptionTurn = (padCaptionTurn + 1) % quav::kNumTracks;
    refreshTrackPad (padCaptionTurn);
}

void QUAVAudioProcessorEditor::refreshPadColours()
{
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        auto& pad = trackPads[(size_t)t];
        const bool dropTarget = t == dropTargetTrack, selected = t == selectedTrack;
        juce::Colour face (kUnselected);
        if (dropTarget)
            face = lookAndFeel.skinColour (juce::Colour (kDropTarget), false);
        else if (selected)
            face = lookAndFeel.skinColour (juce::Colour (kSelected), false);
        pad.setColour (juce::TextButton::buttonColourId, face);
        pad.setColour (juce::TextButton::textColourOffId,
                       dropTarget || selected ? juce::Colours::black : juce::Colours::white);
    }
}

void QUAVAudioProcessorEditor::refreshTrackStatusKeys()
{
    const int t = selectedTrack;
    const bool valid = isTrack (t);
    auto& p = audioProcessor;

    juce::String missingPath;
    if (valid)
    {
        const juce::ScopedLock lock (p.sampleLock);
        missingPath = p.missingSamplePath[(size_t)t];
    }
    findButton.setEnabled (missingPath.isNotEmpty());
    locateButton.setEnabled (missingPath.isNotEmpty());

    const std::pair<juce::TextButton*, std::array<std::atomic<bool>, quav::kNumTracks>*> options[] = {
        { &revButton, &p.reverse }, { &loopButton, &p.loop },     { &onceButton, &p.once },
        { &bleedKey, &p.bleed },    { &smoothButton, &p.smooth },
    };
    for (const auto& [key, trackFlags] : options)
        key->setToggleState (valid && (*trackFlags)[(size_t)t].load(), juce::dontSendNotification);
}

void QUAVAudioProcessorEditor::refreshTrackStatus()
{
    refreshTrackStatusKeys();

    // With no track selected there is no track to report: the line keeps what it said.
    const int t = selectedTrack;
    if (! isTrack (t))
        return;

    auto& p = audioProcessor;
    const juce::String head = "TRACK " + juce::String (t + 1);
    const auto name = p.getTrackSampleName (t);
    juce::String line;
    if (name.isNotEmpty())
        line = head + "  |  " + name + "  |  " +
               (p.getTrackSampleFrames (t) > 0 ? juce::String ("READY")
                                               : quav::decodeFailureWords (juce::File (p.getTrackSamplePath (t))));
    else if (const auto missing = p.getMissingSampleName (t); missing.isNotEmpty())
        line = head + "  |  MISSING  |  " + missing;
    else
        line = head + "  |  DROP SAMPLE  |  v" + QUAV_VERSION_TEXT;
    statusLabel.setText (line, juce::dontSendNotification);
}

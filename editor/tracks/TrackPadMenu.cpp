/*
 * Builds a pad's menu, shows it without waiting and carries out the chosen item. showTrackPadMenu
 * hands the id that comes back to applyTrackPadChoice, together with the track the menu was opened
 * for. Both sides share padClipboard and padClipboardTrack: copying fills them, pasting reads them
 * and a finished swap empties them. Choices that change the processor run on to one common ending
 * that refreshes the panel and records an undo step; copying, saving and refused choices return
 * before it.
 */
#include "editor/PluginEditor.h"

#include "editor/tracks/TrackClipboard.h"
#include "processor/PluginProcessor.h"
#include "processor/samples/SampleNames.h"
#include "project/StateOrigins.h"
#include "state/Folders.h"
#include "state/SafeXml.h"

// The track pad's right-click menu: copy a whole track, paste it (whole, sound only or
// pattern only) or swap it with another, mute, solo, unload, clear the pattern, reset the
// sound, save the sound. Copy and paste work on the state XML, so every part of a track
// travels, and the state is written back keeping the samples already loaded.

namespace
{
// Numbering starts at 1 because JUCE reports a dismissed menu as 0. The order matters too:
// applyTrackPadChoice tests the three pastes and the run from unloadSample to resetSound as
// ranges, so an item put inside either run would be handled as one of them.
enum PadMenuId
{
    copyTrack = 1,
    pasteTrack,
    pasteSound,
    pastePattern,
    swapTrack,
    muteTrack,
    soloTrack,
    unloadSample,
    clearPattern,
    resetSound,
    saveSound
};

// Tracks count from 0 in code and from 1 on screen: track 0 reads T1 and track 15 reads T16.
juce::String trackName (int t)
{
    return "T" + juce::String (t + 1);
}
} // namespace

juce::PopupMenu QUAVAudioProcessorEditor::trackPadMenu (int track) const
{
    juce::PopupMenu menu;
    if (! quav::validTrack (track))
        return menu;
    const int c = padClipboardTrack;
    const bool clip = padClipboard != nullptr && c >= 0;
    // Paste and swap stay greyed out on the pad that was copied, since source and target would be
    // the same track.
    const bool other = clip && track != c;
    const auto from = clip ? " FROM " + trackName (c) : juce::String();

    auto name = audioProcessor.getTrackSampleName (track);
    // Drops what follows the last dot, so kick.01 shows as KICK and kick.v2.01 as KICK.V2.
    if (name.containsChar ('.'))
        name = name.upToLastOccurrenceOf (".", false, false);
    const bool gone = audioProcessor.isTrackSampleFileGone (track);
    const auto missing = quav::fileStemOfPath (audioProcessor.getMissingSampleName (track));
    juce::String shown ("EMPTY");
    if (name.isNotEmpty())
        shown = quav::markGoneFile (name.toUpperCase(), gone) +
                (gone ? "  |  " + juce::String (quav::kGoneFileWords) : juce::String());
    else if (missing.isNotEmpty())
        shown = quav::markGoneFile (missing.toUpperCase(), true) + "  |  " + quav::kMissingSampleWords;
    menu.addSectionHeader (trackName (track) + "  |  " + shown);
    menu.addItem (copyTrack, "COPY TRACK  (sample, sound, pattern, locks, LFOs, automation)");
    menu.addItem (pasteTrack, clip ? "PASTE TRACK FROM " + trackName (c) + "  (everything)" : "PASTE TRACK", other);
    menu.addItem (pasteSound, "PASTE SOUND ONLY" + from + "  (this pattern stays)", other);
    menu.addItem (pastePattern, "PASTE PATTERN ONLY" + from + "  (this sound stays)", other);
    menu.addItem (swapTrack, clip ? "SWAP WITH " + trackName (c) : "SWAP  (copy another track first)", other);
    menu.addSeparator();
    menu.addItem (muteTrack, audioProcessor.mute[(size_t)track].load() ? "UNMUTE" : "MUTE");
    menu.addItem (soloTrack, audioProcessor.solo[(size_t)track].load() ? "UNSOLO" : "SOLO");
    menu.addSeparator();
    const bool hasPath = audioProcessor.getTrackSamplePath (track).isNotEmpty();
    menu.addItem (unloadSample, "UNLOAD SAMPLE  (sound and pattern stay)", hasPath);
    menu.addItem (clearPattern, "CLEAR PATTERN  (the sound stays)");
    menu.addItem (resetSound, "RESET SOUND  (sample and pattern stay)");
    menu.addSeparator();
    menu.addItem (saveSound, "SAVE SOUND...", hasPath);
    return menu;
}

void QUAVAudioProcessorEditor::showTrackPadMenu (int track)
{
    if (! quav::validTrack (track))
        return;
    juce::Component::SafePointer<QUAVAudioProcessorEditor> editor (this);
    trackPadMenu (track).showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&trackPads[(size_t)track]),
                                        [editor, track] (int id)
                                        {
                                            // The menu can outlive the editor, in which case the
                                            // safe pointer is null by now; id 0 means nothing was
                                            // picked.
                                            if (editor != nullptr && id > 0)
                                                editor->applyTrackPadChoice (track, id);
                                        });
}

void QUAVAudioProcessorEditor::applyTrackPadChoice (int d, int id)
{
    if (! quav::validTrack (d) || id <= 0)
        return;
    auto& p = audioProcessor;
    const int c = padClipboardTrack;
    juce::String done;

    const auto readState = [&p]
    {
        juce::MemoryBlock blob;
        p.getStateInformation (blob);
        return quav::state::parseStateBlobXml (blob.getData(), blob.getSize());
    };

    if (id == copyTrack)
    {
        const auto state = readState();
        const auto* track = state != nullptr ? quav::trackclip::findTrack (*state, d) : nullptr;
        // A deep copy, so later edits to the track leave the clipboard as it was. Pointer and
        // track number move together: if the track cannot be found both are cleared, to null and
        // -1.
        padClipboard = track != nullptr ? std::make_unique<juce::XmlElement> (*track) : nullptr;
        padClipboardTrack = track != nullptr ? d : -1;
        showStatusLine ("TRACK  |  " + trackName (d) + " COPIED  |  RIGHT-CLICK ANOTHER PAD > PASTE");
        repaint();
        return;
    }
    if (id >= pasteTrack && id <= pastePattern)
    {
        // Checked again here rather than relying on the greyed-out items; leaving early means no
        // undo step is recorded.
        if (padClipboard == nullptr || ! padClipboard->hasTagName ("TRACK") || c < 0 || c == d)
            return;
        using quav::trackclip::Paste;
        const auto kind = id == pasteTrack   ? Paste::wholeTrack
                          : id == pasteSound ? Paste::soundOnly
                                             : Paste::patternOnly;
        const auto& clip = *padClipboard;
        // Taken, edited and read back as one: a scene the render recalls meanwhile comes
        // before or after the paste, whole.
        const bool pasted = quav::project::editStateInPlace (
            p,
            [&] (juce::XmlElement& state)
            {
                auto* target = quav::trackclip::findTrack (state, d);
                if (target == nullptr)
                    return false;
                quav::trackclip::replaceTrack (state, *target, quav::trackclip::pastedTrack (kind, clip, *target, d));
                return true;
            });
        if (! pasted)
        {
            showStatusLine ("TRACK  |  PASTE FAILED  |  NOTHING CHANGED");
            return;
        }
        done = juce::String (id == pasteTrack   ? "TRACK"
                             : id == pasteSound ? "SOUND"
                                                : "PATTERN") +
               " " + trackName (c) + " -> " + trackName (d);
    }
    else if (id == swapTrack)
    {
        // The copied XML is needed here just to be present: the swap exchanges both tracks as they
        // stand in the current state, so changes made to the source since it was copied travel
        // too.
        if (padClipboard == nullptr || ! quav::validTrack (c) || c == d)
            return;
        if (! quav::project::editStateInPlace (p,
                                               [c, d] (juce::XmlElement& state)
                                               {
                                                   quav::trackclip::swapTracks (state, c, d);
                                                   return true;
                                               }))
        {
            showStatusLine ("TRACK  |  SWAP FAILED  |  NOTHING CHANGED");
            return;
        }
        done = trackName (c) + " <-> " + trackName (d) + " SWAPPED";
        // After the swap the copied sound sits on the other track, so the clipboard's track number
        // would name the wrong source; emptying it greys out paste and swap until the next copy.
        padClipboard.reset();
        padClipboardTrack = -1;
    }
    else if (id == muteTrack || id == soloTrack)
    {
        auto& flag = (id == muteTrack ? p.mute : p.solo)[(size_t)d];
        // Flips the value held at this moment, not the one the menu's label was built from, and
        // the status words follow the value just stored.
        const bool now = ! flag.load();
        flag.store (now);
        done = trackName (d) + (id == muteTrack ? (now ? " MUTED" : " UNMUTED") : (now ? " SOLO" : " SOLO OFF"));
    }
    else if (id >= unloadSample && id <= resetSound)
    {
        if (id == unloadSample && p.getTrackSamplePath (d).isEmpty())
            return;
        // The range test above admits three ids, so exactly one of these flags is true and the
        // other two parts of the track are not asked to reset.
        QUAVAudioProcessor::ResetParts parts;
        parts.resetSamples = id == unloadSample;
        parts.resetSteps = id == clearPattern;
        parts.resetSound = id == resetSound;
        p.resetTrack (d, parts);
        done = trackName (d) + (id == unloadSample   ? "  |  SAMPLE UNLOADED"
                                : id == clearPattern ? "  |  PATTERN CLEARED"
                                                     : "  |  SOUND RESET");
    }
    else if (id == saveSound)
    {
        // askNameAndSave is given no track, so the pad's own click handler is run first to select
        // this one. The handler is tested because calling an empty std::function throws.
        if (d != selectedTrack && trackPads[(size_t)d].onClick)
            trackPads[(size_t)d].onClick();
        askNameAndSave (false, quav::getUserLibraryFolder().getChildFile ("Sounds"));
        return;
    }
    else
    {
        return;
    }

    refreshAll();
    pushHistory();
    showStatusLine ("TRACK  |  " + done + "  |  UNDO TAKES IT BACK");
    repaint();
}

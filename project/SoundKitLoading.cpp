#include "editor/PluginEditor.h"

#include "browser/QuavBrowser.h"
#include "editor/history/WholeStateHistory.h"
#include "platform/PlatformFiles.h"
#include "platform/WholeFileReads.h"
#include "processor/PluginProcessor.h"
#include "project/StateOrigins.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"
#include "state/StateEncoding.h"

// Loading a sound onto the selected track, a kit onto all sixteen, and pointing the track
// at a pool slot. Each load merges into the state as it stands and applies it whole, keeping
// every track's pattern; each is one undo step.

namespace
{
// The file's XML, or nullptr with the reason in `problem` ("  |  FILE OVER 16 MB") when the
// file was refused for what it is. Only an ordinary file of a plausible size is read: a FIFO or a
// device would block the message thread, a huge file would be allocated whole.
std::unique_ptr<juce::XmlElement> readXmlFile (const juce::File& file, juce::String& problem)
{
    juce::String text;
    const auto refusal = quav::platform::readWholeText (file, quav::platform::kSoundKitFileCap, text);
    if (refusal != quav::platform::ReadRefusal::none)
    {
        problem = quav::platform::refusalSuffix (refusal, quav::platform::kSoundKitFileCap);
        return nullptr;
    }
    return quav::state::parseSafeXml (text);
}

std::unique_ptr<juce::XmlElement> currentState (QUAVAudioProcessor& p)
{
    juce::MemoryBlock blob;
    p.getStateInformation (blob);
    return quav::state::parseStateBlobXml (blob.getData(), blob.getSize());
}

void applyState (QUAVAudioProcessor& p, const juce::XmlElement& state)
{
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (state, blob);
    quav::project::restoreEditedState (p, blob);
}

// A stored relative path wins when it names a file beside the sound or kit.
juce::String resolvedPath (const juce::XmlElement& element, const juce::File& folder)
{
    if (const auto rel = element.getStringAttribute ("rel"); rel.isNotEmpty())
        if (const auto local = folder.getChildFile (rel); quav::platform::isRegularFile (local))
            return local.getFullPathName();
    return element.getStringAttribute ("file");
}

juce::XmlElement* firstChild (juce::XmlElement& parent, const char* tag)
{
    for (auto* child : parent.getChildIterator())
        if (quav::state::tagNameIs (*child, tag))
            return child;
    return nullptr;
}

juce::String poolSlotPath (QUAVAudioProcessor& p, int slot)
{
    const juce::ScopedLock lock (p.sampleLock);
    const auto& sample = p.pool[(size_t)(slot - 1)];
    return sample != nullptr ? sample->path : juce::String();
}

// The sound's pool sample into the pool: the slot it names when that is free or holds the
// same file, else the slot that already holds it or the first free one. -1 when it cannot
// be had; 0 when the sound names none.
int takePoolSample (QUAVAudioProcessor& p, juce::XmlElement& sound, const juce::File& folder)
{
    auto* pool = firstChild (sound, "POOLSAMPLE");
    if (pool == nullptr)
        return 0;
    const int slot = quav::state::readInt (pool->getStringAttribute ("slot", "0"));
    const auto candidate = resolvedPath (*pool, folder);
    sound.removeChildElement (pool, true);

    if (! juce::File::isAbsolutePath (candidate) || ! quav::platform::isRegularFile (juce::File (candidate)))
        return -1;
    if (slot < 1 || slot > quav::kNumPoolSlots)
        return p.getOrLoadPoolSlot (candidate);
    const auto held = poolSlotPath (p, slot);
    // Another sound's sample in that slot stays where it is.
    if (held.isNotEmpty() && juce::File (held) != juce::File (candidate))
        return p.getOrLoadPoolSlot (candidate);
    return p.loadPoolSlot (slot, candidate) ? slot : -1;
}

int countUsedSlots (QUAVAudioProcessor& p)
{
    return p.countUsedPoolSlots();
}
} // namespace

void QUAVAudioProcessorEditor::loadSound (const juce::File& file)
{
    const int t = selectedTrack;
    juce::String problem;
    auto sound = readXmlFile (file, problem);
    const auto unreadable = "SOUND  |  COULD NOT READ " + file.getFileName() + problem;
    if (sound == nullptr || ! quav::validTrack (t) || ! quav::state::tagNameIs (*sound, "TRACK"))
    {
        showStatusLine (unreadable);
        return;
    }
    quav::history::recordStateBeforeReplacing (*this);
    const auto folder = file.getParentDirectory();
    const int slot = takePoolSample (audioProcessor, *sound, folder);

    auto state = currentState (audioProcessor);
    if (state == nullptr || ! quav::state::mergeSoundIntoState (*state, *sound, folder, t, false))
    {
        showStatusLine (unreadable);
        return;
    }
    applyState (audioProcessor, *state);

    // A pool sample that could not be had must not leave the track on a slot that now holds
    // something else: it plays its own sample instead.
    if (slot != 0)
        audioProcessor.setTrackParam (t, quav::tpPool,
                                      (float)juce::jlimit (0, quav::kNumPoolSlots, std::max (slot, 0)));
    refreshAll();
    quav::history::pushWholeStateStep (*this, "SOUND " + file.getFileNameWithoutExtension().toUpperCase(), std::nullopt);
    showStatusLine ("SOUND  |  " + file.getFileNameWithoutExtension().toUpperCase() + "  ->  T" + juce::String (t + 1) +
                    "  |  PATTERN KEPT" + (slot < 0 ? "  |  POOL SAMPLE MISSING" : "") + "  |  UNDO TAKES IT BACK");
}

void QUAVAudioProcessorEditor::loadKit (const juce::File& file, bool withMaster, bool samplesOnly)
{
    juce::String problem;
    const auto kit = readXmlFile (file, problem);
    const auto unreadable = "KIT  |  COULD NOT READ " + file.getFileName() + problem;
    quav::history::recordStateBeforeReplacing (*this);
    auto state = kit != nullptr && quav::state::tagNameIs (*kit, "QUAV_KIT") ? currentState (audioProcessor) : nullptr;
    if (state == nullptr)
    {
        showStatusLine (unreadable);
        return;
    }
    const auto folder = file.getParentDirectory();
    quav::state::mergeSoundIntoState (*state, *kit, folder, -1, samplesOnly);
    if (! samplesOnly)
    {
        if (auto* kitPool = firstChild (*kit, "POOL"))
        {
            auto pool = std::make_unique<juce::XmlElement> ("POOL");
            for (auto* slot : kitPool->getChildIterator())
            {
                if (! quav::state::tagNameIs (*slot, "SLOT"))
                    continue;
                auto* entry = pool->createNewChildElement ("SLOT");
                entry->setAttribute ("index", quav::state::readInt (slot->getStringAttribute ("index", "0")));
                entry->setAttribute ("file", resolvedPath (*slot, folder));
            }
            if (auto* old = firstChild (*state, "POOL"))
                state->removeChildElement (old, true);
            state->addChildElement (pool.release());
        }
        if (auto* master = firstChild (*kit, "FX"); master != nullptr && withMaster)
        {
            if (auto* old = firstChild (*state, "FX"))
                state->removeChildElement (old, true);
            state->addChildElement (new juce::XmlElement (*master));
        }
    }
    applyState (audioProcessor, *state);

    // Every track's sample also sits in the pool, as far as the slots go.
    int added = 0;
    for (int t = 0; t < quav::kNumTracks; ++t)
    {
        const auto path = audioProcessor.getTrackSamplePath (t);
        if (path.isEmpty())
            continue;
        const int before = countUsedSlots (audioProcessor);
        if (audioProcessor.getOrLoadPoolSlot (path) > 0 && countUsedSlots (audioProcessor) > before)
            ++added;
    }
    refreshAll();
    quav::history::pushWholeStateStep (*this, "KIT " + file.getFileNameWithoutExtension().toUpperCase(), std::nullopt);

    const auto variant = samplesOnly  ? "  |  SAMPLES ONLY, CLEAN SOUNDS, YOUR MASTER KEPT"
                         : withMaster ? "  |  16 SOUNDS + MASTER"
                                      : "  |  16 SOUNDS, YOUR MASTER KEPT";
    showStatusLine ("KIT  |  " + file.getFileNameWithoutExtension().toUpperCase() + variant + "  |  PATTERNS KEPT" +
                    (added > 0 ? "  |  +" + juce::String (added) + " IN THE POOL" : juce::String()) +
                    "  |  UNDO TAKES IT BACK");
}

void QUAVAudioProcessorEditor::usePoolSlot (int slot)
{
    const int t = selectedTrack;
    const int value = juce::jlimit (0, quav::kNumPoolSlots, slot);
    if (quav::validTrack (t))
        audioProcessor.setTrackParam (t, quav::tpPool, (float)value);
    poolKnob.setValue (value, juce::dontSendNotification);
    poolKnob.updateText();
    refreshTrackPad (t);
    pushHistory();
    showStatusLine ("TRACK " + juce::String (t + 1) + "  |  " + poolKnob.getTextFromValue (value) +
                    "  |  SHIFT+CLICK STEPS TO LOCK OTHER SLOTS, OR AIM AN LFO AT POOL");
}

#include "editor/PluginEditor.h"

#include "browser/QuavBrowser.h"
#include "editor/history/WholeStateHistory.h"
#include "platform/WholeFileReads.h"
#include "processor/PluginProcessor.h"
#include "project/SoundKitStates.h"
#include "state/SafeXml.h"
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
    const auto load = quav::soundkit::loadSoundIntoState (audioProcessor, *sound, file.getParentDirectory(), t);
    if (! load.merged)
    {
        showStatusLine (unreadable);
        return;
    }
    refreshAll();
    quav::history::pushWholeStateStep (*this, "SOUND " + file.getFileNameWithoutExtension().toUpperCase(), std::nullopt);
    showStatusLine ("SOUND  |  " + file.getFileNameWithoutExtension().toUpperCase() + "  ->  T" + juce::String (t + 1) +
                    "  |  PATTERN KEPT" + (load.poolSlot < 0 ? "  |  POOL SAMPLE MISSING" : "") +
                    "  |  UNDO TAKES IT BACK");
}

void QUAVAudioProcessorEditor::loadKit (const juce::File& file, bool withMaster, bool samplesOnly)
{
    juce::String problem;
    const auto kit = readXmlFile (file, problem);
    const auto unreadable = "KIT  |  COULD NOT READ " + file.getFileName() + problem;
    quav::history::recordStateBeforeReplacing (*this);
    const auto load = kit != nullptr && quav::state::tagNameIs (*kit, "QUAV_KIT")
                          ? quav::soundkit::loadKitIntoState (audioProcessor, *kit, file.getParentDirectory(),
                                                              withMaster, samplesOnly)
                          : quav::soundkit::KitLoad {};
    if (! load.applied)
    {
        showStatusLine (unreadable);
        return;
    }
    refreshAll();
    quav::history::pushWholeStateStep (*this, "KIT " + file.getFileNameWithoutExtension().toUpperCase(), std::nullopt);

    const auto variant = samplesOnly  ? "  |  SAMPLES ONLY, CLEAN SOUNDS, YOUR MASTER KEPT"
                         : withMaster ? "  |  16 SOUNDS + MASTER"
                                      : "  |  16 SOUNDS, YOUR MASTER KEPT";
    const int added = load.addedToPool;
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

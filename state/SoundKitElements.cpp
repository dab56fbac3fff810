#include "SoundKitElements.h"

#include "SafeXml.h"
#include "StateEncoding.h"

#include "platform/PlatformFiles.h"
#include "processor/PluginProcessor.h"
#include "project/SafeFileWriter.h"
#include "state/FileCompare.h"

#include <vector>

namespace quav::state
{
namespace
{
// Numbered copies looked at for one with the same bytes before a new name is taken.
constexpr int kMaxNumberedCopies = 999;

// The names getNonexistentChildFile gives in turn: the name itself, then prefix + 2, 3 ...
// ("_" before the number when the prefix ends in a digit).
juce::File numberedName (const juce::File& dir, const juce::String& prefix, const juce::String& suffix, int n)
{
    if (n <= 1)
        return dir.getChildFile (prefix + suffix);
    const bool endsInDigit = prefix.isNotEmpty() && juce::CharacterFunctions::isDigit (prefix.getLastCharacter());
    return dir.getChildFile (prefix + (endsInDigit ? "_" : "") + juce::String (n) + suffix);
}

int indexOf (const juce::XmlElement& el, int fallback)
{
    return el.hasAttribute ("index") ? readInt (el.getStringAttribute ("index")) : fallback;
}

std::vector<juce::XmlElement*> trackChildren (juce::XmlElement& parent)
{
    std::vector<juce::XmlElement*> tracks;
    for (auto* child : parent.getChildIterator())
        if (tagNameIs (*child, "TRACK"))
            tracks.push_back (child);
    return tracks;
}

bool anyHasIndex (const std::vector<juce::XmlElement*>& tracks)
{
    for (const auto* t : tracks)
        if (t->hasAttribute ("index"))
            return true;
    return false;
}

// A kit's TRACK for a state track: by index (the last one wins, as loading reads them in
// order), or by position when the kit names no index at all.
const juce::XmlElement* kitTrackFor (const juce::XmlElement& kit, int number)
{
    auto tracks = trackChildren (const_cast<juce::XmlElement&> (kit));
    if (! anyHasIndex (tracks))
        return number >= 0 && number < static_cast<int> (tracks.size()) ? tracks[static_cast<size_t> (number)]
                                                                         : nullptr;
    const juce::XmlElement* found = nullptr;
    for (const auto* t : tracks)
        if (indexOf (*t, 0) == number)
            found = t;
    return found;
}

// The params list of a default track's sound: the power-on value of every row.
juce::String cleanParams()
{
    juce::StringArray items;
    for (int row = 0; row < kNumTrackParams; ++row)
    {
        float v = trackParamRanges[row].defaultValue;
        if (row == tpReso)
            v = 0.7071f;
        if (row == tpQuavIn || row == tpQuavOut || row == tpQuavScan)
            v = 0.0f;
        items.add (formatPrintfReal (v));
    }
    return items.joinIntoString (",");
}

void replaceInPlace (juce::XmlElement& target, const juce::XmlElement& replacement)
{
    target.removeAllAttributes();
    target.deleteAllChildElements();
    target.setTagName (replacement.getTagName());
    for (const auto* child : replacement.getChildIterator())
        target.addChildElement (new juce::XmlElement (*child));
    for (int i = 0; i < replacement.getNumAttributes(); ++i)
        target.setAttribute (replacement.getAttributeName (i), replacement.getAttributeValue (i));
}
} // namespace

bool isSequenceKey (const juce::Identifier& name)
{
    for (const auto* key : kSequenceKeys)
        if (name == juce::Identifier (key))
            return true;
    return false;
}

juce::String samplePathRelativeTo (const juce::File& copy, const juce::File& folder)
{
    return copy.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
}

juce::File copyIntoSamplesFolder (const juce::File& source, const juce::File& folder)
{
    if (source == juce::File() || ! platform::isRegularFile (source) || folder == juce::File())
        return {};

    const auto samples = folder.getChildFile ("Samples");
    samples.createDirectory();
    const auto prefix = source.getFileNameWithoutExtension();
    const auto suffix = source.getFileExtension();

    // Two different samples can share a name and even a size: only equal bytes make a
    // file already there the same sample.
    for (int n = 1; n <= kMaxNumberedCopies; ++n)
    {
        const auto candidate = numberedName (samples, prefix, suffix, n);
        if (! candidate.exists())
            break;
        if (candidate == source || (platform::isRegularFile (candidate) && files::sameBytes (candidate, source)))
            return candidate;
    }

    const auto target = samples.getNonexistentChildFile (prefix, suffix, false);
    return source.copyFileTo (target) ? target : juce::File();
}

bool mergeSoundIntoState (juce::XmlElement& stateRoot, const juce::XmlElement& source, const juce::File& folder,
                          int target, bool samplesOnly)
{
    const bool sourceIsTrack = tagNameIs (source, "TRACK");
    bool replaced = false;

    for (auto* stateTrack : trackChildren (stateRoot))
    {
        const int number = indexOf (*stateTrack, -1);
        const juce::XmlElement* chosen = nullptr;
        if (sourceIsTrack)
            chosen = number == target ? &source : nullptr;
        else
            chosen = kitTrackFor (source, number);
        if (chosen == nullptr)
            continue;

        auto fresh = samplesOnly ? std::make_unique<juce::XmlElement> ("TRACK")
                                 : std::make_unique<juce::XmlElement> (*chosen);
        if (samplesOnly)
            fresh->setAttribute ("params", cleanParams());

        fresh->removeAttribute ("index");
        for (const auto* key : kSequenceKeys)
        {
            if (stateTrack->hasAttribute (key))
                fresh->setAttribute (key, stateTrack->getStringAttribute (key));
            else
                fresh->removeAttribute (key);
        }

        auto sample = chosen->getStringAttribute ("sample");
        if (const auto rel = chosen->getStringAttribute ("sampleRel"); rel.isNotEmpty() && folder != juce::File())
            if (const auto local = folder.getChildFile (rel); platform::isRegularFile (local))
                sample = local.getFullPathName();
        fresh->setAttribute ("sample", sample);
        fresh->removeAttribute ("sampleRel");

        replaceInPlace (*stateTrack, *fresh);
        replaced = true;
    }
    return replaced;
}

bool setKitPadSample (const juce::File& kitFile, int pad, const juce::File& sampleFile)
{
    if (! platform::isRegularFile (kitFile))
        return false;
    auto kit = parseSafeXmlFile (kitFile);
    if (kit == nullptr)
        return false;
    if (sampleFile == juce::File() || ! platform::isRegularFile (sampleFile) || ! validTrack (pad))
        return false;

    auto tracks = trackChildren (*kit);
    juce::XmlElement* element = nullptr;
    if (! anyHasIndex (tracks) )
    {
        while (static_cast<int> (tracks.size()) <= pad)
            tracks.push_back (kit->createNewChildElement ("TRACK"));
        element = tracks[static_cast<size_t> (pad)];
    }
    else
    {
        for (auto* t : tracks)
            if (indexOf (*t, 0) == pad)
                element = t;
        if (element == nullptr)
        {
            element = kit->createNewChildElement ("TRACK");
            writeInt (*element, "index", pad);
        }
    }

    const auto folder = kitFile.getParentDirectory();
    const auto copy = copyIntoSamplesFolder (sampleFile, folder);
    if (copy == juce::File() || ! copy.existsAsFile())
        return false;

    element->setAttribute ("sample", copy.getFullPathName());
    element->setAttribute ("sampleRel", samplePathRelativeTo (copy, folder));
    return quav::files::replaceFileText (kitFile, kit->toString());
}
} // namespace quav::state

std::unique_ptr<juce::XmlElement> QUAVAudioProcessor::createSoundXml (int track, const juce::File& folder)
{
    if (! quav::validTrack (track))
        return nullptr;

    juce::MemoryBlock bytes;
    getStateInformation (bytes);
    const auto root = quav::state::parseStateBlobXml (bytes.getData(), bytes.getSize());
    if (root == nullptr)
        return nullptr;

    const juce::XmlElement* found = nullptr;
    for (const auto* child : root->getChildIterator())
        if (quav::state::tagNameIs (*child, "TRACK") && child->hasAttribute ("index")
            && quav::state::readInt (child->getStringAttribute ("index")) == track)
        {
            found = child;
            break;
        }
    if (found == nullptr)
        return nullptr;

    auto element = std::make_unique<juce::XmlElement> (*found);
    for (const auto* key : quav::state::kSequenceKeys)
        element->removeAttribute (key);

    const auto stored = element->getStringAttribute ("sample");
    if (stored.isNotEmpty() && juce::File::isAbsolutePath (stored))
    {
        const auto copy = quav::state::copyIntoSamplesFolder (juce::File (stored), folder);
        if (copy != juce::File() && copy.existsAsFile())
            element->setAttribute ("sampleRel", quav::state::samplePathRelativeTo (copy, folder));
    }
    return element;
}

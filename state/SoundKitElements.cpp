#include "SoundKitElements.h"

#include "SafeXml.h"
#include "StateEncoding.h"

#include "platform/PlatformFiles.h"
#include "processor/PluginProcessor.h"
#include "project/SafeFileWriter.h"
#include "state/FileCompare.h"
#include "state/Folders.h"
#include "state/XmlElementAccess.h"

#include <deque>
#include <limits>
#include <optional>
#include <unordered_map>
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

// A kit's TRACKs, looked through once: the one for a state track by index (the last one
// wins, as loading reads them in order), or by position when the kit names no index at all.
class KitTracks
{
public:
    explicit KitTracks (const juce::XmlElement& kit)
        : tracks (trackChildren (const_cast<juce::XmlElement&> (kit)))
        , indexed (anyHasIndex (tracks))
    {
        if (indexed)
            for (const auto* t : tracks)
                byIndex[indexOf (*t, 0)] = t;
    }

    const juce::XmlElement* forTrack (int number) const
    {
        if (! indexed)
            return number >= 0 && number < static_cast<int> (tracks.size()) ? tracks[static_cast<size_t> (number)]
                                                                            : nullptr;
        const auto found = byIndex.find (number);
        return found != byIndex.end() ? found->second : nullptr;
    }

private:
    std::vector<juce::XmlElement*> tracks;
    bool indexed;
    std::unordered_map<int, const juce::XmlElement*> byIndex;
};

// A new element of the same tag and attributes as `from`, without children.
juce::XmlElement* shallowCopy (const juce::XmlElement& from)
{
    static const juce::Identifier anyTag ("TRACK");
    auto* copy = new juce::XmlElement (anyTag);
    tagOf (*copy) = from.getTagName();
    copyAttributes (from, *copy);
    return copy;
}

// Appends to `target`, which has no children yet, a copy of every child of `from` and of
// theirs in turn, leaving out text and elements more than `levels` below `target`. Without
// recursion, and each element appended at the end of its list in constant time, so the
// time is linear in the elements however they nest.
void copyChildrenWithoutText (const juce::XmlElement& from, juce::XmlElement& target,
                              size_t levels = std::numeric_limits<size_t>::max())
{
    struct Level
    {
        Level (const juce::XmlElement& source, juce::XmlElement& copy)
            : next (source.getFirstChildElement())
            , children (copy)
        {
        }
        const juce::XmlElement* next;
        ChildAppender children;
    };
    if (levels < 1)
        return;
    std::deque<Level> levelsBelow;
    levelsBelow.emplace_back (from, target);
    while (! levelsBelow.empty())
    {
        auto& level = levelsBelow.back();
        const auto* child = level.next;
        if (child == nullptr)
        {
            levelsBelow.pop_back();
            continue;
        }
        level.next = child->getNextElement();
        if (child->isTextElement())
            continue;
        auto* copy = shallowCopy (*child);
        level.children.append (copy);
        if (child->getFirstChildElement() != nullptr && levelsBelow.size() < levels)
            levelsBelow.emplace_back (*child, *copy);
    }
}

// Counts what is written to it and keeps none of it: a run of blanks (an indentation) costs
// one call, whatever its length.
class ByteCount final : public juce::OutputStream
{
public:
    void flush() override {}
    bool setPosition (juce::int64) override { return false; }
    juce::int64 getPosition() override { return bytes; }
    bool write (const void*, size_t numBytes) override
    {
        bytes += static_cast<juce::int64> (numBytes);
        return true;
    }
    bool writeRepeatedByte (juce::uint8, size_t numTimesToRepeat) override
    {
        bytes += static_cast<juce::int64> (numTimesToRepeat);
        return true;
    }

private:
    juce::int64 bytes = 0;
};

// The length in bytes of the element's text in the default written form, without building
// the text.
juce::int64 writtenBytes (const juce::XmlElement& element)
{
    ByteCount count;
    element.writeTo (count);
    return count.getPosition();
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

// The levels of elements a state TRACK may hold below it: the state's root and the TRACK
// take two of the readers' nesting limit. A sound's root is a TRACK of its own, so its
// children land one level deeper in the state than in the file, and a sound nested to the
// limit would give a state the reader refuses. What lies that deep is nothing the reader
// reads (a TRACK's LFOs and their SLOTs are the deepest it looks), so it is left out, as
// text is.
constexpr size_t kLevelsBelowStateTrack = static_cast<size_t> (kMaxXmlNesting - 2);

// The state TRACK becomes the new one in place: its tag, the children of `content` (none
// when it is null, and only as deep as a state holds them) and the attributes of `head`,
// in their order.
void replaceInPlace (juce::XmlElement& target, const juce::XmlElement& head, const juce::XmlElement* content)
{
    target.removeAllAttributes();
    target.deleteAllChildElements();
    target.setTagName (head.getTagName());
    if (content != nullptr)
        copyChildrenWithoutText (*content, target, kLevelsBelowStateTrack);
    copyAttributes (head, target);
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

juce::File copyIntoSamplesFolder (const juce::File& source, const juce::File& folder, bool* copied)
{
    if (copied != nullptr)
        *copied = false;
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
    if (! source.copyFileTo (target))
        return {};
    if (copied != nullptr)
        *copied = true;
    return target;
}

std::unique_ptr<juce::XmlElement> copyWithoutText (const juce::XmlElement& element)
{
    std::unique_ptr<juce::XmlElement> copy (shallowCopy (element));
    copyChildrenWithoutText (element, *copy);
    return copy;
}

bool mergeSoundIntoState (juce::XmlElement& stateRoot, const juce::XmlElement& source, const juce::File& folder,
                          int target, bool samplesOnly)
{
    const bool sourceIsTrack = tagNameIs (source, "TRACK");
    const std::optional<KitTracks> kitTracks = sourceIsTrack ? std::nullopt : std::optional<KitTracks> (source);
    bool replaced = false;

    for (auto* stateTrack : trackChildren (stateRoot))
    {
        const int number = indexOf (*stateTrack, -1);
        const juce::XmlElement* chosen = nullptr;
        if (sourceIsTrack)
            chosen = number == target ? &source : nullptr;
        else
            chosen = kitTracks->forTrack (number);
        if (chosen == nullptr)
            continue;

        // The new element's tag and attributes; its children are copied straight into place.
        // A fixed number of look-ups in the attribute list each, so linear in its length.
        auto head = samplesOnly ? std::make_unique<juce::XmlElement> ("TRACK")
                                : std::unique_ptr<juce::XmlElement> (shallowCopy (*chosen));
        if (samplesOnly)
            head->setAttribute ("params", cleanParams());

        head->removeAttribute ("index");
        for (const auto* key : kSequenceKeys)
        {
            if (stateTrack->hasAttribute (key))
                head->setAttribute (key, stateTrack->getStringAttribute (key));
            else
                head->removeAttribute (key);
        }

        auto sample = chosen->getStringAttribute ("sample");
        if (const auto rel = chosen->getStringAttribute ("sampleRel"); rel.isNotEmpty() && folder != juce::File())
            if (const auto local = storedFileIn (folder, rel); platform::isRegularFile (local))
                sample = local.getFullPathName();
        head->setAttribute ("sample", sample);
        head->removeAttribute ("sampleRel");

        replaceInPlace (*stateTrack, *head, samplesOnly ? nullptr : chosen);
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
    bool copied = false;
    const auto copy = copyIntoSamplesFolder (sampleFile, folder, &copied);
    if (copy == juce::File() || ! copy.existsAsFile())
        return false;

    element->setAttribute ("sample", copy.getFullPathName());
    element->setAttribute ("sampleRel", samplePathRelativeTo (copy, folder));
    // The kit stays as it was, and the copy made for it goes again, when the kit would not
    // read back or cannot be written.
    const auto refuse = [&]
    {
        if (copied)
            copy.deleteFile();
        return false;
    };
    // The written form puts every element on a line of its own, indented by its depth: a kit
    // written on few lines comes back 2.5 times longer or more, one of small nested elements
    // sixteen times. A kit that would then pass the loaders' cap stays as it was rather than
    // become one QUAV refuses to open. Its length is counted before any text is built, so a
    // refusal holds no more than the read of the kit did.
    if (writtenBytes (*kit) > platform::kSoundKitFileCap.bytes)
        return refuse();
    const auto text = kit->toString();
    if (parseSafeXml (text) == nullptr || ! quav::files::replaceFileText (kitFile, text))
        return refuse();
    return true;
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

    // A sample the state keeps as missing holds the text it was stored with, of any length.
    if (const auto stored = quav::storedAbsoluteFile (element->getStringAttribute ("sample")); stored != juce::File())
    {
        const auto copy = quav::state::copyIntoSamplesFolder (stored, folder);
        if (copy != juce::File() && copy.existsAsFile())
            element->setAttribute ("sampleRel", quav::state::samplePathRelativeTo (copy, folder));
    }
    return element;
}

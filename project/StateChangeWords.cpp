#include "project/UndoHistory.h"

#include "processor/ParamTables.h"
#include "processor/QuavConstants.h"
#include "state/SafeXml.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <utility>

// The words of a change: each differing TRACK key, master key or whole element that the
// user would recognise. A change with no word is folded into the baseline without a step,
// so every key an edit can move needs a word here, or that edit cannot be undone alone.
namespace quav::history
{
namespace
{
struct KeyWord
{
    const char* key;
    const char* word;
};

// A TRACK key with its word, and whether a scene recall rewrites it.
struct TrackKeyWord
{
    const char* key;
    const char* word;
    bool scene;
};

constexpr TrackKeyWord kTrackWords[] = {
    { "pattern", "steps", true },
    { "accents", "accents", true },
    { "probabilities", "PROB", true },
    { "microtiming", "MICRO", true },
    { "ratchets", "RATCH", true },
    { "sequenceLength", "LENGTH", true },
    { "locks", "locks", true },
    { "pitchLocks", "pitch locks", true },
    { "trace", "automation", true },
    { "sample", "sample", false },
    { "quavStart", "QUAV window", false },
    { "quavEnd", "QUAV window", false },
    { "sliceMap", "slices", false },
    { "sliceMode", "slices", false },
    { "sliceCount", "slices", false },
    { "sliceEdits", "slices", false },
    { "sliceFree", "slices", false },
    { "slicePitch", "slice pitch", false },
    { "sliceAddresses", "slices on steps", true },
    { "sliceFlow", "CHOP / FLOW", true },
    { "insert", "effects", true },
    { "fx", "effects", true },
    { "mute", "mute", true },
    { "solo", "solo", true },
    { "reverse", "REV", true },
    { "loop", "LOOP", true },
    { "once", "ONCE", true },
    { "smooth", "SMOOTH", true },
    { "bleed", "BLEED", true },
    { "transientSnap", "SNAP", true },
    { "filterOn", "filter on/off", true },
    { "filterKind", "filter type", true },
    { "grainOn", "grain on/off", true },
    { "eq", "EQ", true },
    { "lfoRate", "LFO", true },
    { "lfoDepth", "LFO", true },
    // Step details, track switches and routing that edits push steps for.
    { "chords", "chords", true },
    { "holds", "holds", true },
    { "velocities", "velocity", true },
    { "conditions", "conditions", true },
    { "choke", "CHOKE", true },
    { "warp", "WARP", false },
    { "warpBeats", "WARP", false },
    { "liveMode", "LIVE IN", false },
    { "poolMode", "POOL pick", false },
    { "smoothMs", "SMOOTH", false },
    { "moduleOn", "EQ / sends", true },
    { "quantize", "QUANTIZE", false },
    { "midiCh", "MIDI OUT", false },
    { "midiNote", "MIDI OUT", false },
};

constexpr KeyWord kRootWords[] = {
    { "quantize", "QUANTIZE" },
    { "midiOutDevice", "MIDI OUT" },
    { "midiLearn", "MIDI LEARN" },
};

void addOnce (juce::StringArray& words, const juce::String& word)
{
    if (word.isNotEmpty() && ! words.contains (word))
        words.add (word);
}

// The word of a TRACK key; none for a key the instrument rewrote by itself.
juce::String trackKeyWord (const juce::String& key, InstrumentChanges instrument)
{
    const bool sceneKeysRewritten = instrument == InstrumentChanges::sceneTracks;
    for (const auto& entry : kTrackWords)
        if (key == entry.key)
            return sceneKeysRewritten && entry.scene ? juce::String() : juce::String (entry.word);
    // The numbered insert, effect and EQ keys are a scene's as well.
    if (sceneKeysRewritten)
        return {};
    if (key.startsWith ("insert") || key.startsWith ("fx"))
        return "effects";
    if (key.startsWith ("eq"))
        return "EQ";
    return {};
}

// Whether the instrument rewrote the track row by itself.
bool rowRewritten (int row, InstrumentChanges instrument)
{
    switch (instrument)
    {
        case InstrumentChanges::sceneTracks:
            // A scene holds every row but the sample's window and gain and the accent level.
            return row != tpQuavIn && row != tpQuavOut && row != tpQuavScan && row != tpSampleGain &&
                   row != tpAccentLevel;
        case InstrumentChanges::none:
            break;
    }
    return false;
}

void addParamWords (juce::StringArray& words, const juce::String& oldText, const juce::String& newText,
                    InstrumentChanges instrument)
{
    const auto oldValues = juce::StringArray::fromTokens (oldText, ",", "");
    const auto newValues = juce::StringArray::fromTokens (newText, ",", "");
    const int count = std::min ({ oldValues.size(), newValues.size(), kNumTrackParams });
    for (int p = 0; p < count; ++p)
        if (! rowRewritten (p, instrument) &&
            std::abs (oldValues[p].getDoubleValue() - newValues[p].getDoubleValue()) > 0.00001)
            addOnce (words, trackParamRanges[p].name);
}

juce::String childrenText (const juce::XmlElement* parent, const juce::String& tag)
{
    juce::String text;
    if (parent == nullptr)
        return text;
    const auto format = juce::XmlElement::TextFormat().singleLine().withoutHeader();
    for (const auto* child : parent->getChildWithTagNameIterator (tag))
        text << child->toString (format);
    return text;
}

juce::StringArray trackWords (const juce::XmlElement& oldTrack, const juce::XmlElement& newTrack,
                              InstrumentChanges instrument)
{
    juce::StringArray words;
    for (int a = 0; a < newTrack.getNumAttributes(); ++a)
    {
        const auto key = newTrack.getAttributeName (a);
        const auto& newText = newTrack.getAttributeValue (a);
        const auto oldText = oldTrack.getStringAttribute (key);
        if (newText == oldText)
            continue;
        if (key == "params")
            addParamWords (words, oldText, newText, instrument);
        else
            addOnce (words, trackKeyWord (key, instrument));
    }
    // Keys written only while not at their default (liveMode, poolMode ...) vanish when
    // set back: a key that went is a change as much as one that came.
    for (int a = 0; a < oldTrack.getNumAttributes(); ++a)
        if (const auto key = oldTrack.getAttributeName (a); ! newTrack.hasAttribute (key))
            addOnce (words, trackKeyWord (key, instrument));
    if (instrument != InstrumentChanges::sceneTracks && childrenText (&oldTrack, "LFO") != childrenText (&newTrack, "LFO"))
        addOnce (words, "LFOs");
    return words;
}

// The XY pads text holds one line per pad: a pad per track, then the master's. A change
// of one pad is named under its owner, as other per-track changes are.
constexpr int kXyPadLines = kNumTracks + 1;

struct XyPadChanges
{
    std::array<bool, kXyPadLines> pad {};
    // The text changed but does not hold a line per pad on both sides (a fresh state has
    // none): named as a whole under MASTER.
    bool whole = false;
};

XyPadChanges xyPadChanges (const juce::XmlElement& oldRoot, const juce::XmlElement& newRoot)
{
    XyPadChanges changes;
    const auto oldText = oldRoot.getStringAttribute ("xyPads"), newText = newRoot.getStringAttribute ("xyPads");
    if (oldText == newText)
        return changes;
    const auto oldLines = juce::StringArray::fromLines (oldText), newLines = juce::StringArray::fromLines (newText);
    if (oldLines.size() != kXyPadLines || newLines.size() != kXyPadLines)
    {
        changes.whole = true;
        return changes;
    }
    for (int i = 0; i < kXyPadLines; ++i)
        changes.pad[static_cast<size_t> (i)] = oldLines[i] != newLines[i];
    return changes;
}

juce::String fxKeyWord (const juce::String& key)
{
    if (key.startsWith ("echo"))
        return "ECHO";
    if (key.startsWith ("space"))
        return "SPACE";
    if (key.startsWith ("masterEq"))
        return "master EQ";
    if (key.startsWith ("masterFx"))
        return "MASTER FX";
    if (key == "globalTrace")
        return "master automation";
    return "bus";
}

juce::StringArray masterWords (const juce::XmlElement& oldRoot, const juce::XmlElement& newRoot)
{
    juce::StringArray words;
    const auto* oldFx = oldRoot.getChildByName ("FX");
    const auto* newFx = newRoot.getChildByName ("FX");
    if (oldFx != nullptr && newFx != nullptr)
        for (int a = 0; a < newFx->getNumAttributes(); ++a)
            if (newFx->getAttributeValue (a) != oldFx->getStringAttribute (newFx->getAttributeName (a)))
                addOnce (words, fxKeyWord (newFx->getAttributeName (a)));
    // masterTranspose is written only while not 0, so setting it back removes the key.
    if (oldFx != nullptr && newFx != nullptr)
        for (int a = 0; a < oldFx->getNumAttributes(); ++a)
            if (const auto key = oldFx->getAttributeName (a); ! newFx->hasAttribute (key))
                addOnce (words, fxKeyWord (key));
    if (childrenText (&oldRoot, "SCENE") != childrenText (&newRoot, "SCENE"))
        addOnce (words, "Scenes");
    if (oldRoot.getStringAttribute ("standaloneBpm") != newRoot.getStringAttribute ("standaloneBpm"))
        addOnce (words, "tempo");
    if (childrenText (&oldRoot, "SONG") != childrenText (&newRoot, "SONG"))
        addOnce (words, "song");
    const auto pads = xyPadChanges (oldRoot, newRoot);
    if (pads.whole)
        addOnce (words, "XY pads");
    else if (pads.pad[kNumTracks])
        addOnce (words, "XY pad");
    for (const auto& entry : kRootWords)
        if (oldRoot.getStringAttribute (entry.key) != newRoot.getStringAttribute (entry.key))
            addOnce (words, entry.word);
    return words;
}

// The recorded tracks, each under its label "T" + number, in document order.
std::vector<std::pair<juce::String, juce::StringArray>>
    recordedTracks (const juce::XmlElement& oldRoot, const juce::XmlElement& newRoot, InstrumentChanges instrument)
{
    std::map<int, const juce::XmlElement*> oldTracks;
    for (const auto* track : oldRoot.getChildWithTagNameIterator ("TRACK"))
        oldTracks.emplace (track->getIntAttribute ("index", -1), track);

    const auto pads = xyPadChanges (oldRoot, newRoot);
    std::vector<std::pair<juce::String, juce::StringArray>> recorded;
    for (const auto* track : newRoot.getChildWithTagNameIterator ("TRACK"))
    {
        const int index = track->getIntAttribute ("index", -1);
        const auto old = oldTracks.find (index);
        auto words = old == oldTracks.end() ? juce::StringArray ("track") : trackWords (*old->second, *track, instrument);
        if (index >= 0 && index < kNumTracks && pads.pad[static_cast<size_t> (index)])
            addOnce (words, "XY pad");
        if (! words.isEmpty())
            recorded.emplace_back ("T" + juce::String (index + 1), std::move (words));
    }
    return recorded;
}

// The pool slots whose sample came, went or changed: "POOL: slot 3", "POOL: slots 3, 7".
juce::String poolPart (const juce::XmlElement& oldRoot, const juce::XmlElement& newRoot)
{
    const auto slotFiles = [] (const juce::XmlElement& root)
    {
        std::map<int, juce::String> files;
        if (const auto* pool = root.getChildByName ("POOL"))
            for (const auto* slot : pool->getChildWithTagNameIterator ("SLOT"))
                files[slot->getIntAttribute ("index")] = slot->getStringAttribute ("file");
        return files;
    };
    const auto oldFiles = slotFiles (oldRoot);
    auto newFiles = slotFiles (newRoot);
    for (const auto& [index, file] : oldFiles)
        newFiles.try_emplace (index); // a slot that was emptied
    juce::StringArray slots;
    for (const auto& [index, file] : newFiles)
        if (const auto old = oldFiles.find (index); old == oldFiles.end() ? file.isNotEmpty() : old->second != file)
            slots.add (juce::String (index));
    if (slots.isEmpty())
        return {};
    return (slots.size() == 1 ? "POOL: slot " : "POOL: slots ") + joinChangeWords (slots);
}

juce::String tracksPart (std::vector<std::pair<juce::String, juce::StringArray>> recorded)
{
    if (recorded.empty())
        return {};
    if (recorded.size() == 1)
        return recorded.front().first + ": " + joinChangeWords (recorded.front().second);

    // Labels compared as text (T1, T10 ... T16, T2 ... T9), as the list reads them.
    std::stable_sort (recorded.begin(), recorded.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });
    juce::StringArray merged;
    for (const auto& [label, words] : recorded)
        for (const auto& word : words)
            addOnce (merged, word);
    return juce::String ((int)recorded.size()) + " tracks: " + joinChangeWords (merged);
}
} // namespace

juce::String joinChangeWords (const juce::StringArray& words)
{
    juce::StringArray shown;
    for (int i = 0; i < std::min (3, words.size()); ++i)
        shown.add (words[i]);
    auto text = shown.joinIntoString (", ");
    if (words.size() > 3)
        text << " +" << (words.size() - 3);
    return text;
}

juce::String describeStateChange (const juce::MemoryBlock& oldState, const juce::MemoryBlock& newState,
                                  InstrumentChanges instrument)
{
    const auto oldRoot = state::parseStateBlobXml (oldState.getData(), oldState.getSize());
    const auto newRoot = state::parseStateBlobXml (newState.getData(), newState.getSize());
    if (oldRoot == nullptr || newRoot == nullptr)
        return "change";

    juce::StringArray parts;
    parts.add (tracksPart (recordedTracks (*oldRoot, *newRoot, instrument)));
    const auto master = masterWords (*oldRoot, *newRoot);
    if (! master.isEmpty())
        parts.add ("MASTER: " + joinChangeWords (master));
    parts.add (poolPart (*oldRoot, *newRoot));
    parts.removeEmptyStrings();
    return parts.joinIntoString ("  /  ");
}
} // namespace quav::history

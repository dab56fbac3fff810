// Guards whole-state loads against work and memory that grow with what a state from outside
// holds beyond what the reader takes from it: a document of another kind read whole before
// its root is looked at, elements and text nothing reads built into a tree many times the
// size of the text, every TRACK of one index read again and its sample decoded again, and a
// file named by many tracks, or by many pool slots, decoded once for each of them. A load
// decodes a file once for all its tracks and once for all its pool slots, so a file named by
// a track and by a pool slot is decoded twice. Also that reading only what a later TRACK of
// the same index leaves standing gives what reading them all gives, and that a load holds
// no second copy of the samples it puts on its tracks, nor hands a track another file's.
#include "StateTestFixtures.h"

#include "processor/samples/AudioDecoding.h"
#include "state/ProjectFiles.h"
#include "state/SafeXml.h"
#include "state/StateDocumentShape.h"
#include "state/StateReader.h"
#include "support/AllocationCounter.h"
#include "support/BestTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr size_t kSixteenMegabytes = size_t { 16 } << 20;

juce::MemoryBlock blobOfText (const std::string& text)
{
    juce::MemoryBlock blob;
    const auto n = static_cast<juce::uint32> (text.size());
    const juce::uint32 magic = juce::ByteOrder::swapIfBigEndian (juce::uint32 { 0x21324356 });
    const auto length = juce::ByteOrder::swapIfBigEndian (n);
    blob.append (&magic, 4);
    blob.append (&length, 4);
    blob.append (text.data(), text.size());
    blob.append ("", 1);
    return blob;
}

std::string textOf (QUAVAudioProcessor& p)
{
    const auto blob = blobOf (p);
    return std::string (static_cast<const char*> (blob.getData()) + 8, blob.getSize() - 9);
}

std::string repeated (const std::string& piece, size_t bytes)
{
    std::string text;
    text.reserve (bytes + piece.size());
    while (text.size() < bytes)
        text += piece;
    return text;
}

// `inner` put just before the root's end tag of a state as the processor writes it.
std::string withinRoot (QUAVAudioProcessor& p, const std::string& inner)
{
    auto text = textOf (p);
    text.insert (text.rfind ("</"), inner);
    return text;
}

bool readBlob (QUAVAudioProcessor& p, const juce::MemoryBlock& blob)
{
    return state::readStateBlob (p, blob.getData(), static_cast<int> (blob.getSize()));
}

// The highest count of bytes held at once while the blob is read into `p`.
size_t peakBytesOfRead (QUAVAudioProcessor& p, const juce::MemoryBlock& blob, bool& read)
{
    ScopedAllocationCounter counter;
    read = readBlob (p, blob);
    return counter.peakBytes();
}

// Counts the TRACK elements the reader reads whole, for as long as it lives.
struct TrackReads
{
    TrackReads()
    {
        state::setTrackReadFaultHook ([this] (int) { ++count; });
    }
    ~TrackReads() { state::setTrackReadFaultHook ({}); }
    int count = 0;
};
} // namespace

//==============================================================================
// A 16 MB document of another kind is refused at its root's tag: nothing of the text after
// it is copied or built. The state's own root, in any letter case, still passes.
TEST (StateLoadBounds, AnotherRootIsRefusedAtItsTag)
{
    const auto filler = repeated ("<b/>", kSixteenMegabytes);
    struct Case
    {
        const char* root;
        bool taken;
    } cases[] = { { "OTHER_DOCUMENT", false }, { "QUAV_SAMPLER_STATEX", false }, { "quav_sampler_state", true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.root);
        const std::string root = c.root;
        const auto blob = blobOfText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <" + root + " sample0=\"\">" +
                                      filler + "</" + root + ">");
        QUAVAudioProcessor p;
        p.standaloneBpm.store (99.0);
        size_t allocations = 0, peak = 0;
        bool read = false, isProject = false;
        {
            ScopedAllocationCounter counter;
            read = readBlob (p, blob);
            isProject = state::isStateBlob (blob);
            allocations = counter.count();
            peak = counter.peakBytes();
        }
        EXPECT_EQ (read, c.taken);
        EXPECT_EQ (isProject, c.taken);
        if (! c.taken)
        {
            EXPECT_DOUBLE_EQ (p.standaloneBpm.load(), 99.0);
            // Reading the text whole copies 16 MB and makes four million elements.
            EXPECT_LT (allocations, 1000u);
            EXPECT_LT (peak, size_t { 1 } << 20);
        }
    }
}

// Elements and text nothing reads (in the root, inside a TRACK, a second FX) cost no memory
// beyond the text itself, whatever their number; what the reader does read still arrives.
TEST (StateLoadBounds, UnreadElementsAndTextTakeNoMemory)
{
    QUAVAudioProcessor source;
    source.standaloneBpm.store (101.5);
    source.setTrackParam (3, tpVolume, 0.25f);
    auto text = withinRoot (source, "<FX masterVolume=\"0.1\"/>" + repeated ("x<b/>", kSixteenMegabytes / 2));
    const auto track = text.find ("<TRACK");
    const auto trackEnd = text.find ('>', track);
    const bool selfClosed = text[trackEnd - 1] == '/';
    const auto inTrack = repeated ("x<b/>", kSixteenMegabytes / 2);
    if (selfClosed)
        text.replace (trackEnd - 1, 2, ">" + inTrack + "</TRACK>");
    else
        text.insert (trackEnd + 1, inTrack);
    const auto blob = blobOfText (text);

    QUAVAudioProcessor p;
    bool read = false;
    const auto peak = peakBytesOfRead (p, blob, read);
    ASSERT_TRUE (read);
    EXPECT_DOUBLE_EQ (p.standaloneBpm.load(), 101.5);
    EXPECT_FLOAT_EQ (p.getTrackParam (3, tpVolume), 0.25f);
    EXPECT_FLOAT_EQ (p.getFxSettings().masterVolume, source.getFxSettings().masterVolume);
    // A tree of those parts takes about forty times the text.
    EXPECT_LT (peak, 3 * text.size());
}

// TRACK, SCENE and SCENE_TRACK elements that name none of the sixteen are skipped by the
// reader; a state of millions of them costs no more than the text, as unknown ones do.
TEST (StateLoadBounds, ElementsNamingNoTrackOrSceneTakeNoMemory)
{
    QUAVAudioProcessor source;
    source.setTrackParam (3, tpVolume, 0.25f);
    source.storeScene (1);
    const auto text = withinRoot (source, repeated ("<TRACK/><TRACK index=\"16\"/><SCENE index=\"-1\"/>"
                                                    "<SCENE index=\"1\">" +
                                                        repeated ("<SCENE_TRACK index=\"99\"/>", 1 << 12) + "</SCENE>",
                                                    kSixteenMegabytes));
    const auto blob = blobOfText (text);

    QUAVAudioProcessor p;
    bool read = false;
    const auto peak = peakBytesOfRead (p, blob, read);
    ASSERT_TRUE (read);
    EXPECT_FLOAT_EQ (p.getTrackParam (3, tpVolume), 0.25f);
    EXPECT_TRUE (p.scenes.isUsed (1));
    // Built, they take about eighteen times the text.
    EXPECT_LT (peak, 3 * text.size());
}

// However many TRACK elements, tracks and pool slots name one file, a load reads each TRACK
// index whole once and opens the file once for the tracks and once for the pool: twice when
// both name it.
TEST (StateLoadBounds, EachSampleFileIsDecodedOnceForTheTracksAndOnceForThePool)
{
    TempFolder temp;
    const auto wav = writeTestWav (temp, "one.wav", 44100).toStdString();
    const std::string track = "<TRACK index=\"0\" sample=\"" + wav + "\"/>";
    std::string everyTrack, everySlot;
    for (int t = 0; t < kNumTracks; ++t)
        everyTrack += "<TRACK index=\"" + std::to_string (t) + "\" sample=\"" + wav + "\"/>";
    everySlot = "<POOL>";
    for (int s = 1; s <= kNumPoolSlots; ++s)
        everySlot += "<SLOT index=\"" + std::to_string (s) + "\" file=\"" + wav + "\"/>";
    everySlot += "</POOL>";

    struct Case
    {
        const char* name;
        std::string inner;
        int wholeReads; // beyond the sixteen TRACK elements of the state itself
        bool tracks, slots;
        size_t opened;
    } cases[] = {
        { "2,000 copies of one TRACK", repeated (track, track.size() * 2000), 1, true, false, 1 },
        { "every track naming the file", everyTrack, kNumTracks, true, false, 1 },
        { "every pool slot naming the file", everySlot, 0, false, true, 1 },
        { "every track and every pool slot naming the file", everyTrack + everySlot, kNumTracks, true, true, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        QUAVAudioProcessor p;
        auto text = withinRoot (p, c.inner);
        if (c.slots)
        {
            // The state's own empty POOL comes first and would hide the one added.
            const auto at = text.find ("<POOL/>");
            ASSERT_NE (at, std::string::npos);
            text.erase (at, 7);
        }
        const auto opened = audioFilesOpenedOnThisThread();
        TrackReads reads;
        ASSERT_TRUE (readBlob (p, blobOfText (text)));
        EXPECT_EQ (audioFilesOpenedOnThisThread() - opened, c.opened);
        // The state's own TRACK elements are each of an index the added ones may repeat.
        EXPECT_LE (reads.count, kNumTracks + c.wholeReads);
        for (int s = 1; s <= kNumPoolSlots && c.slots; ++s)
            EXPECT_NE (p.getPoolSample (s), nullptr) << s;
        for (int t = 0; t < (c.wholeReads == kNumTracks ? kNumTracks : 1) && c.tracks; ++t)
            EXPECT_EQ (p.getTrackSampleFrames (t), 44100) << t;
    }
}

//==============================================================================
namespace
{
// The track settings a TRACK may leave to a later one of its index, beside the blob.
struct TrackSettings
{
    juce::MemoryBlock blob;
    bool sliceMap = false;
    int sliceMode = 0, sliceCount = 0;
    std::vector<float> pitches, starts;
    juce::String path;
    int frames = 0;

    static TrackSettings of (QUAVAudioProcessor& p, int t)
    {
        TrackSettings s;
        s.blob = blobOf (p);
        const juce::ScopedLock lock (p.sampleLock);
        const auto& ts = p.trackSamples[static_cast<size_t> (t)];
        s.sliceMap = ts.sliceMap;
        s.sliceMode = ts.sliceMode;
        s.sliceCount = ts.sliceCount;
        s.starts = ts.sliceStarts;
        s.path = ts.path;
        s.frames = ts.audio.getNumSamples();
        for (int n = 0; n < kMaxSlices; ++n)
            s.pitches.push_back (p.slicePitch[static_cast<size_t> (t * kMaxSlices + n)].load());
        return s;
    }
};

std::string params (int entries, float base)
{
    std::string list;
    for (int i = 0; i < entries; ++i)
        list += (i > 0 ? "," : "") + std::to_string (base + 0.001f * (float)i);
    return list;
}
} // namespace

// Several TRACK elements of one index give what reading each of them in document order
// gives: here that is loading them one state after another, each with one of them.
TEST (StateLoadBounds, RepeatedTrackIndexReadsAsEveryElementInOrder)
{
    TempFolder temp;
    const auto wav = writeTestWav (temp, "a.wav", 8820).toStdString();
    const auto other = writeTestWav (temp, "b.wav", 4410, 220.0).toStdString();
    const auto missing = temp.file ("gone.wav").getFullPathName().toStdString();
    const auto sample = [] (const std::string& path) { return " sample=\"" + path + "\""; };
    const std::string slices =
        " sliceMap=\"1\" sliceMode=\"2\" sliceCount=\"8\" sliceFree=\"0.2,0.6\" slicePitch=\"3,-4,5\"";

    struct Case
    {
        const char* name;
        std::vector<std::string> attributes; // of each TRACK index="2", in order
    } cases[] = {
        { "params only in the first",
          { " params=\"" + params (63, 0.2f) + "\" filterOn=\"1\" filterKind=\"2\"", " pan=\"0.3\"" } },
        { "a longer params list under a shorter one",
          { " params=\"" + params (63, 0.1f) + "\"", " params=\"" + params (10, 0.4f) + "\" grainOn=\"1\"",
            " volume=\"0.5\"" } },
        { "the slice block, then a sample, then a missing one",
          { slices + sample (wav), sample (other), sample (missing) } },
        { "the slice block with its sample, then a missing one", { slices + sample (wav), sample (missing) } },
        { "the slice block, then a sample that does not decode",
          { slices, sample (temp.file ("one.wav").getFullPathName().toStdString()), " sample=\"\"" } },
        { "two samples and the slice block last", { sample (wav), sample (other) + slices } },
        { "skipped elements between", { slices + sample (wav), " index=\"16\"", sample (missing) } },
    };
    temp.file ("one.wav").replaceWithText ("not audio");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto stateWith = [] (QUAVAudioProcessor& p, const std::vector<std::string>& tracks)
        {
            std::string inner;
            for (const auto& attributes : tracks)
                inner += attributes.rfind (" index=", 0) == 0 ? "<TRACK" + attributes + "/>"
                                                              : "<TRACK index=\"2\"" + attributes + "/>";
            return blobOfText (withinRoot (p, inner));
        };

        QUAVAudioProcessor all, oneByOne;
        // The same starting point, with slice settings the elements may or may not replace.
        for (auto* p : { &all, &oneByOne })
        {
            p->loadTrackSample (2, juce::String (wav));
            p->setTrackParam (2, tpCutoff, 900.0f);
        }
        const auto start = blobOf (all);
        ASSERT_TRUE (readBlob (all, start));
        ASSERT_TRUE (readBlob (oneByOne, start));

        ASSERT_TRUE (readBlob (all, stateWith (all, c.attributes)));
        for (const auto& attributes : c.attributes)
            ASSERT_TRUE (readBlob (oneByOne, stateWith (oneByOne, { attributes })));

        const auto a = TrackSettings::of (all, 2);
        const auto b = TrackSettings::of (oneByOne, 2);
        EXPECT_TRUE (a.blob == b.blob) << xmlOf (all)->getChildElement (3)->toString()
                                       << xmlOf (oneByOne)->getChildElement (3)->toString();
        EXPECT_EQ (a.sliceMap, b.sliceMap);
        EXPECT_EQ (a.sliceMode, b.sliceMode);
        EXPECT_EQ (a.sliceCount, b.sliceCount);
        EXPECT_EQ (a.pitches, b.pitches);
        EXPECT_EQ (a.starts, b.starts);
        EXPECT_EQ (a.path, b.path);
        EXPECT_EQ (a.frames, b.frames);
        for (int row = 0; row < kNumTrackParams; ++row)
            EXPECT_EQ (all.getTrackParam (2, row), oneByOne.getTrackParam (2, row)) << row;
        EXPECT_EQ (all.filterOn[2].load(), oneByOne.filterOn[2].load());
        EXPECT_EQ (all.filterKind[2].load(), oneByOne.filterKind[2].load());
        EXPECT_EQ (all.grainOn[2].load(), oneByOne.grainOn[2].load());
    }
}

//==============================================================================
namespace
{
// What of a whole tree the state reader keeps: the same rules as the reader's, written out
// here so that a drift between the two shows.
std::unique_ptr<juce::XmlElement> keptPartOf (const juce::XmlElement& root)
{
    struct Rule
    {
        const char* parent;
        const char* child;
        bool firstOnly;
        // After the first of its kind, kept only when its index names one of the sixteen.
        bool indexed = false;
    };
    static const Rule rules[] = {
        { "QUAV_SAMPLER_STATE", "FX", true },
        { "QUAV_SAMPLER_STATE", "TRACK", false, true },
        { "QUAV_SAMPLER_STATE", "SCENE", false, true },
        { "QUAV_SAMPLER_STATE", "SONG", true },
        { "QUAV_SAMPLER_STATE", "POOL", true },
        { "TRACK", "LFO", false },
        { "TRACK", "MOD", false },
        { "SCENE", "SCENE_TRACK", false, true },
        { "SCENE_TRACK", "LFO", false },
        { "SCENE_TRACK", "MOD", false },
        { "LFO", "SLOT", false },
        { "SONG", "ENTRY", false },
        { "POOL", "SLOT", false },
    };
    std::function<void (const juce::XmlElement&, juce::XmlElement&, const char*)> copyKept;
    copyKept = [&] (const juce::XmlElement& from, juce::XmlElement& to, const char* as)
    {
        for (int i = 0; i < from.getNumAttributes(); ++i)
            to.setAttribute (from.getAttributeName (i), from.getAttributeValue (i));
        std::vector<juce::String> taken;
        for (const auto* child : from.getChildIterator())
            for (const auto& rule : rules)
            {
                if (! juce::String (rule.parent).equalsIgnoreCase (as) || child->isTextElement() ||
                    ! child->getTagName().equalsIgnoreCase (rule.child))
                    continue;
                const bool first = std::find (taken.begin(), taken.end(), rule.child) == taken.end();
                if (rule.firstOnly && ! first)
                    break;
                taken.push_back (rule.child);
                if (rule.indexed && ! first &&
                    ! (child->hasAttribute ("index") &&
                       juce::isPositiveAndBelow (state::readInt (child->getStringAttribute ("index")), 16)))
                    break;
                copyKept (*child, *to.createNewChildElement (child->getTagName()), rule.child);
                break;
            }
    };
    auto kept = std::make_unique<juce::XmlElement> (root.getTagName());
    copyKept (root, *kept, "QUAV_SAMPLER_STATE");
    return kept;
}
} // namespace

// The shaped read takes and refuses exactly the texts the whole read takes and refuses, and
// gives the kept part of the whole tree: hostile pieces inside parts nothing reads are
// judged as before, and random damage anywhere is judged alike.
TEST (StateLoadBounds, ShapedReadTakesAndRefusesAsTheWholeRead)
{
    QUAVAudioProcessor p;
    p.setTrackParam (1, tpVolume, 0.5f);
    const std::string pieces[] = {
        "<b/>",
        "x<b>text &amp; &lt; &#65; &#x42;</b>",
        "<b><c d=\"&quot;\"/><!-- note --><?pi x?>tail</b>",
        "<b>&unknown;</b>",
        "<b>&<c/>;</b>",
        "<b>&<TRACK index=\"2\" volume=\"0.25\"/>;</b>",
        "<![CDATA[<not markup>]]>",
        "<b attr=\"cut",
        "<b></c>",
        "<b>" + repeated ("<c>", 40) + repeated ("</c>", 40) + "</b>",
        "<!DOCTYPE b>",
        "<b>&#x41",
        "<?pi?>text",
        "<FX masterVolume=\"0.2\"/><SONG loop=\"1\"/><POOL/>",
        "<Track index=\"1\" volume=\"0.75\"><lfo index=\"0\"><slot index=\"0\"/><b/></lfo>text</Track>",
        "<SCENE index=\"1\"><b/><SCENE_TRACK index=\"0\">x<MOD index=\"0\"/></SCENE_TRACK></SCENE>",
        "<b c='1' c='2'/>",
        "<TRACK/><TRACK index=\"x\" volume=\"1\"><LFO index=\"0\"/></TRACK><TRACK index=\"16\"><LFO/></TRACK>",
        "<TRACK index=\"3\" index=\"99\"/><TRACK index=\"99\" index=\"3\"/><TRACK INDEX=\"2\"/>",
        "<SCENE index=\"-1\"><SCENE_TRACK index=\"0\"/></SCENE><SCENE index=\" 2\"><SCENE_TRACK/>"
        "<SCENE_TRACK index=\"20\"><LFO/></SCENE_TRACK><SCENE_TRACK index=\"3\"/></SCENE>",
        "< b/>",
        "<b/ >",
    };
    const auto judge = [] (const std::string& text)
    {
        const auto blob = blobOfText (text);
        auto whole = state::parseStateBlobXml (blob.getData(), blob.getSize());
        auto shaped = state::parseStateBlobXml (blob.getData(), blob.getSize(), &state::stateDocumentShape());
        if (whole != nullptr && ! whole->getTagName().equalsIgnoreCase ("QUAV_SAMPLER_STATE"))
            whole = nullptr;
        ASSERT_EQ (whole != nullptr, shaped != nullptr) << text.substr (0, 300);
        if (whole != nullptr)
        {
            EXPECT_TRUE (keptPartOf (*whole)->isEquivalentTo (shaped.get(), false)) << text.substr (0, 300);
        }
    };

    const auto base = textOf (p);
    for (const auto& piece : pieces)
    {
        SCOPED_TRACE (piece);
        judge (withinRoot (p, piece));
        // Inside a TRACK too, where its LFOs are kept and nothing else is.
        auto inTrack = base;
        const auto end = inTrack.find ("</TRACK>");
        ASSERT_NE (end, std::string::npos);
        inTrack.insert (end, piece);
        judge (inTrack);
    }

    // Random damage: bytes changed, cut out or repeated, anywhere in a state holding pieces.
    std::string seeded = base;
    seeded.insert (seeded.rfind ("</"), pieces[2] + pieces[14] + pieces[15] + pieces[4]);
    juce::Random random (20261217);
    const char alphabet[] = "<>/=\"'&;!?-[]x TRACKSLOTlfo#0";
    for (int i = 0; i < 3000; ++i)
    {
        auto text = seeded;
        for (int edits = 1 + random.nextInt (3); --edits >= 0;)
        {
            const auto at = static_cast<size_t> (random.nextInt (static_cast<int> (text.size())));
            switch (random.nextInt (3))
            {
                case 0: text[at] = alphabet[random.nextInt (static_cast<int> (sizeof (alphabet) - 1))]; break;
                case 1: text.erase (at, static_cast<size_t> (1 + random.nextInt (8))); break;
                default: text.insert (at, text.substr (at, static_cast<size_t> (1 + random.nextInt (12)))); break;
            }
        }
        judge (text);
        if (HasFatalFailure())
            return;
    }
}

// A SCENE repeated for one slot fills the chunk: the slot is handed over to the render once
// for all of them, not once each (each hand-over copies the whole slot, some 300 kB).
TEST (StateLoadBounds, RepeatedSceneSlotIsHandedOverOnce)
{
    const auto load = [] (const std::string& filler, test::BestTime& best)
    {
        QUAVAudioProcessor p;
        const auto blob = blobOfText (withinRoot (p, repeated (filler, kSixteenMegabytes)));
        bool read = false;
        best.time ([&] { read = readBlob (p, blob); });
        EXPECT_TRUE (read);
        EXPECT_EQ (p.scenes[3].used, filler.find ("SCENE") != std::string::npos);
    };
    // The same bytes of elements nothing reads: the cost of the text itself on this machine.
    // Each the best of a few loads, taken in turn.
    test::BestTime text, scenes;
    for (int run = 0; run < test::kTimedRuns; ++run)
    {
        load ("<b/><b/><b/><b/>x", text);
        load ("<SCENE index=\"3\"/>", scenes);
    }
    // A hand-over per element (near a million of them) takes some twenty times the text.
    EXPECT_LT (scenes.seconds, 5.0 * text.seconds) << "the text alone took " << text.seconds << " s";
}

namespace
{
// Whether track `t` holds the same audio in both processors, sample for sample.
bool sameTrackAudio (QUAVAudioProcessor& a, QUAVAudioProcessor& b, int t)
{
    const juce::ScopedLock lockA (a.sampleLock), lockB (b.sampleLock);
    const auto& x = a.trackSamples[static_cast<size_t> (t)].audio;
    const auto& y = b.trackSamples[static_cast<size_t> (t)].audio;
    if (x.getNumChannels() != y.getNumChannels() || x.getNumSamples() != y.getNumSamples())
        return false;
    const auto bytes = static_cast<size_t> (x.getNumSamples()) * sizeof (float);
    for (int c = 0; c < x.getNumChannels(); ++c)
        if (std::memcmp (x.getReadPointer (c), y.getReadPointer (c), bytes) != 0)
            return false;
    return true;
}
} // namespace

// A load holds each track's sample once: the decode of a file goes onto the last track that
// names it (earlier ones get a copy), not beside them until the load ends. Long samples of
// distinct files, one of them on two tracks, peak within a quarter above what the tracks hold,
// and every track holds the audio of its own file: two of the files are of one length, so
// only their sound tells them apart, and the others are longer.
TEST (StateLoadBounds, ALoadHoldsNoSecondCopyOfItsTrackSamples)
{
    if (! ScopedAllocationCounter::countsMalloc())
        GTEST_SKIP() << "audio buffers take their memory from malloc, which this build does not count";
    constexpr int kFrames = 1000000;
    const int frames[] = { kFrames, kFrames, kFrames + 30000, kFrames + 60000 };
    TempFolder temp;
    std::vector<juce::String> files;
    for (int i = 0; i < 4; ++i)
        files.push_back (writeTestWav (temp, "long" + juce::String (i) + ".wav", frames[i], 110.0 * (i + 1)));

    struct Case
    {
        const char* name;
        std::vector<int> fileOfTrack; // track t plays files[fileOfTrack[t]]
    } cases[] = {
        { "four tracks, four files", { 0, 1, 2, 3 } },
        { "four tracks, three files", { 0, 1, 2, 0 } },
        { "four tracks, three files, the shared one last", { 3, 0, 1, 3 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The source's tracks hold each file as a load of that one file decodes it.
        QUAVAudioProcessor source;
        for (size_t t = 0; t < c.fileOfTrack.size(); ++t)
            ASSERT_TRUE (source.loadTrackSample ((int)t * 3, files[(size_t)c.fileOfTrack[t]]));
        const auto blob = blobOf (source);

        QUAVAudioProcessor p;
        bool read = false;
        const auto peak = peakBytesOfRead (p, blob, read);
        ASSERT_TRUE (read);
        size_t held = 0;
        for (size_t t = 0; t < c.fileOfTrack.size(); ++t)
        {
            const int track = (int)t * 3;
            EXPECT_EQ (p.getTrackSampleFrames (track), frames[c.fileOfTrack[t]]) << "T" << track + 1;
            EXPECT_TRUE (sameTrackAudio (p, source, track)) << "T" << track + 1 << " holds another file's audio";
            held += (size_t)p.getTrackSampleFrames (track) * sizeof (float);
        }
        // The count sees the audio the tracks took.
        EXPECT_GE (peak, held);
        // Each decode held until the load ends beside the track's copy needs twice as much.
        EXPECT_LT ((double)peak, 1.25 * (double)held) << peak << " bytes at most, " << held << " held";
    }
}

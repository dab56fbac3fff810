// Guards the shaped read of a state against drifting from the readers it serves. A load builds
// only the elements the readers walk (StateDocumentShape), so a reader that begins to look at
// an element the shape drops, or a shape that drops one a reader takes, loads something else
// than the text holds, and nothing but the state left behind shows it. Two processors take
// the same texts, one through the state reader's own entry (the shaped read), the other from
// the whole tree the same parser gives unshaped; after each text both took or refused it
// alike, save the same state and light the same scene. The texts aim at the seams: indexes
// bad, repeated, padded and in other letter cases, LFO, SLOT and MOD children, a second FX,
// SONG and POOL, markup inside elements nobody reads, all in several places, and seeded
// random damage of a busy state holding such pieces.
#include "StateTestFixtures.h"

#include "state/SafeXml.h"
#include "state/StateReader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace quav;
using namespace quav::test;

namespace
{
juce::MemoryBlock blobOfText (const std::string& text)
{
    juce::MemoryBlock blob;
    const juce::uint32 magic = juce::ByteOrder::swapIfBigEndian (juce::uint32 { 0x21324356 });
    const auto length = juce::ByteOrder::swapIfBigEndian (static_cast<juce::uint32> (text.size()));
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

// Where the start tag of the first `tag` element begins, and where it ends (just past '>').
bool findStartTag (const std::string& text, const std::string& tag, size_t& begin, size_t& end)
{
    for (begin = text.find ("<" + tag); begin != std::string::npos; begin = text.find ("<" + tag, begin + 1))
    {
        const char next = text[begin + 1 + tag.size()];
        if (next == ' ' || next == '>' || next == '/' || next == '\n')
            break;
    }
    if (begin == std::string::npos)
        return false;
    end = text.find ('>', begin);
    if (end == std::string::npos)
        return false;
    ++end;
    return true;
}

// The first `tag` element whole, start to end tag.
std::string elementOf (const std::string& text, const std::string& tag)
{
    size_t begin = 0, end = 0;
    if (! findStartTag (text, tag, begin, end))
        return {};
    if (text[end - 2] != '/')
        end = text.find ("</" + tag + ">", end) + tag.size() + 3;
    return text.substr (begin, end - begin);
}

// `piece` put first inside the first `tag` element (one written closed is opened for it).
std::string insideFirst (std::string text, const std::string& tag, const std::string& piece)
{
    size_t begin = 0, end = 0;
    if (! findStartTag (text, tag, begin, end))
        return {};
    if (text[end - 2] == '/')
        text.replace (end - 2, 2, ">" + piece + "</" + tag + ">");
    else
        text.insert (end, piece);
    return text;
}

// The element with its (first) index attribute's value replaced.
std::string withIndex (std::string element, const std::string& index)
{
    const auto at = element.find (" index=\"");
    if (at == std::string::npos)
        return element;
    const auto from = at + 8;
    element.replace (from, element.find ('"', from) - from, index);
    return element;
}

// Where two saved states part, with some text around it.
std::string firstDifference (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
{
    const std::string x (static_cast<const char*> (a.getData()), a.getSize());
    const std::string y (static_cast<const char*> (b.getData()), b.getSize());
    size_t at = 0;
    while (at < x.size() && at < y.size() && x[at] == y[at])
        ++at;
    const auto from = at > 120 ? at - 120 : 0;
    return "\n  shaped: ..." + x.substr (from, 240) + "\n  whole:  ..." + y.substr (from, 240);
}

// A busy state with scenes stored from different live tracks, one scene entered and edited
// but not left, and LFOs in use.
void makeBusy (QUAVAudioProcessor& p, const TempFolder& temp)
{
    fillBusyState (p, temp);
    p.storeScene (1);
    p.setTrackParam (2, tpPan, 0.6f);
    p.pattern[static_cast<size_t> (stepIndex (2, 9))].store (false);
    p.storeScene (4);
    p.selectedScene.store (4);
    p.setTrackParam (2, tpVolume, 0.3f);
}

// One processor reads through the shaped read, the other from the whole tree.
struct TwoReaders
{
    QUAVAudioProcessor shaped, whole;
    juce::MemoryBlock start;
    int taken = 0, refused = 0;

    void begin (const juce::MemoryBlock& state)
    {
        start = state;
        ASSERT_TRUE (state::readStateBlob (shaped, state.getData(), static_cast<int> (state.getSize())));
        ASSERT_TRUE (state::readStateBlob (whole, state.getData(), static_cast<int> (state.getSize())));
        ASSERT_TRUE (blobOf (shaped) == blobOf (whole));
    }

    // Both take `text`; false (with the failure recorded) when they came out different.
    bool take (const std::string& text)
    {
        const auto blob = blobOfText (text);
        const bool shapedRead = state::readStateBlob (shaped, blob.getData(), static_cast<int> (blob.getSize()));
        std::unique_ptr<juce::XmlElement> root;
        try
        {
            root = state::parseStateBlobXml (blob.getData(), blob.getSize());
        }
        catch (const std::exception&)
        {
        }
        const bool wholeRead = root != nullptr && state::readStateXml (whole, *root);
        (shapedRead ? taken : refused) += 1;

        const auto a = blobOf (shaped), b = blobOf (whole);
        const bool same =
            shapedRead == wholeRead && a == b && shaped.selectedScene.load() == whole.selectedScene.load();
        EXPECT_EQ (shapedRead, wholeRead);
        EXPECT_TRUE (a == b) << firstDifference (a, b);
        EXPECT_EQ (shaped.selectedScene.load(), whole.selectedScene.load());
        if (! same)
        {
            // Both start the next text from the same state again.
            EXPECT_TRUE (state::readStateBlob (shaped, start.getData(), static_cast<int> (start.getSize())));
            EXPECT_TRUE (state::readStateBlob (whole, start.getData(), static_cast<int> (start.getSize())));
        }
        return same;
    }
};

std::string excerpt (const std::string& text)
{
    return text.size() <= 400 ? text : text.substr (0, 400) + "...";
}
} // namespace

//==============================================================================
// Each crafted piece in each place: first and last in the root, first inside a TRACK, an
// LFO of a track, a SCENE, a SCENE_TRACK, SONG and POOL.
TEST (ShapedStateRead, CraftedTextsLeaveWhatTheWholeTreeLeaves)
{
    TempFolder temp;
    QUAVAudioProcessor busy;
    makeBusy (busy, temp);
    const auto base = textOf (busy);
    const auto wav = temp.file ("kick.wav").getFullPathName().toStdString();

    // Elements as the processor writes them, with their own children, to copy under other
    // indexes; and the master, song and pool of another state, for a second of each.
    const auto track = elementOf (base, "TRACK");
    const auto scene = elementOf (base, "SCENE");
    const auto sceneTrack = elementOf (scene, "SCENE_TRACK");
    ASSERT_NE (track.find ("<LFO"), std::string::npos) << track.substr (0, 300);
    ASSERT_NE (sceneTrack.find ("<LFO"), std::string::npos) << sceneTrack.substr (0, 300);
    QUAVAudioProcessor other;
    {
        auto fx = other.getFxSettings();
        fx.echoDivision = 2;
        fx.masterGlue = 0.7f;
        other.setFxSettings (fx);
        other.songEntryCount.store (1);
        other.songScene[0].store (4);
        other.songLoop.store (false);
        other.loadPoolSlot (5, juce::String (wav));
    }
    const auto otherText = textOf (other);
    const auto otherFx = elementOf (otherText, "FX");
    const auto otherSong = elementOf (otherText, "SONG");
    const auto otherPool = elementOf (otherText, "POOL");
    ASSERT_FALSE (otherFx.empty() || otherSong.empty() || otherPool.empty());

    std::vector<std::string> pieces = {
        // Bad indexes, with children.
        "<TRACK/>",
        "<TRACK index=\"x\" pan=\"0.3\"><LFO index=\"0\" wave=\"2\"/></TRACK>",
        "<TRACK index=\"16\"><LFO index=\"1\" rate=\"7\"/></TRACK><TRACK index=\"-1\" pan=\"0.4\"/>",
        "<TRACK index=\"\" pan=\"-0.2\"/><TRACK index=\"99999999999\" pan=\"0.9\"/>",
        // Letter cases of tags and attributes, and an attribute given twice.
        "<Track index=\"1\" pan=\"0.75\"><lfo index=\"0\" rate=\"3\"><slot index=\"0\" param=\"3\" depth=\"0.5\"/>"
        "</lfo></Track>",
        "<TRACK INDEX=\"2\" pan=\"0.1\"/><TRACK Index=\"3\" pan=\"0.2\"/>",
        "<TRACK index=\"2\" index=\"9\" pan=\"0.2\"/><TRACK index=\"20\" index=\"2\" pan=\"-0.6\"/>",
        // Indexes written with entities.
        "<TRACK index=\"1&#54;\" pan=\"0.3\"/><TRACK index=\"&#x39;\" pan=\"0.35\"/><SCENE index=\"&#50;\">"
        "<SCENE_TRACK index=\"&#49;\" volume=\"0.4\"/></SCENE><TRACK index=\"&#50;\" index=\"20\" pan=\"0.45\"/>",
        // LFO, SLOT and MOD children, good and bad.
        "<TRACK index=\"6\"><MOD index=\"0\" shape=\"2\" rate=\"4\" destination=\"3\" depth=\"0.5\"/>"
        "<MOD index=\"7\"/></TRACK>",
        "<TRACK index=\"7\"><MOD index=\"1\" shape=\"1\" retrigger=\"1\"/><LFO index=\"9\" rate=\"2\"/></TRACK>",
        "<TRACK index=\"8\"><LFO index=\"2\" wave=\"1\"><SLOT index=\"0\" param=\"4\" depth=\"0.3\"/>"
        "<SLOT index=\"99\"/><b><SLOT index=\"1\" param=\"5\" depth=\"0.9\"/></b>text<MOD index=\"0\"/></LFO>"
        "<lfo index=\"1\" rate=\"5\"><Slot index=\"1\" param=\"2\" depth=\"-0.4\"/></lfo></TRACK>",
        // Scenes: bad, repeated and odd indexes, scene tracks likewise.
        "<scene index=\"9\"><scene_track index=\"0\" volume=\"0.5\"><lfo index=\"0\" rate=\"2\"/></scene_track>"
        "</scene>",
        "<SCENE index=\"5\"><SCENE_TRACK index=\"16\"/><SCENE_TRACK/><SCENE_TRACK index=\"1\">"
        "<MOD index=\"0\" shape=\"2\"/></SCENE_TRACK><SCENE_TRACK index=\" 1\" volume=\"0.2\"/></SCENE>",
        "<SCENE/><SCENE index=\"-1\"><SCENE_TRACK index=\"0\"/></SCENE><SCENE index=\"x\"/>",
        // A second (or, placed first, a new first) FX, SONG and POOL.
        otherFx,
        otherSong,
        otherPool,
        "<fx masterVolume=\"0.1\"/><song loop=\"1\"><entry scene=\"2\"/><b><ENTRY scene=\"5\"/></b></song>",
        "<pool><slot index=\"2\" file=\"" + wav + "\"/>x<b><SLOT index=\"3\" file=\"" + wav + "\"/></b></pool>",
        // Markup inside elements nobody reads, and elements out of their place.
        "<b><TRACK index=\"2\" pan=\"0.25\"/><SCENE index=\"3\"/><FX masterVolume=\"0.2\"/><SONG/><POOL/></b>",
        "<b>&amp;<LFO index=\"0\"/>text<!-- c --><?pi x?><![CDATA[<TRACK index=\"1\"/>]]></b>",
        "<ENTRY scene=\"4\"/><SLOT index=\"4\" file=\"" + wav +
            "\"/><SCENE_TRACK index=\"0\"/>"
            "<LFO index=\"0\" rate=\"9\"/><MOD index=\"0\"/>",
        "text between &lt; &#65; elements",
    };
    // Whole tracks and scenes of the state under other indexes: bad, padded, signed, written
    // with entities, repeated (every one of these indexes but the bad ones names an element
    // already there).
    for (const char* index : { " 3", "03", "+3", "3 ", "3x", "x", "16", "-0", "2147483648", "", "&#51;", "&#x31;&#x35;",
                               "1&#54;", "&#45;1", "\t4", "&#10;5", "&#32;&#32;7", "&amp;" })
    {
        pieces.push_back (withIndex (track, index));
        pieces.push_back (withIndex (scene, index));
        auto sceneWith = scene;
        sceneWith.insert (sceneWith.find ('>') + 1, withIndex (sceneTrack, index));
        pieces.push_back (withIndex (sceneWith, "6"));
    }

    TwoReaders readers;
    readers.begin (blobOf (busy));
    ASSERT_FALSE (HasFatalFailure());
    const auto rootEnd = base.rfind ("</");
    for (const auto& piece : pieces)
    {
        std::string placed[] = {
            insideFirst (base, "QUAV_SAMPLER_STATE", piece),
            base.substr (0, rootEnd) + piece + base.substr (rootEnd),
            insideFirst (base, "TRACK", piece),
            insideFirst (base, "LFO", piece),
            insideFirst (base, "SCENE", piece),
            insideFirst (base, "SCENE_TRACK", piece),
            insideFirst (base, "SONG", piece),
            insideFirst (base, "POOL", piece),
        };
        for (const auto& text : placed)
        {
            ASSERT_FALSE (text.empty());
            SCOPED_TRACE (excerpt (piece) + "  at " + std::to_string (&text - placed));
            readers.take (text);
        }
    }
    // Nearly all are states; the few refused ones are refused by both.
    EXPECT_GT (readers.taken, 8 * static_cast<int> (pieces.size()) * 9 / 10);
}

// Random damage: bytes changed, cut out or repeated, and indexes rewritten, anywhere in a
// busy state holding some of the pieces above.
TEST (ShapedStateRead, RandomDamageLeavesWhatTheWholeTreeLeaves)
{
    TempFolder temp;
    QUAVAudioProcessor busy;
    makeBusy (busy, temp);
    auto seeded = textOf (busy);
    seeded.insert (seeded.rfind ("</"),
                   "<Track index=\"1\" pan=\"0.75\"><lfo index=\"0\" rate=\"3\"/></Track><b><TRACK index=\"2\"/></b>"
                   "<SCENE index=\"7\"><SCENE_TRACK index=\"3\"><MOD index=\"0\" shape=\"1\"/></SCENE_TRACK></SCENE>"
                   "<FX masterVolume=\"0.2\"/><SONG loop=\"0\"/><TRACK index=\"16\"/>");
    const auto busyState = blobOf (busy);

    TwoReaders readers;
    readers.begin (busyState);
    ASSERT_FALSE (HasFatalFailure());
    juce::Random random (20261217);
    const char alphabet[] = "<>/=\"'&;!?-[]x TRACKSLOTlfoMODSCENE#0123456789";
    const char* const indexes[] = { "", " 1", "x", "16", "03", "-1", "15", "+2", "4" };
    int failed = 0;
    for (int i = 0; i < 400 && failed < 5; ++i)
    {
        auto text = seeded;
        for (int edits = 1 + random.nextInt (3); --edits >= 0;)
        {
            const auto at = static_cast<size_t> (random.nextInt (static_cast<int> (text.size())));
            switch (random.nextInt (4))
            {
                case 0: text[at] = alphabet[random.nextInt (static_cast<int> (sizeof (alphabet) - 1))]; break;
                case 1: text.erase (at, static_cast<size_t> (1 + random.nextInt (12))); break;
                case 2: text.insert (at, text.substr (at, static_cast<size_t> (1 + random.nextInt (400)))); break;
                default:
                {
                    const auto index = text.find (" index=\"", at);
                    if (index == std::string::npos)
                        break;
                    const auto from = index + 8, to = text.find ('"', from);
                    if (to != std::string::npos)
                        text.replace (from, to - from, indexes[random.nextInt (juce::numElementsInArray (indexes))]);
                    break;
                }
            }
        }
        SCOPED_TRACE ("damaged text " + std::to_string (i));
        if (! readers.take (text))
            ++failed;
    }
    // The damage leaves many of the texts states to read.
    EXPECT_GT (readers.taken, 40);
}

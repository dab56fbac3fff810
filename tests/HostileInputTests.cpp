// Guards every way a state comes in against hostile or damaged text: nesting deep enough to
// exhaust the XML parser's stack, document type declarations whose entities recurse without
// end, and a project or chunk cut short that would parse as an empty or partial state and
// load as success, or a sound or kit cut inside its first tag that parses as a whole
// element. Each refusal must leave the instrument exactly as it was.
#include "StateTestFixtures.h"

#include "state/ProjectFiles.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
juce::String nested (int levels, const juce::String& inner = {})
{
    return juce::String::repeatedString ("<N>", levels) + inner + juce::String::repeatedString ("</N>", levels);
}

// A state that the reader takes, with room for extra text inside the root and before it.
juce::String stateText (const juce::String& inside, const juce::String& before = {})
{
    return before + "<QUAV_SAMPLER_STATE sequencerTrack=\"9\"><TRACK index=\"3\" volume=\"0.2\"/>" + inside
           + "</QUAV_SAMPLER_STATE>";
}

// The blob layout around any text: magic, text length, text, zero byte.
juce::MemoryBlock blobOfText (const juce::String& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8()));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

struct HostileText
{
    const char* name;
    juce::String text;
};

// Texts the gate must refuse; each is a state the reader would otherwise take.
std::vector<HostileText> hostileStates()
{
    return {
        { "nested far too deep", stateText (nested (100000)) },
        { "self-referring entity", stateText ("", "<!DOCTYPE QUAV_SAMPLER_STATE [<!ENTITY a \"x&a;\">]>")
                                       .replace ("sequencerTrack=\"9\"", "sequencerTrack=\"&a;\"") },
        { "harmless entity", stateText ("", "<!DOCTYPE QUAV_SAMPLER_STATE [<!ENTITY a \"9\">]>") },
        { "external document type", stateText ("", "<!DOCTYPE QUAV_SAMPLER_STATE SYSTEM \"/etc/passwd\">") },
        // The root is the first level, so this nests one level beyond the limit.
        { "one level too deep", stateText (nested (state::kMaxXmlNesting)) },
    };
}

struct HostileInput : ::testing::Test
{
    TempFolder temp;
    QUAVAudioProcessor p;

    void SetUp() override
    {
        fillBusyState (p, temp);
        p.setTrackLiveMode (2, 1);
    }

    // Everything a load could touch, taken before and compared after a refusal.
    struct Snapshot
    {
        juce::MemoryBlock blob;
        int changes, generation, liveMode;
    };
    Snapshot snapshot() { return { blobOf (p), p.stateChangeCounter.load(), p.loadGeneration.load(), p.liveMode[2].load() }; }

    void expectUnchanged (const Snapshot& before, const juce::String& what)
    {
        EXPECT_TRUE (blobOf (p) == before.blob) << what;
        EXPECT_EQ (p.stateChangeCounter.load(), before.changes) << what;
        EXPECT_EQ (p.loadGeneration.load(), before.generation) << what;
        EXPECT_EQ (p.liveMode[2].load(), before.liveMode) << what;
    }

    juce::File projectFile (const juce::String& name, const void* data, size_t size) const
    {
        const auto f = temp.file (name + ".quavproj");
        f.replaceWithData (data, size);
        return f;
    }
};
} // namespace

TEST (SafeXml, RefusesDeclarationsDeepNestingAndReferencesTheParserMisreads)
{
    const int limit = state::kMaxXmlNesting;
    const struct
    {
        const char* name;
        juce::String text;
        bool safe;
    } cases[] = {
        { "nesting at the limit", nested (limit), true },
        { "nesting one beyond", nested (limit + 1), false },
        { "a hundred thousand levels", nested (100000), false },
        { "self-closing elements add no depth", nested (limit - 1, "<E/><E a='1' />"), true },
        { "self-closing one level too deep", nested (limit, "<E/>"), false },
        { "siblings do not add up", nested (limit) + nested (limit), true },
        { "extra end tags buy no depth", juce::String::repeatedString ("</N>", 40) + nested (limit + 1), false },
        { "markup inside quoted values", nested (limit - 1, "<E a='<N><N>' b=\"/>\"/>"), true },
        { "declaration and instruction", "<?xml version=\"1.0\"?><?pi <N><N> ?>" + nested (limit), true },
        { "comments and CDATA hide markup", nested (limit, "<!-- <!DOCTYPE x> <N> --><![CDATA[<!ENTITY <N><N>]]>"), true },
        { "document type", "<!DOCTYPE R><R/>", false },
        { "entity later in the text", "<R><!ENTITY a 'b'></R>", false },
        { "lower-case declaration", "<!doctype r><r/>", false },
        { "empty text", "", true },
        // The parser reads past the end of its text on these two references.
        { "a hex reference running to the end", "<R>x&#x41", false },
        { "a hex reference to the end, no digits", "<R>&#X", false },
        { "a name read again as elements", "<R>&<A>&#x42;</R>", false },
        { "a name starting with <, no digit", "<R>&<A/>;</R>", false },
        { "hex references ended in the text", "<R a='&#x41;'>&#x42;&#x43<E/>&#x44 </R>", true },
        { "what the framework writes", "<R a='&lt;&amp;'>&lt;A&gt; &amp;&lt;</R>", true },
        { "references inside comments and CDATA", "<R><!-- &<A> &#x4 --><![CDATA[&<B>;&#x]]></R>", true },
    };
    for (const auto& c : cases)
        EXPECT_EQ (state::isSafeXmlText (c.text), c.safe) << c.name;

    // The parser stops at a zero byte, and so does the check.
    const char withZero[] = "<R/>\0<!DOCTYPE x>";
    EXPECT_TRUE (state::isSafeXmlText (withZero, sizeof (withZero) - 1));
    EXPECT_EQ (state::parseSafeXml (nested (limit + 1)), nullptr);
    EXPECT_NE (state::parseSafeXml (nested (limit)), nullptr);
}

TEST (SafeXml, TextsCutInsideTheirFirstTagAreRefused)
{
    // A sound file (its root is the track element) and a kit, each with and without the XML
    // declaration; a quoted ">" must not pass for the end of the tag.
    const juce::String whole[] = {
        "<TRACK quavSound=\"1\" volume=\"0.25\" pan=\"-0.5\" sample=\"/a>b.wav\"><LFO index=\"0\"/></TRACK>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<QUAV_KIT quavVersion=\"0.0.252\">\r\n  <TRACK "
        "index=\"0\" sample=\"\"/>\r\n</QUAV_KIT>\r\n",
    };
    for (const auto& text : whole)
    {
        ASSERT_NE (state::parseSafeXml (text), nullptr) << text;
        const int tagStart = text.indexOf ("<Q") >= 0 ? text.indexOf ("<Q") : text.indexOf ("<T");
        const int tagEnd = text.indexOf (tagStart, "\">") + 1; // the first ">" outside a value
        for (int cut = tagStart + 1; cut <= tagEnd; ++cut)
        {
            const auto part = text.substring (0, cut);
            EXPECT_FALSE (state::isSafeXmlText (part)) << part;
            EXPECT_EQ (state::parseSafeXml (part), nullptr) << part;
            // Trailing blanks after the cut change nothing.
            EXPECT_EQ (state::parseSafeXml (part + "\r\n  "), nullptr) << part;
        }
    }
    // Cut after the first tag, the parser itself refuses the unclosed element; whole, the
    // texts still parse, with or without trailing blanks.
    EXPECT_EQ (state::parseSafeXml (whole[0].upToFirstOccurrenceOf ("<LFO", false, false)), nullptr);
    EXPECT_NE (state::parseSafeXml (whole[1].trimEnd()), nullptr);
    EXPECT_TRUE (state::isSafeXmlText ("<R a='1'/>"));
}

TEST_F (HostileInput, AKitCutInsideItsFirstTagIsRefusedAndKept)
{
    const auto wav = juce::File (writeTestWav (temp, "clap.wav", 500));
    const juce::String cut = "<QUAV_KIT quavVersion=\"0.0.252\"";
    const auto kit = temp.file ("cut.quavkit");
    ASSERT_TRUE (kit.replaceWithText (cut));
    EXPECT_FALSE (state::setKitPadSample (kit, 1, wav));
    EXPECT_EQ (kit.loadFileAsString(), cut);
    EXPECT_EQ (state::parseSafeXmlFile (kit), nullptr);
}

TEST_F (HostileInput, HostileStateBlobsAreRefusedAndChangeNothing)
{
    const auto before = snapshot();
    for (const auto& c : hostileStates())
    {
        const auto blob = blobOfText (c.text);
        p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        expectUnchanged (before, c.name);
        EXPECT_FALSE (state::isStateBlob (blob)) << c.name;
    }

    // The same state without the hostile part, nested up to the limit, is read.
    const auto fine = blobOfText (stateText (nested (state::kMaxXmlNesting - 1)));
    p.setStateInformation (fine.getData(), static_cast<int> (fine.getSize()));
    EXPECT_EQ (p.sequencerTrack.load(), 9);
    EXPECT_FLOAT_EQ (p.volume[3].load(), 0.2f);
}

TEST_F (HostileInput, HostileProjectsAreRefusedAndChangeNothing)
{
    const auto before = snapshot();
    int n = 0;
    for (const auto& c : hostileStates())
    {
        const auto blob = blobOfText (c.text);
        EXPECT_FALSE (p.loadProject (projectFile ("hostile" + juce::String (n++), blob.getData(), blob.getSize())))
            << c.name;
        expectUnchanged (before, c.name);
    }

    const auto fine = blobOfText (stateText ({}));
    EXPECT_TRUE (p.loadProject (projectFile ("fine", fine.getData(), fine.getSize())));
    EXPECT_EQ (p.sequencerTrack.load(), 9);
}

TEST_F (HostileInput, HostileKitTextsAreRefusedAndTheKitFileKept)
{
    const auto wav = juce::File (writeTestWav (temp, "clap.wav", 500));
    const auto kitText = [] (const juce::String& before, const juce::String& inside)
    { return before + "<QUAV_KIT><TRACK index=\"0\"/>" + inside + "</QUAV_KIT>"; };
    const struct
    {
        const char* name;
        juce::String text;
    } cases[] = {
        { "nested far too deep", kitText ({}, nested (100000)) },
        { "self-referring entity", kitText ("<!DOCTYPE QUAV_KIT [<!ENTITY a \"x&a;\">]>", "<TRACK volume=\"&a;\"/>") },
        { "harmless entity", kitText ("<!DOCTYPE QUAV_KIT [<!ENTITY a \"1\">]>", {}) },
    };
    for (const auto& c : cases)
    {
        const auto kit = temp.file (juce::String (c.name).replaceCharacter (' ', '_') + ".quavkit");
        ASSERT_TRUE (kit.replaceWithText (c.text));
        EXPECT_FALSE (state::setKitPadSample (kit, 1, wav)) << c.name;
        EXPECT_EQ (kit.loadFileAsString(), c.text) << c.name;
    }

    const auto fine = temp.file ("fine.quavkit");
    ASSERT_TRUE (fine.replaceWithText (kitText ({}, nested (state::kMaxXmlNesting - 2))));
    EXPECT_TRUE (state::setKitPadSample (fine, 1, wav));
}

TEST_F (HostileInput, EveryCutOfARealProjectIsRefused)
{
    QUAVAudioProcessor source;
    TempFolder sourceFiles;
    fillBusyState (source, sourceFiles);
    source.setTrackParam (3, tpVolume, 0.1f);
    source.sequencerTrack.store (11);
    const auto blob = blobOf (source);
    const auto* bytes = static_cast<const char*> (blob.getData());
    const auto size = blob.getSize();

    const auto before = snapshot();
    for (size_t cut = 0; cut < size; ++cut)
    {
        const juce::MemoryBlock part (bytes, cut);
        p.setStateInformation (part.getData(), static_cast<int> (part.getSize()));
        ASSERT_EQ (p.stateChangeCounter.load(), before.changes) << cut;
        ASSERT_FALSE (state::isStateBlob (part)) << cut;
    }
    expectUnchanged (before, "after every cut");

    // Through the project file, for cuts that used to load: inside the root's name or just
    // before the end of its start tag (an empty root), inside its end tag (a root missing
    // only that), and without just the closing zero byte.
    const auto text = juce::String::fromUTF8 (bytes + 8, static_cast<int> (size - 9));
    const auto beforeFx = static_cast<size_t> (8 + text.indexOf ("<FX") - 1);
    const size_t cuts[] = { 9, 60, beforeFx, size - 6, size - 1 };
    for (const size_t cut : cuts)
    {
        EXPECT_FALSE (p.loadProject (projectFile ("cut" + juce::String (static_cast<int> (cut)), bytes, cut))) << cut;
        expectUnchanged (before, "project cut at " + juce::String (static_cast<int> (cut)));
    }

    // The whole blob still loads.
    EXPECT_TRUE (p.loadProject (projectFile ("whole", bytes, size)));
    EXPECT_TRUE (blobOf (p) == blob);
}

TEST_F (HostileInput, ARootWithoutTracksMustCarryTheOldestFormsKeys)
{
    const auto before = snapshot();
    const juce::String withoutKeys[] = {
        "<QUAV_SAMPLER_STATE/>",
        "<QUAV_SAMPLER_STATE sequencerTrack=\"9\" standaloneBpm=\"90\"><FX/><SONG/></QUAV_SAMPLER_STATE>",
        "<QUAV_SAMPLER_STATE sample=\"x\" sample16=\"y\" Sample0=\"z\"/>",
    };
    for (const auto& text : withoutKeys)
    {
        const auto blob = blobOfText (text);
        p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
        expectUnchanged (before, text);
        EXPECT_FALSE (p.loadProject (projectFile ("keyless", blob.getData(), blob.getSize()))) << text;
    }

    // The oldest form with one of its keys is read: the sample loads, live input goes off.
    const auto wav = writeTestWav (temp, "old.wav", 1000);
    const auto oldest = blobOfText ("<QUAV_SAMPLER_STATE sample5=\"" + wav + "\"/>");
    EXPECT_TRUE (p.loadProject (projectFile ("oldest", oldest.getData(), oldest.getSize())));
    EXPECT_EQ (p.liveMode[2].load(), 0);
    EXPECT_EQ (p.trackSamples[5].path, wav);
}

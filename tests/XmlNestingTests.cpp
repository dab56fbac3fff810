// Guards every reader of outside text against nesting that hides from a scan of the bytes in
// front of the parser: an overlong UTF-8 "<" (C0 BC, E0 80 BC, F0 80 80 BC), which the
// framework's check of UTF-8 let through and a parser decoding characters takes for markup,
// and a stray quote in a start tag, which a scan takes for the start of a value and the
// parser for the end of the tag. 100,000 levels of either ended every reader with a stack
// overflow: a host's chunk (and with it the host), a project, a kit or a sound, both settings
// files at start and the sample type database. The reader now bounds its own nesting as it
// reads. Each entry runs in a forked child under an alarm, so a crash or a hang fails a test
// instead of the run.
#include "StateTestFixtures.h"

#include "browser/SampleTypesReader.h"
#include "editor/shell/UiSettings.h"
#include "project/SettingsFiles.h"
#include "state/OnePassXml.h"
#include "state/SafeXml.h"
#include "state/SoundKitElements.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <unistd.h>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kLevels = 100000;

std::string repeated (const std::string& piece, int times)
{
    std::string text;
    text.reserve (piece.size() * (size_t)times);
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Content for inside a document element, nesting `levels` deep to a parser that takes each
// overlong "<" for markup, or that ends a start tag at a stray quote.
struct Nesting
{
    const char* name;
    std::function<std::string (int levels)> content;
};

const Nesting kNestings[] = {
    { "overlong 2-byte <",
      [] (int n)
      {
          return repeated ("\xc0\xbc"
                           "a>",
                           n);
      } },
    { "overlong 3-byte <",
      [] (int n)
      {
          return repeated ("\xe0\x80\xbc"
                           "a>",
                           n);
      } },
    { "overlong 4-byte <",
      [] (int n)
      {
          return repeated ("\xf0\x80\x80\xbc"
                           "a>",
                           n);
      } },
    { "stray quote", [] (int n) { return "<C ' " + repeated ("<a>", n) + "'></C>"; } },
};

juce::String rawText (const std::string& bytes)
{
    return juce::String (juce::CharPointer_UTF8 (bytes.data()), juce::CharPointer_UTF8 (bytes.data() + bytes.size()));
}

juce::MemoryBlock blobOfBytes (const std::string& text)
{
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int)text.size());
    out.write (text.data(), text.size());
    out.writeByte (0);
    return out.getMemoryBlock();
}

void writeBytes (const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    ASSERT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
}

int depthOf (const juce::XmlElement& element)
{
    int deepest = 0;
    for (const auto* child : element.getChildIterator())
        deepest = std::max (deepest, depthOf (*child));
    return deepest + 1;
}

int inBoundedChild (const std::function<int()>& body)
{
    return exitCodeInChild (body, 60);
}

// One public entry that reads outside text: it is given `content` inside the document it
// reads and gives 0 when it returned having kept what it must keep.
struct Entry
{
    const char* name;
    std::function<int (const std::string& content)> read;
};

std::vector<Entry> entries (const TempFolder& temp)
{
    return {
        { "a host's chunk",
          [] (const std::string& content)
          {
              QUAVAudioProcessor p;
              p.sequencerTrack.store (5);
              const auto before = blobOf (p);
              const auto blob = blobOfBytes ("<QUAV_SAMPLER_STATE>" + content + "</QUAV_SAMPLER_STATE>");
              p.setStateInformation (blob.getData(), (int)blob.getSize());
              return blobOf (p) == before ? 0 : 1;
          } },
        { "a project",
          [&temp] (const std::string& content)
          {
              QUAVAudioProcessor p;
              const auto before = blobOf (p);
              const auto blob = blobOfBytes ("<QUAV_SAMPLER_STATE>" + content + "</QUAV_SAMPLER_STATE>");
              const auto file = temp.file ("deep.quavproj");
              file.replaceWithData (blob.getData(), blob.getSize());
              return ! p.loadProject (file) && blobOf (p) == before ? 0 : 1;
          } },
        { "a kit",
          [&temp] (const std::string& content)
          {
              const auto text = "<QUAV_KIT>" + content + "</QUAV_KIT>";
              const auto kit = temp.file ("deep.quavkit");
              writeBytes (kit, text);
              const auto wav = juce::File (writeTestWav (temp, "clap.wav", 500));
              state::setKitPadSample (kit, 1, wav);
              const auto root = state::parseSafeXmlFile (kit);
              return root == nullptr || depthOf (*root) <= state::kMaxXmlNesting ? 0 : 1;
          } },
        { "a sound",
          [&temp] (const std::string& content)
          {
              const auto sound = temp.file ("deep.quavsound");
              writeBytes (sound, "<TRACK index=\"0\">" + content + "</TRACK>");
              const auto root = state::parseSafeXmlFile (sound);
              return root == nullptr || depthOf (*root) <= state::kMaxXmlNesting ? 0 : 1;
          } },
        { "the standalone window's settings at start",
          [] (const std::string& content)
          {
              ScopedTempHome home;
              writeBytes (standaloneSettingsFile(),
                          "<PROPERTIES><VALUE name=\"skin\" val=\"4\"/>" + content + "</PROPERTIES>");
              openStandaloneSettings();
              return 0;
          } },
        { "the UI settings at start",
          [] (const std::string& content)
          {
              ScopedTempHome home;
              writeBytes (uiSettingsFile(), "<PROPERTIES><VALUE name=\"skin\" val=\"4\"/>" + content + "</PROPERTIES>");
              readUiSettings();
              return 0;
          } },
        { "the sample type database",
          [&temp] (const std::string& content)
          {
              const auto file = temp.file ("Sample Types.xml");
              writeBytes (file, "<QUAVSAMPLETYPES><S path=\"/a.wav\" type=\"KICK\"/><S path=\"/b.wav\">" + content +
                                    "</S></QUAVSAMPLETYPES>");
              SampleTypeEntries read;
              readSampleTypesFile (file, read);
              return 0;
          } },
    };
}
} // namespace

TEST (XmlNesting, EveryReaderOfOutsideTextReturnsFromNestingHiddenFromAScan)
{
    TempFolder temp;
    for (const auto& entry : entries (temp))
        for (const auto& nesting : kNestings)
        {
            // The database keeps an element within its bound: as many levels as fit there.
            const bool database = juce::String (entry.name).contains ("database");
            const int levels = database ? (int)(kMaxSampleTypesElementBytes / 8) : kLevels;
            const auto content = nesting.content (levels);
            EXPECT_EQ (inBoundedChild ([&] { return entry.read (content); }), 0) << entry.name << ", " << nesting.name;
        }
}

TEST (XmlNesting, TheReaderRefusesTextDeeperThanTheLimitAndReadsItUpToIt)
{
    const auto nested = [] (int levels)
    { return rawText ("<R>" + repeated ("<a>", levels - 1) + repeated ("</a>", levels - 1) + "</R>"); };
    for (const auto levels : { state::kMaxXmlNesting + 1, 1000, kLevels })
        EXPECT_EQ (state::parseXmlOnePass (nested (levels)), nullptr) << levels;
    const auto atLimit = state::parseXmlOnePass (nested (state::kMaxXmlNesting));
    ASSERT_NE (atLimit, nullptr);
    EXPECT_EQ (depthOf (*atLimit), state::kMaxXmlNesting);

    // Unlike the framework's errors, a refusal is not taken back by an entity read later.
    EXPECT_EQ (state::parseXmlOnePass (rawText ("<R>" + repeated ("<a>", kLevels) + "&q;</R>")), nullptr);
    // An element an unknown entity names is read as elements at the depth where it stands.
    EXPECT_EQ (state::parseXmlOnePass (rawText ("<R>" + repeated ("<a>", state::kMaxXmlNesting - 1) + "&<b/>;" +
                                                repeated ("</a>", state::kMaxXmlNesting - 1) + "</R>")),
               nullptr);
}

TEST (XmlNesting, TextThatIsNotShortestFormUtf8IsReadAsBytes)
{
    const struct
    {
        const char* bytes;
        const char* read; // each byte as a Windows-1252 character, in UTF-8
    } cases[] = {
        { "\xc0\xbc", "\xc3\x80\xc2\xbc" },                                 // overlong "<"
        { "\xc1\xbf", "\xc3\x81\xc2\xbf" },                                 // overlong 7-bit
        { "\xe0\x80\xbc", "\xc3\xa0\xe2\x82\xac\xc2\xbc" },                 // overlong "<" in three bytes
        { "\xe0\x9f\xbf", "\xc3\xa0\xc5\xb8\xc2\xbf" },                     // overlong, below U+0800
        { "\xed\xa0\x80", "\xc3\xad\xc2\xa0\xe2\x82\xac" },                 // a surrogate
        { "\xf0\x80\x80\xbc", "\xc3\xb0\xe2\x82\xac\xe2\x82\xac\xc2\xbc" }, // overlong in four
        { "\xf4\xa0\x80\x80", "\xc3\xb4\xc2\xa0\xe2\x82\xac\xe2\x82\xac" }, // past U+10FFFF
        { "\xf5\x80\x80\x80", "\xc3\xb5\xe2\x82\xac\xe2\x82\xac\xe2\x82\xac" },
    };
    for (const auto& c : cases)
    {
        const std::string text = std::string ("<R v='") + c.bytes + "'/>";
        const auto root = state::parseSafeXml (rawText (text));
        ASSERT_NE (root, nullptr) << c.read;
        EXPECT_EQ (root->getStringAttribute ("v"), juce::String::fromUTF8 (c.read)) << c.read;
    }
    // The shortest forms at each length, and the last code point, stay as they are.
    for (const char* valid :
         { "\x7f", "\xc2\x80", "\xe0\xa0\x80", "\xed\x9f\xbf", "\xee\x80\x80", "\xf0\x90\x80\x80", "\xf4\x8f\xbf\xbf" })
        EXPECT_EQ (state::walkableXmlText (valid, std::strlen (valid)), juce::String::fromUTF8 (valid));

    // "&" before an overlong "<": the framework's parser read the name again as elements
    // from a copy cut short, and past that copy's end.
    const auto root = state::parseSafeXml (rawText ("<R>&\xc0\xbc"
                                                    "a b='&#x41;</R>"));
    EXPECT_TRUE (root == nullptr || depthOf (*root) <= state::kMaxXmlNesting);
}

// Random documents mixing what a scan and a parser read apart: every reader returns, and a
// tree it gives nests no deeper than the limit.
TEST (XmlNesting, RandomDocumentsOfHiddenNestingReturnWithinTheLimit)
{
    const std::string pieces[] = {
        "<a>",
        "</a>",
        repeated ("<a>", 40),
        repeated ("\xc0\xbc"
                  "a>",
                  40),
        repeated ("\xe0\x80\xbc"
                  "b>",
                  40),
        repeated ("\xf0\x80\x80\xbc"
                  "c>",
                  40),
        "\xc0\xbc",
        "\xc0\xbc/a>",
        "<C '",
        "<D \"",
        "'",
        "\"",
        "<E f='1'>",
        "<!-- '<a> -->",
        "<![CDATA[<a>']]>",
        "<?p '<a>?>",
        "&amp;",
        "&#60;",
        "&#x3C;",
        "&<a>;",
        "&\xc0\xbc"
        "a>;",
        "&",
        ";",
        "text",
        " ",
        "/>",
        ">",
        "=",
        "\xed\xa0\x80",
        "\xf4\x90\x80\x80",
    };
    TempFolder temp;
    const auto database = temp.file ("Sample Types.xml");
    std::mt19937 random (20261216);
    std::uniform_int_distribution<size_t> piece (0, std::size (pieces) - 1);
    std::uniform_int_distribution<int> length (1, 40);
    int deepRefused = 0;
    QUAVAudioProcessor p;
    for (int i = 0; i < 3000; ++i)
    {
        std::string body;
        for (int n = length (random); n > 0; --n)
            body += pieces[piece (random)];
        const auto text = rawText ("<QUAV_SAMPLER_STATE>" + body + "</QUAV_SAMPLER_STATE>");
        SCOPED_TRACE (body.substr (0, 300));

        for (const auto& root : { state::parseXmlOnePass (text), state::parseSafeXml (text) })
        {
            EXPECT_TRUE (root == nullptr || depthOf (*root) <= state::kMaxXmlNesting);
        }
        deepRefused += state::parseXmlOnePass (text) == nullptr && body.find (pieces[2]) != std::string::npos ? 1 : 0;

        const auto blob = blobOfBytes ("<QUAV_SAMPLER_STATE>" + body + "</QUAV_SAMPLER_STATE>");
        if (const auto root = state::parseStateBlobXml (blob.getData(), blob.getSize()); root != nullptr)
        {
            EXPECT_LE (depthOf (*root), state::kMaxXmlNesting);
        }
        if (i % 10 == 0)
        {
            p.setStateInformation (blob.getData(), (int)blob.getSize());
            writeBytes (database, "<QUAVSAMPLETYPES><S path=\"/b.wav\">" + body + "</S></QUAVSAMPLETYPES>");
            SampleTypeEntries read;
            readSampleTypesFile (database, read);
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT (deepRefused, 100) << "too few documents nested past the limit";
}

// The standalone window's audio setup is read back by the framework itself (getXmlValue runs
// its own parser over the value's text). A value written as text that nests past the bound
// behind a stray quote passed the scan and ended the program at start; it is judged by the
// reader now, and what the framework parses is that reader's tree written out again.
TEST (XmlNesting, TheAudioSetupTheFrameworkParsesItselfIsJudgedByTheReader)
{
    const auto openWithAudioSetup = [] (const juce::String& setupText)
    {
        ScopedTempHome home;
        juce::XmlElement doc ("PROPERTIES");
        auto* setup = doc.createNewChildElement ("VALUE");
        setup->setAttribute ("name", "audioSetup");
        setup->setAttribute ("val", setupText);
        auto* skin = doc.createNewChildElement ("VALUE");
        skin->setAttribute ("name", "skin");
        skin->setAttribute ("val", "4");
        standaloneSettingsFile().getParentDirectory().createDirectory();
        EXPECT_TRUE (doc.writeTo (standaloneSettingsFile()));
        const auto settings = openStandaloneSettings();
        if (settings == nullptr || settings->getIntValue ("skin") != 4)
            return juce::String ("(settings not read)");
        // As the standalone window reads it.
        const auto parsed = settings->getXmlValue ("audioSetup");
        return parsed == nullptr ? juce::String ("(none)") : parsed->getStringAttribute ("audioOutputDeviceName");
    };

    const auto deep = "<DEVICESETUP ' " + juce::String (repeated ("<a>", kLevels)) + "'/>";
    EXPECT_EQ (inBoundedChild ([&] { return openWithAudioSetup (deep) == "(none)" ? 0 : 1; }), 0);
    EXPECT_EQ (openWithAudioSetup ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:2\"/>"), "hw:2");
    EXPECT_EQ (openWithAudioSetup ("not xml"), "(none)");
}

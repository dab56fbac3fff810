// Guards "Sample Types.xml": entries typed by name written (they must be found again from
// the name), attributes in another order or with LF line ends, a failed save that loses
// what it held, a reader that is stricter or looser than the files it meets, a refused
// database written over by the next star, a save that takes time growing with the square
// of the entries or runs on the message thread, and a reader that refuses the database
// its own library wrote (a million typed samples make a file past any cap on its size), a
// comment or instruction ended before its end marker, and elements full of entities that
// cost time growing with the square of their length, and bytes that are not UTF-8 (a path
// named in Latin-1), which took the reader past the end of an element's text, or swallowed
// a closing quote and had the whole database refused.
#include "browser/SampleTypesFile.h"
#include "browser/SampleTypesReader.h"
#include "browser/SampleTypesText.h"

#include "SampleLibraryTestHelpers.h"
#include "platform/RefusedFiles.h"
#include "platform/WholeFileReads.h"
#include "project/SafeFileWriter.h"
#include "tests/support/BestTime.h"

#include <chrono>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

using namespace quav;

namespace
{
struct SampleTypesFileTest : ::testing::Test
{
    test::TempFolder folder;
    juce::File database = folder.file ("user").getChildFile (SampleLibrary::kFileName);

    juce::File file (const juce::String& name) const { return test::plainFolder (folder).getChildFile (name); }
};

// What lies at `file`: "fifo", or its size and a hash of its bytes.
std::string describe (const juce::File& file)
{
    struct stat info
    {
    };
    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "missing";
    if (S_ISFIFO (info.st_mode))
        return "fifo";
    juce::MemoryBlock bytes;
    EXPECT_EQ (platform::readWholeFile (file, { 1ll << 30, "" }, bytes), platform::ReadRefusal::none);
    return std::to_string (bytes.getSize()) + " " +
           std::to_string (
               std::hash<std::string_view> {}({ static_cast<const char*> (bytes.getData()), bytes.getSize() }));
}

std::vector<juce::String> attributeNames (const juce::XmlElement& e)
{
    std::vector<juce::String> names;
    for (int i = 0; i < e.getNumAttributes(); ++i)
        names.push_back (e.getAttributeName (i));
    return names;
}
} // namespace

TEST_F (SampleTypesFileTest, WritesOnlySoundUserAndStarredEntriesInPathOrder)
{
    const auto named = test::writeTone (file ("Kick 01.wav"));
    const auto heard = test::writeTone (file ("b/take.wav"));
    const auto chosen = test::writeTone (file ("a/take.wav"));
    const auto silent = test::writeTone (file ("c/take.wav"));
    const auto unstarred = test::writeTone (file ("d/take.wav"));
    {
        SampleLibrary library (database, false);
        for (const auto& f : { named, heard, chosen, silent, unstarred })
            library.getType (f.getFullPathName());
        library.storeSoundType (heard.getFullPathName(), SampleType::bass);
        library.storeSoundType (silent.getFullPathName(), SampleType::none);
        library.setUserType (chosen.getFullPathName(), SampleType::snare);
        library.setFavourite (named.getFullPathName(), true);
        library.setFavourite (unstarred.getFullPathName(), true);
        library.setFavourite (unstarred.getFullPathName(), false);
        ASSERT_TRUE (library.save());
        EXPECT_FALSE (library.hasUnsavedChanges());
    }

    juce::MemoryBlock bytes;
    ASSERT_TRUE (database.loadFileAsData (bytes));
    const auto text = bytes.toString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_EQ (text.replace ("\r\n", "").indexOfChar ('\n'), -1) << "every line ends in CR LF";

    const auto root = juce::parseXML (database);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "QUAVSAMPLETYPES");
    EXPECT_EQ (root->getNumAttributes(), 0);
    ASSERT_EQ (root->getNumChildElements(), 4);

    struct Expected
    {
        juce::File file;
        const char* type;
        std::vector<juce::String> attributes;
    };
    // "/.../Kick 01.wav" sorts before "/.../a/..." by its bytes ('K' < 'a').
    const Expected expected[] = {
        { named, "KICK", { "path", "size", "mod", "type", "fav" } },
        { chosen, "SNARE", { "path", "size", "mod", "type", "by" } },
        { heard, "BASS", { "path", "size", "mod", "type", "by" } },
        { silent, "", { "path", "size", "mod", "type", "by" } },
    };
    for (int i = 0; i < 4; ++i)
    {
        const auto* e = root->getChildElement (i);
        const auto& x = expected[i];
        SCOPED_TRACE (x.file.getFullPathName());
        EXPECT_EQ (e->getTagName(), "S");
        EXPECT_EQ (attributeNames (*e), x.attributes);
        EXPECT_EQ (e->getStringAttribute ("path"), x.file.getFullPathName());
        EXPECT_EQ (e->getStringAttribute ("size"), juce::String (x.file.getSize()));
        EXPECT_EQ (e->getStringAttribute ("mod"), juce::String (x.file.getLastModificationTime().toMilliseconds()));
        EXPECT_EQ (e->getStringAttribute ("type"), x.type);
    }
    EXPECT_EQ (root->getChildElement (1)->getStringAttribute ("by"), "you");
    EXPECT_EQ (root->getChildElement (2)->getStringAttribute ("by"), "sound");
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("fav"), "1");
}

TEST_F (SampleTypesFileTest, ReadsAnyRootTheCaseRulesAndTheLaterDuplicate)
{
    database.getParentDirectory().createDirectory();
    ASSERT_TRUE (database.replaceWithText (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<SOMETHINGELSE>\n"
        "  <S path=\"/x/one.wav\" size=\"10\" mod=\"20\" type=\"kick\" by=\"you\"/>\n"
        "  <s path=\"/x/two.wav\" size=\"11\" mod=\"21\" type=\"Snare\" by=\"sound\" fav=\"1\"/>\n"
        "  <S path=\"/x/three.wav\" size=\"12\" mod=\"22\" type=\"HAT\" by=\"You\"/>\n"
        "  <S path=\"/x/four.wav\" type=\"TUBA\" by=\"SOUND\"/>\n"
        "  <S path=\"/x/one.wav\" size=\"13\" mod=\"23\" type=\"PAD\" by=\"sound\"/>\n"
        "  <X path=\"/x/five.wav\" type=\"KICK\" by=\"you\"/>\n"
        "</SOMETHINGELSE>\n"));

    SampleLibrary library (database, false);
    struct Case
    {
        const char* path;
        SampleTypeEntry entry; // size, modified, type, source, favourite
    };
    const Case cases[] = {
        { "/x/one.wav", { 13, 23, SampleType::pad, TypeSource::sound, false } },
        { "/x/two.wav", { 11, 21, SampleType::snare, TypeSource::sound, true } },
        { "/x/three.wav", { 12, 22, SampleType::hat, TypeSource::none, false } },
        { "/x/four.wav", { 0, 0, SampleType::none, TypeSource::none, false } },
        { "/x/five.wav", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (library.getEntry (c.path), c.entry) << c.path;
    EXPECT_FALSE (library.hasUnsavedChanges());
}

TEST_F (SampleTypesFileTest, AMissingFileStartsEmptyAndWritesNothingUntilAChange)
{
    SampleLibrary library (database, false);
    EXPECT_EQ (library.getEntry ("/x/one.wav"), SampleTypeEntry {});
    EXPECT_FALSE (library.hasUnsavedChanges());
    EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty()) << "a missing database is no refusal";
}

TEST_F (SampleTypesFileTest, ARefusedDatabaseIsMovedAsideIntactAndTheNextStarStartsAFreshOne)
{
    // The head of a real database, as the library writes it, with an entry the user chose.
    SampleTypeEntries chosen;
    chosen["/x/old kick.wav"] = { 10, 20, SampleType::kick, TypeSource::user, true };
    std::string head;
    ASSERT_TRUE (writeSampleTypesText (storedSampleTypes (chosen), head));

    struct Case
    {
        const char* what;
        std::function<void (const juce::File&)> make;
        const char* why;
    };
    const Case cases[] = {
        { "real entries, then hundreds of megabytes of zero bytes",
          [&] (const juce::File& f)
          {
              // A tail that takes no room on the disk, where the root's end should be; the
              // read stops at its first byte.
              const auto cut = head.rfind ("</");
              ASSERT_TRUE (f.replaceWithData (head.data(), cut));
              ASSERT_EQ (::truncate (f.getFullPathName().toRawUTF8(), (off_t)(300ll << 20)), 0);
          },
          "DAMAGED OR UNSAFE XML" },
        { "a database cut short",
          [&] (const juce::File& f) { ASSERT_TRUE (f.replaceWithData (head.data(), head.find ("type=") + 8)); },
          "DAMAGED OR UNSAFE XML" },
        { "an empty file", [] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText ("")); },
          "DAMAGED OR UNSAFE XML" },
        { "a self-referring entity",
          [] (const juce::File& f)
          {
              ASSERT_TRUE (f.replaceWithText ("<?xml version=\"1.0\"?><!DOCTYPE Q [<!ENTITY a \"&a;&a;\">]>"
                                              "<QUAVSAMPLETYPES><S path=\"&a;\"/></QUAVSAMPLETYPES>"));
          },
          "DAMAGED OR UNSAFE XML" },
        { "a FIFO", [] (const juce::File& f) { ASSERT_EQ (::mkfifo (f.getFullPathName().toRawUTF8(), 0600), 0); },
          "NOT A PLAIN FILE" },
    };
    const auto star = test::writeTone (file ("take.wav"));
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        database.getParentDirectory().deleteRecursively();
        database.getParentDirectory().createDirectory();
        c.make (database);
        const auto before = describe (database);
        platform::takeRefusedFileNotes();

        {
            SampleLibrary library (database, false);
            EXPECT_EQ (library.getEntry ("/x/old kick.wav"), SampleTypeEntry {}) << "the refused file was read";
            library.setFavourite (star.getFullPathName(), true);
            ASSERT_TRUE (library.save());
        }

        // The refused file lies beside the new one under another name, byte for byte as it was.
        const auto aside = database.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                                         "Sample Types.xml.refused-*");
        ASSERT_EQ (aside.size(), 1);
        const auto asideName = aside[0].getFileName();
        EXPECT_EQ (describe (aside[0]), before) << "the refused file changed";
        EXPECT_EQ (platform::takeRefusedFileNotes().joinIntoString ("/"),
                   "SAMPLE TYPES  |  SAMPLE TYPES.XML NOT READ  |  " + juce::String (c.why) + "  |  KEPT AS " +
                       asideName.toUpperCase());

        // The new database holds the new star and nothing of the refused one.
        SampleLibrary reread (database, false);
        EXPECT_TRUE (reread.getEntry (star.getFullPathName()).favourite);
        EXPECT_EQ (reread.getEntry ("/x/old kick.wav"), SampleTypeEntry {});
        EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty());
    }
}

TEST_F (SampleTypesFileTest, WhatWasSavedComesBackAndNameTypesAreFoundAgain)
{
    const auto named = test::writeTone (file ("Snare 2.wav"));
    const auto heard = test::writeTone (file ("take.wav"));
    {
        SampleLibrary library (database, false);
        library.getType (named.getFullPathName());
        library.getType (heard.getFullPathName());
        library.storeSoundType (heard.getFullPathName(), SampleType::perc);
        library.setFavourite (heard.getFullPathName(), true);
    } // the destructor saves

    SampleLibrary reread (database, false);
    EXPECT_EQ (reread.getType (heard.getFullPathName()),
               (SampleTypeInfo { SampleType::perc, TypeSource::sound, true, false, false }));
    EXPECT_EQ (reread.getEntry (named.getFullPathName()), SampleTypeEntry {}) << "name types are never stored";
    EXPECT_EQ (reread.getType (named.getFullPathName()).source, TypeSource::name);
    EXPECT_EQ (reread.getWaitingCount(), 0);
}

TEST_F (SampleTypesFileTest, AFailedSaveKeepsItsChangesUntilTheFolderCanBeMade)
{
    // A regular file where a folder of the path should be: creating the folder fails for
    // every user, root included.
    const auto blocker = folder.file ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("in the way"));
    const auto blocked = blocker.getChildFile ("user").getChildFile (SampleLibrary::kFileName);
    const auto take = test::writeTone (file ("take.wav"));

    SampleLibrary library (blocked, false);
    library.setFavourite (take.getFullPathName(), true);
    EXPECT_FALSE (library.save());
    EXPECT_TRUE (library.hasUnsavedChanges());
    EXPECT_FALSE (blocked.exists());

    ASSERT_TRUE (blocker.deleteFile());
    EXPECT_TRUE (library.save());
    EXPECT_FALSE (library.hasUnsavedChanges());
    const auto root = juce::parseXML (blocked);
    ASSERT_NE (root, nullptr);
    ASSERT_EQ (root->getNumChildElements(), 1);
    EXPECT_EQ (root->getChildElement (0)->getStringAttribute ("path"), take.getFullPathName());
}

TEST (SampleTypesText, IsTheFrameworksOwnTextByteForByte)
{
    // Characters every path may hold: entities, letters beyond ASCII, controls, line ends,
    // and paths long enough to wrap their attributes.
    const juce::String odd = juce::String::fromUTF8 ("/m\xc3\xbcsic/\xe2\x99\xaa & <kicks> \"x\" 'y' \t\r\n/");
    const std::pair<juce::String, SampleTypeEntry> rows[] = {
        { "/a.wav", { 1, 2, SampleType::kick, TypeSource::user, false } },
        { odd + "b.wav", { -5, 1700000000000ll, SampleType::none, TypeSource::sound, false } },
        { "/" + juce::String::repeatedString ("long folder/", 12) + "c.wav",
          { 123456789012ll, 0, SampleType::texture, TypeSource::name, true } },
        { "/d.wav", { 0, 0, SampleType::pad, TypeSource::sound, true } },
        { "/e.wav", { 0, 0, SampleType::hat, TypeSource::name, false } },
        { "/" + juce::String::repeatedString ("x", 55) + ".wav", { 7, 8, SampleType::vox, TypeSource::user, true } },
    };
    for (int n = 0; n <= (int)std::size (rows); ++n)
    {
        SampleTypeEntries entries;
        for (int i = 0; i < n; ++i)
            entries[rows[i].first] = rows[i].second;
        juce::MemoryOutputStream framework;
        createSampleTypesXml (entries)->writeTo (framework, sampleTypesTextFormat());
        std::string ours;
        ASSERT_TRUE (writeSampleTypesText (storedSampleTypes (entries), ours));
        EXPECT_EQ (ours, framework.toString().toStdString()) << n << " entries";
    }
}

TEST_F (SampleTypesFileTest, ALargeDatabaseIsWrittenInSecondsOffTheMessageThread)
{
    // Far more entries than a save that grows with their square could write in minutes.
    constexpr int kEntries = 300000;
    const auto fill = [] (SampleLibrary& library, int from)
    {
        for (int i = from; i < from + kEntries; ++i)
            library.storeSoundType ("/library/pack " + juce::String (i / 1000) + "/hit " + juce::String (i) + ".wav",
                                    SampleType::perc);
    };
    const auto countEntries = [this]
    {
        const auto root = juce::parseXML (database);
        return root != nullptr ? root->getNumChildElements() : -1;
    };
    {
        SampleLibrary library (database, false);
        fill (library, 0);
        // The save's time grows with the entries: all of them against a sixteenth in a
        // database of its own, each save the best of a few taken in turn. A save that grows
        // with the square of the entries takes some two hundred and fifty times as long for
        // all of them, a linear one sixteen times (up to sixty on a machine loaded past its
        // cores, where the large save no longer finds its data in the cache).
        SampleLibrary sixteenth (database.getSiblingFile ("sixteenth.xml"), false);
        for (int i = 0; i < kEntries / 16; ++i)
            sixteenth.storeSoundType ("/library/pack " + juce::String (i / 1000) + "/hit " + juce::String (i) + ".wav",
                                      SampleType::perc);
        test::BestTime allTime, sixteenthTime;
        for (int run = 0; run < test::kTimedRuns; ++run)
        {
            bool saved = false;
            sixteenthTime.time ([&] { saved = sixteenth.save(); });
            ASSERT_TRUE (saved);
            allTime.time ([&] { saved = library.save(); });
            ASSERT_TRUE (saved);
        }
        EXPECT_LT (allTime.seconds, 100.0 * sixteenthTime.seconds)
            << "all entries took " << allTime.seconds << " s, a sixteenth " << sixteenthTime.seconds << " s";
        EXPECT_EQ (countEntries(), kEntries);
    }

    // The timer's save happens on a thread of its own.
    std::atomic<int> onMessageThread { 0 }, elsewhere { 0 };
    files::setWriteFaultHook (
        [&] (files::WriteStage stage)
        {
            if (stage == files::WriteStage::open)
                ++(juce::MessageManager::existsAndIsCurrentThread() ? onMessageThread : elsewhere);
            return false;
        });
    const auto star = test::writeTone (file ("take.wav"));
    {
        SampleLibrary library (database, false);
        library.setFavourite (star.getFullPathName(), true);
        EXPECT_TRUE (WAIT_UNTIL (! library.hasUnsavedChanges() && elsewhere.load() > 0));
        EXPECT_EQ (onMessageThread.load(), 0);

        // Closed while that thread may be writing, the library still leaves a whole database.
        fill (library, kEntries);
        test::runMessagesUntil ([&] { return elsewhere.load() > 1; }, SampleLibrary::kSavePeriodMs + 200);
    }
    files::setWriteFaultHook ({});
    EXPECT_EQ (countEntries(), 2 * kEntries + 1);
    EXPECT_TRUE (SampleLibrary (database, false).getEntry (star.getFullPathName()).favourite);
}

TEST (SampleTypesReader, ReadsWhatTheFrameworksParserReadsOneElementAtATime)
{
    // Each document as the framework's parser takes it whole, or refused as damaged.
    const char* const kept[] = {
        "<QUAVSAMPLETYPES/>",
        "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUAVSAMPLETYPES>\r\n  <S path=\"/a.wav\" "
        "size=\"1\" mod=\"2\" type=\"KICK\" by=\"you\" fav=\"1\"/>\r\n</QUAVSAMPLETYPES>\r\n",
        "<!-- written by hand --><OTHER a='x>y'>text &amp; more<s path='/b.wav' type='hat' by='sound'></s>"
        "<?note ?><![CDATA[<S path='/not.wav'/>]]><S path=\"/&lt;3 &#38; &#x263A;.wav\" fav=\"true\">"
        "<inner><S path='/deeper.wav'/></inner></S><!-- c --></OTHER>",
        "<Q><S path='/same.wav' type='PAD' by='sound'/><S path='/same.wav' type='TOM' by='you'/></Q>  junk after",
        "<Q>\n  <S\n    path=\"/wrapped.wav\"\n    type=\"VOX\"/>\n</Q>",
        // A comment or instruction ends only at a marker after its opening one: an entry
        // commented out by hand stays out, and what follows is read as the parser reads it.
        "<!--><Q/>--><Q><!--><S path='/gone.wav' fav='1'/>--><S path='/a.wav' type='KICK' by='you'/></Q>",
        "<Q><!---><S path='/gone.wav' fav='1'/>--><S path='/b.wav' fav='1'/></Q>",
        "<Q><S path='/c.wav'><?></S>?></S><S path='/d.wav' type='HAT' by='sound'/></Q>",
        "<Q><S path='/e.wav' fav='1'><!--></S>--><!---></S>--></S><?>?><S path='/f.wav' fav='1'/></Q>",
        // The parser skips them inside a tag as well, whatever ">" they hold.
        "<Q><S <!-- > --> path='/g.wav' fav='1'/><S path='/h.wav' <?x > ?> type='PAD' by='sound'/></Q>",
        // Bytes that are not UTF-8 at the end of each construct, read as a file that is not
        // UTF-8 is read.
        "<SAMPLETYPES><S path=\"a\" <?\xf4?>/></SAMPLETYPES>",
        "<Q><S path=\"/a.wav\" <!--\xf4--> fav=\"1\"/></Q>",
        "<Q><S path=\"/a.wav\" fav=\"1\">x\xc3</S></Q>",
        "<Q><S path=\"/a.wav\" fav=\"1\">\xf4</S></Q>",
        "<Q><S path=\"/a.wav\" fav=\"1\"><![CDATA[\xe2\x82]]><?p\xc3?></S></Q>",
        "<Q><S path=\"/caf\xe9\" type=\"KICK\" by=\"you\"/><S path=\"/b.wav\" fav=\"1\"/></Q>",
        "<Q><S path='/a\xf0\x9f\x98' fav='1'/>\xf4<!--\xe2--></Q>\xc3",
        "<?p\xc3?><!--\xf4--><Q><S path=\"/a.wav\" fav=\"1\"/></Q>",
    };
    for (const auto* text : kept)
    {
        SCOPED_TRACE (text);
        test::TempFolder folder;
        const auto f = folder.file ("Sample Types.xml");
        ASSERT_TRUE (f.replaceWithData (text, std::strlen (text)));
        SampleTypeEntries whole, streamed;
        // The framework's parser walks a file's bytes as they lie: it is given the text a
        // whole-file read makes (the same bytes, for a file in UTF-8).
        const auto root = juce::parseXML (f.loadFileAsString());
        ASSERT_NE (root, nullptr);
        readSampleTypesXml (*root, whole);
        EXPECT_TRUE (readSampleTypesFile (f, streamed).ok());
        EXPECT_EQ (streamed, whole);
    }

    const std::string big (kMaxSampleTypesElementBytes, 'a');
    const std::string deep = juce::String::repeatedString ("<a>", 40).toStdString();
    const std::string refused[] = {
        "",
        "   ",
        "not xml",
        "<QUAVSAMPLETYPES>",
        "<QUAVSAMPLETYPES><S path=\"/a.wav\"/>",
        "<QUAVSAMPLETYPES><S path=\"/a.wav",
        "<!DOCTYPE Q [<!ENTITY a \"&a;&a;\">]><Q><S path=\"&a;\"/></Q>",
        "<Q><S path=\"/a.wav\" type=\"KICK\"></Q>",
        "<Q><S path=\"/a.wav\"/>\0</Q>",
        "<Q><S path=\"/" + big + "\"/></Q>",
        "<Q><S>" + deep + "</S></Q>",
        "<Q><!ENTITY a 'b'></Q>",
    };
    for (const auto& text : refused)
    {
        SCOPED_TRACE (text.substr (0, 80));
        test::TempFolder folder;
        const auto f = folder.file ("Sample Types.xml");
        ASSERT_TRUE (text.empty() ? f.create().wasOk() : f.replaceWithData (text.data(), text.size()));
        SampleTypeEntries entries;
        entries["/kept.wav"] = { 1, 1, SampleType::fx, TypeSource::user, false };
        const auto read = readSampleTypesFile (f, entries);
        EXPECT_TRUE (read.damaged);
        EXPECT_EQ (read.refusal, platform::ReadRefusal::none);
        EXPECT_EQ (entries.size(), 1u) << "a refused file changed the entries";
    }

    // An element just within its bound is read.
    test::TempFolder folder;
    const auto f = folder.file ("Sample Types.xml");
    const auto longPath = "/" + std::string (kMaxSampleTypesElementBytes - 64, 'p');
    const auto text = "<Q><S path=\"" + longPath + "\" fav=\"1\"/></Q>";
    ASSERT_TRUE (f.replaceWithData (text.data(), text.size()));
    SampleTypeEntries entries;
    EXPECT_TRUE (readSampleTypesFile (f, entries).ok());
    EXPECT_TRUE (entries[juce::String (longPath)].favourite);
}

TEST_F (SampleTypesFileTest, APathInLatin1IsReadWithEveryOtherEntryAndNothingIsSetAside)
{
    // A file named on a disk in Latin-1 ("caf\xe9" with its last byte right before the
    // closing quote), between entries the user chose: the byte swallowed the quote, and the
    // whole database, every type and star, was refused and set aside.
    const std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<QUAVSAMPLETYPES>\r\n"
                             "  <S path=\"/x/kick.wav\" size=\"1\" mod=\"2\" type=\"KICK\" by=\"you\"/>\r\n"
                             "  <S path=\"/x/caf\xe9\" size=\"3\" mod=\"4\" type=\"SNARE\" by=\"you\"/>\r\n"
                             "  <S path=\"/x/na\xc3\xafve.wav\" size=\"5\" mod=\"6\" type=\"\" fav=\"1\"/>\r\n"
                             "</QUAVSAMPLETYPES>\r\n";
    database.getParentDirectory().createDirectory();
    ASSERT_TRUE (database.replaceWithData (text.data(), text.size()));
    platform::takeRefusedFileNotes();

    SampleTypeEntries entries;
    const auto read = readSampleTypesFile (database, entries);
    EXPECT_TRUE (read.ok());
    ASSERT_EQ (entries.size(), 3u);

    const SampleLibrary library (database, false);
    EXPECT_EQ (library.getEntry ("/x/kick.wav").type, SampleType::kick);
    EXPECT_EQ (library.getEntry ("/x/kick.wav").source, TypeSource::user);
    const auto latin1 = library.getEntry (juce::String (juce::CharPointer_UTF8 ("/x/caf\xc3\xa9")));
    EXPECT_EQ (latin1.type, SampleType::snare);
    EXPECT_EQ (latin1.size, 3);
    EXPECT_TRUE (library.getEntry (juce::String (juce::CharPointer_UTF8 ("/x/na\xc3\xafve.wav"))).favourite);
    EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty());
    EXPECT_TRUE (database.getParentDirectory()
                     .findChildFiles (juce::File::findFilesAndDirectories, false, "Sample Types.xml.refused-*")
                     .isEmpty());
}

TEST (SampleTypesReader, AnElementFullOfEntitiesCostsWhatItsBytesCost)
{
    // Elements near their bound, one database with paths written as entities, the other
    // with as many plain bytes: the framework's parser copies a value whole at every
    // entity, which made each dense element cost tens of times its bytes.
    constexpr int kElements = 128;
    const int characters = (int)(kMaxSampleTypesElementBytes / 4) - 64;
    const auto readInSeconds = [] (const juce::File& f, SampleTypeEntries& entries)
    {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE (readSampleTypesFile (f, entries).ok());
        return std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
    };
    const auto write = [] (const juce::File& f, const juce::String& pathText)
    {
        juce::FileOutputStream out (f);
        out << "<QUAVSAMPLETYPES>";
        for (int i = 0; i < kElements; ++i)
            out << "<S path=\"/" << i << pathText << "\" type=\"KICK\" by=\"you\"/>";
        out << "</QUAVSAMPLETYPES>";
        return out.getStatus().wasOk();
    };
    test::TempFolder folder;
    const auto dense = folder.file ("dense.xml"), plain = folder.file ("plain.xml");
    ASSERT_TRUE (write (dense, juce::String::repeatedString ("&lt;", characters)));
    ASSERT_TRUE (write (plain, juce::String::repeatedString ("abcd", characters)));
    ASSERT_EQ (dense.getSize(), plain.getSize());

    // The best of three reads each, taken in turn: a busy machine stretches a single read,
    // where a reading square in the entities costs tens of times the plain one every time.
    SampleTypeEntries fromDense, fromPlain;
    double denseSeconds = 1e9, plainSeconds = 1e9;
    for (int round = 0; round < 3; ++round)
    {
        fromDense.clear();
        fromPlain.clear();
        denseSeconds = std::min (denseSeconds, readInSeconds (dense, fromDense));
        plainSeconds = std::min (plainSeconds, readInSeconds (plain, fromPlain));
    }
    // Decoding an entity costs a few times copying a plain byte, more so under the address
    // sanitizer; a reading square in the entities stays far above this bound.
    EXPECT_LT (denseSeconds, 8.0 * plainSeconds + 0.5) << "plain: " << plainSeconds << " s";
    ASSERT_EQ (fromDense.size(), (size_t)kElements);
    EXPECT_EQ (fromDense.begin()->first, "/0" + juce::String::repeatedString ("<", characters));
    EXPECT_EQ (fromDense.begin()->second.type, SampleType::kick);
}

TEST_F (SampleTypesFileTest, AMillionTypedSamplesAreWrittenAndReadBackWhole)
{
    // Paths as long as a real collection's, so that the database passes 128 MB: every
    // entry the library writes must come back, with its type, its source and its star.
    constexpr int kEntries = 1000000;
    const auto pathOf = [] (int i)
    {
        return "/home/musician/Samples/Sample Pack " + juce::String (i / 1000) + "/Drums/One Shots/Processed/hit " +
               juce::String (i) + ".wav";
    };
    const auto expected = [] (int i)
    {
        SampleTypeEntry e;
        e.type = sampleTypeFromInt (1 + i % 15);
        e.source = i % 7 == 0 ? TypeSource::user : TypeSource::sound;
        e.favourite = i % 11 == 0;
        return e;
    };
    {
        SampleLibrary library (database, false);
        for (int i = 0; i < kEntries; ++i)
        {
            const auto path = pathOf (i);
            const auto e = expected (i);
            if (e.source == TypeSource::user)
                library.setUserType (path, e.type);
            else
                library.storeSoundType (path, e.type);
            if (e.favourite)
                library.setFavourite (path, true);
        }
        ASSERT_TRUE (library.save());
    }
    ASSERT_GT (database.getSize(), platform::kLibraryFileCap.bytes) << "the file must pass the old cap";
    platform::takeRefusedFileNotes();

    SampleLibrary reread (database, false);
    EXPECT_TRUE (database.existsAsFile());
    EXPECT_TRUE (database.getParentDirectory()
                     .findChildFiles (juce::File::findFilesAndDirectories, false, "*.refused-*")
                     .isEmpty());
    EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty());
    int wrong = 0;
    for (int i = 0; i < kEntries; ++i)
        if (reread.getEntry (pathOf (i)) != expected (i))
            ++wrong;
    EXPECT_EQ (wrong, 0);
    EXPECT_FALSE (reread.hasUnsavedChanges());
}

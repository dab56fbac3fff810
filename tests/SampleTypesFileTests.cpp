// Guards "Sample Types.xml": entries typed by name written (they must be found again from
// the name), attributes in another order or with LF line ends, a failed save that loses
// what it held, and a reader that is stricter or looser than the files it meets.
#include "browser/SampleTypesFile.h"

#include "SampleLibraryTestHelpers.h"

using namespace quav;

namespace
{
struct SampleTypesFileTest : ::testing::Test
{
    test::TempFolder folder;
    juce::File database = folder.file ("user").getChildFile (SampleLibrary::kFileName);

    juce::File file (const juce::String& name) const { return test::plainFolder (folder).getChildFile (name); }
};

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

TEST_F (SampleTypesFileTest, AMissingOrBrokenFileStartsEmpty)
{
    for (const char* content : { "", "<QUAVSAMPLETYPES><S path=", "not xml at all" })
    {
        database.getParentDirectory().createDirectory();
        ASSERT_TRUE (database.replaceWithText (content));
        SampleLibrary library (database, false);
        EXPECT_EQ (library.getEntry ("/x/one.wav"), SampleTypeEntry {});
    }
    database.deleteFile();
    SampleLibrary library (database, false);
    EXPECT_FALSE (library.hasUnsavedChanges());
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

// Guards how the browser gathers its list: a sort that breaks when types change while it
// runs, untyped files that do not go last or lose their name order, the hidden "Samples"
// folder shown (or a look-alike hidden), a search that misses folders or case variants, a
// typed view whose cap counts files the search rejects, a symbolic link loop that never
// ends, and the size texts of the rows.
#include "browser/BrowserListing.h"

#include "support/ScopedEnvironment.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

using namespace quav;
using namespace quav::browser;

namespace
{
juce::File touch (const juce::File& file, const char* content = "x")
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (file.replaceWithText (content));
    return file;
}

// The slash after a folder lets one comparison check kind, name and order together. Only the last
// part of the path is kept, so a file found deep in a tree appears by its bare name.
juce::StringArray names (const std::vector<BrowserRow>& rows)
{
    juce::StringArray result;
    for (const auto& row : rows)
        result.add (row.file.getFileName() + (row.isFolder ? "/" : ""));
    return result;
}

// The files are not created on disk: the sort tests depend on the names and on the keys they hand
// in, not on file contents.
std::vector<BrowserRow> rowsOf (const juce::File& folder, std::initializer_list<const char*> fileNames)
{
    std::vector<BrowserRow> rows;
    for (const auto* name : fileNames)
        rows.push_back ({ folder.getChildFile (name), false, 0 });
    return rows;
}
} // namespace

TEST (BrowserListing, NamesSortNaturallyIgnoringCase)
{
    test::TempFolder temp;
    // Digit runs must compare as numbers, 2 before 3 before 10, where plain text order would put
    // "kick 10.wav" before "kick 2.wav". The capital in "Kick 3.wav" must not lift it above the
    // lower-case names around it.
    auto rows = rowsOf (temp.path(), { "kick 10.wav", "Kick 3.wav", "snare.wav", "kick 2.wav", "808 x.wav" });
    sortRowsByName (rows);
    EXPECT_EQ (names (rows),
               juce::StringArray ({ "808 x.wav", "kick 2.wav", "Kick 3.wav", "kick 10.wav", "snare.wav" }));
}

TEST (BrowserListing, SortByTypePutsUntypedLastKeepsNameOrderAndReadsEachKeyOnce)
{
    test::TempFolder temp;
    auto rows = rowsOf (temp.path(), { "a.wav", "b.wav", "c.wav", "d.wav", "e.wav", "f.wav" });
    // The first answer per file is what the sort must follow; every later answer differs,
    // as when the listening thread types files while the list is sorted.
    const std::map<juce::String, int> firstKeys { { "a.wav", 1000 }, { "b.wav", 2 }, { "c.wav", 1 },
                                                  { "d.wav", 1000 }, { "e.wav", 2 }, { "f.wav", 1 } };
    // The subscript starts a missing count at 0, so the first question about a file takes its
    // answer from firstKeys and later ones do not.
    std::map<juce::String, int> reads;
    sortRowsByType (rows,
                    [&] (const juce::File& file)
                    {
                        const auto name = file.getFileName();
                        // Later answers are 4 for a and d, 3 for b and e, and 5 for c and f ('a'
                        // is 97, 97 % 3 is 1, 5 - 1 is 4). A sort that used them would give b, e,
                        // a, d, c, f, so a second read shows in the order as well as in the
                        // counts.
                        return reads[name]++ == 0 ? firstKeys.at (name) : 5 - (int)name[0] % 3;
                    });
    EXPECT_EQ (names (rows), juce::StringArray ({ "c.wav", "f.wav", "b.wav", "e.wav", "a.wav", "d.wav" }));
    for (const auto& [name, count] : reads)
        EXPECT_EQ (count, 1) << name;
}

TEST (BrowserListing, FolderListingByModeHidesOnlyTheExactSamplesFolder)
{
    test::TempFolder temp;
    const auto folder = temp.file ("lib");
    // This needs a file system that tells upper from lower case, since "Samples" and "samples"
    // must exist side by side.
    for (const auto* sub : { "Samples", "samples", "My Samples", ".hidden" })
        ASSERT_TRUE (folder.getChildFile (sub).createDirectory());
    // "a.FLAC" checks that the case of an extension does not matter. The names with a leading dot,
    // "e.txt" and "noext" are expected in no mode.
    for (const auto* name : { "b.wav", "a.FLAC", "c.quavsound", "d.quavkit", "e.txt", ".secret.wav", "noext" })
        touch (folder.getChildFile (name));

    struct Case
    {
        int mode;
        juce::StringArray expected;
    };
    // Only modeSamples lists "Samples/". The other modes drop it but keep "samples/" and "My
    // Samples/", so the name must match whole and in its exact case. Kits and map expect the same
    // rows.
    const Case cases[] = {
        { modeSamples, { "My Samples/", "Samples/", "samples/", "a.FLAC", "b.wav" } },
        { modeSounds, { "My Samples/", "samples/", "c.quavsound" } },
        { modeKits, { "My Samples/", "samples/", "d.quavkit" } },
        { modeMap, { "My Samples/", "samples/", "d.quavkit" } },
    };
    for (const auto& c : cases)
    {
        auto listed = names (listFolderRows (folder, c.mode, {}));
        // "Samples" and "samples" compare equal in the natural order; their order is free.
        if (listed.contains ("Samples/") && listed.indexOf ("samples/") < listed.indexOf ("Samples/"))
            listed.move (listed.indexOf ("Samples/"), listed.indexOf ("samples/"));
        EXPECT_EQ (listed, c.expected) << "mode " << c.mode;
    }
}

TEST (BrowserListing, SearchMatchesFoldersAndFilesIgnoringCase)
{
    test::TempFolder temp;
    const auto folder = temp.file ("lib");
    ASSERT_TRUE (folder.getChildFile ("Kicks").createDirectory());
    ASSERT_TRUE (folder.getChildFile ("Snares").createDirectory());
    touch (folder.getChildFile ("BIG kick 02.wav"));
    touch (folder.getChildFile ("snare.wav"));
    // The text may sit anywhere in the name. The folder comes first although "BIG kick 02.wav"
    // precedes "Kicks" by name, so folders and files are not merged into one order.
    EXPECT_EQ (names (listFolderRows (folder, modeSamples, "KiCk")),
               juce::StringArray ({ "Kicks/", "BIG kick 02.wav" }));
    EXPECT_TRUE (listFolderRows (folder, modeSamples, "tom").empty());
}

TEST (BrowserListing, FolderListingSortsFilesByTypeAfterTheFolders)
{
    test::TempFolder temp;
    const auto folder = temp.file ("lib");
    // By name "zz" would follow the files, so its first place in the result comes from being a
    // folder.
    ASSERT_TRUE (folder.getChildFile ("zz").createDirectory());
    for (const auto* name : { "b.wav", "a.wav", "c.wav" })
        touch (folder.getChildFile (name));
    // The keys give c, b, a, the reverse of the name order, so a listing that ignored them could
    // not pass. The lookup with at() throws for an unknown name, so asking for the key of folder
    // "zz" would fail the test too.
    const std::map<juce::String, int> keys { { "a.wav", 1000 }, { "b.wav", 2 }, { "c.wav", 1 } };
    const auto rows =
        listFolderRows (folder, modeSamples, {}, [&] (const juce::File& f) { return keys.at (f.getFileName()); });
    EXPECT_EQ (names (rows), juce::StringArray ({ "zz/", "c.wav", "b.wav", "a.wav" }));
}

TEST (BrowserListing, TypedViewCapCountsOnlyFilesTheSearchKeeps)
{
    test::TempFolder temp;
    const auto root = temp.file ("tree");
    for (int i = 0; i < 8; ++i)
    {
        // Each round adds one file that should be listed, one audio file the search rejects, and
        // one text file that matches the search but has the wrong type. That makes 8 of each, with
        // the wanted ones a level deeper.
        touch (root.getChildFile ("deep").getChildFile ("hit " + juce::String (i) + ".wav"));
        touch (root.getChildFile ("other " + juce::String (i) + ".wav"));
        touch (root.getChildFile ("hit notes " + juce::String (i) + ".txt"));
    }
    const auto all = [] (const juce::File&) { return true; };
    // If the "other" files used up the cap, fewer than 5 hits could come back. The upper-case
    // search text also checks that case is ignored here.
    const auto capped = listTypedRows (root, "HIT", 5, all);
    ASSERT_EQ (capped.size(), 5u);
    for (const auto& row : capped)
        EXPECT_TRUE (row.file.getFileName().startsWith ("hit ")) << row.file.getFullPathName();
    // A cap of 100 is out of reach, so the result is the full set: 8 rows, without the 8 "hit
    // notes" text files.
    EXPECT_EQ (listTypedRows (root, "hit", 100, all).size(), 8u);

    // The cap counts examined files, not listed ones: a filter that takes nothing still
    // stops the walk after the cap.
    int asked = 0;
    // With an empty search the 16 wav files all qualify, which is more than the cap of 10, so the
    // walk has to stop early for the count to end at exactly 10.
    const auto none = [&] (const juce::File&)
    {
        ++asked;
        return false;
    };
    EXPECT_TRUE (listTypedRows (root, {}, 10, none).empty());
    EXPECT_EQ (asked, 10);
}

TEST (BrowserListing, TypedViewWalkEndsOnASymbolicLinkLoop)
{
    test::TempFolder temp;
    const auto root = temp.file ("tree");
    touch (root.getChildFile ("x.wav"));
    touch (root.getChildFile ("sub").getChildFile ("y.wav"));
    // Both links lead back to the root, this one by its absolute path and the next by the relative
    // "..". Writing y.wav above has already made the folder "sub" that holds them.
    ASSERT_EQ (::symlink (root.getFullPathName().toRawUTF8(),
                          root.getChildFile ("sub").getChildFile ("back").getFullPathName().toRawUTF8()),
               0);
    ASSERT_EQ (::symlink ("..", root.getChildFile ("sub").getChildFile ("up").getFullPathName().toRawUTF8()), 0);

    // Each file must appear once. A walk that followed the links until the cap stopped it would
    // also end, but with x.wav and y.wav repeated.
    const auto rows = listTypedRows (root, {}, kTypedViewCap, [] (const juce::File&) { return true; });
    EXPECT_EQ (names (rows), juce::StringArray ({ "x.wav", "y.wav" }));
}

TEST (BrowserListing, SizeTexts)
{
    // Kilobytes are cut off, not rounded (2047 / 1024 is 1.99 and gives 1), and never fall below
    // 1, even for an empty file. Megabytes start one byte above 1048576 and show one decimal:
    // 5767168 / 1048576 is 5.5. There is no larger unit, so 1073741824 stays at 1024.0 MB.
    const std::pair<juce::int64, const char*> cases[] = {
        { 0, "1 KB" },          { 500, "1 KB" },       { 2047, "1 KB" },      { 2048, "2 KB" },
        { 1048576, "1024 KB" }, { 1048577, "1.0 MB" }, { 5767168, "5.5 MB" }, { 1073741824, "1024.0 MB" },
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ (fileSizeText (bytes), text) << bytes;
}

TEST (BrowserListing, HomeBecomesTildeAndTheRootHasNoParent)
{
    test::TempFolder temp;
    // HOME points at the temporary folder while this object lives, so the result does not depend
    // on the account that runs the test. It must be set before shortenHomePath is called.
    ScopedEnvironmentVariable home ("HOME", temp.path().getFullPathName().toStdString());
    EXPECT_EQ (shortenHomePath (temp.file ("Music").getChildFile ("Drums").getFullPathName()), "~/Music/Drums");
    EXPECT_EQ (shortenHomePath ("/elsewhere/x"), "/elsewhere/x");

    // The file system root and a default-made File, which has an empty path, both count as having
    // no parent.
    EXPECT_FALSE (hasParentFolder (juce::File ("/")));
    EXPECT_FALSE (hasParentFolder (juce::File()));
    EXPECT_TRUE (hasParentFolder (temp.path()));
}

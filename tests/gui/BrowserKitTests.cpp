// Guards the kit card: pads hit one pixel off where they are drawn, drops that rewrite the
// wrong TRACK of a kit with or without "index" attributes, a folder that overwrites filled
// pads or fills them out of order, a new kit that is not the empty 16-pad file or whose
// failed write goes unreported, a cloud sample written into a kit before it is on the disk,
// and a press that does not hear its pad.
#include "tests/gui/BrowserHarness.h"

#include "project/SafeFileWriter.h"
#include "state/SafeXml.h"
#include "tests/support/FakeCloudProvider.h"
#include "tests/support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::browser;
using quav::test::BrowserHarness;

namespace
{
juce::File writeTone (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    EXPECT_TRUE (test::writeAudioFile (file, 1, 8000.0, 400, test::sine (330.0, 8000.0), 16));
    return file;
}

struct KitFixture
{
    explicit KitFixture (BrowserHarness& harness, const char* kitXml = nullptr)
        : h (harness)
        , kits (h.library().getChildFile ("Kits"))
    {
        auto& b = h.browser();
        b.realActions = true;
        kits.createDirectory();
        if (kitXml != nullptr)
            kit = BrowserHarness::touch (kits.getChildFile ("Dusty.quavkit"), kitXml);
        h.click (b.kitsKey);
        if (kitXml != nullptr)
            b.audition (kit);
    }

    // The pad's centre in browser coordinates, as the hit test sees it.
    juce::Point<int> padCentre (int pad) const
    {
        for (int y = 40; y < 190; ++y)
            for (int x = h.browser().getWidth() - h.browser().columnWidths[2]; x < h.browser().getWidth(); ++x)
                if (h.browser().kitPadAt ({ x, y }) == pad)
                    return { x + 20, y + 12 };
        ADD_FAILURE() << "no pixel of pad " << pad;
        return {};
    }

    // The TRACK children of the kit file as it is on disk now.
    std::vector<std::unique_ptr<juce::XmlElement>> tracks() const
    {
        std::vector<std::unique_ptr<juce::XmlElement>> out;
        if (auto root = state::parseSafeXmlFile (kit))
            for (auto* t : root->getChildWithTagNameIterator ("TRACK"))
                out.push_back (std::make_unique<juce::XmlElement> (*t));
        return out;
    }

    void drop (const juce::String& description, int pad)
    {
        h.browser().itemDropped ({ description, nullptr, padCentre (pad) });
    }

    BrowserHarness& h;
    juce::File kits, kit;
};

const char* const kEmptyKit = "<QUAV_KIT quavVersion='0.0.252'><TRACK sample=''/><TRACK sample=''/><TRACK "
                              "sample=''/><TRACK sample=''/></QUAV_KIT>";
} // namespace

TEST (BrowserKits, PadsAreHitWhereTheyAreDrawn)
{
    BrowserHarness h;
    KitFixture f (h, kEmptyKit);
    auto& b = h.browser();
    ASSERT_EQ (b.getWidth(), 1364);
    ASSERT_EQ (b.columnWidths[2], 404);
    // Columns start at 968, 1063, 1158, 1253 and are 91 wide; rows 64-89, 94-119, 125-150, 156-181.
    const struct
    {
        int x, y, pad;
    } cases[] = {
        { 968, 64, 0 },   { 967, 64, -1 },   { 1058, 64, 0 },   { 1059, 64, -1 }, { 1063, 64, 1 },  { 968, 89, 0 },
        { 968, 90, -1 },  { 968, 93, -1 },   { 968, 94, 4 },    { 968, 119, 4 },  { 968, 120, -1 }, { 968, 124, -1 },
        { 968, 125, 8 },  { 968, 150, 8 },   { 968, 151, -1 },  { 968, 155, -1 }, { 968, 156, 12 }, { 968, 181, 12 },
        { 968, 182, -1 }, { 1343, 181, 15 }, { 1344, 181, -1 }, { 1200, 63, -1 }, { 1200, 100, 6 }, { 1160, 140, 10 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (b.kitPadAt ({ c.x, c.y }), c.pad) << c.x << "," << c.y;

    // A column width of 96.5: edges and widths on a half round to even.
    b.columnWidths[2] = 410;
    const struct
    {
        int x, pad;
    } halves[] = { { 962, 0 },   { 1053, 0 },  { 1054, -1 }, { 1057, -1 }, { 1058, 1 }, { 1149, 1 },
                   { 1150, -1 }, { 1251, -1 }, { 1252, 3 },  { 1343, 3 },  { 1344, -1 } };
    for (const auto& c : halves)
        EXPECT_EQ (b.kitPadAt ({ c.x, 70 }), c.pad) << c.x;

    // No card outside KITS mode or without a kit.
    b.columnWidths[2] = 404;
    b.kitCardFile = juce::File();
    EXPECT_EQ (b.kitPadAt ({ 968, 64 }), -1);
}

TEST (BrowserKits, DropsRewriteTheTrackOfThePad)
{
    const struct
    {
        const char* name;
        const char* xml;
        int pad;
        int position; // which TRACK in the file holds the sample afterwards
        int tracks;   // TRACK children afterwards
        bool indexed; // the rewritten TRACK carries index = pad
    } cases[] = {
        { "by position", kEmptyKit, 2, 2, 4, false },
        { "by position, appended", kEmptyKit, 5, 5, 6, false },
        { "by index", "<QUAV_KIT><TRACK index='5' sample=''/><TRACK index='2' sample=''/></QUAV_KIT>", 2, 1, 2, true },
        { "index missing, appended", "<QUAV_KIT><TRACK index='5' sample=''/></QUAV_KIT>", 2, 1, 2, true },
    };
    for (const auto& c : cases)
    {
        BrowserHarness h;
        KitFixture f (h, c.xml);
        auto& b = h.browser();
        const auto snare = writeTone (h.home().getChildFile ("Drums").getChildFile ("Snare 7.wav"));
        f.drop ("quavfile:" + snare.getFullPathName(), c.pad);

        EXPECT_EQ (b.statusText, "KIT DUSTY  |  T" + juce::String (c.pad + 1) + " = SNARE 7") << c.name;
        const auto tracks = f.tracks();
        ASSERT_EQ ((int)tracks.size(), c.tracks) << c.name;
        const auto& t = *tracks[(size_t)c.position];
        EXPECT_TRUE (t.getStringAttribute ("sample").endsWith ("Snare 7.wav")) << c.name;
        EXPECT_TRUE (juce::File (t.getStringAttribute ("sample")).existsAsFile()) << c.name;
        if (c.indexed)
        {
            EXPECT_EQ (t.getIntAttribute ("index", -1), c.pad) << c.name;
        }
        // The card was read back from the file.
        ASSERT_EQ (b.kitCard.size(), (size_t)c.tracks) << c.name;
        bool shown = false;
        for (const auto& ref : b.kitCard)
            shown = shown || (ref.pad == c.pad && ref.name == "Snare 7");
        EXPECT_TRUE (shown) << c.name;
    }
}

TEST (BrowserKits, AFolderFillsOnlyTheEmptyPadsInNameOrder)
{
    BrowserHarness h;
    KitFixture f (h, "<QUAV_KIT/>");
    auto& b = h.browser();
    const auto first = writeTone (h.home().getChildFile ("First.wav"));
    f.drop ("quavfile:" + first.getFullPathName(), 0);
    f.drop ("quavfile:" + first.getFullPathName(), 4);
    ASSERT_EQ (b.kitCard.size(), 5u);

    const auto folder = h.home().getChildFile ("Drums");
    for (int i = 20; i >= 1; --i)
        writeTone (
            folder.getChildFile ((i % 2 == 0 ? "hit " : "Hit ") + juce::String (i).paddedLeft ('0', 2) + ".wav"));
    writeTone (folder.getChildFile (".hidden.wav"));
    writeTone (folder.getChildFile ("Sub").getChildFile ("deep.wav"));

    // An internal drag carrying only a folder line, dropped on any pad.
    f.drop ("quavfolder:" + folder.getFullPathName(), 9);
    EXPECT_EQ (b.statusText, "14 PADS FILLED FROM DRUMS");
    juce::StringArray names;
    for (int pad = 0; pad < 16; ++pad)
        for (const auto& ref : b.kitCard)
            if (ref.pad == pad)
            {
                names.add (ref.name);
                break;
            }
    EXPECT_EQ (names,
               juce::StringArray ({ "First", "Hit 01", "hit 02", "Hit 03", "First", "hit 04", "Hit 05", "hit 06",
                                    "Hit 07", "hit 08", "Hit 09", "hit 10", "Hit 11", "hit 12", "Hit 13", "hit 14" }));

    // From the system, a dropped folder fills too; nothing is left to fill.
    b.filesDropped ({ folder.getFullPathName() }, f.padCentre (3).x, f.padCentre (3).y);
    EXPECT_EQ (b.statusText, "0 PADS FILLED FROM DRUMS");
}

TEST (BrowserKits, AFileAndAFolderDroppedTogether)
{
    BrowserHarness h;
    KitFixture f (h, "<QUAV_KIT/>");
    auto& b = h.browser();
    const auto lead = writeTone (h.home().getChildFile ("Lead.wav"));
    const auto folder = h.home().getChildFile ("Few");
    writeTone (folder.getChildFile ("x1.wav"));
    writeTone (folder.getChildFile ("x2.wav"));
    f.drop ("quavfile:" + lead.getFullPathName() + "\nquavfolder:" + folder.getFullPathName(), 1);
    ASSERT_EQ (b.kitCard.size(), 3u);
    EXPECT_EQ (b.kitCard[0].pad, 0);
    EXPECT_EQ (b.kitCard[0].name, "x1");
    EXPECT_EQ (b.kitCard[1].pad, 1);
    EXPECT_EQ (b.kitCard[1].name, "Lead");
    EXPECT_EQ (b.kitCard[2].pad, 2);
    EXPECT_EQ (b.kitCard[2].name, "x2");
    EXPECT_EQ (b.dropKitPad, -1);
}

TEST (BrowserKits, ACloudSampleDroppedOnAPadIsAskedForNotWritten)
{
    BrowserHarness h;
    KitFixture f (h, kEmptyKit);
    auto& b = h.browser();
    auto cloud = std::make_shared<test::FakeCloudProvider>();
    platform::ScopedCloudProvider scoped (cloud);
    const auto remote = writeTone (h.home().getChildFile ("Snare 7.wav"));
    cloud->markPlaceholder (remote.getFullPathName());
    const auto before = f.kit.loadFileAsString();

    f.drop ("quavfile:" + remote.getFullPathName(), 2);
    EXPECT_EQ (cloud->runs().size(), 1u);
    EXPECT_EQ (b.statusText, "DOWNLOADING SNARE 7.WAV - DROP IT AGAIN WHEN IT IS HERE");
    EXPECT_EQ (f.kit.loadFileAsString(), before);
}

TEST (BrowserKits, NewKitsAreEmptySixteenPadFiles)
{
    BrowserHarness h;
    KitFixture f (h);
    auto& b = h.browser();
    ASSERT_EQ (b.currentFolder, f.kits);
    b.makeNewKit ("Dusty");
    b.makeNewKit ("Dusty");
    const auto one = f.kits.getChildFile ("Dusty.quavkit"), two = f.kits.getChildFile ("Dusty2.quavkit");
    ASSERT_TRUE (one.existsAsFile());
    ASSERT_TRUE (two.existsAsFile());
    EXPECT_EQ (b.kitCardFile, two);
    EXPECT_EQ (b.statusText, "NEW KIT DUSTY2  |  DROP SAMPLES ON ITS PADS");
    ASSERT_NE (b.firstSelectedRow(), nullptr);
    EXPECT_EQ (b.firstSelectedRow()->file, two);
    EXPECT_EQ (b.fileList.getNumSelectedRows(), 1);

    const auto root = state::parseSafeXmlFile (one);
    ASSERT_NE (root, nullptr);
    EXPECT_TRUE (root->hasTagName ("QUAV_KIT"));
    EXPECT_EQ (root->getStringAttribute ("quavVersion"), "0.0.252");
    int count = 0;
    for (auto* t : root->getChildIterator())
    {
        EXPECT_TRUE (t->hasTagName ("TRACK"));
        EXPECT_EQ (t->getNumAttributes(), 1);
        EXPECT_TRUE (t->hasAttribute ("sample"));
        EXPECT_TRUE (t->getStringAttribute ("sample").isEmpty());
        ++count;
    }
    EXPECT_EQ (count, 16);
    EXPECT_TRUE (one.loadFileAsString().contains ("\r\n"));
    EXPECT_EQ (b.kitCard.size(), 16u);
}

TEST (BrowserKits, ANewKitThatCannotBeWrittenIsToldAndLeavesNoFile)
{
    using files::WriteStage;
    for (auto failing : { WriteStage::open, WriteStage::write, WriteStage::flush, WriteStage::rename })
    {
        BrowserHarness h;
        KitFixture f (h);
        auto& b = h.browser();
        const auto cardBefore = b.kitCardFile;
        files::setWriteFaultHook ([failing] (WriteStage stage) { return stage == failing; });
        b.makeNewKit ("Dusty");
        files::setWriteFaultHook ({});
        EXPECT_EQ (b.statusText, "COULD NOT WRITE THE KIT FILE DUSTY") << (int)failing;
        EXPECT_FALSE (f.kits.getChildFile ("Dusty.quavkit").exists()) << (int)failing;
        EXPECT_EQ (b.kitCardFile, cardBefore) << (int)failing;
        // The next try, with the disk writable again, makes the kit.
        b.makeNewKit ("Dusty");
        EXPECT_TRUE (f.kits.getChildFile ("Dusty.quavkit").existsAsFile()) << (int)failing;
        EXPECT_EQ (b.statusText, "NEW KIT DUSTY  |  DROP SAMPLES ON ITS PADS") << (int)failing;
    }
}

TEST (BrowserKits, PressingAPadHearsItsSample)
{
    BrowserHarness h;
    KitFixture f (h, kEmptyKit);
    auto& b = h.browser();
    const auto hit = writeTone (h.home().getChildFile ("Hit.wav"));
    f.drop ("quavfile:" + hit.getFullPathName(), 1);
    h.processor.previewArmed.store (false);

    // An empty pad: pressed, silent.
    h.mouseDown (f.padCentre (0));
    EXPECT_EQ (b.pressedKitPad, 0);
    EXPECT_FALSE (h.processor.previewArmed.load());
    h.mouseUp (f.padCentre (0));
    EXPECT_EQ (b.pressedKitPad, -1);

    h.mouseDown (f.padCentre (1));
    EXPECT_EQ (b.pressedKitPad, 1);
    ASSERT_TRUE (h.waitForPreview());
    EXPECT_TRUE (h.processor.previewArmed.load());
    // A small move is no drag, and without a drag container none could start anyway.
    h.mouseDrag (f.padCentre (1).translated (5, 0));
    h.mouseDrag (f.padCentre (1).translated (30, 0));
    EXPECT_FALSE (b.kitPadDragging);
    h.mouseUp (f.padCentre (1).translated (30, 0));
    EXPECT_EQ (b.pressedKitPad, -1);
    // The card and the preview area are left as they were.
    EXPECT_EQ (b.previewFile, f.kit);
    EXPECT_TRUE (b.previewInfo.isEmpty());
}

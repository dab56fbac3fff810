// Guards the files a user's disk may hold in place of the ones the instrument reads whole: a
// sparse file of tens of gigabytes named like a project, kit, settings or library file
// (read whole, it throws out of the allocation and ends the process), a FIFO in the same
// place (read, it blocks for good), a picture whose header claims 100000 pixels a side
// (decoded, it ends the process), and a FIFO named like a missing sample in the folders a
// search walks. Each case that could hang or end the process runs in a forked child with a
// time and memory limit, so a fault shows as a failed test.
#include "StateTestFixtures.h"

#include "editor/shell/UiSettings.h"
#include "platform/ImageChecks.h"
#include "platform/PlatformFiles.h"
#include "platform/RefusedFiles.h"
#include "platform/WholeFileReads.h"
#include "project/MissingSampleSearch.h"
#include "project/SettingsFiles.h"
#include "state/FileCompare.h"
#include "state/Folders.h"
#include "state/ProjectFiles.h"
#include "state/SafeXml.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quav;
using namespace quav::test;

namespace
{
// The ll suffix keeps the shift in 64 bits, since 40 << 30 does not fit a 32-bit int. The result,
// 42949672960 bytes, lies far above the 16, 64 and 128 MB caps named in the refusal words below
// and above the 2 GB a child may take, so reading such a file whole cannot succeed there.
constexpr juce::int64 kSparseBytes = 40ll << 30;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
// The feature test sits in a nested condition because a preprocessor without __has_feature could
// not parse the call, even behind a defined() check in the same expression.
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// A file of `bytes` that takes no room on the disk.
juce::File sparseFile (const juce::File& file, juce::int64 bytes)
{
    // truncate works on a file that exists, so it is created first. Growing it past its end leaves
    // a hole that reads as zeros.
    file.create();
    EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), static_cast<off_t> (bytes)), 0);
    return file;
}

// Makes a named pipe and returns its path, so that it can stand in a table of cases. The name must
// still be free, as mkfifo fails on an existing path. Opening the pipe to read waits for a writer,
// and no test here opens one, so code that opens it hangs.
juce::File fifo (const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    EXPECT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
    return file;
}

// Runs `body` in a child that is ended after a few seconds and may not take more than 2 GB
// (left alone under a sanitizer, whose shadow memory needs the address space); the child's
// exit code is the body's: 0 when all held. A body that hangs, throws or crashes gives
// another code.
template <typename Body> int bounded (Body body)
{
    // The body works on the child's copy of memory: files it writes stay on disk for the test to
    // look at, but changes to captured objects are lost and a failed expectation inside it would
    // not count. That is why bodies report through their return value, and why tests that check
    // objects or notes repeat the call in their own process.
    return exitCodeInChild (
        [&body]
        {
            if (! kSanitized)
            {
                // Set inside the child, so the test process keeps its own limits. Soft and hard
                // limit are the same, and an allocation for the whole sparse file fails at once
                // instead of filling the machine's memory.
                const rlimit memory { 2ull << 30, 2ull << 30 };
                ::setrlimit (RLIMIT_AS, &memory);
            }
            return body();
        },
        20);
}

// Gives the bytes of a real, decodable picture in one flat colour. The PNG and JPEG claiming
// helpers patch its header, and the decoding tests use it as it is.
juce::MemoryBlock encoded (juce::ImageFileFormat& format, int width, int height)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    juce::Graphics (image).fillAll (juce::Colour (0xff3366aa));
    juce::MemoryOutputStream out;
    EXPECT_TRUE (format.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

// A PNG starts with an 8-byte signature, then the header chunk's 4-byte length and 4-byte type, so
// the width lies at offset 16 and the height at 20, both big-endian. 100000 is 0x000186a0 and is
// written as 00 01 86 a0. The chunk's checksum stays that of the 8 x 8 picture, so the size has to
// be read without relying on it.
juce::MemoryBlock pngClaiming (juce::uint32 width, juce::uint32 height)
{
    juce::PNGImageFormat png;
    auto bytes = encoded (png, 8, 8);
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    for (int i = 0; i < 4; ++i)
    {
        b[16 + i] = static_cast<juce::uint8> (width >> (24 - 8 * i));
        b[20 + i] = static_cast<juce::uint8> (height >> (24 - 8 * i));
    }
    return bytes;
}

// Patches the size in the baseline frame header, found by its marker ff c0. After the marker come
// two length bytes and one precision byte, so the height starts at i + 5 and the width at i + 7,
// both big-endian: 60000 is 0xea60, written as ea 60.
juce::MemoryBlock jpegClaiming (int width, int height)
{
    juce::JPEGImageFormat jpeg;
    auto bytes = encoded (jpeg, 8, 8);
    auto* b = static_cast<juce::uint8*> (bytes.getData());
    // The scan starts behind the two-byte start marker, and the bound keeps the last byte written,
    // i + 8, inside the block.
    for (size_t i = 2; i + 8 < bytes.getSize(); ++i)
        if (b[i] == 0xff && b[i + 1] == 0xc0)
        {
            b[i + 5] = static_cast<juce::uint8> (height >> 8);
            b[i + 6] = static_cast<juce::uint8> (height);
            b[i + 7] = static_cast<juce::uint8> (width >> 8);
            b[i + 8] = static_cast<juce::uint8> (width);
            return bytes;
        }
    // Without the marker the bytes still state 8 x 8, so the test is failed here instead of going
    // on with a picture that claims nothing unusual.
    ADD_FAILURE() << "no frame header";
    return bytes;
}

// The screen descriptor says 1 x 1 whatever is asked for, so a reader that took the size from
// there would be caught. Sizes are two bytes, low byte first, which makes 65535 the largest that
// can be claimed; 2 is written as 02 00.
juce::MemoryBlock gifClaiming (int width, int height)
{
    // Screen descriptor without a colour table, one extension block, then an image
    // descriptor that states the size the decoder allocates.
    const juce::uint8 bytes[] = { 'G',
                                  'I',
                                  'F',
                                  '8',
                                  '9',
                                  'a',
                                  1,
                                  0,
                                  1,
                                  0,
                                  0,
                                  0,
                                  0,
                                  '!',
                                  0xf9,
                                  4,
                                  0,
                                  0,
                                  0,
                                  0,
                                  0,
                                  ',',
                                  0,
                                  0,
                                  0,
                                  0,
                                  static_cast<juce::uint8> (width),
                                  static_cast<juce::uint8> (width >> 8),
                                  static_cast<juce::uint8> (height),
                                  static_cast<juce::uint8> (height >> 8),
                                  0,
                                  2,
                                  2,
                                  0x44,
                                  0x01,
                                  0,
                                  ';' };
    return { bytes, sizeof (bytes) };
}

// Returns the file so that a table of cases can write its files while it is being initialised.
juce::File written (const juce::File& file, const juce::MemoryBlock& bytes)
{
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
    return file;
}
} // namespace

// Each load runs in a child first, where a hang or crash shows as an exit code, and then again in
// this process, because only here can the processor's state be compared with what it was.
TEST (HostileFiles, ProjectLoadsRefuseHugeFilesAndFifosAndKeepTheState)
{
    TempFolder temp;
    QUAVAudioProcessor p;
    fillBusyState (p, temp);
    // Taken after the state has been filled, so a refused load that reset the processor to its
    // defaults would show as a difference.
    const auto before = blobOf (p);

    const struct
    {
        juce::File file;
        // The words carry their leading separator, ready to be added to a message. A file that
        // does not exist fails to load too, but has no words of its own.
        const char* words;
    } cases[] = {
        { sparseFile (temp.file ("x.quavproj"), kSparseBytes), "  |  FILE OVER 64 MB" },
        { fifo (temp.file ("pipe.quavproj")), "  |  NOT A PLAIN FILE" },
        { temp.file ("gone.quavproj"), "" },
    };
    for (const auto& c : cases)
    {
        // The code is 1 when the load succeeds, so the expected 0 means it was refused and came
        // back in time.
        const int code = bounded ([&] { return p.loadProject (c.file) ? 1 : 0; });
        EXPECT_EQ (code, 0) << c.file.getFileName();
        EXPECT_EQ (state::projectFileProblem (c.file), c.words) << c.file.getFileName();
    }
    for (const auto& c : cases)
        EXPECT_FALSE (p.loadProject (c.file));
    EXPECT_TRUE (blobOf (p) == before);

    // A project right at the cap is still read: only the bytes decide it is no project.
    const auto atCap = sparseFile (temp.file ("cap.quavproj"), platform::kProjectFileCap.bytes);
    EXPECT_EQ (state::projectFileProblem (atCap), "");
    juce::MemoryBlock bytes;
    EXPECT_EQ (platform::readWholeFile (atCap, platform::kProjectFileCap, bytes), platform::ReadRefusal::none);
    EXPECT_EQ ((juce::int64)bytes.getSize(), platform::kProjectFileCap.bytes);

    // And a real project loads as before.
    const auto good = temp.file ("good.quavproj");
    ASSERT_TRUE (p.saveProject (good));
    QUAVAudioProcessor fresh;
    EXPECT_EQ (state::projectFileProblem (good), "");
    EXPECT_TRUE (fresh.loadProject (good));
    EXPECT_TRUE (blobOf (fresh) == blobOf (p));
}

// Covers the read all the others rest on: it can be stopped part way, it leaves no partial bytes
// behind, and its refusal words take their number from the cap they are given.
TEST (HostileFiles, WholeFileReadsStopBetweenChunksAndNameTheirCap)
{
    TempFolder temp;
    const auto big = sparseFile (temp.file ("big.bin"), 8ll << 20);
    juce::MemoryBlock bytes;
    int asked = 0;
    // The callback answers false, false, then true, so the read ends at the third question. A
    // count of exactly 3 shows that it was asked more than once within 8 MB and not again after it
    // had said stop.
    EXPECT_EQ (platform::readWholeFile (big, platform::kSoundKitFileCap, bytes, [&asked] { return ++asked > 2; }),
               platform::ReadRefusal::stopped);
    EXPECT_EQ (asked, 3);
    EXPECT_EQ (bytes.getSize(), 0u);
    EXPECT_EQ (platform::readWholeFile (big, platform::kSoundKitFileCap, bytes), platform::ReadRefusal::none);
    EXPECT_EQ (bytes.getSize(), size_t (8) << 20);

    EXPECT_EQ (platform::refusalWords (platform::ReadRefusal::tooLarge, platform::kLibraryFileCap), "FILE OVER 128 MB");
    // A folder is refused as well, with the same kind of check that turns away other things that
    // are not plain files.
    EXPECT_EQ (platform::checkWholeFileRead (temp.path(), platform::kSettingsFileCap), platform::ReadRefusal::notAFile);
}

TEST (HostileFiles, XmlFileReadsRefuseHugeFilesAndFifos)
{
    TempFolder temp;
    const auto kit = temp.file ("real.quavkit");
    kit.replaceWithText ("<QUAV_KIT><TRACK index=\"3\"/></QUAV_KIT>");
    const juce::File hostile[] = { sparseFile (temp.file ("huge.quavkit"), kSparseBytes),
                                   fifo (temp.file ("pipe.quavkit")),
                                   sparseFile (temp.file ("Sample Types.xml"), kSparseBytes) };
    for (const auto& file : hostile)
        EXPECT_EQ (
            bounded ([&] { return state::parseSafeXmlFile (file, platform::kLibraryFileCap) == nullptr ? 0 : 1; }), 0)
            << file.getFileName();
    // The plain kit shows that the refusals above do not come from the reader turning everything
    // away. No cap is passed here, so the default one applies.
    const auto root = state::parseSafeXmlFile (kit);
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (root->getTagName(), "QUAV_KIT");
}

// Runs four hostile contents against two settings files, eight cases, each in a temporary home of
// its own so that nothing set aside by one case is counted in the next.
TEST (HostileFiles, HostileSettingsFilesAreMovedAsideAndTheDefaultsUsed)
{
    // What a settings file may hold that the framework's reader must never see: a FIFO (read,
    // it blocks the start for good), a sparse file of gigabytes, a short file whose entity
    // refers to itself and a few megabytes of nesting (parsed, both end the process). (A
    // value holding such XML text costs only that value: SettingsValueGateTests.)
    struct Hostile
    {
        const char* what;
        std::function<void (const juce::File&)> make;
    };
    // The inner lambda holds its own copy of the text, since it runs long after the string passed
    // in has gone.
    const auto text = [] (const std::string& content)
    { return [content] (const juce::File& f) { ASSERT_TRUE (f.replaceWithData (content.data(), content.size())); }; };
    // This comes to 600000 x 3 + 600000 x 4 + 25 = 4200025 bytes, well under the 16 MB settings
    // cap, so it is the nesting and not the size that must get it refused.
    const std::string deep = "<PROPERTIES>" + juce::String::repeatedString ("<a>", 600000).toStdString() +
                             juce::String::repeatedString ("</a>", 600000).toStdString() + "</PROPERTIES>";
    const Hostile hostile[] = {
        { "fifo", [] (const juce::File& f) { fifo (f); } },
        { "huge", [] (const juce::File& f) { sparseFile (f, kSparseBytes); } },
        { "entity", text ("<?xml version=\"1.0\"?><!DOCTYPE PROPERTIES [<!ENTITY a \"&a;&a;\">]>"
                          "<PROPERTIES><VALUE name=\"skin\" val=\"&a;\"/></PROPERTIES>") },
        { "deep nesting", text (deep) },
    };

    // Each place reads its file as the program does at start, then changes a setting.
    struct Place
    {
        const char* what;
        // A function and not a stored path, because the path depends on the home folder, which
        // changes with each case.
        std::function<juce::File()> file;
        std::function<int()> start;
    };
    const Place places[] = {
        { "UI settings", [] { return uiSettingsFile(); },
          []
          {
              // The first read meets the hostile file and must give the default skin. The write
              // and second read then show that settings work again within the same run.
              const auto values = readUiSettings();
              writeUiSetting (uiKeys::skin, 7);
              return values.skin == UiSettingsValues {}.skin && readUiSettings().skin == 7 ? 0 : 1;
          } },
        { "standalone settings", [] { return standaloneSettingsFile(); },
          []
          {
              // The gate has to come before the PropertiesFile is built, because its constructor
              // reads the file. Code 2 tells a refused gate from a failed check, which gives 1.
              if (! gateSettingsFile (standaloneSettingsFile(), "STANDALONE SETTINGS"))
                  return 2;
              juce::PropertiesFile settings (standaloneSettingsOptions());
              // Looks for leftovers of the old content: the entity file carries a skin value,
              // which must not turn up here.
              const bool fresh = settings.getXmlValue ("audioSetup") == nullptr && ! settings.containsKey ("skin");
              settings.setValue ("shouldMuteInput", true);
              // Saving is what puts the fresh file on disk that the test looks for afterwards.
              return fresh && settings.save() ? 0 : 1;
          } },
    };
    for (const auto& place : places)
        for (const auto& h : hostile)
        {
            SCOPED_TRACE (juce::String (place.what) + ", " + h.what);
            // Must come before the path is asked for, or the hostile file would be made in the
            // home that was in force until then.
            ScopedTempHome home;
            const auto file = place.file();
            file.getParentDirectory().createDirectory();
            h.make (file);
            // A FIFO has no meaningful size, so it is noted as -1. The check on the file set aside
            // uses the same rule, so one comparison covers both kinds.
            const auto size = platform::isRegularFile (file) ? file.getSize() : -1;

            EXPECT_EQ (bounded (place.start), 0);
            // The hostile file lies beside a fresh one, as it was.
            const auto aside = file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                                         file.getFileName() + ".refused-*");
            // Exactly one, although the UI settings case reads its file more than once: the fresh
            // file that follows is not refused in turn.
            ASSERT_EQ (aside.size(), 1);
            EXPECT_EQ (platform::isRegularFile (aside[0]) ? aside[0].getSize() : -1, size);
            EXPECT_TRUE (platform::isRegularFile (file));
            EXPECT_LT (file.getSize(), 4096);
        }

    // The line that names the refusal, once.
    ScopedTempHome home;
    uiSettingsFile().getParentDirectory().createDirectory();
    sparseFile (uiSettingsFile(), kSparseBytes);
    // Taking the notes also empties the list, so this clears whatever earlier tests in this
    // process left. The read below runs here and not in a child, where its note would be lost.
    platform::takeRefusedFileNotes();
    EXPECT_EQ (readUiSettings().skin, UiSettingsValues {}.skin);
    const auto notes = platform::takeRefusedFileNotes();
    ASSERT_EQ (notes.size(), 1);
    // Only the start is compared, as the name the file is kept under ends in a part that varies.
    EXPECT_TRUE (notes[0].startsWith ("SETTINGS  |  QUAV UI.SETTINGS NOT READ  |  FILE OVER 16 MB  |  KEPT AS "
                                      "QUAV UI.SETTINGS.REFUSED-"))
        << notes[0];
    writeUiSetting (uiKeys::skin, 5);
    EXPECT_EQ (readUiSettings().skin, 5);
    EXPECT_TRUE (platform::takeRefusedFileNotes().isEmpty());

    // An older generation's refused file is brought over and refused once, not at every opening.
    ScopedTempHome older;
    settingsFolder().createDirectory();
    // The elements are left unclosed, so the text is small and plain but not valid XML, which is
    // enough for a refusal.
    settingsFolder().getChildFile ("QUAV 2 UI.settings").replaceWithText ("<PROPERTIES><a>");
    for (int i = 0; i < 3; ++i)
        readUiSettings();
    EXPECT_EQ (platform::takeRefusedFileNotes().size(), 1);
    EXPECT_EQ (settingsFolder().findChildFiles (juce::File::findFiles, false, "*.refused-*").size(), 1);
}

// The pipes lie both at the top and one folder down, so the check has to hold at every level the
// copy walks.
TEST (HostileFiles, MovingAnOlderFolderOverCopiesOnlyPlainFiles)
{
    TempFolder temp;
    const auto old = temp.file ("QUAV 2 Skins");
    old.getChildFile ("deep").createDirectory();
    old.getChildFile ("skin.jpg").replaceWithText ("photo");
    old.getChildFile ("deep/skin2.jpg").replaceWithText ("another");
    fifo (old.getChildFile ("pipe.jpg"));
    fifo (old.getChildFile ("deep/pipe2.jpg"));
    // The link points to the folder that contains the old one, so a copy that followed it would
    // come back to itself without end.
    ASSERT_EQ (
        ::symlink (temp.path().getFullPathName().toRawUTF8(), old.getChildFile ("loop").getFullPathName().toRawUTF8()),
        0);
    const auto fresh = temp.file ("QUAV Skins");

    EXPECT_EQ (bounded (
                   [&]
                   {
                       migrateOldLocation (old, fresh);
                       return 0;
                   }),
               0);
    EXPECT_EQ (fresh.getChildFile ("skin.jpg").loadFileAsString(), "photo");
    EXPECT_EQ (fresh.getChildFile ("deep/skin2.jpg").loadFileAsString(), "another");
    EXPECT_FALSE (fresh.getChildFile ("pipe.jpg").exists());
    EXPECT_FALSE (fresh.getChildFile ("deep/pipe2.jpg").exists());
    EXPECT_FALSE (fresh.getChildFile ("loop").exists());

    // A single old file that is a FIFO is not copied either.
    const auto oldFile = fifo (temp.file ("QUAV 2 UI.settings"));
    const auto newFile = temp.file ("QUAV UI.settings");
    // Whether the call returns is settled in the child. It is then repeated here, and neither run
    // may have created the new file.
    EXPECT_EQ (bounded (
                   [&]
                   {
                       migrateOldLocation (oldFile, newFile);
                       return 0;
                   }),
               0);
    migrateOldLocation (oldFile, newFile);
    EXPECT_FALSE (newFile.exists());
}

// Checks the stated size of real, patched and unreadable headers, then the limits applied to it.
// The 2 x 2 GIF, whose screen descriptor says 1 x 1, pins down which of its two sizes counts. A
// BMP start and a bare PNG signature give no size, reported as unknown with zeros.
TEST (HostileFiles, ImageHeadersStateTheirSizeBeforeAnythingIsDecoded)
{
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const struct
    {
        juce::MemoryBlock bytes;
        bool known;
        int width, height;
    } cases[] = {
        { encoded (png, 31, 17), true, 31, 17 },
        { encoded (jpeg, 40, 24), true, 40, 24 },
        { pngClaiming (100000, 100000), true, 100000, 100000 },
        { jpegClaiming (60000, 50000), true, 60000, 50000 },
        { gifClaiming (65535, 65535), true, 65535, 65535 },
        { gifClaiming (2, 2), true, 2, 2 },
        { juce::MemoryBlock ("BM6\0\0\0", 6), false, 0, 0 },
        { juce::MemoryBlock ("\x89PNG\r\n\x1a\n", 8), false, 0, 0 },
    };
    for (const auto& c : cases)
    {
        const auto stated = platform::statedImageSize (c.bytes.getData(), c.bytes.getSize());
        EXPECT_EQ (stated.known, c.known) << c.width;
        EXPECT_EQ (stated.width, c.width);
        EXPECT_EQ (stated.height, c.height);
    }

    // A side may be 16384 at most and the area 64000000 pixels at most, both inclusive: 16384 x
    // 3906 = 63995904 and 8000 x 8000 = 64000000 pass, while 10000 x 6401 = 64010000 does not. A
    // megapixel is thus a plain million, as 64 x 1048576 would have let the last one through.
    EXPECT_TRUE (platform::imageSizeAllowed (16384, 3906));
    EXPECT_FALSE (platform::imageSizeAllowed (16385, 10));
    EXPECT_FALSE (platform::imageSizeAllowed (10, 16385));
    EXPECT_FALSE (platform::imageSizeAllowed (10000, 6401));
    EXPECT_TRUE (platform::imageSizeAllowed (8000, 8000));
    EXPECT_FALSE (platform::imageSizeAllowed (0, 10));
}

TEST (HostileFiles, PicturesClaimingHugeSizesAreRefusedAndRealOnesDecode)
{
    TempFolder temp;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    const struct
    {
        juce::File file;
        // Empty for the BMP: it gives no valid image either, but there is no size or cap to name.
        juce::String words;
    } refused[] = {
        { written (temp.file ("huge.png"), pngClaiming (100000, 100000)),
          "100000 x 100000 PIXELS, LIMIT 16384 PIXELS A SIDE, 64 MEGAPIXELS" },
        { written (temp.file ("huge.jpg"), jpegClaiming (60000, 60000)),
          "60000 x 60000 PIXELS, LIMIT 16384 PIXELS A SIDE, 64 MEGAPIXELS" },
        { written (temp.file ("huge.gif"), gifClaiming (65535, 65535)),
          "65535 x 65535 PIXELS, LIMIT 16384 PIXELS A SIDE, 64 MEGAPIXELS" },
        { written (temp.file ("photo.bmp"), juce::MemoryBlock ("BM6\0\0\0\0\0\0\0", 10)), "" },
        { sparseFile (temp.file ("sparse.png"), kSparseBytes), "FILE OVER 128 MB" },
        { fifo (temp.file ("pipe.jpg")), "NOT A PLAIN FILE" },
    };
    for (const auto& c : refused)
    {
        EXPECT_EQ (bounded ([&] { return platform::loadCheckedImage (c.file).image.isValid() ? 1 : 0; }), 0)
            << c.file.getFileName();
        EXPECT_EQ (platform::imageRefusalWords (platform::loadCheckedImage (c.file)), c.words) << c.file.getFileName();
    }

    // The casts give both pointers one type, which the list needs. The file names have no
    // extension, so the format must be told from the bytes.
    for (auto* format : { static_cast<juce::ImageFileFormat*> (&png), static_cast<juce::ImageFileFormat*> (&jpeg) })
    {
        const auto file = written (temp.file ("fine" + format->getFormatName()), encoded (*format, 48, 30));
        const auto checked = platform::loadCheckedImage (file);
        ASSERT_TRUE (checked.image.isValid()) << format->getFormatName();
        EXPECT_EQ (checked.image.getWidth(), 48);
        EXPECT_EQ (checked.image.getHeight(), 30);
        EXPECT_EQ (platform::imageRefusalWords (checked), "");
    }
}

// The pipe lies in the start folder itself and the real file one level below, so the search has to
// pass over the first and still go on to the second. The text in the real file is no audio, so a
// match does not depend on decoding it.
TEST (HostileFiles, AFifoNamedLikeTheMissingSampleIsNoMatch)
{
    TempFolder root;
    fifo (root.file ("kick.wav"));
    const auto real = root.file ("pack/kick.wav");
    real.getParentDirectory().createDirectory();
    real.replaceWithText ("riff");

    missing::SearchRequest request;
    request.startFolders.add (root.path());
    request.wantedName = "kick.wav";
    const double started = juce::Time::getMillisecondCounterHiRes();
    const auto result =
        missing::searchMissingSamples (request, [] { return juce::Time::getMillisecondCounterHiRes(); });
    // Finishing under the limit, with the flag below unset, shows that the search was not merely
    // cut off after waiting on the pipe.
    EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - started, missing::kTimeLimitMs);
    ASSERT_EQ (result.matches.size(), 1);
    EXPECT_EQ (result.matches[0], real);
    EXPECT_FALSE (result.timeLimitHit);
}

// Two pipes must count as different without being opened. The plain pair with equal text guards
// against an answer that is no for everything.
TEST (HostileFiles, ComparingFilesNeverOpensAFifo)
{
    TempFolder temp;
    const auto a = fifo (temp.file ("a.wav"));
    const auto b = fifo (temp.file ("b.wav"));
    EXPECT_EQ (bounded ([&] { return files::sameBytes (a, b) ? 1 : 0; }), 0);
    temp.file ("c.wav").replaceWithText ("same");
    temp.file ("d.wav").replaceWithText ("same");
    EXPECT_TRUE (files::sameBytes (temp.file ("c.wav"), temp.file ("d.wav")));
}

// Guards the texts that file and folder drags carry: a path with a line break that splits
// into lines of its own (and smuggles in a file that was never dragged), lines written in
// the wrong order or with a newline after the last, a drag with nothing in it that still
// starts, and folder lines read by case or mixed up with file lines.
#include "browser/DragText.h"

#include <gtest/gtest.h>

namespace
{
using namespace quav::drag;

TEST (DragText, WritesItemsInOrderAndLeavesLineBreaksOut)
{
    const struct
    {
        const char* name;
        std::vector<std::pair<bool, juce::String>> items; // folder?, path
        const char* description;                          // nullptr: no drag at all
        int leftOut;
    } cases[] = {
        { "nothing", {}, nullptr, 0 },
        { "one file", { { false, "/s/kick.wav" } }, "quavfile:/s/kick.wav", 0 },
        { "mixed in order",
          { { false, "/s/a.wav" }, { true, "/s/Loops" }, { false, "/s/b.aif" } },
          "quavfile:/s/a.wav\nquavfolder:/s/Loops\nquavfile:/s/b.aif",
          0 },
        { "line feed in a name",
          { { false, "/s/a.wav" }, { false, "/s/evil\nquavfile:/etc/passwd.wav" } },
          "quavfile:/s/a.wav",
          1 },
        { "carriage return in a folder",
          { { true, "/s/x\rquavfolder:/" }, { false, "/s/b.wav" } },
          "quavfile:/s/b.wav",
          1 },
        { "only bad names", { { false, "/s/\r\n.wav" }, { true, "/s/\n" } }, nullptr, 2 },
    };
    for (const auto& c : cases)
    {
        DragTextWriter writer;
        for (const auto& [folder, path] : c.items)
            folder ? writer.addFolder (path) : writer.addFile (path);
        const auto description = writer.description();
        if (c.description == nullptr)
            EXPECT_TRUE (description.isVoid()) << c.name;
        else
            EXPECT_EQ (description.toString(), juce::String (c.description)) << c.name;
        EXPECT_EQ (writer.numLeftOut(), c.leftOut) << c.name;
        // Whatever was written, reading it back yields exactly the good file paths.
        juce::StringArray expected;
        for (const auto& [folder, path] : c.items)
            if (! folder && ! hasLineBreak (path))
                expected.add (path);
        EXPECT_EQ (parseFileDragDescription (description), expected) << c.name;
    }
}

TEST (DragText, LeftOutNote)
{
    EXPECT_EQ (leftOutNote (0), "");
    EXPECT_EQ (leftOutNote (1), "  |  1 NAMES WITH LINE BREAKS LEFT OUT");
    EXPECT_EQ (leftOutNote (3), "  |  3 NAMES WITH LINE BREAKS LEFT OUT");
}

TEST (DragText, FolderLines)
{
    const struct
    {
        const char* text;
        juce::StringArray folders;
    } cases[] = {
        { "quavfolder:/a/Loops", { "/a/Loops" } },
        { "quavfile:/a/x.wav\nquavfolder:/b\r\nquavfolder:/c", { "/b", "/c" } },
        { "QUAVFOLDER:/a\nQuavfolder:/b", {} },
        { "quavfolder:", { "" } },
        { " quavfolder:/a\nquavfolder: /b ", { " /b " } },
        { "quavslice:3", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseFolderDragDescription (juce::String (c.text)), c.folders) << c.text;
    EXPECT_TRUE (parseFolderDragDescription (juce::var()).isEmpty());
}

TEST (DragText, FileParserTable)
{
    const struct
    {
        const char* text;
        juce::StringArray paths;
    } cases[] = {
        { "quavfile:/a.wav", { "/a.wav" } },
        { "QUAVFILE:/a.wav", {} },
        { "Quavfile:/a.wav\nquavfile:/b.wav", { "/b.wav" } },
        { "quavfile:", { "" } },
        { "quavfile:/a.wav\r\nquavfile:/b.wav", { "/a.wav", "/b.wav" } },
        { "quavfile:/a.wav\rquavfile:/b.wav", { "/a.wav", "/b.wav" } },
        { "quavfile: /spaced name.wav ", { " /spaced name.wav " } },
        { "quavfolder:/a\nquavslice:2", {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseFileDragDescription (juce::String (c.text)), c.paths) << c.text;
}
} // namespace

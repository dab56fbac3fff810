// Guards the drag texts the panel reads: a file line missed or a foreign line taken as a
// file, a slice number read from a text that is not a slice drag, a hostile number that
// turns negative or overflows, and audio names judged by case or by the wrong extension.
#include "editor/tracks/DragDescriptions.h"

#include <gtest/gtest.h>

namespace
{
using namespace quav::drag;

TEST (DragDescriptions, FileLinesInOrderAndNothingElse)
{
    const juce::String text = "quavfile:/a/one.wav\nquavfolder:/a\r\nQUAVFILE:/b/no.wav\nquavfile:/c/two three.aif\r"
                              "quavslice:4\nquavfile:";
    const auto paths = parseFileDragDescription (text);
    ASSERT_EQ (paths.size(), 3);
    EXPECT_EQ (paths[0], "/a/one.wav");
    EXPECT_EQ (paths[1], "/c/two three.aif");
    EXPECT_EQ (paths[2], "") << "an empty path after the prefix still counts as a line";
    EXPECT_TRUE (parseFileDragDescription (juce::var()).isEmpty());
}

TEST (DragDescriptions, SliceNumbers)
{
    const struct
    {
        const char* text;
        int slice;
    } cases[] = {
        { "quavslice:0", 0 },  { "quavslice:17", 17 },    { "quavslice:5abc", 5 },
        { "quavslice:", 0 },   { "quavslice:-3", 0 },     { "quavslice:99999999999999", 2147483647 },
        { "Quavslice:3", -1 }, { "quavfile:/x.wav", -1 }, { " quavslice:3", -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (parseSliceDragDescription (juce::String (c.text)), c.slice) << c.text;
}

TEST (DragDescriptions, AudioFileNames)
{
    for (const char* yes : { "/x/a.wav", "/x/a.WAVE", "/x/b.aif", "/x/b.AIFF", "/x/c.flac", "/x/d.Mp3" })
        EXPECT_TRUE (isAudioFileName (yes)) << yes;
    for (const char* no : { "/x/a.ogg", "/x/a.quavsound", "/x/wav", "/x/a.wav.txt", "/x/a", "" })
        EXPECT_FALSE (isAudioFileName (no)) << no;
}
} // namespace

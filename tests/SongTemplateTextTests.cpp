// Guards what the user reads about a song template: the confirmation box (scene letters,
// part count, song length, tempo and the mix sentence) and the status line after writing,
// which in the plug-in asks for the host's tempo.
#include "templates/SongTemplateTexts.h"

#include <gtest/gtest.h>

using namespace quav;

namespace
{
struct BoxCase
{
    int index;
    bool patternsOnly;
    const char* text;
};

const BoxCase boxCases[] = {
    { 0, false,
      "124 BPM  |  4/4, swung hats, offbeat bass, stabs + pad  |  11 parts, ~6:40\n\n"
      "This writes Scenes A-K (11 parts) and the song list (6:43 at 124 BPM).\n"
      "Your samples and sounds stay. Levels, pans, sends and swing are set as a start.\n"
      "Empty pads show what goes where (KICK, BASS, PAD ...). UNDO brings everything back." },
    { 3, true,
      "72 BPM  |  drones, pads, plucks + bells by chance, parts glide into each other  |  7 parts, ~6:25\n\n"
      "This writes Scenes A-G (7 parts) and the song list (6:27 at 72 BPM).\n"
      "Your samples and sounds stay. Your mix stays too.\n"
      "Empty pads show what goes where (KICK, BASS, PAD ...). UNDO brings everything back." },
};
} // namespace

TEST (SongTemplateText, TheBoxNamesScenesPartsLengthTempoAndWhatHappensToTheMix)
{
    for (const auto& c : boxCases)
    {
        const auto& t = getSongTemplates()[static_cast<size_t> (c.index)];
        EXPECT_EQ (songTemplateBoxText (t, c.patternsOnly), c.text);
    }
    EXPECT_EQ (songTemplateBoxTitle (getSongTemplates()[1]), "SONG TEMPLATE: MOTORIK");
    EXPECT_EQ (kWriteSongButton, "WRITE THE SONG");
    EXPECT_EQ (kCancelSongButton, "CANCEL");
}

TEST (SongTemplateText, TheBoxCountsOnlyTheScenesWrittenButTheWholeSongLength)
{
    SongTemplate t;
    t.description = "LONG";
    t.bpm = 120.5;
    for (int m = 0; m < 20; ++m)
        t.parts.push_back ({ "P", 2, false, {} });
    // 40 cycles of 64 steps at 120.5 BPM: 318.7 s; the tempo shows truncated.
    EXPECT_EQ (songTemplateBoxText (t, true),
               "LONG\n\nThis writes Scenes A-P (16 parts) and the song list (5:19 at 120 BPM).\n"
               "Your samples and sounds stay. Your mix stays too.\n"
               "Empty pads show what goes where (KICK, BASS, PAD ...). UNDO brings everything back.");
}

TEST (SongTemplateText, TheStatusLineAsksThePlugInsHostForTheTempo)
{
    const auto& t = getSongTemplates()[2];
    EXPECT_EQ (songTemplateStatusLine (t, false),
               "SONG TEMPLATE AUTOMATA  |  8 SCENES + SONG LIST  |  96 BPM  |  PRESS SONG TO PLAY IT");
    EXPECT_EQ (songTemplateStatusLine (t, true),
               "SONG TEMPLATE AUTOMATA  |  8 SCENES + SONG LIST  |  SET YOUR DAW TO 96 BPM  |  PRESS SONG TO PLAY IT");
}

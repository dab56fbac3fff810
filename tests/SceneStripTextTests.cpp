// Guards the words of the scene strip and of a SONG REC take: the SONG box's status line in
// each mode with one and many parts, and the take report's list (six parts, then "...",
// with a scene read from a file outside A..P shown as "?").
#include "editor/scenes/SceneStripTexts.h"

#include "look/Fonts.h"

#include <gtest/gtest.h>

using namespace quav::scenestrip;

TEST (SceneStripTexts, SongBoxStatusByMode)
{
    const struct
    {
        SongBoxState state;
        const char* text;
    } cases[] = {
        { { true, -1, 5, false, 0 }, "STOP" },          { { true, 2, 5, true, 7 }, "STOP  3/5" },
        { { false, -1, 5, true, 0 }, "TAKE: READY" },   { { false, -1, 5, true, 1 }, "TAKE: 1 PART" },
        { { false, -1, 5, true, 3 }, "TAKE: 3 PARTS" }, { { false, -1, 0, false, 0 }, "PLAY A >" },
        { { false, -1, 1, false, 0 }, "PLAY 1 PART" },  { { false, -1, 4, false, 0 }, "PLAY 4 PARTS" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (songBoxStatus (c.state), c.text);
}

TEST (SceneStripTexts, TakeReportListsSixPartsThenDots)
{
    const auto times = [] (const char* a) { return quav::utf8Text (a); };
    EXPECT_EQ (songTakeReport ({ { 0, 4, false } }), times ("SONG REC  |  YOUR TAKE IS THE SONG: 1 PART  |  A\xc3\x97"
                                                            "4  |  SONG PLAYS IT, UNDO BRINGS THE OLD LIST BACK"));
    EXPECT_EQ (songTakeReport ({ { 0, 4, false }, { 1, 2, true } }),
               times ("SONG REC  |  YOUR TAKE IS THE SONG: 2 PARTS  |  A\xc3\x97"
                      "4 > B\xc3\x97"
                      "2  |  SONG PLAYS IT, UNDO BRINGS THE OLD LIST BACK"));

    std::vector<quav::SongEntry> nine;
    for (int i = 0; i < 9; ++i)
        nine.push_back ({ i, i + 1, false });
    EXPECT_EQ (takePartsText (nine), times ("A\xc3\x97"
                                            "1 > B\xc3\x97"
                                            "2 > C\xc3\x97"
                                            "3 > D\xc3\x97"
                                            "4 > E\xc3\x97"
                                            "5 > F\xc3\x97"
                                            "6 > ..."));
    EXPECT_TRUE (songTakeReport (nine).contains ("SONG: 9 PARTS  |  "));
    EXPECT_EQ (takePartsText ({ { 16, 1, false }, { -1, 2, false } }), times ("?\xc3\x97"
                                                                              "1 > ?\xc3\x97"
                                                                              "2"));
}

TEST (SceneStripTexts, HintAndPartLength)
{
    EXPECT_TRUE (hintText (24).startsWith ("1 CYCLE = 24 STEPS  |  SCENE: CLICK = GO"));
    // The keys as this desktop names them: Alt copies a scene, Ctrl pastes it.
    EXPECT_TRUE (hintText (24).contains ("  ALT / CTRL = COPY / PASTE  |  ")) << hintText (24);
    for (const char* other : { "OPT", "CMD", "OPTION" })
        EXPECT_FALSE (hintText (24).containsWholeWord (other)) << other;
    EXPECT_EQ (songPartLength (2, 1), "SONG PART 3  |  1 CYCLE");
    EXPECT_EQ (songPartLength (0, 64), "SONG PART 1  |  64 CYCLES");
}

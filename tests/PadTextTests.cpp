// Guards the track pad's caption and help: live input not taking precedence, a pool slot
// with no named sample shadowing the track's own sample, slot numbers without their leading
// zero, long names cut at the wrong place (or counted in bytes), and the format lists
// leaving out OGG, which the instrument loads, a sample whose file has gone shown without
// its mark, and a sample a load did not find shown as an empty track.
#include "editor/tracks/TrackPadText.h"
#include "look/Fonts.h"

#include <gtest/gtest.h>

using quav::PadSource;

namespace
{
// The track index counts from zero while the caption counts from one, so source (0) is shown as T1
// and source (15) as T16.
PadSource source (int track)
{
    PadSource s;
    s.track = track;
    return s;
}

// The caption is UTF-8 because a cut name ends in an ellipsis character; the help texts are plain
// ASCII.
struct PadCase
{
    const char* what;
    PadSource source;
    const char8_t* caption;
    const char* help;
};

// Works on a copy, as the next two helpers do, so the calls can be nested around each other inside
// the table. The sample keeps its name and path; only the flag changes.
PadSource gone (PadSource s)
{
    s.sampleFileGone = true;
    return s;
}

// Sets the path alone. The caption's name then has to come from the last part of that path,
// without its extension.
PadSource missing (PadSource s, const char* path)
{
    s.missingPath = path;
    return s;
}

// The paths are built even when the names are empty, so an empty track still carries "/own/.wav".
// The rows that expect EMPTY or a role therefore also prove that the name, not the path, decides
// whether a source counts.
PadSource with (PadSource s, int live, int slot, const char* poolName, const char* sampleName, const char* role)
{
    s.liveMode = live;
    s.poolSlot = slot;
    s.poolName = poolName;
    s.poolPath = juce::String ("/pool/") + poolName + ".wav";
    s.sampleName = sampleName;
    s.samplePath = juce::String ("/own/") + sampleName + ".wav";
    s.role = role;
    return s;
}

TEST (PadText, FirstMatchingSourceDecidesCaptionAndHelp)
{
    const char* liveHelp =
        "This track plays the audio input (LIVE IN on the SAMPLE page). Its sample is kept and comes back "
        "when LIVE is OFF.";
    // The order is live input, a pool slot with a name, the track's own or missing sample, the
    // role, then EMPTY. Many rows fill in lower sources as well, to show that they lose. Names of
    // more than 10 characters keep 9 and gain an ellipsis; the question mark is put in front after
    // the cut and is not counted, and roles are never cut. The path with backslashes must yield
    // its file name on every platform.
    const PadCase cases[] = {
        { "live gate beats everything", with (source (2), 2, 5, "Pooled", "Kick", "KICK"), u8"T3  LIVE GATE",
          liveHelp },
        { "live in", with (source (0), 1, 0, "", "", ""), u8"T1  LIVE IN", liveHelp },
        { "pool beats the own sample", with (source (0), 0, 3, "Pooled", "Kick", "KICK"), u8"T1  Pooled",
          "POOL 03: /pool/Pooled.wav" },
        { "two-digit slot", with (source (15), 0, 12, "Loop", "", ""), u8"T16  Loop", "POOL 12: /pool/Loop.wav" },
        { "slot without a name falls through", with (source (4), 0, 7, "", "Snare", "SNARE"), u8"T5  Snare",
          "/own/Snare.wav" },
        { "role on an empty track", with (source (0), 0, 0, "", "", "KICK"), u8"T1  KICK",
          "Drop a KICK sample here (WAV / AIFF / FLAC / MP3 / OGG)" },
        { "empty", with (source (8), 0, 0, "", "", ""), u8"T9  EMPTY", "Drop WAV / AIFF / FLAC / MP3 / OGG here" },
        { "13 characters are cut to 9", with (source (0), 0, 0, "", "ThirteenChars", ""), u8"T1  ThirteenC\u2026",
          "/own/ThirteenChars.wav" },
        { "11 characters are cut too", with (source (0), 0, 0, "", "ElevenChars", ""), u8"T1  ElevenCha\u2026",
          "/own/ElevenChars.wav" },
        { "10 characters stay whole", with (source (0), 0, 0, "", "TenCharsXY", ""), u8"T1  TenCharsXY",
          "/own/TenCharsXY.wav" },
        { "a long pool name is cut as well", with (source (1), 0, 64, "AVeryLongPoolName", "", ""),
          u8"T2  AVeryLong\u2026", "POOL 64: /pool/AVeryLongPoolName.wav" },
        { "a sample whose file has gone is marked", gone (with (source (8), 0, 0, "", "Kick", "KICK")), u8"T9  ?Kick",
          "FILE MISSING, PLAYS FROM MEMORY: /own/Kick.wav" },
        { "the mark comes before a cut name", gone (with (source (0), 0, 0, "", "ThirteenChars", "")),
          u8"T1  ?ThirteenC\u2026", "FILE MISSING, PLAYS FROM MEMORY: /own/ThirteenChars.wav" },
        { "a pool slot shown over a gone own file has no mark", gone (with (source (0), 0, 3, "Pooled", "Kick", "")),
          u8"T1  Pooled", "POOL 03: /pool/Pooled.wav" },
        { "a sample the load did not find is named with the mark",
          missing (with (source (4), 0, 0, "", "", ""), "/old/Lost Kick.wav"), u8"T5  ?Lost Kick",
          "SAMPLE MISSING: /old/Lost Kick.wav  |  LOCATE or FIND re-links it" },
        { "a missing path from another system, cut and marked, beats the role",
          missing (with (source (0), 0, 0, "", "", "KICK"), "C:\\Beats\\ThirteenChars.wav"), u8"T1  ?ThirteenC\u2026",
          "SAMPLE MISSING: C:\\Beats\\ThirteenChars.wav  |  LOCATE or FIND re-links it" },
        { "a pool slot is what a track with a missing sample plays",
          missing (with (source (0), 0, 3, "Pooled", "", ""), "/old/Kick.wav"), u8"T1  Pooled",
          "POOL 03: /pool/Pooled.wav" },
        { "live input is what a track with a missing sample plays",
          missing (with (source (0), 1, 0, "", "", ""), "/old/Kick.wav"), u8"T1  LIVE IN", liveHelp },
        { "a long role is not cut", with (source (0), 0, 0, "", "", "TEXTURE LONG ROLE"), u8"T1  TEXTURE LONG ROLE",
          "Drop a TEXTURE LONG ROLE sample here (WAV / AIFF / FLAC / MP3 / OGG)" },
    };
    for (const auto& c : cases)
    {
        const auto text = quav::padText (c.source);
        // The caption goes through utf8Text because its bytes are not all ASCII; read as
        // single-byte characters, the ellipsis would never match.
        EXPECT_EQ (text.caption, quav::utf8Text (c.caption)) << c.what;
        EXPECT_EQ (text.help, juce::String (c.help)) << c.what;
    }
}

TEST (PadText, NamesAreCountedInCharactersNotBytes)
{
    // Ten characters, twenty bytes in UTF-8: whole. Eleven: cut after nine characters.
    const auto ten = quav::utf8Text (u8"\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9\u00e9");
    // A limit counted in bytes would see 20 here and cut the name, although it is exactly at the
    // 10 characters allowed.
    EXPECT_EQ (quav::shortPadName (ten), ten);
    const auto eleven = ten + quav::utf8Text (u8"\u00e9");
    // One character more crosses the limit and the result shrinks to 9 characters plus the
    // ellipsis, 10 in all. substring counts characters, so the expected text cannot split an
    // accented letter.
    EXPECT_EQ (quav::shortPadName (eleven), ten.substring (0, 9) + quav::utf8Text (u8"\u2026"));
}
} // namespace

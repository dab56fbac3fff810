/*
 * Formats slider values, beat counts, slots and modes as captions and status texts; each result
 * depends on the arguments alone. writeName supplies the short mode names, but RATCH is spelled
 * out as RATCHET in the value and off texts, so those treat it apart. Mode numbers are clamped
 * before they index a caption table.
 */
#include "editor/sound/SampleKeyTexts.h"

#include <cmath>

namespace quav::samplekeys
{
namespace
{
constexpr int kBeatsPerBar = 4;

const char* writeName (StepWrite mode)
{
    switch (mode)
    {
        case StepWrite::prob: return "PROB";
        case StepWrite::micro: return "MICRO";
        case StepWrite::ratch: break;
    }
    return "RATCH";
}
} // namespace

juce::String writeValueText (StepWrite mode, double sliderValue)
{
    // NaN and infinity become 0 first, since converting them to int is undefined.
    if (! std::isfinite (sliderValue))
        sliderValue = 0.0;
    const auto rounded = (int)std::round (sliderValue);
    switch (mode)
    {
        case StepWrite::prob: return "PROB  |  " + juce::String (rounded) + "%  ->  SELECT STEP";
        case StepWrite::micro:
            // A negative number brings its own sign, so only the plus is added: 7 gives +7%, 0
            // gives 0%.
            return "MICRO  |  " + juce::String (rounded > 0 ? "+" : "") + juce::String (rounded) + "%  ->  SELECT STEP";
        case StepWrite::ratch: break;
    }
    // The count is cut, not rounded as the percentages are: 3.7 reads x3.
    return "RATCHET  |  x" + juce::String ((int)sliderValue) + "  ->  SELECT STEP";
}

juce::String writeOffText (StepWrite mode)
{
    return mode == StepWrite::ratch ? juce::String ("RATCHET OFF") : juce::String (writeName (mode)) + " OFF";
}

juce::String writeOnText (StepWrite mode)
{
    const juce::String name (writeName (mode));
    return name + " ON  |  TAP STEPS TO WRITE  |  PRESS " + name + " TO FINISH";
}

juce::String beatsCaption (float beats)
{
    // The tolerance accepts only a tiny float error as whole: 7.999 lies outside it and reads
    // 8.00, while 8 reads 8.
    if (std::abs (beats - std::round (beats)) < 1.0e-6f)
        return juce::String ((int)std::round (beats));
    return juce::String (beats, 2);
}

juce::String trimmedBeats (float beats)
{
    auto text = juce::String (beats, 2);
    // Zeros go before the point: 8.00 becomes "8." and then 8, and 7.50 stops at 7.5. Without the
    // test for a point, a text like 10 would lose its zero.
    if (text.containsChar ('.'))
        text = text.trimCharactersAtEnd ("0").trimCharactersAtEnd (".");
    return text;
}

juce::String beatsMenuItemText (int count)
{
    juce::String text (count);
    if (count % kBeatsPerBar != 0)
        return text;
    const int bars = count / kBeatsPerBar;
    return text + "  (" + juce::String (bars) + (bars == 1 ? " BAR)" : " BARS)");
}

const std::vector<int>& beatsMenuCounts()
{
    static const std::vector<int> counts { 1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64 };
    return counts;
}

int autoWarpMode (double seconds, int transientCount)
{
    constexpr int kBeats = 1, kTones = 2;
    // Testing the length first keeps the division from meeting zero. Three transients in 2 s make
    // 1.5 per second and give kBeats; three in 3 s make 1.0 and give kTones.
    if (seconds > 0.0 && transientCount >= 3 && transientCount / seconds >= 1.2)
        return kBeats;
    return kTones;
}

juce::String poolSlotText (int slot, const juce::String& sampleName)
{
    if (slot <= 0)
        return "POOL  HOME (OWN)";
    const auto name = sampleName.isEmpty() ? juce::String ("(EMPTY = HOME)") : sampleName.toUpperCase();
    // Padding to two digits keeps low slots aligned: 5 reads 05, 12 stays 12.
    return "POOL " + juce::String (slot).paddedLeft ('0', 2) + "  " + name;
}

juce::String chokeGroupText (int group, const std::vector<int>& otherTracks)
{
    auto text = "GROUP " + juce::String (group);
    if (otherTracks.empty())
        return text;
    juce::StringArray names;
    // Track indices count from 0 and names from 1, so index 4 reads T5.
    for (const int t : otherTracks)
        names.add ("T" + juce::String (t + 1));
    return text + "  -  with " + names.joinIntoString (", ");
}

juce::String stepPageText (int page)
{
    return juce::String (16 * page + 1) + "-" + juce::String (16 * page + 16);
}

juce::String quantCaption (float amount)
{
    // Written as a negation so that NaN also gives the plain caption, like 0 and below. A tiny
    // positive amount such as 0.004 still reads QUANT 0%.
    if (! (amount > 0.0f))
        return "QUANT";
    // Ties go to the even percent, so 12.5 % reads 12.
    return "QUANT " + juce::String ((int)std::nearbyint (100.0 * amount)) + "%";
}

juce::String liveInCaption (int mode)
{
    static const char* const captions[] = { "LIVE IN: OFF", "LIVE IN: THRU", "LIVE IN: GATE" };
    // Out-of-range modes take the nearest end: -1 reads as OFF, 7 as GATE.
    return captions[juce::jlimit (0, 2, mode)];
}

juce::String liveInStatusTail (int mode)
{
    static const char* const tails[] = {
        "OFF  |  THE TRACK PLAYS ITS SAMPLE AGAIN",
        "THRU  |  THE INPUT PLAYS THROUGH THE TRACK (FILTER, INSERTS, EQ, LFOs, SENDS)",
        "GATE  |  THE STEPS OPEN THE INPUT (AMP ENVELOPE)  |  ADD STEPS TO HEAR IT"
    };
    return tails[juce::jlimit (0, 2, mode)];
}

juce::String poolPickCaption (int mode)
{
    static const char* const captions[] = { "FIXED", "CYCLE", "RANDOM" };
    return captions[juce::jlimit (0, 2, mode)];
}

juce::String poolPickStatusTail (int mode)
{
    static const char* const tails[] = { "FIXED: THE POOL CONTROL PICKS", "CYCLE: THE NEXT POOL SAMPLE EVERY HIT",
                                         "RANDOM: A RANDOM POOL SAMPLE EVERY HIT" };
    return tails[juce::jlimit (0, 2, mode)];
}
} // namespace quav::samplekeys

/*
 * Turns the step pattern into the bytes of a Standard MIDI File, all in memory. buildMidiClip
 * walks the steps of the chosen tracks, and addStepHits turns a step that is on into note-on and
 * note-off events at absolute, possibly fractional ticks. The events are then sorted, because
 * pairNoteOffs searches forward from a strike and trackData writes the distance from one event to
 * the next. The finished track data goes behind the file and track headers.
 */
#include "panels/MidiClip.h"

#include "panels/ChordTypes.h"
#include "processor/PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace quav::midiclip
{
namespace
{
constexpr int kNoteOn = 0x90, kNoteOff = 0x80, kMeta = 0xff;
constexpr double kMinBpm = 20.0;

struct ClipEvent
{
    double tick = 0.0;
    int status = kMeta;
    int data1 = 0, data2 = 0;
    std::vector<juce::uint8> meta; // type, length and data of a meta event
};

// The lower limit of 1 matters to buildMidiClip, which takes step numbers modulo this length; the
// upper one keeps the steps inside the track's own range.
int trackLength (const QUAVAudioProcessor& p, int t)
{
    return juce::jlimit (1, kNumSteps, p.sequenceLength[(size_t)t].load());
}

bool anyStepOn (const QUAVAudioProcessor& p, int t, int length)
{
    for (int s = 0; s < length; ++s)
        if (p.pattern[(size_t)stepIndex (t, s)].load())
            return true;
    return false;
}

std::pair<int, int> sourceTracks (int source)
{
    return source == kAllTracks ? std::pair { 0, kNumTracks - 1 } : std::pair { source, source };
}

// The notes of one step of one track, root first.
std::vector<int> stepNotes (const QUAVAudioProcessor& p, int source, int t, size_t at)
{
    // Pitch, pitch locks and chords play no part here: track 0 is note 36 and track 15 is note 51.
    if (source == kAllTracks)
        return { 36 + t };
    // The track's pitch and the step's lock add up in semitones around note 60 and are rounded
    // only as a sum: 3 and a lock of -5 give 58.
    const int root = juce::jlimit (0, 127, 60 + juce::roundToInt (p.pitch[(size_t)t].load() + p.pitchLocks[at].load()));
    std::vector<int> notes { root };
    if (const int chord = p.chords[at].load(); chord > 0)
    {
        const auto& type = chords::chordType (std::min (chord, chords::kNumChordTypes - 1));
        // Starts at 1 because the root is already in the list.
        for (int n = 1; n < type.numNotes; ++n)
            notes.push_back (juce::jlimit (0, 127, root + type.semitones[(size_t)n]));
    }
    return notes;
}

void addStepHits (std::vector<ClipEvent>& events, const QUAVAudioProcessor& p, int source, int t, int i, int s,
                  double clipEnd)
{
    const auto at = (size_t)stepIndex (t, s);
    // An accent wins over the stored velocity, and a stored velocity below 1 stands for the
    // default of 100.
    const int velocity = p.accents[at].load()          ? 127
                         : p.velocities[at].load() < 1 ? 100
                                                       : std::min (127, p.velocities[at].load());
    const int hits = juce::jlimit (1, 4, p.ratchets[at].load());
    const float gate = p.holds[at].load();
    // Two or more hits share 180 ticks, so 2 hits last 90 each and 3 last 60, and the gate is
    // ignored. A single hit with a gate of 1.0 lasts 239 ticks, one short of the next step;
    // without a gate it lasts 216.
    double length = hits >= 2 ? 180.0 / hits : gate > 0.0f ? gate * kTicksPerStep - 1.0 : 216.0;
    // A tiny gate would otherwise put the note-off before its note-on: 0.001 of a step gives 0.24
    // - 1, below zero.
    length = std::max (1.0, length);
    const auto notes = stepNotes (p, source, t, at);
    const double micro = p.microtiming[at].load();
    for (int j = 0; j < hits; ++j)
    {
        // Microtiming is a share of a step. Step 2 with 0.25 starts at 540, and the second of two
        // hits there at 660. An early hit on step 0 is held at tick 0, as the file has no negative
        // time.
        const double start = std::max (0.0, (i + micro) * kTicksPerStep + j * (double)kTicksPerStep / hits);
        for (const int note : notes)
        {
            events.push_back ({ start, kNoteOn, note, velocity, {} });
            events.push_back ({ std::min (start + length, clipEnd), kNoteOff, note, 0, {} });
        }
    }
}

bool isNoteOn (const ClipEvent& e)
{
    return e.status == kNoteOn && e.data2 > 0;
}
// In MIDI a note-on with velocity 0 ends a note just as a note-off does.
bool endsNote (const ClipEvent& e)
{
    return e.status == kNoteOff || (e.status == kNoteOn && e.data2 == 0);
}

// A note struck again before its note-off gets a note-off just before the new strike, so a
// DAW never sees two overlapping notes of one pitch.
void pairNoteOffs (std::vector<ClipEvent>& events)
{
    for (size_t a = 0; a < events.size(); ++a)
    {
        if (! isNoteOn (events[a]))
            continue;
        for (size_t b = a + 1; b < events.size(); ++b)
        {
            const auto& e = events[b];
            if (e.status == kMeta || e.data1 != events[a].data1)
                continue;
            if (endsNote (e))
                break;
            if (isNoteOn (e))
            {
                // The new event is built from e before the insertion, which invalidates e because
                // it refers into the vector; the loop must therefore leave at once. Sharing the
                // tick of the new strike and standing in front of it, the note-off keeps the list
                // sorted.
                events.insert (events.begin() + (std::ptrdiff_t)b, ClipEvent { e.tick, kNoteOff, e.data1, 0, {} });
                break;
            }
        }
    }
}

void writeVarLen (juce::MemoryOutputStream& out, juce::uint32 value)
{
    // Seven bits go into each byte, so 32 bits need at most five groups.
    juce::uint8 groups[5];
    int n = 0;
    do
    {
        groups[n++] = (juce::uint8) (value & 0x7f);
        value >>= 7;
    } while (value > 0);
    // The groups were gathered lowest first and go out highest first, with the top bit set on all
    // but the last: 240 becomes 0x81 0x70. A value of 0 still gives one byte.
    while (n-- > 0)
        out.writeByte ((char)(groups[n] | (n > 0 ? 0x80 : 0)));
}

juce::uint32 wholeTick (double tick)
{
    return (juce::uint32)std::max (0.0, std::nearbyint (tick)); // halves to even
}

juce::MemoryBlock trackData (const std::vector<ClipEvent>& events)
{
    juce::MemoryOutputStream out;
    juce::uint32 previousTick = 0;
    int previousStatus = -1;
    for (const auto& e : events)
    {
        const auto tick = wholeTick (e.tick);
        // The difference is taken between ticks already rounded, so rounding errors do not add up
        // along the clip. The guard keeps the unsigned subtraction from wrapping.
        writeVarLen (out, tick > previousTick ? tick - previousTick : 0);
        previousTick = std::max (previousTick, tick);
        if (e.status == kMeta)
        {
            out.writeByte ((char)kMeta);
            out.write (e.meta.data(), e.meta.size());
        }
        else
        {
            // Running status: a note event with the same status as the one before leaves its
            // status byte out. After a meta event the status is written in full again.
            if (e.status != previousStatus || previousStatus == kMeta)
                out.writeByte ((char)e.status);
            out.writeByte ((char)e.data1);
            out.writeByte ((char)e.data2);
        }
        previousStatus = e.status;
    }
    return out.getMemoryBlock();
}

void writeBigEndian (juce::MemoryOutputStream& out, juce::uint32 value, int bytes)
{
    for (int b = bytes - 1; b >= 0; --b)
        out.writeByte ((char)((value >> (8 * b)) & 0xff));
}

ClipEvent tempoEvent (double bpm)
{
    // At the lower limit of 20 BPM a quarter note is 3000000 microseconds, which still fits the
    // three bytes written below; 120 BPM gives 500000, or 07 A1 20.
    const double safeBpm = std::isfinite (bpm) ? std::max (bpm, kMinBpm) : 120.0;
    const auto micros = (juce::uint32)std::max (1.0, std::round (60000000.0 / safeBpm));
    return {
        0.0, kMeta, 0, 0, { 0x51, 3, (juce::uint8) (micros >> 16), (juce::uint8) (micros >> 8), (juce::uint8)micros }
    };
}
} // namespace

int clipLengthSteps (const QUAVAudioProcessor& p, int source)
{
    const auto [first, last] = sourceTracks (source);
    int longest = 1;
    for (int t = first; t <= last; ++t)
        if (const int n = trackLength (p, t); anyStepOn (p, t, n))
            longest = std::max (longest, n);
    // A longest track of 17 steps gives 32. With no step on, longest stays 1 and the clip is 16
    // steps long.
    return (longest + 15) / 16 * 16;
}

juce::MemoryBlock buildMidiClip (const QUAVAudioProcessor& p, int source)
{
    if (source != kAllTracks && ! validTrack (source))
        return {};
    const int clipSteps = clipLengthSteps (p, source);
    const double clipEnd = (double)clipSteps * kTicksPerStep;

    std::vector<ClipEvent> notes;
    const auto [first, last] = sourceTracks (source);
    for (int t = first; t <= last; ++t)
    {
        const int n = trackLength (p, t);
        // Shorter tracks repeat until the clip is full: with 12 steps in a clip of 16, places 12
        // to 15 play steps 0 to 3 again.
        for (int i = 0; i < clipSteps; ++i)
            if (const int s = i % n; p.pattern[(size_t)stepIndex (t, s)].load())
                addStepHits (notes, p, source, t, i, s, clipEnd);
    }
    // Must be stable: at equal ticks the events keep the order they were made in, so a chord stays
    // root first and a note-off from an earlier step stays before the strike of a later one.
    std::stable_sort (notes.begin(), notes.end(), [] (const auto& a, const auto& b) { return a.tick < b.tick; });

    std::vector<ClipEvent> events { tempoEvent (p.currentBpm.load()),
                                    { 0.0, kMeta, 0, 0, { 0x58, 4, 4, 2, 1, 0x60 } } };
    events.insert (events.end(), notes.begin(), notes.end());
    pairNoteOffs (events);
    // Placed at the clip's end rather than at the last note, so trailing silence counts: an empty
    // pattern still lasts 3840 ticks.
    events.push_back ({ clipEnd, kMeta, 0, 0, { 0x2f, 0 } });

    // Built in a stream of its own because the track header needs its size first.
    const auto data = trackData (events);
    juce::MemoryOutputStream file;
    file.write ("MThd", 4);
    writeBigEndian (file, 6, 4);
    writeBigEndian (file, 1, 2);
    writeBigEndian (file, 1, 2);
    writeBigEndian (file, 960, 2);
    file.write ("MTrk", 4);
    writeBigEndian (file, (juce::uint32)data.getSize(), 4);
    file.write (data.getData(), data.getSize());
    return file.getMemoryBlock();
}
} // namespace quav::midiclip

/*
 * Restores the step data of one live track: pattern, accents, per-step values, locks and lanes.
 * Each of them is reset before or while its text is applied, so a missing or short list leaves
 * nothing behind from the previous state. The steps of all tracks share flat arrays of atomics,
 * where stepIndex finds the entry for a track and step. Single stores are atomic but a row is not,
 * so a reader on another thread can see it half updated.
 */
#include "StateReader.h"

#include "processor/PluginProcessor.h"

namespace quav::state
{
namespace
{
constexpr int kRatchetMin = 1;
constexpr int kRatchetMax = 4;
constexpr int kChordMax = 11;
constexpr int kVelocityMax = 127;
constexpr int kConditionMax = 15;
constexpr float kPitchLockRange = 24.0f;
constexpr float kMicrotimingRange = 0.2f;
constexpr float kHoldMax = 64.0f;

// Gives all steps of one track the same value and leaves other tracks alone. The value has its own
// type and is cast when stored, so a caller's constant need not match the field's type.
template <typename T, size_t N, typename V>
void resetRow (std::array<std::atomic<T>, N>& field, int track, V value)
{
    for (int s = 0; s < kNumSteps; ++s)
        field[static_cast<size_t> (stepIndex (track, s))].store (static_cast<T> (value));
}

// The text is read into a local row that starts all false, so each step is stored once with its
// final value. A step that stays on is never seen off in between, unlike in the list rows below,
// which are reset first.
void readFlagRow (std::array<std::atomic<bool>, QUAVAudioProcessor::kTrackSteps>& field, int track,
                  const juce::String& text)
{
    std::array<bool, kNumSteps> flags {};
    readFlagChars (text, flags);
    for (int s = 0; s < kNumSteps; ++s)
        field[static_cast<size_t> (stepIndex (track, s))].store (flags[static_cast<size_t> (s)]);
}

// A list whose entry n sets step n; a short list leaves the rest at the reset value.
template <typename T, size_t N, typename Convert>
void readListRow (std::array<std::atomic<T>, N>& field, int track, const juce::String& text, T reset,
                  Convert convert)
{
    resetRow (field, track, reset);
    const auto items = splitList (text, ',');
    // Items past the last step are ignored. The probabilities "0.5,0.2" set steps 0 and 1, and the
    // remaining steps keep the 1 from the reset.
    const int n = juce::jmin (items.size(), kNumSteps);
    for (int s = 0; s < n; ++s)
        field[static_cast<size_t> (stepIndex (track, s))].store (convert (items[s]));
}

// For lists that name their steps. Steps not named end up at zero, so a pair list can leave out
// every step with a zero value.
template <typename T, size_t N, typename Convert>
void readPairRow (std::array<std::atomic<T>, N>& field, int track, const juce::String& text, Convert convert)
{
    resetRow (field, track, T {});
    parseStepPairs (text, [&] (int step, const juce::String& value)
                    { field[static_cast<size_t> (stepIndex (track, step))].store (convert (value)); });
}

void readStepData (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    readFlagRow (p.pattern, t, el.getStringAttribute ("pattern"));

    // Slice addresses have no upper limit: a step keeps its slice across a count change.
    readListRow (p.sliceAddresses, t, el.getStringAttribute ("sliceAddresses"), -1,
                 [] (const juce::String& s) { return juce::jmax (-1, readInt (s)); });
    readListRow (p.pitchLocks, t, el.getStringAttribute ("pitchLocks"), 0.0f,
                 [] (const juce::String& s) { return clampedEntry (s, 0.0f, -kPitchLockRange, kPitchLockRange); });
    // The reset value and the fallback for an unusable entry are both 1, so neither a short list
    // nor a bad number silences a step.
    readListRow (p.probabilities, t, el.getStringAttribute ("probabilities"), 1.0f,
                 [] (const juce::String& s) { return clampedEntry (s, 1.0f, 0.0f, 1.0f); });
    readListRow (p.microtiming, t, el.getStringAttribute ("microtiming"), 0.0f,
                 [] (const juce::String& s) { return clampedEntry (s, 0.0f, -kMicrotimingRange, kMicrotimingRange); });
    readListRow (p.ratchets, t, el.getStringAttribute ("ratchets"), kRatchetMin,
                 [] (const juce::String& s) { return clampInt (readInt (s), kRatchetMin, kRatchetMax); });

    // The limits of these four lists are the same as in readSteps for scene tracks, which writes
    // them as plain numbers. A change to one place needs the same change in the other.
    readPairRow (p.chords, t, el.getStringAttribute ("chords"),
                 [] (const juce::String& s) { return clampInt (readInt (s), 0, kChordMax); });
    readPairRow (p.holds, t, el.getStringAttribute ("holds"),
                 [] (const juce::String& s) { return clampedEntry (s, 0.0f, 0.0f, kHoldMax); });
    readPairRow (p.velocities, t, el.getStringAttribute ("velocities"),
                 [] (const juce::String& s) { return clampInt (readInt (s), 0, kVelocityMax); });
    readPairRow (p.conditions, t, el.getStringAttribute ("conditions"),
                 [] (const juce::String& s) { return clampInt (readInt (s), 0, kConditionMax); });
}

void readLocks (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    // Locks are added one at a time, so each step has to be emptied first or old locks would stay
    // beside the new ones.
    for (int s = 0; s < kNumSteps; ++s)
        p.clearStepLocks (t, s);
    // setStepLock refuses bad steps and rows, clamps the value and gives a non-finite one
    // the row's default.
    parseLockList (el.getStringAttribute ("locks"),
                   [&p, t] (int step, int row, float value) { p.setStepLock (t, step, row, value); });
}

void readLanes (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    // Cleared first for the same reason: a lane the list does not name must not keep its old
    // curve.
    p.clearTrackLanes (t, -1);
    parseLaneList (el.getStringAttribute ("trace"),
                   [&p, t] (int lane, int row, const LaneCells& cells) { p.setTrackLane (t, lane, row, cells.data()); });
}
} // namespace

// Checks the track itself, although readTrackElement has already done so, because everything below
// turns the number into an array index.
void readTrackSteps (QUAVAudioProcessor& p, int t, const juce::XmlElement& el)
{
    if (! validTrack (t))
        return;
    readStepData (p, t, el);
    readLocks (p, t, el);
    readLanes (p, t, el);
    readFlagRow (p.accents, t, el.getStringAttribute ("accents"));
}
} // namespace quav::state

#pragma once

#include "processor/QuavConstants.h"
#include "processor/StateRecords.h"

#include <juce_core/juce_core.h>

#include <array>
#include <functional>
#include <span>

// The text forms every value of the state XML takes, and the parsers that read them back.
// Writers and readers share this one file so that a form cannot drift between them. All
// functions are pure, locale-independent and callable from any thread but the audio thread.
namespace quav::state
{
using LaneCells = std::array<float, kLaneCells>;

//==============================================================================
// Numbers as text.

// A single real: the framework's shortest exact double text ("0.5", "1.0", "3.0e-06").
// Non-finite values are written "nan", "inf" or "-inf", which the real reader takes back.
juce::String formatReal (double value);

// "%.9g" of the value, always with '.' as the decimal mark.
juce::String formatPrintfReal (double value);

// Exactly `decimals` digits after the point, trailing zeros kept ("0.500").
juce::String formatFixed (double value, int decimals);

// The leading base-10 integer of the text: leading blanks and one sign ('+' or '-') are
// allowed, reading stops at the first other character, no digits gives 0, and a value
// beyond the 32-bit range gives the nearest 32-bit limit.
int readInt (juce::StringRef text) noexcept;

// The framework's text-to-number rule (blanks, sign, digits, fraction, exponent, "nan",
// "inf"); text without a number reads 0.
double readReal (juce::StringRef text) noexcept;

// readReal narrowed to float; a finite value beyond the float range becomes an infinity.
float readFloat (juce::StringRef text) noexcept;

// The framework's boolean attribute rule: true when the first character after leading
// blanks is 1, t, T, y or Y.
bool readFlag (juce::StringRef text) noexcept;

//==============================================================================
// Lists.

// Splits at the separator with no quoting: an empty text gives no entries, two separators
// in a row give an empty entry, and a trailing separator gives a trailing empty entry.
juce::StringArray splitList (const juce::String& text, juce::juce_wchar separator);

// The same, with empty and blank entries dropped.
juce::StringArray splitListDroppingEmpty (const juce::String& text, juce::juce_wchar separator);

// Reads a list as splitList splits it at ',', ';' or ':' (characters no number holds),
// without copying it: `out` gets the first items read with readFloat or readInt, and the
// number of items is returned, so that a caller tells a missing item from one reading 0.
size_t readFloatItems (const juce::String& text, juce::juce_wchar separator, std::span<float> out) noexcept;
size_t readIntItems (const juce::String& text, juce::juce_wchar separator, std::span<int> out) noexcept;

// "0"/"1" per flag, no separator.
juce::String formatFlagString (std::span<const bool> flags);

// Character k of a flag string is "1" (missing characters count as off).
bool flagCharIsOn (const juce::String& text, int index) noexcept;

// out[k] = flagCharIsOn (text, k) for every k, in one walk over the text.
void readFlagChars (const juce::String& text, std::span<bool> out) noexcept;

// Character k of a flag string is anything but "0" (missing characters count as on).
bool flagCharIsNotOff (const juce::String& text, int index) noexcept;

juce::String formatIntList (std::span<const int> values);
juce::String formatFixedList (std::span<const float> values, int decimals);

// For every step whose value is above 0: step ":" value, joined by ",". Empty when none.
juce::String formatStepPairs (std::span<const int> values);
juce::String formatStepPairsFixed (std::span<const float> values, int decimals);

// True when formatStepPairs would write something (some value above 0).
bool anyAboveZero (std::span<const int> values) noexcept;
bool anyAboveZero (std::span<const float> values) noexcept;

// Reads a step pair list: each entry is split at its first ":"; the step is the integer
// before it (the whole entry without a ":"), the value text what follows (empty without
// one). Entries whose step is not 0..63 are skipped; the callback gets the others in text
// order, so a later entry for a step overwrites an earlier one.
void parseStepPairs (const juce::String& text,
                     const std::function<void (int step, const juce::String& value)>& onEntry);

//==============================================================================
// The MIDI learn key map: key ":" value ";" for every non-zero entry, in key order, the
// value as an unsigned number.
juce::String formatKeyMap (std::span<const int> values);

// Splits at ";", skips empty entries, and gives each entry's key (the integer before the
// first ":", or the whole entry) and value (the integer after it, 0 without one). Range and
// zero checks are the caller's.
void parseKeyMap (const juce::String& text, const std::function<void (int key, int value)>& onEntry);

//==============================================================================
// Lane blob: "B" and the Base64 of the 256 cells as little-endian IEEE floats (1369 chars).
juce::String encodeLaneBlob (const LaneCells& cells);

// Accepts the "B" form (exactly 1024 decoded bytes) and the older form of exactly 256
// comma-separated reals. On refusal returns false and leaves `out` as the caller left it.
bool parseLaneBlob (const juce::String& text, LaneCells& out);

//==============================================================================
// Lock lists: step ":" TrackParam ":" value (5 decimals) ";" for every used slot, steps
// 0..63 outer, slots 0..7 inner. The reader gives the slot's lock; a negative TrackParam
// means an empty slot.
using LockSlotReader = std::function<StepLock (int step, int slot)>;
juce::String formatLockList (const LockSlotReader& readSlot);

// Splits at ";" and ":"; an item of exactly three fields gives (integer, integer, real) to
// the callback, which does the range checks. Other items are skipped.
void parseLockList (const juce::String& text, const std::function<void (int step, int param, float value)>& onEntry);

//==============================================================================
// Lane lists. A binding below 0 means the lane is not bound and is left out.
using LaneBindingReader = std::function<int (int lane)>;
using LaneCellReader = std::function<float (int lane, int cell)>;
using LaneLengthReader = std::function<int (int lane)>;

// Track form: lane ":" TrackParam ":" blob ";".
juce::String formatLaneList (const LaneBindingReader& binding, const LaneCellReader& cell);

// Global form: lane ":" GlobalParam ":" length ":" blob ";".
juce::String formatGlobalLaneList (const LaneBindingReader& binding, const LaneLengthReader& length,
                                   const LaneCellReader& cell);

// Track form reader: accepts lane 0..15, TrackParam 0..62 and a blob that parses into a
// zeroed buffer; other items are skipped.
void parseLaneList (const juce::String& text,
                    const std::function<void (int lane, int param, const LaneCells& cells)>& onEntry);

// Global form reader: accepts lane 0..15, GlobalParam 0..38 and a valid blob; the length is
// passed as read (the lane setter clamps it).
void parseGlobalLaneList (const juce::String& text,
                          const std::function<void (int lane, int param, int length, const LaneCells& cells)>& onEntry);

//==============================================================================
// XML writing helpers: one attribute in the integer, flag or real form.
void writeInt (juce::XmlElement& element, const juce::Identifier& name, int value);
void writeFlag (juce::XmlElement& element, const juce::Identifier& name, bool value);
void writeReal (juce::XmlElement& element, const juce::Identifier& name, double value);

//==============================================================================
// XML reading helpers with the state's rules: element names compare without regard to
// case (without the framework's debug assertion against that), attribute names exactly.
bool tagNameIs (const juce::XmlElement& element, juce::StringRef name) noexcept;
const juce::XmlElement* firstChildNamed (const juce::XmlElement& parent, juce::StringRef name) noexcept;

int readIntAttribute (const juce::XmlElement& element, const juce::Identifier& name, int fallback);
double readRealAttribute (const juce::XmlElement& element, const juce::Identifier& name, double fallback);
float readFloatAttribute (const juce::XmlElement& element, const juce::Identifier& name, float fallback);
bool readFlagAttribute (const juce::XmlElement& element, const juce::Identifier& name, bool fallback);
} // namespace quav::state

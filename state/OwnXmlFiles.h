#pragma once

#include "platform/WholeFileReads.h"
#include "state/OnePassXml.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Reading the XML files QUAV keeps for itself and writes back later (the sample library's
// database, the settings files). Such a file is read through the same gate as any outside
// text. One refused for what it holds (not a plain file, over its cap, not safe or not
// well-formed) is moved aside before anything is written in its place. One that could not
// be read for a reason of the moment (no file descriptor or memory left, an I/O error) is
// left as it is and nothing is written there until it has been read: it may be perfectly
// sound. The user is told once either way. Any thread but the audio thread.
namespace quav::state
{
struct OwnXmlRead
{
    // The document, when the file was there and read.
    std::unique_ptr<juce::XmlElement> root;
    // Refused and moved aside: the place is free for a fresh file.
    bool movedAside = false;
    // Refused and still in its place (it could not be moved): nothing may be written there.
    bool blocked = false;
    // Not read for a reason of the moment: left as it is, and nothing may be written there
    // until a later read succeeds.
    bool notReadNow = false;
    // What the framework's own parser would spend on the document's values, for a reader
    // that hands the file to it afterwards.
    XmlValueWork valueWork;

    bool mayBeWritten() const noexcept { return ! blocked && ! notReadNow; }
};

// The words a status line gives for a text that is not safe or not well-formed XML.
inline constexpr const char* kNotReadableXmlWords = "DAMAGED OR UNSAFE XML";

// Reads `file` as XML within `cap`, in time linear in its size. A missing file reads as
// no document. A file that is not a plain file, is over the cap, is not safe or
// well-formed XML, or that `accept` (when given) turns down, reads as no document and is
// moved aside under a status line that starts with `what`; one that could not be read
// now reads as no document and stays.
OwnXmlRead readOwnXmlFile (const juce::File& file, const platform::ReadCap& cap, const juce::String& what,
                           const std::function<bool (const juce::XmlElement&)>& accept = {});

// For readers that read their file their own way: settles `result` (no document) for a
// file refused for what it holds, `why` in a status line's words: moved aside, or blocked
// when it could not be moved.
void setOwnFileAside (OwnXmlRead& result, const juce::File& file, const juce::String& what, const juce::String& why);

// Settles `result` (no document) after the outcome of opening or reading the file: a
// refusal for what the file is is set aside as above, a failure of the moment leaves the
// file alone and sets `notReadNow`, a missing file or a stop leaves `result` as it is.
void settleOwnFileRefusal (OwnXmlRead& result, const juce::File& file, const juce::String& what,
                           platform::ReadRefusal refusal, const platform::ReadCap& cap);
} // namespace quav::state

#pragma once

#include "platform/WholeFileReads.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

// Reading the XML files QUAV keeps for itself and writes back later (the sample library's
// database, the settings files). Such a file is read through the same gate as any outside
// text; one that is refused is moved aside before anything is written in its place, and
// the user is told once. Any thread but the audio thread.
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
};

// The words a status line gives for a text that is not safe or not well-formed XML.
inline constexpr const char* kNotReadableXmlWords = "DAMAGED OR UNSAFE XML";

// Reads `file` as XML within `cap`. A missing file reads as no document. A file that is
// not a plain file, is over the cap, cannot be read, is not safe or well-formed XML, or
// that `accept` (when given) turns down, reads as no document and is moved aside under a
// status line that starts with `what`.
OwnXmlRead readOwnXmlFile (const juce::File& file, const platform::ReadCap& cap, const juce::String& what,
                           const std::function<bool (const juce::XmlElement&)>& accept = {});
} // namespace quav::state

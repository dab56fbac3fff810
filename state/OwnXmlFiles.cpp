/*
 * Reads one XML file into an OwnXmlRead, whose flags tell the caller whether it may write there
 * afterwards. Each failure ends in one of two ways: refused for its content and set aside, or left
 * in place for a later read. Readers with their own parsing can call the two settling functions
 * directly.
 */
#include "state/OwnXmlFiles.h"

#include "platform/RefusedFiles.h"

#include <new>

namespace quav::state
{
void setOwnFileAside (OwnXmlRead& result, const juce::File& file, const juce::String& what, const juce::String& why)
{
    result.root.reset();
    // An empty File back means the move failed, so exactly one of movedAside and blocked is set.
    result.movedAside = platform::setRefusedFileAside (file, what, why) != juce::File();
    result.blocked = ! result.movedAside;
}

void settleOwnFileRefusal (OwnXmlRead& result, const juce::File& file, const juce::String& what,
                           platform::ReadRefusal refusal, const platform::ReadCap& cap)
{
    switch (refusal)
    {
        // These leave the flags alone, so after a missing file a fresh result still answers true
        // to mayBeWritten.
        case platform::ReadRefusal::none:
        case platform::ReadRefusal::missing:
        case platform::ReadRefusal::stopped: return;
        case platform::ReadRefusal::notAFile:
        case platform::ReadRefusal::tooLarge:
            setOwnFileAside (result, file, what, platform::refusalWords (refusal, cap));
            return;
        case platform::ReadRefusal::unreadable:
            result.root.reset();
            result.notReadNow = true;
            platform::noteFileNotReadNow (file, what, platform::refusalWords (refusal, cap));
            return;
    }
}

OwnXmlRead readOwnXmlFile (const juce::File& file, const platform::ReadCap& cap, const juce::String& what,
                           const std::function<bool (const juce::XmlElement&)>& accept)
{
    OwnXmlRead result;
    juce::String text;
    const auto refusal = platform::readWholeText (file, cap, text);
    if (refusal != platform::ReadRefusal::none)
    {
        settleOwnFileRefusal (result, file, what, refusal, cap);
        return result;
    }

    try
    {
        // The keys of valueWork.ofChildren point at elements of this document, so they are usable
        // only while root lives.
        result.root = parseSafeXmlOnePass (text, &result.valueWork);
    }
    catch (const std::bad_alloc&)
    {
        // Memory short while parsing says nothing about the text.
        settleOwnFileRefusal (result, file, what, platform::ReadRefusal::unreadable, cap);
        return result;
    }
    // The null test must come first, since accept takes a reference; an empty accept compares
    // equal to nullptr and is skipped.
    if (result.root == nullptr || (accept != nullptr && ! accept (*result.root)))
        setOwnFileAside (result, file, what, kNotReadableXmlWords);
    return result;
}
} // namespace quav::state

#include "state/OwnXmlFiles.h"

#include "platform/RefusedFiles.h"
#include "state/SafeXml.h"

namespace quav::state
{
OwnXmlRead readOwnXmlFile (const juce::File& file, const platform::ReadCap& cap, const juce::String& what,
                           const std::function<bool (const juce::XmlElement&)>& accept)
{
    OwnXmlRead result;
    juce::String text;
    const auto refusal = platform::readWholeText (file, cap, text);
    if (refusal == platform::ReadRefusal::missing || refusal == platform::ReadRefusal::stopped)
        return result;

    juce::String why;
    if (refusal != platform::ReadRefusal::none)
    {
        why = platform::refusalWords (refusal, cap);
    }
    else
    {
        result.root = parseSafeXml (text);
        if (result.root == nullptr || (accept != nullptr && ! accept (*result.root)))
        {
            result.root.reset();
            why = kNotReadableXmlWords;
        }
    }
    if (why.isNotEmpty())
    {
        result.movedAside = platform::setRefusedFileAside (file, what, why) != juce::File();
        result.blocked = ! result.movedAside;
    }
    return result;
}
} // namespace quav::state

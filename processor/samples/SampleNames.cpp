#include "processor/samples/SampleNames.h"

namespace quav
{
juce::String fileNameOfPath (const juce::String& path)
{
    const int lastSeparator = juce::jmax (path.lastIndexOfChar ('/'), path.lastIndexOfChar ('\\'));
    return path.substring (lastSeparator + 1);
}

juce::String fileStemOfPath (const juce::String& path)
{
    const auto name = fileNameOfPath (path);
    const int lastDot = name.lastIndexOfChar ('.');
    return lastDot > 0 ? name.substring (0, lastDot) : name;
}

juce::String markGoneFile (const juce::String& shownName, bool fileGone)
{
    return fileGone && shownName.isNotEmpty() ? kGoneFileMark + shownName : shownName;
}

juce::String getTrackElementSampleName (const juce::XmlElement& element)
{
    // Attribute look-up by name ignores case; only the exact "sample" attribute counts.
    for (int i = 0; i < element.getNumAttributes(); ++i)
    {
        if (element.getAttributeName (i) == "sample")
        {
            const auto value = element.getAttributeValue (i);
            return value.isEmpty() ? juce::String ("EMPTY") : fileStemOfPath (value);
        }
    }
    return "EMPTY";
}
} // namespace quav

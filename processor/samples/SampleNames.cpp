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
    // One walk of the attribute list, which the framework compares by exact name ("Sample"
    // is not it). Reading attributes by position walks the list from its head each time.
    const auto& value = element.getStringAttribute ("sample");
    return value.isEmpty() ? juce::String ("EMPTY") : fileStemOfPath (value);
}
} // namespace quav

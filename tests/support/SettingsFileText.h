#pragma once

#include <juce_core/juce_core.h>

// What the settings tests write and look for: a property file's text as the framework
// writes it, and the copies a refusal moved aside beside a file.
namespace quav::test
{
// A property file holding `values`, in the framework's own layout.
inline juce::String settingsText (const juce::StringPairArray& values)
{
    juce::XmlElement root ("PROPERTIES");
    for (const auto& key : values.getAllKeys())
    {
        auto* v = root.createNewChildElement ("VALUE");
        v->setAttribute ("name", key);
        v->setAttribute ("val", values[key]);
    }
    return root.toString();
}

// Writes a property file holding `values` at `file`, its folder made first.
inline bool writeSettingsFile (const juce::File& file, const juce::StringPairArray& values)
{
    return file.getParentDirectory().createDirectory() && file.replaceWithText (settingsText (values));
}

// Every copy of `file` that was moved aside as refused.
inline juce::Array<juce::File> setAside (const juce::File& file)
{
    return file.getParentDirectory().findChildFiles (juce::File::findFilesAndDirectories, false,
                                                     file.getFileName() + ".refused-*");
}
} // namespace quav::test

#include "project/GatedSettingsFile.h"

#include "state/SafeXml.h"

#include <map>
#include <memory>
#include <utility>

namespace quav
{
namespace
{
// The framework's layout of a settings file in XML form.
constexpr const char* kFileTag = "PROPERTIES";
constexpr const char* kValueTag = "VALUE";
constexpr const char* kNameAttribute = "name";
constexpr const char* kValueAttribute = "val";
} // namespace

GatedSettingsFile::GatedSettingsFile (const juce::File& f, const juce::PropertiesFile::Options& o,
                                      const juce::XmlElement* judged)
    : juce::PropertySet (o.ignoreCaseOfKeyNames)
    , file (f)
    , options (o)
{
    // As the framework's reader takes them: a value held as an element of its own (the
    // window's audio setup, as the framework and earlier QUAV builds wrote it) becomes that
    // element's text on one line; a later VALUE of the same name replaces an earlier one.
    // Gathered by name first: the set's own lookup walks every key it holds, which a file of
    // many thousand values would pay once per value.
    jassert (options.storageFormat == juce::PropertiesFile::storeAsXML);
    if (judged == nullptr)
        return;
    std::map<juce::String, std::pair<juce::String, juce::String>> byName; // compared name: name, value
    for (auto* e : judged->getChildWithTagNameIterator (kValueTag))
    {
        const auto name = e->getStringAttribute (kNameAttribute);
        if (name.isEmpty())
            continue;
        const auto* element = e->getFirstChildElement();
        auto value = element != nullptr ? state::oneLineXmlText (*element) : e->getStringAttribute (kValueAttribute);
        const auto [entry, added] =
            byName.try_emplace (options.ignoreCaseOfKeyNames ? name.toLowerCase() : name, name, value);
        if (! added)
            entry->second.second = std::move (value);
    }
    std::map<juce::String, juce::String> values;
    for (auto& named : byName)
        values.emplace (std::move (named.second.first), std::move (named.second.second));
    getAllProperties().addMap (values);
}

GatedSettingsFile::~GatedSettingsFile()
{
    saveIfNeeded();
}

bool GatedSettingsFile::saveIfNeeded()
{
    const juce::ScopedLock sl (getLock());
    return ! needsWriting || save();
}

bool GatedSettingsFile::needsToBeSaved() const
{
    const juce::ScopedLock sl (getLock());
    return needsWriting;
}

bool GatedSettingsFile::save()
{
    const juce::ScopedLock sl (getLock());
    stopTimer();
    if (options.doNotSave || file == juce::File() || file.isDirectory() ||
        ! file.getParentDirectory().createDirectory())
        return false;

    // Every value is written as the text it holds, whatever it looks like: the framework's
    // writer parses each one and keeps one that reads as XML as an element of its own, which
    // runs its unbounded parser over texts nobody judged as XML (a template's name) and keeps
    // only the first element of a text that starts with one. The framework's reader takes
    // the attribute back as the same text, and the audio setup it parses itself.
    juce::XmlElement doc (kFileTag);
    const auto& values = getAllProperties();
    // Put in from the last: each prepend is one step, where an append walks the whole list.
    for (int i = values.size(); --i >= 0;)
    {
        auto e = std::make_unique<juce::XmlElement> (kValueTag);
        e->setAttribute (kNameAttribute, values.getAllKeys()[i]);
        e->setAttribute (kValueAttribute, values.getAllValues()[i]);
        doc.prependChildElement (e.release());
    }
    if (! doc.writeTo (file, {}))
        return false;
    needsWriting = false;
    return true;
}

void GatedSettingsFile::propertyChanged()
{
    needsWriting = true;
    if (options.millisecondsBeforeSaving > 0)
        startTimer (options.millisecondsBeforeSaving);
    else if (options.millisecondsBeforeSaving == 0)
        saveIfNeeded();
}

void GatedSettingsFile::timerCallback()
{
    saveIfNeeded();
}
} // namespace quav

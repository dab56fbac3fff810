#include "project/GatedSettingsFile.h"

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
    // window's audio setup) becomes that element's text on one line; a later VALUE of the
    // same name replaces an earlier one.
    jassert (options.storageFormat == juce::PropertiesFile::storeAsXML);
    if (judged == nullptr)
        return;
    for (auto* e : judged->getChildWithTagNameIterator (kValueTag))
    {
        const auto name = e->getStringAttribute (kNameAttribute);
        if (name.isEmpty())
            continue;
        const auto* element = e->getFirstChildElement();
        getAllProperties().set (
            name, element != nullptr ? element->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                                     : e->getStringAttribute (kValueAttribute));
    }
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

    // Written as the framework writes it, so that it reads the file back as it always did: a
    // value that reads as XML is kept as an element, any other as the attribute.
    juce::XmlElement doc (kFileTag);
    const auto& values = getAllProperties();
    for (int i = 0; i < values.size(); ++i)
    {
        auto* e = doc.createNewChildElement (kValueTag);
        e->setAttribute (kNameAttribute, values.getAllKeys()[i]);
        if (auto element = juce::parseXML (values.getAllValues()[i]))
            e->addChildElement (element.release());
        else
            e->setAttribute (kValueAttribute, values.getAllValues()[i]);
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

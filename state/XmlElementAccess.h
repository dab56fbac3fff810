#pragma once

#include <juce_core/juce_core.h>

// The framework's parser builds an element's lists directly (it is a friend of the element):
// it appends each attribute and child at the list's end, and gives a tag the pooled name it
// has at hand. Everyone else goes through setAttribute, which looks through the whole list
// first, addChildElement, which walks the children to the end, and setTagName, which looks
// the name up in the pool again. The readers here build trees as the framework's parser
// does, so they reach the same members. Any thread; no state of its own.
namespace quav::state
{
juce::String& tagOf (juce::XmlElement& element) noexcept;

// Appends children at the end of an element that has none yet, each in constant time.
class ChildAppender
{
public:
    explicit ChildAppender (juce::XmlElement& parent) noexcept;
    void append (juce::XmlElement* child) noexcept { appender.append (child); }

private:
    juce::LinkedListPointer<juce::XmlElement>::Appender appender;
};

// Appends attributes at the end of an element that has none yet, each in constant time and
// without looking for one of the same name.
class AttributeAppender
{
public:
    explicit AttributeAppender (juce::XmlElement& element) noexcept;
    void append (const juce::Identifier& name, const juce::String& value);

private:
    void* endOfList; // the framework's list type is private to the element
};

// Gives `element`, which has no attributes yet, a copy of every attribute of `from` in their
// order, in one walk of the list (asking for attribute i by number walks from the head).
void copyAttributes (const juce::XmlElement& from, juce::XmlElement& element);
} // namespace quav::state

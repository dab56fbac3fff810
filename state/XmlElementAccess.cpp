/*
 * Reaches three private members of juce::XmlElement and builds its lists through them. Each access
 * template, instantiated with a member pointer, defines a friend function that the rest of the
 * code calls. The appenders remember where a list ends, so nothing else may add to that list while
 * one is in use.
 */
#include "state/XmlElementAccess.h"

#include <type_traits>

namespace quav::state
{
namespace
{
// The members are reached the one way the language leaves open to private members: an
// explicit instantiation, where access is not checked.
template <auto list> struct AttributeListAccess
{
    friend auto& attributeListOf (juce::XmlElement& element) noexcept { return element.*list; }
};
// The auto return type is deduced when the instantiation below defines the friend, so every use
// must come after it.
auto& attributeListOf (juce::XmlElement& element) noexcept;
template struct AttributeListAccess<&juce::XmlElement::attributes>;

template <auto list> struct ChildListAccess
{
    friend auto& childListOf (juce::XmlElement& element) noexcept { return element.*list; }
};
auto& childListOf (juce::XmlElement& element) noexcept;
template struct ChildListAccess<&juce::XmlElement::firstChildElement>;

template <auto tag> struct TagAccess
{
    friend juce::String& tagOfElement (juce::XmlElement& element) noexcept { return element.*tag; }
};
juce::String& tagOfElement (juce::XmlElement& element) noexcept;
template struct TagAccess<&juce::XmlElement::tagName>;

using AttributeList = std::remove_reference_t<decltype (attributeListOf (std::declval<juce::XmlElement&>()))>;
using AttributeNode = std::remove_pointer_t<decltype (std::declval<AttributeList&>().get())>;
} // namespace

juce::String& tagOf (juce::XmlElement& element) noexcept
{
    return tagOfElement (element);
}

ChildAppender::ChildAppender (juce::XmlElement& parent) noexcept
    : appender (childListOf (parent))
{
}

AttributeAppender::AttributeAppender (juce::XmlElement& element) noexcept
    : endOfList (&attributeListOf (element))
{
    // The first append overwrites the list head, so an attribute already there would be lost and
    // leaked.
    jassert (attributeListOf (element).get() == nullptr);
}

void AttributeAppender::append (const juce::Identifier& name, const juce::String& value)
{
    auto* node = new AttributeNode (name, value);
    *static_cast<AttributeList*> (endOfList) = node;
    // The next append then writes into this node's own link, without walking the list.
    endOfList = &node->nextListItem;
}

void copyAttributes (const juce::XmlElement& from, juce::XmlElement& element)
{
    auto& list = attributeListOf (element);
    jassert (list.get() == nullptr);
    list.addCopyOfList (attributeListOf (const_cast<juce::XmlElement&> (from)));
}
} // namespace quav::state

#include "state/XmlNames.h"

#include <algorithm>
#include <atomic>
#include <type_traits>

namespace quav::state
{
namespace
{
// The framework's own parser appends attributes to an element's list directly (it is a
// friend of the element); everyone else goes through setAttribute, which looks through the
// whole list first. Likewise a tag set from outside is looked up in the pool again, where
// the pooled name is at hand. The list and the tag are reached here the one way the
// language leaves open to private members: an explicit instantiation, where access is not
// checked.
template <auto list> struct AttributeListAccess
{
    friend auto& attributeListOf (juce::XmlElement& element) noexcept { return element.*list; }
};
auto& attributeListOf (juce::XmlElement& element) noexcept;
template struct AttributeListAccess<&juce::XmlElement::attributes>;

template <auto tag> struct TagAccess
{
    friend juce::String& tagOf (juce::XmlElement& element) noexcept { return element.*tag; }
};
juce::String& tagOf (juce::XmlElement& element) noexcept;
template struct TagAccess<&juce::XmlElement::tagName>;

using AttributeList = std::remove_reference_t<decltype (attributeListOf (std::declval<juce::XmlElement&>()))>;
using AttributeNode = std::remove_pointer_t<decltype (std::declval<AttributeList&>().get())>;

// A document's names stay in the pool after its tree is gone, until the framework sweeps
// them out (some 30 s later), and meanwhile each name pooled sorts in among them and moves
// those after it: a reader of many documents in a row (the sample type database, element by
// element) would pay for all their names with every new one. So they are swept out before
// a document pools its own, once the names pooled since the last sweep are many: a sweep
// costs a pass over the pool.
constexpr size_t kNamesWorthASweep = 4096;

void sweepBeforePooling (size_t names)
{
    static std::atomic<size_t> pooledSinceSweep { 0 };
    if (pooledSinceSweep.fetch_add (names) + names < kNamesWorthASweep)
        return;
    // This document's names count towards the next sweep: after a document of many, the
    // next one sweeps them out before pooling its own.
    pooledSinceSweep = names;
    juce::StringPool::getGlobalPool().garbageCollect();
}

const juce::Identifier& standInTag()
{
    static const juce::Identifier tag ("x");
    return tag;
}
} // namespace

XmlNameTable::NameId XmlNameTable::idOf (const char* start, const char* end)
{
    key.assign (start, static_cast<size_t> (end - start));
    const auto [it, isNew] = ids.try_emplace (key, static_cast<NameId> (names.size()));
    if (isNew)
    {
        names.push_back (&it->first);
        lastElement.push_back (0);
    }
    return it->second;
}

std::unique_ptr<juce::XmlElement> XmlNameTable::newElement (NameId tag)
{
    auto element = std::make_unique<juce::XmlElement> (standInTag());
    tags.emplace_back (element.get(), tag);
    current = element.get();
    ++elementCount;
    return element;
}

void XmlNameTable::addAttribute (NameId name, juce::String value)
{
    if (current == nullptr || lastElement[name] == elementCount)
        return;
    lastElement[name] = elementCount;
    attributes.push_back ({ current, name, std::move (value) });
}

void XmlNameTable::attachAll()
{
    // Pooled in the pool's own order (the order of the UTF-8 bytes is that of the
    // characters), each name lands after the ones pooled before it and moves none of them.
    // Sorted by their first eight bytes first: most comparisons are then settled without
    // reaching into the names themselves, scattered through memory.
    struct Sortable
    {
        std::uint64_t head;
        NameId id;
    };
    std::vector<Sortable> order;
    order.reserve (names.size());
    for (NameId id = 0; id < names.size(); ++id)
    {
        std::uint64_t head = 0;
        for (size_t i = 0; i < 8; ++i)
            head = (head << 8) | (i < names[id]->size() ? (std::uint8_t)(*names[id])[i] : 0u);
        order.push_back ({ head, id });
    }
    std::sort (order.begin(), order.end(),
               [this] (const Sortable& a, const Sortable& b)
               { return a.head != b.head ? a.head < b.head : *names[a.id] < *names[b.id]; });
    sweepBeforePooling (names.size());
    std::vector<juce::Identifier> pooled (names.size());
    for (const auto& [head, id] : order)
        pooled[id] = juce::Identifier (juce::String::fromUTF8 (names[id]->data(), (int)names[id]->size()));

    for (const auto& [element, tag] : tags)
        tagOf (*element) = pooled[tag].toString();

    // Each element's attributes were read one after another, in its start tag.
    for (size_t i = 0; i < attributes.size();)
    {
        auto* element = attributes[i].element;
        AttributeList::Appender appender (attributeListOf (*element));
        for (; i < attributes.size() && attributes[i].element == element; ++i)
            appender.append (new AttributeNode (pooled[attributes[i].name], attributes[i].value));
    }
    tags.clear();
    attributes.clear();
    current = nullptr;
}

} // namespace quav::state

#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The tag and attribute names of one XML document as it is read, given to its elements
// once the whole document has been read. The framework makes every name a pooled string,
// and its pool is one sorted array: a name new to it moves every pooled name that sorts
// after it, so names pooled in the order a document gives them cost time growing with the
// square of their number (a settings file of 87,000 distinct attribute names held the start
// for minutes). Here each distinct name is pooled once, in sorted order, after the names
// earlier documents left in the pool have been swept out, and each element gets its
// attributes appended in the order read, without the framework's search through the
// attributes it already has. Names only ever given as tags are pooled only when a document
// has few of them: otherwise an element's tag is a plain string. One table per document at a
// time (reset between them); any thread but the audio thread.
namespace quav::state
{
class XmlNameTable
{
public:
    using NameId = std::uint32_t;

    // The number of the name whose UTF-8 bytes run from `start` to `end`: the same for the
    // same bytes.
    NameId idOf (const char* start, const char* end);

    // A new element whose tag is the name `tag`, given to it by attachAll. Until then it
    // has a stand-in tag.
    std::unique_ptr<juce::XmlElement> newElement (NameId tag);

    // Adds an attribute to the element whose start tag is being read (the last made by
    // newElement), unless that element already has one of the same name: of attributes
    // sharing a name, the first is kept, the only one the framework's lookups find.
    void addAttribute (NameId name, juce::String value);

    // Forgets the element last made by newElement, with its attributes, before it is
    // deleted: it gets nothing when the document is attached.
    void dropLast (const juce::XmlElement* element) noexcept;

    // Gives every element made here its tag and attributes. Call once, when the document
    // has been read whole and every element made here still exists.
    void attachAll();

    // Forgets the document read (whether attached or not), keeping the memory for the next
    // one unless it grew large.
    void reset();

private:
    struct Name
    {
        size_t offset = 0; // into `bytes`
        std::uint32_t length = 0;
        std::uint32_t hash = 0;
        // The element (counted from 1) this name was last given to as an attribute.
        std::uint32_t lastElement = 0;
        bool isTag = false, isAttribute = false;
    };
    struct Attribute
    {
        juce::XmlElement* element;
        NameId name;
        juce::String value;
    };

    struct Sortable
    {
        std::uint64_t head;
        NameId id;
    };

    // Up to this many names are looked through one by one; more are found by their hash.
    static constexpr size_t kNamesLookedThrough = 8;

    std::string_view bytesOf (const Name& name) const { return { bytes.data() + name.offset, name.length }; }
    NameId addName (std::string_view name, std::uint32_t hash);
    void place (NameId id);

    // Every distinct name's bytes, one after another, and, once there are more than a
    // handful, an open-addressed table of their numbers (each plus one; 0 is an empty
    // slot), kept at most half full.
    std::string bytes;
    std::vector<Name> names;
    std::vector<NameId> slots;
    std::uint32_t elementCount = 0;
    juce::XmlElement* current = nullptr;
    std::vector<std::pair<juce::XmlElement*, NameId>> tags;
    std::vector<Attribute> attributes;
    // Kept between documents for their memory only.
    std::vector<Sortable> order;
    std::vector<juce::Identifier> pooled;
    std::vector<juce::String> tagTexts;
};
} // namespace quav::state

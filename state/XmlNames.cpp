#include "state/XmlNames.h"

#include "state/XmlElementAccess.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <random>

namespace quav::state
{
namespace
{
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

// SipHash-1-3 under a key drawn once per process: the names come from files anyone can
// write, and a fixed hash lets a file name thousands of distinct names that all land in one
// slot of the table, each costing a walk past all the others.
struct HashKey
{
    std::uint64_t k0, k1;
};

const HashKey& hashKey()
{
    static const HashKey key = []
    {
        try
        {
            std::random_device device;
            const auto draw = [&device] { return (std::uint64_t (device()) << 32) | device(); };
            return HashKey { draw(), draw() };
        }
        catch (const std::exception&)
        {
            // No source of randomness: the clock and where this process was placed are
            // still not known to whoever wrote the file.
            const auto now = static_cast<std::uint64_t> (std::chrono::steady_clock::now().time_since_epoch().count());
            return HashKey { now * 0x9e3779b97f4a7c15ull, reinterpret_cast<std::uintptr_t> (&now) ^ now };
        }
    }();
    return key;
}

inline std::uint64_t rotl (std::uint64_t x, int b)
{
    return (x << b) | (x >> (64 - b));
}

struct SipState
{
    std::uint64_t v0, v1, v2, v3;
    void round()
    {
        v0 += v1;
        v1 = rotl (v1, 13);
        v1 ^= v0;
        v0 = rotl (v0, 32);
        v2 += v3;
        v3 = rotl (v3, 16);
        v3 ^= v2;
        v0 += v3;
        v3 = rotl (v3, 21);
        v3 ^= v0;
        v2 += v1;
        v1 = rotl (v1, 17);
        v1 ^= v2;
        v2 = rotl (v2, 32);
    }
    void take (std::uint64_t m)
    {
        v3 ^= m;
        round();
        v0 ^= m;
    }
};

std::uint32_t hashOf (std::string_view text)
{
    const auto& key = hashKey();
    SipState s { key.k0 ^ 0x736f6d6570736575ull, key.k1 ^ 0x646f72616e646f6dull, key.k0 ^ 0x6c7967656e657261ull,
                 key.k1 ^ 0x7465646279746573ull };
    const auto* p = text.data();
    auto left = text.size();
    for (; left >= 8; p += 8, left -= 8)
    {
        std::uint64_t m;
        std::memcpy (&m, p, 8);
        s.take (m);
    }
    std::uint64_t last = std::uint64_t (text.size() & 0xff) << 56;
    for (size_t i = 0; i < left; ++i)
        last |= std::uint64_t (static_cast<std::uint8_t> (p[i])) << (8 * i);
    s.take (last);
    s.v2 ^= 0xff;
    s.round();
    s.round();
    s.round();
    const auto h = s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
    return static_cast<std::uint32_t> (h ^ (h >> 32));
}
} // namespace

void XmlNameTable::place (NameId id)
{
    const auto mask = slots.size() - 1;
    auto i = names[id].hash & mask;
    while (slots[i] != 0)
        i = (i + 1) & mask;
    slots[i] = id + 1;
}

XmlNameTable::NameId XmlNameTable::idOf (const char* start, const char* end)
{
    const std::string_view name (start, static_cast<size_t> (end - start));
    if (slots.empty())
    {
        // A handful of names, as most documents and every element of the sample type
        // database hold: looked through one by one, without hashing them.
        for (NameId id = 0; id < names.size(); ++id)
            if (bytesOf (names[id]) == name)
                return id;
        const auto id = addName (name, 0);
        if (names.size() > kNamesLookedThrough)
        {
            slots.assign (256, 0);
            for (auto& each : names)
                each.hash = hashOf (bytesOf (each));
            for (NameId each = 0; each < names.size(); ++each)
                place (each);
        }
        return id;
    }

    const auto hash = hashOf (name);
    const auto mask = slots.size() - 1;
    for (auto i = hash & mask; slots[i] != 0; i = (i + 1) & mask)
    {
        const auto id = slots[i] - 1;
        if (names[id].hash == hash && bytesOf (names[id]) == name)
            return id;
    }

    const auto id = addName (name, hash);
    if (names.size() * 2 > slots.size())
    {
        slots.assign (slots.size() * 2, 0);
        for (NameId each = 0; each < names.size(); ++each)
            place (each);
    }
    else
        place (id);
    return id;
}

XmlNameTable::NameId XmlNameTable::addName (std::string_view name, std::uint32_t hash)
{
    const auto id = static_cast<NameId> (names.size());
    names.push_back ({ bytes.size(), static_cast<std::uint32_t> (name.size()), hash });
    bytes.append (name);
    return id;
}

void XmlNameTable::reset()
{
    // A table is kept for the next document on its thread; one that grew large for a big
    // document lets its memory go.
    constexpr size_t kKeptNames = 4096;
    if (names.capacity() > kKeptNames)
    {
        *this = XmlNameTable();
        return;
    }
    bytes.clear();
    names.clear();
    slots.clear();
    elementCount = 0;
    current = nullptr;
    tags.clear();
    attributes.clear();
}

std::unique_ptr<juce::XmlElement> XmlNameTable::newElement (NameId tag)
{
    auto element = std::make_unique<juce::XmlElement> (standInTag());
    tags.emplace_back (element.get(), tag);
    names[tag].isTag = true;
    current = element.get();
    ++elementCount;
    return element;
}

void XmlNameTable::addAttribute (NameId name, juce::String value)
{
    if (current == nullptr || names[name].lastElement == elementCount)
        return;
    names[name].lastElement = elementCount;
    names[name].isAttribute = true;
    attributes.push_back ({ current, name, std::move (value) });
}

void XmlNameTable::dropLast (const juce::XmlElement* element) noexcept
{
    while (! attributes.empty() && attributes.back().element == element)
        attributes.pop_back();
    if (! tags.empty() && tags.back().first == element)
        tags.pop_back();
    if (current == element)
        current = nullptr;
}

void XmlNameTable::attachAll()
{
    // Attribute names must be pooled: the framework tells them apart by their pooled text.
    // They are pooled in the pool's own order (the order of the UTF-8 bytes is that of the
    // characters), so each lands after the ones pooled before it and moves none of them.
    // Sorted by their first eight bytes first: most comparisons are then settled without
    // reaching into the names themselves. A tag is a plain string, one made per name, where
    // a document has many: a few are pooled with the attribute names, as the framework
    // pools every tag, and the tags of a document share them.
    constexpr size_t kFewTags = 64;
    const auto tagsOnly = static_cast<size_t> (
        std::count_if (names.begin(), names.end(), [] (const Name& name) { return name.isTag && ! name.isAttribute; }));
    const bool poolTags = tagsOnly <= kFewTags;
    order.clear();
    for (NameId id = 0; id < names.size(); ++id)
    {
        if (! names[id].isAttribute && ! (poolTags && names[id].isTag))
            continue;
        const auto text = bytesOf (names[id]);
        std::uint64_t head = 0;
        for (size_t i = 0; i < 8; ++i)
            head = (head << 8) | (i < text.size() ? static_cast<std::uint8_t> (text[i]) : 0u);
        order.push_back ({ head, id });
    }
    std::sort (order.begin(), order.end(),
               [this] (const Sortable& a, const Sortable& b)
               { return a.head != b.head ? a.head < b.head : bytesOf (names[a.id]) < bytesOf (names[b.id]); });
    sweepBeforePooling (order.size());
    pooled.assign (names.size(), {});
    for (const auto& [head, id] : order)
    {
        const auto text = bytesOf (names[id]);
        pooled[id] = juce::Identifier (juce::String::CharPointerType (text.data()),
                                       juce::String::CharPointerType (text.data() + text.size()));
    }

    tagTexts.assign (names.size(), {});
    for (NameId id = 0; id < names.size(); ++id)
    {
        if (! names[id].isTag)
            continue;
        const auto text = bytesOf (names[id]);
        tagTexts[id] = pooled[id].isValid() ? pooled[id].toString()
                                            : juce::String::fromUTF8 (text.data(), static_cast<int> (text.size()));
    }
    for (const auto& [element, tag] : tags)
        tagOf (*element) = tagTexts[tag];

    // Each element's attributes were read one after another, in its start tag.
    for (size_t i = 0; i < attributes.size();)
    {
        auto* element = attributes[i].element;
        AttributeAppender appender (*element);
        for (; i < attributes.size() && attributes[i].element == element; ++i)
            appender.append (pooled[attributes[i].name], attributes[i].value);
    }
    // What this table holds of the names lets go of them, so that a sweep can take them
    // out of the pool once the tree is gone.
    pooled.clear();
    tagTexts.clear();
    tags.clear();
    attributes.clear();
    current = nullptr;
}

} // namespace quav::state

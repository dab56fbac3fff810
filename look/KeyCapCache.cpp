#include "look/KeyCapCache.h"

namespace quav::look
{
const KeyCapCache::Entry& KeyCapCache::get (const Look& look,
                                            const std::function<std::pair<float, float> (juce::Graphics&)>& paint)
{
    if (auto found = entries.find (look); found != entries.end())
        return found->second;
    // A cap's colours follow the step's state and flashes; past the bound the old looks are
    // mostly gone from the panel, so starting again costs one fresh fill per cap shown.
    if (entries.size() >= kMaxEntries)
        entries.clear();

    Entry entry;
    entry.image = juce::Image (juce::Image::ARGB, std::max (1, look.width), std::max (1, look.height), true);
    {
        juce::Graphics g (entry.image);
        const auto face = paint (g);
        entry.faceTop = face.first;
        entry.faceHeight = face.second;
    }
    return entries.emplace (look, std::move (entry)).first->second;
}
} // namespace quav::look

#include "templates/SongTemplate.h"

namespace quav
{
namespace
{
std::vector<SongTemplate> buildCatalogue()
{
    using Builder = void (*) (SongTemplate&);
    constexpr Builder builders[] = { makeHearthTemplate, makeMotorikTemplate, makeAutomataTemplate, makeFjordTemplate };
    std::vector<SongTemplate> list;
    list.reserve (std::size (builders));
    for (const auto build : builders)
    {
        SongTemplate t;
        build (t);
        list.push_back (std::move (t));
    }
    return list;
}
} // namespace

const std::vector<SongTemplate>& getSongTemplates()
{
    // A function-local static: concurrent first callers wait for one build, and a build that
    // throws leaves it unbuilt for the next call.
    static const std::vector<SongTemplate> catalogue = buildCatalogue();
    return catalogue;
}
} // namespace quav

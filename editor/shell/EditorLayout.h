#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The panel's fixed layout: every child at a rectangle in logical 1400 x 900 coordinates.
// Scaling is one transform on the whole editor, never arithmetic per control.
namespace quav::layout
{
inline constexpr int kPanelWidth = 1400;
inline constexpr int kPanelHeight = 900;

// Where a child can be seen. Children of different views are never on screen together.
enum class View
{
    everyPage, // header, track rows, step strip, tabs
    signal,    // signal summary and INFO box: every page but MASTER
    sample,
    filter,
    texture,
    mod,
    gen,
    fx,
    slicer,
    eq,
    master,
    xy,
    lockMode,       // LOCK-mode keys, shown by their own mode over the SAMPLE page's first row
    hiddenFileKeys, // kept under MENU and the tempo bar; the constructor hides them
    captionOnly,    // labels given no room
    sidePanel,      // browser, mixer, sample input, play view, random dock
    backPanel,
    overlay // the change flash over everything
};

struct Placement
{
    juce::String name;
    juce::Component* component = nullptr;
    juce::Rectangle<int> bounds;
    View view = View::everyPage;
};

// The table of the panel's children, built from the editor's members by the editor
// (layoutPlacements): one row per child, named as the member (arrays as name[i]).
class Table
{
public:
    void add (const juce::String& name, juce::Component& c, juce::Rectangle<int> r, View v) { rows.push_back ({name, &c, r, v}); }

    template <typename Array>
    void addEach (const juce::String& name, Array& items, View v, const std::function<juce::Rectangle<int> (int)>& rectOf)
    {
        for (int i = 0; i < (int)items.size(); ++i)
            add (name + "[" + juce::String (i) + "]", items[(size_t)i], rectOf (i), v);
    }

    std::vector<Placement> rows;
};
// Which view shows a sound page's controls.
View viewOfPage (int page);

// Whether children of these two views can be on screen at the same time.
bool visibleTogether (View a, View b);
} // namespace quav::layout

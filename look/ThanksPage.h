#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

// The thanks page shown from the main menu: centred rows crediting the libraries the
// instrument is built on, on a dark animated background. It fits the list by shrinking the
// names (17 down to 11 in half steps), scrolls what still does not fit, lights the name
// under the mouse and closes on a click, Space, Return or Escape. The editor owns one from
// the start; it joins the editor only when first shown. Message thread only.
namespace quav::thanks
{
// One row of the list: 4 the dedication (a line and a line under it), 0 a heading, 1 one
// credited name (rows of these share lines), 3 the closing (two lines).
struct ThanksRow
{
    int kind = 1;
    juce::String first, second;
};

// The built-in list: the dedication, four headings with their libraries and licence names,
// and the closing.
const std::vector<ThanksRow>& thanksRows();

// One laid-out text. y is in content coordinates (the scroll is not applied).
struct ThanksItem
{
    juce::String text;
    juce::Font font;
    juce::Rectangle<float> area;
    int style = 1; // 1 bright, 2 secondary, 3 heading, 4 a name (the only hoverable one)
    int order = 0; // creation order: later items fade in later
};

class Page : public juce::Component, public juce::Timer
{
public:
    static constexpr int kFastTickMs = 33;
    static constexpr int kSlowTickMs = 66;
    static constexpr float kMaxNameSize = 17.0f;
    static constexpr float kMinNameSize = 11.0f;

    explicit Page (const juce::String& productWord);

    const juce::String& productWord() const noexcept { return productName; }

    // Run when the page asks to close (a click or a closing key); set by the editor.
    std::function<void()> onClose;

    // Starts over from the top with the fade-ins replaying and the timer at 33 ms.
    void restart();

    // Another list (the page keeps it and lays it out again).
    void setRows (std::vector<ThanksRow> newRows);

    const std::vector<ThanksItem>& layoutItems() const noexcept { return items; }
    float nameSize() const noexcept { return laidOutNameSize; }
    float contentHeight() const noexcept { return height; }
    float scrollOffset() const noexcept { return scroll; }
    float maxScroll() const;
    float clockSeconds() const noexcept { return clock; }
    int hoveredItem() const noexcept { return hovered; }
    juce::String footerText() const;

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    bool keyPressed (const juce::KeyPress& key) override;
    void timerCallback() override;

    void layOut (float nameHeight, float columnWidth);
    void scrollTo (float offset);
    void close();

    juce::String productName;
    std::vector<ThanksRow> rows;
    std::vector<ThanksItem> items;
    float scroll = 0.0f;
    float clock = 0.0f;
    float height = 0.0f;
    float laidOutNameSize = 0.0f;
    int hovered = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Page)
};
} // namespace quav::thanks

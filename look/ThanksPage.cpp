/*
 * Places the credits as a flat list of text items and moves a window over them. resized() runs the
 * local Layout at smaller and smaller name sizes until the content fits, and the page keeps the
 * last result as items and height. Item areas stay in content coordinates, so hit tests subtract
 * the scroll, and each scroll change is clamped against height. restart() sets the timer going,
 * its ticks advance the clock, and close() stops it before telling the owner.
 */
#include "look/ThanksPage.h"

#include <algorithm>

// The page's layout, scrolling, keys and clock. Painting is in ThanksPagePainting.cpp.

namespace quav::thanks
{
namespace
{
constexpr float kFooterRoom = 30.0f;
constexpr float kMaxColumn = 1100.0f;
constexpr float kColumnMargin = 80.0f;
constexpr float kSizeStep = 0.5f;
constexpr float kWheelPixels = 160.0f;
constexpr float kArrowPixels = 120.0f;
constexpr float kPagePixels = 500.0f;
constexpr float kSlowDownAfterSeconds = 3.0f;

// Kerning is a fraction of the font height: 0.5 at height 12 adds 6 pixels after each character.
juce::Font makeFont (float height, float kerning)
{
    return juce::Font (height).withExtraKerningFactor (kerning);
}

// Lays the list out at one name size, top-aligned; the page then centres or scrolls it.
class Layout
{
public:
    Layout (float pageWidth, float columnWidth, float nameHeight)
        : width (pageWidth)
        , column (columnWidth)
        , left ((pageWidth - columnWidth) / 2.0f)
        , g (nameHeight)
        , s (nameHeight / Page::kMaxNameSize)
        , gap (30.0f * s)
        , y (34.0f * s)
    {
    }

    void add (const juce::String& productName, const std::vector<ThanksRow>& rows)
    {
        addLine ("THANK YOU", makeFont (12.0f, 0.5f), 18.0f, 3);
        addLine (productName + " exists because of these libraries.", makeFont (11.5f, 0.05f), 18.0f, 2);
        y += 22.0f * s;
        for (const auto& row : rows)
            addRow (row);
        // Names wait in pending until something places them, so a list that ends in names would
        // lose its last row without this.
        flush();
    }

    // Valid only after add(), as y is the running bottom edge of what has been placed.
    float contentHeight() const { return y + 24.0f * s; }
    std::vector<ThanksItem> items;

private:
    void addRow (const ThanksRow& row)
    {
        if (row.kind == 1)
        {
            addName (row.first.toUpperCase());
            return;
        }
        // Any row that is not a name first places the waiting names, so they stay above it.
        flush();
        if (row.kind == 0)
        {
            y += 18.0f * s;
            addLine (row.first, makeFont (10.5f, 0.6f), 20.0f, 3);
            y += 8.0f * s;
        }
        else if (row.kind == 4)
        {
            addLine (row.first.toUpperCase(), makeFont (2.1f * g, 0.22f), 2.6f * g, 1);
            // A text of more than 90 characters gets a taller box, 38 instead of 20.
            addLine (row.second, makeFont (13.0f, 0.0f), row.second.length() <= 90 ? 20.0f : 38.0f, 2, 600.0f);
        }
        else
        {
            y += 34.0f * s;
            addLine (row.first.toUpperCase(), makeFont (1.15f * g, 0.16f), 1.9f * g, 1);
            addLine (row.second, makeFont (13.0f, 0.0f), 20.0f, 2, 600.0f);
        }
    }

    void addLine (const juce::String& text, const juce::Font& font, float lineHeight, int style, float maxWidth = 0.0f)
    {
        // A limit wider than the column is dropped for the column's own width, so a 600 pixel line
        // still fits a narrow page.
        const float w = maxWidth > 0.0f && maxWidth <= column ? maxWidth : column;
        items.push_back ({ text, font, { (width - w) / 2.0f, y, w, lineHeight }, style, order++ });
        y += lineHeight;
    }

    // A name wider than the whole column still starts a row of its own: names are never split.
    void addName (const juce::String& name)
    {
        const auto font = makeFont (g, 0.1f);
        const float w = font.getStringWidthFloat (name);
        // With a column of 400, a gap of 30 and names 150 wide, two names make 330; a third would
        // make 510, so it opens the next row.
        if (! pending.empty() && rowWidth + gap + w > column)
            flush();
        rowWidth += (pending.empty() ? 0.0f : gap) + w;
        pending.push_back ({ name, font, { 0.0f, 0.0f, w, 0.0f }, 4, 0 });
    }

    void flush()
    {
        if (pending.empty())
            return;
        // The early return above matters here: size() is unsigned, and 0 - 1 would wrap to a huge
        // gap count.
        float total = gap * (float)(pending.size() - 1);
        for (const auto& name : pending)
            total += name.area.getWidth();
        // A row of 330 in a column of 400 starts 35 pixels in. A name wider than the column makes
        // this offset negative and sticks out equally on both sides.
        float x = left + (column - total) / 2.0f;
        for (auto& name : pending)
        {
            const float w = name.area.getWidth();
            // The area gets 2 pixels more on each side, but x advances by the bare width, so the
            // padding does not push names apart.
            name.area = { x - 2.0f, y, w + 4.0f, 1.75f * g };
            name.order = order++;
            items.push_back (std::move (name));
            x += w + gap;
        }
        pending.clear();
        rowWidth = 0.0f;
        y += 1.75f * g;
    }

    // Members are initialised in the order declared here, and gap and y are computed from s, so s
    // must stay ahead of both.
    const float width, column, left, g, s, gap;
    float y;
    int order = 0;
    std::vector<ThanksItem> pending;
    float rowWidth = 0.0f;
};
} // namespace

Page::Page (const juce::String& productWord)
    : productName (productWord)
    , rows (thanksRows())
{
    // Without this the page would not get keyboard focus, and keyPressed() would not be called.
    setWantsKeyboardFocus (true);
}

void Page::restart()
{
    scroll = 0.0f;
    clock = 0.0f;
    hovered = -1;
    // Also brings back the fast rate after timerCallback() has slowed the timer.
    startTimer (kFastTickMs);
    repaint();
}

void Page::setRows (std::vector<ThanksRow> newRows)
{
    rows = std::move (newRows);
    resized();
}

float Page::maxScroll() const
{
    // Content 700 high on a page of 600 leaves 570 above the footer, so it scrolls by 130; content
    // that fits gives 0.
    return std::max (0.0f, height - ((float)getHeight() - kFooterRoom));
}

juce::String Page::footerText() const
{
    return height > (float)getHeight() - kFooterRoom ? "SCROLL = MOVE   CLICK OR ESC = CLOSE" : "CLICK OR ESC = CLOSE";
}

void Page::layOut (float nameHeight, float columnWidth)
{
    Layout layout ((float)getWidth(), columnWidth, nameHeight);
    layout.add (productName, rows);
    items = std::move (layout.items);
    height = layout.contentHeight();
    laidOutNameSize = nameHeight;
}

void Page::resized()
{
    // Before the page has a size there is nothing to fit; rows set by then are laid out on the
    // first real resize.
    if (getWidth() < 1 || getHeight() < 1)
        return;
    const float avail = (float)getHeight() - kFooterRoom;
    const float column = std::max (1.0f, std::min (kMaxColumn, (float)getWidth() - kColumnMargin));

    // The names shrink in half steps until the list fits, but never below 11: a list too
    // long even then scrolls.
    for (float size = kMaxNameSize;; size -= kSizeStep)
    {
        // layOut() replaces items and height on each pass, so the test below judges the size just
        // tried, and the smallest size is laid out before the loop ends.
        layOut (size, column);
        if (size <= kMinNameSize || height <= avail)
            break;
    }

    // Only the items move down; height stays the bare content height, which maxScroll() relies on.
    if (height < avail)
        for (auto& item : items)
            item.area.translate (0.0f, (avail - height) / 2.0f);
    // hovered is an index into the list just rebuilt, so the old value may point at another name
    // or past the end.
    hovered = -1;
    scroll = juce::jlimit (0.0f, maxScroll(), scroll);
}

void Page::scrollTo (float offset)
{
    scroll = juce::jlimit (0.0f, maxScroll(), offset);
    repaint();
}

void Page::close()
{
    stopTimer();
    if (onClose != nullptr)
        onClose();
}

void Page::timerCallback()
{
    const int interval = getTimerInterval();
    // The clock adds the nominal interval, not measured time, so late ticks make it run slow.
    clock += (float)interval / 1000.0f;
    // The interval test lets the switch happen once: 66 is not below 60, so later ticks leave the
    // timer alone.
    if (clock > kSlowDownAfterSeconds && interval < 60)
        startTimer (kSlowTickMs);
    repaint();
}

void Page::mouseMove (const juce::MouseEvent& e)
{
    int found = -1;
    // Only names can be hovered. The result is an index into items, or -1, and a repaint follows
    // only when it changes.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].style == 4 && items[i].area.translated (0.0f, -scroll).contains (e.position))
            found = (int)i;
    if (found != hovered)
    {
        hovered = found;
        repaint();
    }
}

void Page::mouseExit (const juce::MouseEvent&)
{
    if (hovered >= 0)
    {
        hovered = -1;
        repaint();
    }
}

void Page::mouseUp (const juce::MouseEvent&)
{
    close();
}

void Page::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    // Turning the wheel up gives a positive deltaY, which lowers the offset: 0.5 moves 80 pixels
    // towards the top.
    scrollTo (scroll - wheel.deltaY * kWheelPixels);
}

bool Page::keyPressed (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();
    // Returning false leaves the key unused, so shortcuts with a modifier can go on to other
    // handlers.
    if (mods.isShiftDown() || mods.isCtrlDown() || mods.isAltDown() || mods.isCommandDown())
        return false;

    const int code = key.getKeyCode();
    if (code == juce::KeyPress::spaceKey || code == juce::KeyPress::returnKey || code == juce::KeyPress::escapeKey)
    {
        close();
        return true;
    }
    const float step = code == juce::KeyPress::downKey       ? kArrowPixels
                       : code == juce::KeyPress::upKey       ? -kArrowPixels
                       : code == juce::KeyPress::pageDownKey ? kPagePixels
                       : code == juce::KeyPress::pageUpKey   ? -kPagePixels
                                                             : 0.0f;
    // Zero stands for a key with no scroll step. A scroll key counts as used even when the page is
    // already at its end.
    if (step == 0.0f)
        return false;
    scrollTo (scroll + step);
    return true;
}
} // namespace quav::thanks

// Guards the thanks page: the fit loop choosing the wrong name size, content that is not
// centred or does not scroll, a long name split or sharing its row, scroll limits that
// differ between wheel and keys, keys with modifiers closing the page, the clock not slowing
// down, and a page that does not show over the panel or does not close.
#include "tests/gui/EditorHarness.h"
#include "tests/gui/WindowFocus.h"

#include <gtest/gtest.h>

using quav::test::EditorHarness;
using quav::thanks::Page;

namespace
{
// The page laid out alone at a size.
struct LoosePage
{
    Page page { "QUAV" };
    explicit LoosePage (int w, int h) { page.setSize (w, h); }
};

// The page keeps 30 px of its height out of the content's reach, so a page 120 px high has room
// for 90 px before it must scroll.
float avail (const Page& page)
{
    return (float)page.getHeight() - 30.0f;
}

// Takes the smallest y of all items, so their order does not matter. With no items it returns the
// 1.0e9 start value, which fails a position check.
float topOfContent (const Page& page)
{
    float top = 1.0e9f;
    for (const auto& item : page.layoutItems())
        top = std::min (top, item.area.getY());
    return top;
}

// Calls the callback directly through the juce::Timer base, so a test sets the number of ticks
// itself and need not wait for real time.
void tickTimer (Page& page, int times)
{
    for (int i = 0; i < times; ++i)
        static_cast<juce::Timer&> (page).timerCallback();
}
} // namespace

TEST (ThanksPage, NamesShrinkInHalfStepsUntilTheListFitsAndNeverBelowEleven)
{
    // Declared before the pages so that it is destroyed after them: JUCE components and fonts need
    // the framework running for their whole life.
    juce::ScopedJuceInitialiser_GUI gui;
    LoosePage tall (1400, 2000);
    ASSERT_EQ (tall.page.nameSize(), 17.0f);
    const float fullHeight = tall.page.contentHeight();
    // The free height is split evenly above and below, from a base of y = 34. Here 1970 px are
    // available, so content 1570 px high would start at 34 + 200 = 234.
    EXPECT_NEAR (topOfContent (tall.page), 34.0f + (avail (tall.page) - fullHeight) / 2.0f, 0.01f); // centred
    EXPECT_EQ (tall.page.footerText(), "CLICK OR ESC = CLOSE");

    // Just fits at 17; one pixel less needs the next half step.
    LoosePage exact (1400, (int)std::ceil (fullHeight) + 30);
    EXPECT_EQ (exact.page.nameSize(), 17.0f);
    // The height is rounded up, so + 30 leaves at least the full content height, while + 29 leaves
    // less than it for a whole or a fractional height alike.
    LoosePage tighter (1400, (int)std::ceil (fullHeight) + 29);
    EXPECT_EQ (tighter.page.nameSize(), 16.5f);
    EXPECT_LE (tighter.page.contentHeight(), avail (tighter.page));

    // Carries the last size through ever lower pages: less height may keep the size or lower it,
    // but must not raise it.
    float previous = 17.0f;
    for (int h = (int)fullHeight + 30; h > 60; h -= 23)
    {
        LoosePage p (1400, h);
        const float size = p.page.nameSize();
        // Twice a half step is a whole number: 16.5 gives 33 with remainder 0, while 16.3 would
        // give 32.6 and fail.
        EXPECT_EQ (std::fmod (size * 2.0f, 1.0f), 0.0f) << h;
        EXPECT_LE (size, previous) << h;
        EXPECT_GE (size, 11.0f) << h;
        // At 11 the names shrink no further and the content may be higher than the room, so the
        // fit is required only above that size.
        if (size > 11.0f)
        {
            EXPECT_LE (p.page.contentHeight(), avail (p.page)) << h;
        }
        previous = size;
    }

    LoosePage shortPage (1400, 120);
    EXPECT_EQ (shortPage.page.nameSize(), 11.0f);
    EXPECT_GT (shortPage.page.contentHeight(), avail (shortPage.page));
    EXPECT_NEAR (shortPage.page.maxScroll(), shortPage.page.contentHeight() - 90.0f, 0.01f);
    EXPECT_EQ (shortPage.page.footerText(), "SCROLL = MOVE   CLICK OR ESC = CLOSE");
}

TEST (ThanksPage, EveryLibraryIsCreditedWithItsLicenceUnderAHeading)
{
    const auto& rows = quav::thanks::thanksRows();
    ASSERT_FALSE (rows.empty());
    EXPECT_EQ (rows.front().kind, 4);
    EXPECT_EQ (rows.back().kind, 3);
    for (const auto* library : { "JUCE", "FLAC", "Ogg Vorbis", "libpng", "libjpeg", "zlib", "GoogleTest" })
    {
        // The two blanks and the bracket are part of the match, so a longer name that merely
        // begins the same is not taken for the library.
        const auto row = std::find_if (rows.begin(), rows.end(),
                                       [library] (const auto& r)
                                       { return r.kind == 1 && r.first.startsWith (juce::String (library) + "  ("); });
        ASSERT_NE (row, rows.end()) << library;
        EXPECT_TRUE (row->first.endsWith (")")) << library;
        // The text after the bracket still holds the closing one, so a length above 3 means at
        // least three characters inside: "MIT)" counts 4.
        EXPECT_GT (row->first.fromFirstOccurrenceOf ("(", false, false).length(), 3) << library << ": a licence name";
        // The reverse iterator starts at the row before the library and skips the other kind 1
        // rows. The first row of another kind must be a heading, kind 0.
        const auto heading =
            std::find_if (std::make_reverse_iterator (row), rows.rend(), [] (const auto& r) { return r.kind != 1; });
        ASSERT_NE (heading, rows.rend());
        EXPECT_EQ (heading->kind, 0) << library;
    }
}

TEST (ThanksPage, ANameWiderThanTheColumnGetsARowOfItsOwn)
{
    juce::ScopedJuceInitialiser_GUI gui;
    LoosePage p (400, 3000);
    const juce::String longName = juce::String::repeatedString ("W", 80);
    p.page.setRows ({ { 0, "LIBRARIES", {} }, { 1, "a", {} }, { 1, longName, {} }, { 1, "b", {} }, { 1, "c", {} } });

    // These point into the page's own layout, so the page must not be resized or given new rows
    // while they are in use.
    std::vector<const quav::thanks::ThanksItem*> names;
    for (const auto& item : p.page.layoutItems())
        if (item.style == 4)
            names.push_back (&item);
    // One item for each of the four names given: a long name broken over two items would make
    // five.
    ASSERT_EQ (names.size(), 4u);
    EXPECT_EQ (names[1]->text, longName); // whole, upper case as given
    EXPECT_GT (names[1]->area.getWidth(), 320.0f);
    EXPECT_LT (names[0]->area.getY(), names[1]->area.getY());
    EXPECT_LT (names[1]->area.getY(), names[2]->area.getY());
    EXPECT_EQ (names[2]->area.getY(), names[3]->area.getY()); // short names share a row
    EXPECT_LT (names[2]->area.getRight(), names[3]->area.getX());
    // Items are numbered in the order they are laid out, so they fade in one after another.
    for (size_t i = 0; i < p.page.layoutItems().size(); ++i)
        EXPECT_EQ (p.page.layoutItems()[i].order, (int)i);
}

TEST (ThanksPage, WheelArrowsAndPageKeysShareOneScrollLimit)
{
    QUAVAudioProcessor pr;
    EditorHarness h (pr);
    auto& e = h.editor();
    e.showThanksPage();
    auto& page = e.thanksPage;
    std::vector<quav::thanks::ThanksRow> longList;
    for (int i = 0; i < 40; ++i)
        longList.push_back ({ 0, "HEADING " + juce::String (i), {} });
    page.setRows (longList);
    page.setSize (page.getWidth(), 140);
    const float limit = page.maxScroll();
    // The page-up step below is 500 px. With a smaller limit it would stop at 0 and the exact
    // difference could not be checked.
    ASSERT_GT (limit, 500.0f);

    quav::test::giveKeyboardFocus (page);
    for (int i = 0; i < 40; ++i)
        h.pressKey (juce::KeyPress (juce::KeyPress::pageDownKey));
    EXPECT_EQ (page.scrollOffset(), limit);
    h.pressKey (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (page.scrollOffset(), limit - 120.0f);
    // The first press makes up the 120 px just scrolled back; the second has nowhere to go and
    // must leave the offset at the limit.
    h.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    h.pressKey (juce::KeyPress (juce::KeyPress::downKey));
    EXPECT_EQ (page.scrollOffset(), limit);
    h.pressKey (juce::KeyPress (juce::KeyPress::pageUpKey));
    EXPECT_EQ (page.scrollOffset(), limit - 500.0f);
    for (int i = 0; i < 40; ++i)
        h.pressKey (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (page.scrollOffset(), 0.0f);

    // The page is only 140 px high now, so the wheel has to turn at y = 60 to be over it. Half a
    // turn moves 80 px, and 80 turns overrun the limit.
    for (int i = 0; i < 80; ++i)
        h.wheel ({ 700, 60 }, -1.0f);
    EXPECT_EQ (page.scrollOffset(), limit);
    h.wheel ({ 700, 60 }, 0.5f);
    EXPECT_EQ (page.scrollOffset(), limit - 80.0f);
    for (int i = 0; i < 80; ++i)
        h.wheel ({ 700, 60 }, 1.0f);
    EXPECT_EQ (page.scrollOffset(), 0.0f);
}

TEST (ThanksPage, OnlyPlainClosingKeysCloseThePage)
{
    QUAVAudioProcessor pr;
    EditorHarness h (pr);
    auto& e = h.editor();
    for (const int code :
         { (int)juce::KeyPress::escapeKey, (int)juce::KeyPress::spaceKey, (int)juce::KeyPress::returnKey })
    {
        // Shown anew for each key, because the plain key at the end of the round closes it.
        e.showThanksPage();
        auto& page = e.thanksPage;
        ASSERT_TRUE (page.isShowing());
        EXPECT_EQ (page.getBounds(), e.getLocalBounds());
        quav::test::giveKeyboardFocus (page);
        // Each modifier is tried before the plain key, while the page is still open; a stopped
        // timer would show a page half closed.
        for (const auto mods :
             { juce::ModifierKeys::ctrlModifier, juce::ModifierKeys::shiftModifier, juce::ModifierKeys::altModifier })
        {
            h.pressKey (juce::KeyPress (code, juce::ModifierKeys (mods), 0));
            EXPECT_TRUE (page.isVisible()) << code << " with " << mods;
            EXPECT_TRUE (page.isTimerRunning());
        }
        EXPECT_TRUE (h.pressKey (juce::KeyPress (code)));
        EXPECT_FALSE (page.isVisible()) << code;
        EXPECT_FALSE (page.isTimerRunning());
    }

    e.showThanksPage();
    h.click (e.thanksPage);
    EXPECT_FALSE (e.thanksPage.isVisible());
}

TEST (ThanksPage, TheClockRunsAt33MsThen66MsAndRestartsOnShowing)
{
    QUAVAudioProcessor pr;
    EditorHarness h (pr);
    auto& e = h.editor();
    auto& page = e.thanksPage;
    e.showThanksPage();
    EXPECT_EQ (page.getTimerInterval(), 33);
    // The clock adds up timer intervals: 90 x 0.033 = 2.97 s is still under 3 s, and the 91st tick
    // reaches 3.003 s and slows the timer. Running the message loop in between could add real
    // ticks and upset these counts.
    tickTimer (page, 90); // 2.97 s
    EXPECT_EQ (page.getTimerInterval(), 33);
    tickTimer (page, 1);
    EXPECT_NEAR (page.clockSeconds(), 3.003f, 0.001f);
    EXPECT_EQ (page.getTimerInterval(), 66);
    // The tick after the change adds the new interval: 3.003 + 0.066 = 3.069 s.
    tickTimer (page, 1);
    EXPECT_NEAR (page.clockSeconds(), 3.069f, 0.001f);

    h.wheel ({ 700, 450 }, -1.0f);
    // Hidden with the clock at 3 s and the slow interval set, so showing the page again has to put
    // both back.
    page.setVisible (false);
    e.showThanksPage();
    EXPECT_EQ (page.clockSeconds(), 0.0f);
    EXPECT_EQ (page.scrollOffset(), 0.0f);
    EXPECT_EQ (page.getTimerInterval(), 33);
    // In front of every part of the panel (only the always-on-top overlays may lie above it).
    for (int i = e.getIndexOfChildComponent (&page) + 1; i < e.getNumChildComponents(); ++i)
        EXPECT_TRUE (e.getChildComponent (i)->isAlwaysOnTop()) << e.getChildComponent (i)->getName();
}

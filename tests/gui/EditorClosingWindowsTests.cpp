// Guards what the panel opens outside its own window when the view closes: the HISTORY and
// RESET windows, the LFO designer's box and an open main menu. Left over, each answers to
// an editor that is gone (RESET would close as if it worked and reset nothing), draws with
// its look-and-feel, and, being modal, keeps every key, knob and step of the next view
// from answering until it is closed by hand.
#include "processor/ParamTables.h"
#include "tests/gui/EditorHarness.h"
#include "tests/gui/ModalWindows.h"
#include "tests/gui/PanelPointer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

using namespace quav;
using quav::test::centreOf;
using quav::test::EditorHarness;
using quav::test::PanelPointer;

namespace
{
bool isPopupMenu (juce::Component& c)
{
    auto* handler = c.getAccessibilityHandler();
    return handler != nullptr && handler->getRole() == juce::AccessibilityRole::popupMenu;
}

// The windows, boxes and menus on screen now outside the panel's own window, but for those
// in `earlier` (left by tests run before this one).
std::vector<juce::Component*> shownExtras (const std::vector<juce::Component*>& earlier = {})
{
    std::vector<juce::Component*> shown;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible())
            if (dynamic_cast<juce::DialogWindow*> (c) != nullptr || dynamic_cast<juce::CallOutBox*> (c) != nullptr ||
                isPopupMenu (*c))
                if (std::find (earlier.begin(), earlier.end(), c) == earlier.end())
                    shown.push_back (c);
    return shown;
}

// Ends whatever a failed case left open, so it cannot block the cases after it.
void closeLeftovers (const std::vector<juce::Component*>& earlier)
{
    juce::PopupMenu::dismissAllActiveMenus();
    for (auto* c : shownExtras (earlier))
    {
        c->setLookAndFeel (nullptr);
        if (auto* window = dynamic_cast<juce::DialogWindow*> (c))
            if (auto* content = window->getContentComponent())
                content->setLookAndFeel (nullptr);
        c->exitModalState (0);
        c->setVisible (false);
    }
    quav::test::runPostedMessages();
}

struct Opener
{
    const char* what;
    std::function<void (EditorHarness&)> open;
};
} // namespace

TEST (EditorClosingWindows, WhatThePanelOpenedClosesWithItAndTheNextViewAnswers)
{
    const auto clickOn = [] (EditorHarness& h, juce::Component& c)
    {
        PanelPointer (h).click (centreOf (h.editor(), c));
        h.pump (40);
    };
    const Opener openers[] = {
        { "HISTORY", [&] (EditorHarness& h) { clickOn (h, h.editor().historyButton); } },
        { "RESET", [&] (EditorHarness& h) { clickOn (h, h.editor().resetButton); } },
        { "the LFO designer (DRAW)",
          [&] (EditorHarness& h)
          {
              auto& e = h.editor();
              clickOn (h, e.trackPads[0]);
              clickOn (h, e.pageTab (pageMod));
              h.clickOnly (e.lfoStrips[0].drawKey);
          } },
        { "the main menu", [] (EditorHarness& h) { h.clickOnly (h.editor().menuButton); } },
    };

    const auto earlier = shownExtras();
    auto& modal = *juce::ModalComponentManager::getInstance();
    const int modalEarlier = modal.getNumModalComponents();
    for (const auto& o : openers)
    {
        SCOPED_TRACE (o.what);
        QUAVAudioProcessor p;
        // The DRAW key shows while the LFO's wave is a drawn one.
        LfoSettings drawn;
        drawn.wave = waveDesignSmooth;
        p.setLfoSettings (0, 0, drawn);
        auto h = std::make_unique<EditorHarness> (p);
        o.open (*h);
        const bool opened = ! shownExtras (earlier).empty();
        EXPECT_TRUE (opened) << "nothing opened";

        h.reset(); // the host closes the view; the processor lives on
        EXPECT_TRUE (shownExtras (earlier).empty()) << "left on screen after the view closed";
        ASSERT_TRUE (quav::test::postedMessagesRan());
        EXPECT_EQ (modal.getNumModalComponents(), modalEarlier) << "still modal after the view closed";

        {
            // The view opened again takes a click on a step key at once.
            EditorHarness again (p);
            auto& e = again.editor();
            PanelPointer (again).click (centreOf (e, e.stepKeys[3]));
            EXPECT_TRUE (p.pattern[(size_t)stepIndex (e.selectedTrack, 3)].load()) << "the new view did not answer";
            closeLeftovers (earlier);
        }
        closeLeftovers (earlier);
    }
}

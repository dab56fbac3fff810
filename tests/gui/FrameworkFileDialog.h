#pragma once

// The framework's file dialog, which QUAV opens where the desktop has no dialog of its own
// (as on the test displays): found on screen and worked as a hand works it, with clicks and
// keys through the dialog's own window. Tests that need it skip on a desktop that has its
// own dialog.
#include "tests/gui/ModalWindows.h"
#include "tests/gui/TypingBox.h"
#include "tests/gui/WindowFocus.h"
#include "tests/support/MessageLoopWait.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace quav::test
{
class FrameworkFileDialog
{
public:
    // The dialog open now, once it has listed its folder and the window system has given it
    // the keyboard (the framework hands the keys to the dialog's window itself when that news
    // arrives, away from a box clicked before); none after `waitMs`.
    static std::unique_ptr<FrameworkFileDialog> find (int waitMs = kWaitLimitMs)
    {
        std::unique_ptr<FrameworkFileDialog> found;
        const auto ready = [&found]
        {
            for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
                if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                    if (box->isShowing() && box->isCurrentlyModal())
                        if (auto dialog = std::unique_ptr<FrameworkFileDialog> (new FrameworkFileDialog (*box));
                            dialog->ready())
                        {
                            found = std::move (dialog);
                            return true;
                        }
            return false;
        };
        if (! runMessagesUntil (ready, waitMs))
            return nullptr;
        runMessages (50);
        return found;
    }

    static bool isOpen()
    {
        for (int i = 0; i < juce::TopLevelWindow::getNumTopLevelWindows(); ++i)
            if (auto* box = dynamic_cast<juce::FileChooserDialogBox*> (juce::TopLevelWindow::getTopLevelWindow (i)))
                if (box->isCurrentlyModal())
                    return true;
        return false;
    }

    // A click on the list's entry with this file name, as a hand highlights a file.
    bool clickEntry (const juce::String& fileName)
    {
        auto& listed = list->directoryContentsList;
        for (int row = 0; row < listed.getNumFiles(); ++row)
            if (listed.getFile (row).getFileName() == fileName)
            {
                clickInWindow (*list, list->getRowPosition (row, true).getCentre());
                return list->getSelectedFile (0).getFileName() == fileName;
            }
        return false;
    }

    // A click into the name box, its text selected with Ctrl+A and the name typed over it.
    void typeName (const juce::String& text)
    {
        clickInWindow (*nameBox);
        typedKeys = 0;
        typeIntoNameBox (juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0));
        for (auto c : text)
            typeIntoNameBox (juce::KeyPress ((int)c, juce::ModifierKeys(), c));
    }

    juce::String typedName() const { return nameBox->getText(); }

    // Return in the name box; the dialog may close on it, so the loop does not run here.
    void pressReturn()
    {
        holdNameBoxFocus();
        peer().handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));
    }

    // A click on the dialog's key with this caption ("Open", "Save", "Cancel").
    bool clickKey (const juce::String& caption)
    {
        for (auto* key : keys())
            if (key->getButtonText() == caption && key->isEnabled())
            {
                clickInWindow (*key);
                return true;
            }
        return false;
    }

    // Waits until the dialog has closed and its answer has run.
    static bool waitUntilClosed (int waitMs = kWaitLimitMs)
    {
        return runMessagesUntil ([] { return ! isOpen(); }, waitMs) && runPostedMessages();
    }

private:
    static juce::FileListComponent* fileListIn (juce::Component& parent)
    {
        for (auto* child : parent.getChildren())
        {
            if (auto* list = dynamic_cast<juce::FileListComponent*> (child))
                return list;
            if (auto* inner = fileListIn (*child))
                return inner;
        }
        return nullptr;
    }

    explicit FrameworkFileDialog (juce::FileChooserDialogBox& b)
        : box (&b)
        , list (fileListIn (b))
        , nameBox (typingBoxIn (b))
    {
    }

    bool ready() const
    {
        return list != nullptr && nameBox != nullptr && ! list->directoryContentsList.isStillLoading() &&
               box->getPeer() != nullptr && box->getPeer()->isFocused();
    }

    // Keys typed go to the name box the hand clicked, wherever another window put the focus.
    void holdNameBoxFocus()
    {
        if (! nameBox->hasKeyboardFocus (false))
            giveKeyboardFocus (*nameBox);
        else
            wantedFocus() = nameBox.getComponent();
        regainWindowFocus (peer());
    }

    // A bare X server can take the focus off the dialog for a moment between two keys; the
    // box then gets it back with the caret after what was typed, as a hand's click would put
    // it, not with its whole text selected for the next key to replace. Lost right after the
    // Ctrl+A, before any character, the selection goes with it: the hand selects again, or
    // the name would be typed after the old one.
    void typeIntoNameBox (const juce::KeyPress& key)
    {
        const bool hadFocus = nameBox->hasKeyboardFocus (false);
        holdNameBoxFocus();
        if (! hadFocus && typedKeys == 1)
            sendKey (peer(), juce::KeyPress ('a', juce::ModifierKeys::commandModifier, 0), 2);
        else if (! hadFocus && typedKeys > 1)
            nameBox->moveCaretToEnd();
        sendKey (peer(), key, 2);
        ++typedKeys;
    }

    juce::ComponentPeer& peer() { return *box->getPeer(); }

    juce::Array<juce::TextButton*> keys()
    {
        juce::Array<juce::TextButton*> found;
        std::function<void (juce::Component&)> walk = [&] (juce::Component& c)
        {
            for (auto* child : c.getChildren())
            {
                if (auto* key = dynamic_cast<juce::TextButton*> (child))
                    found.add (key);
                walk (*child);
            }
        };
        walk (*box);
        return found;
    }

    juce::Component::SafePointer<juce::FileChooserDialogBox> box;
    juce::Component::SafePointer<juce::FileListComponent> list;
    juce::Component::SafePointer<juce::TextEditor> nameBox;
    int typedKeys = 0;
};
} // namespace quav::test

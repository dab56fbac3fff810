#pragma once

// What the dialog tests share: two saved works that differ in track 1's length, the ways a
// hand names a file in the framework's dialog, and MENU's file items picked in the
// standalone window.
#include "tests/StateTestFixtures.h"
#include "tests/gui/FrameworkFileDialog.h"
#include "tests/gui/StandaloneOptionsHarness.h"

#include <gtest/gtest.h>

namespace quav::test
{
// A state of its own: track 1 `length` steps long.
inline juce::MemoryBlock stateWithLength (int length)
{
    QUAVAudioProcessor source;
    source.sequenceLength[0].store (length);
    return blobOf (source);
}

inline juce::File writeState (const juce::File& file, int length)
{
    const auto blob = stateWithLength (length);
    EXPECT_TRUE (file.replaceWithData (blob.getData(), blob.getSize()));
    return file;
}

enum class Typed
{
    name,
    wholePath
};
enum class Confirmed
{
    byClickOnOpen,
    byReturn
};
struct NamingWay
{
    Typed typed;
    Confirmed confirmed;
    const char* what;
};
inline constexpr NamingWay namingWays[] = {
    { Typed::name, Confirmed::byClickOnOpen, "the name typed, then a click on Open" },
    { Typed::name, Confirmed::byReturn, "the name typed, then Return" },
    { Typed::wholePath, Confirmed::byClickOnOpen, "the whole path typed, then a click on Open" },
    { Typed::wholePath, Confirmed::byReturn, "the whole path typed, then Return" },
};

// In the dialog open now: a click on `highlighted` in the list, then `typed` named in the
// name box and confirmed as `way` says. True once the dialog has closed and its answer run.
inline bool openByTyping (const juce::File& highlighted, const juce::File& typed, const NamingWay& way)
{
    auto dialog = FrameworkFileDialog::find();
    if (dialog == nullptr)
    {
        ADD_FAILURE() << "no file dialog opened";
        return false;
    }
    EXPECT_TRUE (dialog->clickEntry (highlighted.getFileName()))
        << "the list does not show " << highlighted.getFileName();
    dialog->typeName (way.typed == Typed::name ? typed.getFileName() : typed.getFullPathName());
    if (way.confirmed == Confirmed::byReturn)
        dialog->pressReturn();
    else
        EXPECT_TRUE (dialog->clickKey ("Open"));
    if (FrameworkFileDialog::waitUntilClosed())
        return true;
    ADD_FAILURE() << "the dialog stayed open, its name box reading \"" << dialog->typedName() << "\"";
    dialog->clickKey ("Cancel");
    FrameworkFileDialog::waitUntilClosed();
    return false;
}

class StandaloneDialogs : public StandaloneOptionsHarness
{
protected:
    void SetUp() override
    {
        if (quav::platform::FileDialog::usesDesktopDialog())
            GTEST_SKIP() << "this desktop has a file dialog of its own";
    }

    // MENU's item picked as a hand picks it, once its choice has run.
    bool pickFromMenu (const juce::String& item)
    {
        if (! clickMenuKey())
            return false;
        const bool picked = pickMenuItem ({ item });
        if (! picked)
            juce::PopupMenu::dismissAllActiveMenus();
        EXPECT_TRUE (menuChoiceRan (*editor));
        return picked;
    }

    // The project folder MENU's dialogs open in.
    void openProjectsIn (const juce::File& projectFolder)
    {
        editor->setCurrentProject ({ {}, projectFolder.getFullPathName(), {} });
    }
};
} // namespace quav::test

// Guards showing a file in the file manager: a folder name that a shell would run as a
// command, a file handed to the opener instead of its folder, or a missing path that still
// starts a process.
#include "platform/RevealFiles.h"

#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;

TEST (RevealFiles, OpenerGetsTheFolderAsOneArgument)
{
    test::TempFolder temp;
    const auto hostile = temp.file ("$(touch pwned) 'quoted' \"too\"");
    ASSERT_TRUE (hostile.createDirectory());
    const auto file = hostile.getChildFile ("kick; rm -rf ~.wav");
    ASSERT_TRUE (file.replaceWithText ("x"));

    std::vector<juce::StringArray> launched;
    platform::ScopedRevealLauncher recorder (
        [&] (const juce::StringArray& arguments)
        {
            launched.push_back (arguments);
            return true;
        });

    platform::revealInFileManager (file);
    platform::revealInFileManager (hostile);
    ASSERT_EQ (launched.size(), 2u);
    for (const auto& arguments : launched)
    {
        ASSERT_EQ (arguments.size(), 2);
        EXPECT_EQ (arguments[0], "xdg-open");
        EXPECT_EQ (arguments[1], hostile.getFullPathName());
    }
}

TEST (RevealFiles, NothingStartsForAMissingOrEmptyPath)
{
    test::TempFolder temp;
    int launches = 0;
    platform::ScopedRevealLauncher recorder (
        [&] (const juce::StringArray&)
        {
            ++launches;
            return true;
        });
    platform::revealInFileManager (juce::File());
    platform::revealInFileManager (temp.file ("gone.wav"));
    EXPECT_EQ (launches, 0);
    platform::revealInFileManager (temp.path());
    EXPECT_EQ (launches, 1);
}

// Guards the cloud placeholder stand-ins: a path that reaches the pin tool split into
// several arguments (a space or a quote in a folder name), a provider that outlives its
// scope, and finished tool runs that pile up.
#include "platform/CloudFiles.h"

#include "support/FakeCloudProvider.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

using namespace quav;

TEST (CloudFiles, NothingIsAPlaceholderOnThisSystem)
{
    test::TempFolder folder;
    const auto file = folder.file ("take.wav");
    ASSERT_TRUE (file.replaceWithText ("x"));
    EXPECT_FALSE (platform::isCloudPlaceholder (file.getFullPathName()));
    EXPECT_FALSE (platform::isCloudPlaceholder (folder.file ("missing.wav").getFullPathName()));
    platform::pinCloudFile (file); // starts nothing and must not throw
}

TEST (CloudFiles, APathWithSpacesAndQuotesIsOneArgument)
{
    for (const char* name : { "plain.wav", "two words.wav", "say \"hi\".wav" })
    {
        const auto file = juce::File ("/tmp/My Cloud").getChildFile (name);
        EXPECT_EQ (platform::cloudPinArguments (file),
                   juce::StringArray ("attrib.exe", "+P", "-U", file.getFullPathName()));
    }
}

TEST (CloudFiles, TheInstalledProviderAnswersUntilItsScopeEnds)
{
    const auto path = juce::String ("/tmp/cloud/Far Away.wav");
    auto fake = std::make_shared<test::FakeCloudProvider>();
    fake->markPlaceholder (path);
    {
        const platform::ScopedCloudProvider scoped (fake);
        EXPECT_TRUE (platform::isCloudPlaceholder (path));
        EXPECT_FALSE (platform::isCloudPlaceholder ("/tmp/cloud/Near.wav"));

        platform::pinCloudFile (juce::File (path));
        ASSERT_EQ (fake->runs().size(), 1u);
        EXPECT_EQ (fake->runs()[0].arguments, juce::StringArray ("attrib.exe", "+P", "-U", path));

        fake->deliver (path);
        EXPECT_FALSE (platform::isCloudPlaceholder (path));
        fake->markPlaceholder (path);
    }
    EXPECT_FALSE (platform::isCloudPlaceholder (path));
}

TEST (CloudFiles, TenPinsStartTenRunsAndFinishedOnesAreDroppedOnTheNextPin)
{
    auto fake = std::make_shared<test::FakeCloudProvider>();
    const platform::ScopedCloudProvider scoped (fake);
    const juce::File file ("/tmp/cloud/Loop 120.wav");
    for (int i = 0; i < 10; ++i)
        platform::pinCloudFile (file);
    EXPECT_EQ (fake->runs().size(), 10u);

    fake->finishRuns();
    EXPECT_EQ (fake->runs().size(), 10u); // nothing is pruned until the next pin
    platform::pinCloudFile (file);
    ASSERT_EQ (fake->runs().size(), 1u);
    EXPECT_TRUE (fake->runs()[0].running);
}

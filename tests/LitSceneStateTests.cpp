// Guards the lit scene in the saved state: a state that forgets which scene its live tracks
// belong to (so a reopened project lights none, and its first scene change loses the edits
// made on that scene), a key written where older readers would trip on it, and a load that
// keeps the scene the processor had lit before. The rule the table tests: a key that is a
// plain number of a scene (one or two digits, below sixteen) lights that scene whether or
// not the state stores it, because a scene entered and edited but never left is stored only
// when it is left, and lighting it is what makes that leaving keep the edits; any other key
// (left out, empty, signed, sixteen or more, not a number) lights none.
#include "StateTestFixtures.h"

#include "templates/SongTemplateWriter.h"

#include <gtest/gtest.h>

using namespace quav;
using namespace quav::test;

namespace
{
constexpr int kUsedA = 0, kUsedC = 2;

// Scenes A and C stored, C lit.
void litOnC (QUAVAudioProcessor& p)
{
    p.storeScene (kUsedA);
    p.storeScene (kUsedC);
    p.selectedScene.store (kUsedC);
}

juce::String lastRootAttribute (QUAVAudioProcessor& p)
{
    const auto root = xmlOf (p);
    return root->getAttributeName (root->getNumAttributes() - 1);
}
} // namespace

TEST (LitSceneState, TheLitSceneRoundTripsAsTheRootsLastKey)
{
    QUAVAudioProcessor source;
    litOnC (source);
    EXPECT_EQ (lastRootAttribute (source), "activeScene") << "appended after every key older readers know";
    EXPECT_EQ (xmlOf (source)->getStringAttribute ("activeScene"), "2");

    QUAVAudioProcessor reopened;
    load (reopened, blobOf (source));
    EXPECT_EQ (reopened.selectedScene.load(), kUsedC);
    EXPECT_EQ (blobOf (reopened), blobOf (source)) << "save, load, save gives the same bytes";

    QUAVAudioProcessor nothingLit;
    nothingLit.storeScene (kUsedA);
    EXPECT_FALSE (xmlOf (nothingLit)->hasAttribute ("activeScene")) << "no scene lit: written as before the key";
}

TEST (LitSceneState, AFileWithoutTheKeyOrWithABadOneLightsNone)
{
    QUAVAudioProcessor source;
    litOnC (source);
    const auto saved = xmlOf (source);

    const struct
    {
        const char* value; // nullptr: the key left out
        int lit;
    } cases[] = {
        { nullptr, -1 }, { "2", kUsedC }, { "0", kUsedA }, { "1", 1 } /* entered, edited, not yet left */,
        { "16", -1 },    { "-1", -1 },    { "-7", -1 },    { "99999999999", -1 },
        { "", -1 },      { "x", -1 },
    };
    for (const auto& c : cases)
    {
        auto xml = std::make_unique<juce::XmlElement> (*saved);
        if (c.value == nullptr)
            xml->removeAttribute ("activeScene");
        else
            xml->setAttribute ("activeScene", c.value);
        QUAVAudioProcessor p;
        p.storeScene (5);
        p.selectedScene.store (5); // the scene of the state the load replaces
        load (p, *xml);
        EXPECT_EQ (p.selectedScene.load(), c.lit) << (c.value == nullptr ? "(left out)" : c.value);
        EXPECT_TRUE (p.scenes.isUsed (kUsedC)) << "the state itself was read";
    }
}

TEST (LitSceneState, TheOldestFormAndARefusedBlobLightAsTheyLoad)
{
    QUAVAudioProcessor p;
    litOnC (p);
    load (p, *parse ("<QUAV_SAMPLER_STATE sample0=\"/nowhere/kick.wav\"/>"));
    EXPECT_EQ (p.selectedScene.load(), -1) << "the oldest form names no scene";

    p.selectedScene.store (kUsedC);
    load (p, *parse ("<SOMETHING_ELSE activeScene=\"0\"/>"));
    EXPECT_EQ (p.selectedScene.load(), kUsedC) << "a refused blob changes nothing";
}

TEST (LitSceneState, ASongTemplateLightsItsFirstPart)
{
    QUAVAudioProcessor p;
    p.storeScene (9);
    p.selectedScene.store (9);
    ASSERT_GT (writeSongTemplate (p, getSongTemplates().front(), false), 0);
    EXPECT_EQ (p.selectedScene.load(), 0) << "the live tracks are the first part's";
}

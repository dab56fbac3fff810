// Guards the readers of outside text (host chunks, settings files, the sample-type
// database) against inputs that end the process: every input the coverage-guided fuzzer
// found and that was kept in tests/fuzz/cases/<target>/, and deep nestings made here that
// slip past a gate reading bytes in front of a parser reading characters, go through the
// same target bodies the fuzzer runs. Each runs in a child process, so a crash or a failed
// property (a tree nested past the readers' limit) fails its own test only.
#include "browser/SampleTypesReader.h"
#include "fuzz/targets/FuzzTargets.h"
#include "state/SafeXml.h"
#include "support/ChildProcess.h"
#include "support/TestAudioFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

using namespace quav;

namespace
{
constexpr int kChildSeconds = 60; // a hang fails the test instead of holding the run
constexpr int kReadExit = 0;
constexpr int kRefusedExit = 3;

// The target's outcome for `bytes`, read in a child process: kReadExit or kRefusedExit, or
// minus the signal that ended it.
int outcomeInChild (const fuzz::Target& target, const juce::MemoryBlock& bytes, const test::TempFolder& scratch)
{
    return test::inChild (
        [&]
        {
            ::alarm (kChildSeconds);
            fuzz::useScratchFolder (scratch.path());
            const auto outcome = target.run (static_cast<const std::uint8_t*> (bytes.getData()), bytes.getSize());
            ::_exit (outcome == fuzz::Outcome::read ? kReadExit : kRefusedExit);
        });
}

std::string describe (int status)
{
    if (status == kReadExit)
        return "read";
    if (status == kRefusedExit)
        return "refused";
    if (status == -SIGALRM)
        return "still reading after " + std::to_string (kChildSeconds) + " s";
    return status < 0 ? "ended by signal " + std::to_string (-status) : "exit " + std::to_string (status);
}

//==============================================================================
struct KeptCase
{
    const fuzz::Target* target;
    juce::File file;
};

std::vector<KeptCase> keptCases()
{
    std::vector<KeptCase> cases;
    const juce::File root (QUAV_FUZZ_CASES_DIR);
    for (const auto& target : fuzz::kTargets)
    {
        auto files = root.getChildFile (target.name).findChildFiles (juce::File::findFiles, false);
        files.sort();
        for (const auto& file : files)
            cases.push_back ({ &target, file });
    }
    return cases;
}

std::string caseName (const testing::TestParamInfo<KeptCase>& info)
{
    const auto raw = juce::String (info.param.target->name) + "_" + info.param.file.getFileName();
    return raw.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_").toStdString();
}

void PrintTo (const KeptCase& c, std::ostream* out)
{
    *out << c.file.getFullPathName();
}

class KeptFuzzCases : public testing::TestWithParam<KeptCase>
{
};

TEST_P (KeptFuzzCases, ReturnWithBoundedTrees)
{
    juce::MemoryBlock bytes;
    ASSERT_TRUE (GetParam().file.loadFileAsData (bytes));
    test::TempFolder scratch;
    const int status = outcomeInChild (*GetParam().target, bytes, scratch);
    EXPECT_TRUE (status == kReadExit || status == kRefusedExit) << describe (status);
}

INSTANTIATE_TEST_SUITE_P (Found, KeptFuzzCases, testing::ValuesIn (keptCases()), caseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST (KeptFuzzCases);

//==============================================================================
// 100,000 levels, each opened by a "<" the gate of bytes does not see: an overlong UTF-8
// form of it, or a plain one after a stray quote has made the gate think a value began.
struct DeepForm
{
    const char* name;
    const char* level;
    bool afterStrayQuote;
};

// "\x61" is the name "a", written so that it ends each escape.
const DeepForm kDeepForms[] = { { "overlong2", "\xc0\xbc\x61>", false },
                                { "overlong3", "\xe0\x80\xbc\x61>", false },
                                { "overlong4", "\xf0\x80\x80\xbc\x61>", false },
                                { "strayQuote", "<a>", true } };

// Where each target's reader meets the nesting: inside the state's root, the settings'
// root, and one S element of the database, which takes no more levels than the reader's
// bound on one element lets it hold (some 40,000 to 60,000, still deep enough to end a
// recursive parser).
struct Surround
{
    const char* target;
    const char* open;
    const char* close;
    size_t maxBytes;
};

constexpr int kDeepLevels = 100000;

const Surround kSurrounds[] = {
    { "state-blob", "<QUAV_SAMPLER_STATE>", "</QUAV_SAMPLER_STATE>", std::numeric_limits<size_t>::max() },
    { "settings", "<PROPERTIES>", "</PROPERTIES>", std::numeric_limits<size_t>::max() },
    { "sample-types", "<QUAVSAMPLETYPES><S path=\"x\">", "</S></QUAVSAMPLETYPES>", kMaxSampleTypesElementBytes - 64 }
};

juce::MemoryBlock deepDocument (const Surround& surround, const DeepForm& form)
{
    juce::MemoryOutputStream out;
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" << surround.open;
    if (form.afterStrayQuote)
        out << "<C ' ";
    const auto levels = std::min (static_cast<size_t> (kDeepLevels), surround.maxBytes / std::strlen (form.level));
    for (size_t i = 0; i < levels; ++i)
        out << form.level;
    if (form.afterStrayQuote)
        out << "'></C>";
    out << surround.close;
    return out.getMemoryBlock();
}

struct DeepCase
{
    const Surround* surround;
    const DeepForm* form;
};

std::vector<DeepCase> deepCases()
{
    std::vector<DeepCase> cases;
    for (const auto& surround : kSurrounds)
        for (const auto& form : kDeepForms)
            cases.push_back ({ &surround, &form });
    return cases;
}

std::string deepCaseName (const testing::TestParamInfo<DeepCase>& info)
{
    return juce::String (info.param.surround->target).removeCharacters ("-").toStdString() + "_" +
           info.param.form->name;
}

void PrintTo (const DeepCase& c, std::ostream* out)
{
    *out << c.surround->target << " " << c.form->name;
}

class DeepNesting : public testing::TestWithParam<DeepCase>
{
};

TEST_P (DeepNesting, ReturnsWithBoundedTrees)
{
    const auto* target = fuzz::findTarget (GetParam().surround->target);
    ASSERT_NE (target, nullptr);
    test::TempFolder scratch;
    const int status = outcomeInChild (*target, deepDocument (*GetParam().surround, *GetParam().form), scratch);
    EXPECT_TRUE (status == kReadExit || status == kRefusedExit) << describe (status);
}

INSTANTIATE_TEST_SUITE_P (HundredThousandLevels, DeepNesting, testing::ValuesIn (deepCases()), deepCaseName);

//==============================================================================
// The targets reach the readers: what the instrument writes itself is read, not refused.
TEST (FuzzTargets, ReadTheSeedsTheyStartFrom)
{
    for (const auto& target : fuzz::kTargets)
    {
        test::TempFolder seeds, scratch;
        target.writeSeeds (seeds.path());
        const auto files = seeds.path().findChildFiles (juce::File::findFiles, false);
        EXPECT_GE (files.size(), 2) << target.name;
        for (const auto& file : files)
        {
            juce::MemoryBlock bytes;
            ASSERT_TRUE (file.loadFileAsData (bytes));
            const int status = outcomeInChild (target, bytes, scratch);
            EXPECT_EQ (status, kReadExit) << target.name << " " << file.getFileName() << ": " << describe (status);
        }
    }
}

// The property the targets check: the levels of a tree, and an abort past the limit.
TEST (FuzzTargets, NestingCheckCountsElementLevelsOnly)
{
    const auto nested = [] (int levels)
    {
        auto root = std::make_unique<juce::XmlElement> ("L");
        auto* deepest = root.get();
        for (int i = 1; i < levels; ++i)
        {
            deepest->addTextElement ("text is no level");
            deepest = deepest->createNewChildElement ("L");
        }
        root->createNewChildElement ("shallow");
        return root;
    };
    EXPECT_EQ (fuzz::deepestNesting (*nested (1)), 2);
    EXPECT_EQ (fuzz::deepestNesting (*nested (7)), 7);
    EXPECT_EQ (fuzz::deepestNesting (*nested (state::kMaxXmlNesting + 1)), state::kMaxXmlNesting + 1);

    const auto checkInChild = [&nested] (int levels)
    { return test::inChild ([&] { fuzz::requireBoundedNesting (nested (levels).get(), "a test tree"); }); };
    EXPECT_EQ (checkInChild (state::kMaxXmlNesting), 0);
    EXPECT_EQ (checkInChild (state::kMaxXmlNesting + 1), -SIGABRT);
}
} // namespace

#include "fuzz/targets/FuzzTargets.h"

#include "state/SafeXml.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include <unistd.h>

namespace quav::fuzz
{
const Target* findTarget (const juce::String& name)
{
    for (const auto& target : kTargets)
        if (name == target.name)
            return &target;
    return nullptr;
}

int deepestNesting (const juce::XmlElement& root)
{
    int deepest = 0;
    std::vector<std::pair<const juce::XmlElement*, int>> pending { { &root, 1 } };
    while (! pending.empty())
    {
        const auto [element, depth] = pending.back();
        pending.pop_back();
        deepest = std::max (deepest, depth);
        for (auto* child = element->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (! child->isTextElement())
                pending.emplace_back (child, depth + 1);
    }
    return deepest;
}

void require (bool holds, const char* what)
{
    if (holds)
        return;
    // Straight to the error stream and out: the fuzzer takes the abort as a finding and
    // keeps the input, a test's child process ends with the signal.
    std::fprintf (stderr, "fuzz: property failed: %s\n", what);
    std::abort();
}

namespace
{
// One function per level: the fuzzer's coverage counts each the first time it runs, so an
// input that nests one level deeper than any before is kept, and the run works its way
// towards the limit instead of having to jump there by chance.
template <int Level> [[gnu::noinline]] void reachedLevel() noexcept
{
    asm volatile("" ::"r"(Level));
}

template <int... Levels> void markLevels (int depth, std::integer_sequence<int, Levels...>) noexcept
{
    ((depth > Levels ? reachedLevel<Levels + 1>() : void()), ...);
}
} // namespace

void requireBoundedNesting (const juce::XmlElement* root, const char* what)
{
    if (root == nullptr)
        return;
    const int depth = deepestNesting (*root);
    markLevels (depth, std::make_integer_sequence<int, state::kMaxXmlNesting + 1> {});
    if (depth <= state::kMaxXmlNesting)
        return;
    std::fprintf (stderr, "fuzz: %s nests %d levels deep, past the limit of %d\n", what, depth, state::kMaxXmlNesting);
    std::abort();
}

namespace
{
juce::File& chosenScratchFolder()
{
    static juce::File folder;
    return folder;
}

// Memory-backed where the system has it: the file targets write and remove a few files
// per input, and a disk would make that the slowest part of a run.
juce::File ownScratchFolder()
{
    const juce::File shared ("/dev/shm");
    const auto base = shared.isDirectory() ? shared : juce::File::getSpecialLocation (juce::File::tempDirectory);
    return base.getChildFile ("quav-fuzz-" + juce::String (static_cast<int> (::getpid())));
}

// Removes this process's own folder when it ends normally (the fuzzer's run ends with exit).
struct OwnFolderRemoval
{
    juce::File folder;
    ~OwnFolderRemoval()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }
};
} // namespace

void useScratchFolder (const juce::File& folder)
{
    chosenScratchFolder() = folder;
}

juce::File freshScratchFolder()
{
    auto& folder = chosenScratchFolder();
    if (folder == juce::File())
    {
        static OwnFolderRemoval removal;
        folder = ownScratchFolder();
        removal.folder = folder;
    }
    // What an earlier input left (a file set aside, a half-written save) must not change
    // how the next one is read.
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}
} // namespace quav::fuzz
